#include "platform/error_box.h"

#include <QMessageBox>
#include <cstdio>

void ShowErrorBox(QWidget* parent, const QString& text) {
  // The timer goes on ticking while the box is open; an error that repeats on every
  // tick would otherwise pile up boxes.
  // The one that cannot be shown goes to standard error, so that it leaves a trace.
  static bool showing = false;
  if (showing) {
    std::fprintf(stderr, "kavelmor: %s\n", text.toLocal8Bit().constData());
    return;
  }
  showing = true;
  QMessageBox::critical(parent, QStringLiteral("Projekt KAVELMOR"), text);
  showing = false;
}
