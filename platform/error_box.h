// The application's error handler: an error raised in a handler is shown in a message
// box with its text; the rest of that handler is skipped and the program goes on.
#pragma once

#include <QString>
#include <exception>

class QWidget;

void ShowErrorBox(QWidget* parent, const QString& text);

template <class Handler>
void RunGuarded(QWidget* parent, Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowErrorBox(parent, QString::fromLocal8Bit(error.what()));
  }
}
