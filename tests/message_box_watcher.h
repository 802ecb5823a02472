// Closes every dialog that shows while it lives and keeps the texts of the message
// boxes among them. A handler's error box runs a modal loop of its own; the watcher's
// timer runs inside that loop, so a test never waits on a box nobody closes.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>

class MessageBoxWatcher {
 public:
  // `onBox` runs for each message box found, before it is closed.
  explicit MessageBoxWatcher(std::function<void(QMessageBox*)> onBox = {}) : onBox_(std::move(onBox)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { CloseDialogs(); });
    timer_.start();
  }

  const QStringList& Texts() const { return texts_; }
  // Takes the texts a test expected out of those kept: the number taken.
  qsizetype Expect(const QString& part) {
    return texts_.removeIf([&part](const QString& text) { return text.contains(part); });
  }
  // A dialog of this object name is left to the test, which answers it itself (empty:
  // none is).
  void LeaveAlone(const QString& objectName) { leftAlone_ = objectName; }

 private:
  void CloseDialogs() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(widget);
      if (dialog == nullptr || !dialog->isVisible()) continue;
      if (!leftAlone_.isEmpty() && dialog->objectName() == leftAlone_) continue;
      if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        texts_ << box->text();
        if (onBox_) onBox_(box);
      } else {
        texts_ << QStringLiteral("(a dialog: %1)").arg(dialog->windowTitle());
      }
      dialog->reject();
    }
  }

  QTimer timer_;
  QStringList texts_;
  QString leftAlone_;
  std::function<void(QMessageBox*)> onBox_;
};
