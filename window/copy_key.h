// The main window's Ctrl+C copies the picture. A text with the focus that can be
// selected (the calls listing, the Lichtrechnung) keeps the key and copies its selection,
// as a line edit does on its own.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

class TKeepsCopyKey : public QObject {
 public:
  explicit TKeepsCopyKey(QObject* text) : QObject(text) { text->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
      event->accept();
    return false;
  }
};
