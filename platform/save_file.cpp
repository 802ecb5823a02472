#include "platform/save_file.h"

#include <QSaveFile>

QString SaveFileWhole(const QString& path, const std::function<bool(QIODevice& file)>& write) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && write(file) && file.commit()) return QString();
  const QString reason = file.errorString();
  return reason.isEmpty() ? QStringLiteral("write error") : reason;
}
