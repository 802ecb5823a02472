/*
 * Runs the file dialogs and keeps the last folder in the settings. AskForFile starts where
 * StartFolder says but stores nothing: the caller calls RememberFolderOf once the file has really
 * been opened or saved.
 */
#include "window/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace {
const char* const kLastFolderKey = "files/lastFolder";

QSettings FileSettings() { return QSettings(QStringLiteral("kavelmor"), QStringLiteral("kavelmor")); }
}  // namespace

QString StartFolder(QStandardPaths::StandardLocation usualPlace) {
  const QString last = FileSettings().value(QLatin1String(kLastFolderKey)).toString();
  // A remembered folder that has since gone, such as one on a removed drive, falls through to the
  // usual place.
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString usual = QStandardPaths::writableLocation(usualPlace);
  if (!usual.isEmpty() && QDir(usual).exists()) return usual;
  return QDir::homePath();
}

void RememberFolderOf(const QString& fileName) {
  const QString folder = QFileInfo(fileName).absolutePath();
  QSettings settings = FileSettings();
  // Writes only when the folder has changed.
  if (settings.value(QLatin1String(kLastFolderKey)).toString() != folder)
    settings.setValue(QLatin1String(kLastFolderKey), folder);
}

QString AskForFile(QWidget* parent, const TFileQuestion& question) {
  const QString folder = StartFolder(question.usualPlace);
  // When saving, the offered name is joined to the folder and preselected; when opening, the
  // folder alone is passed.
  QFileDialog dialog(parent, question.title, question.save ? QDir(folder).filePath(question.name) : folder,
                     question.filter);
  dialog.setObjectName(question.objectName);
  dialog.setAcceptMode(question.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(question.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!question.suffix.isEmpty()) dialog.setDefaultSuffix(question.suffix);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}
