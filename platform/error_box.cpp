#include "platform/error_box.h"

#include <QMessageBox>

void ShowErrorBox(QWidget* parent, const QString& text) {
  // The timer goes on ticking while the box is open; an error that repeats on every
  // tick would otherwise pile up boxes.
  static bool showing = false;
  if (showing) return;
  showing = true;
  QMessageBox::critical(parent, QStringLiteral("Projekt KAVELMOR"), text);
  showing = false;
}
