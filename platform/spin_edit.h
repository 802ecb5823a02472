// The spin edits of the main window: unbounded over the signed 32-bit range, typing
// limited to digits, signs, the decimal separator and control keys, Enter refused,
// pasted text taken as it is, arrows and each notch of the mouse wheel stepping by 1. An
// unreadable text is worth 0, and the field says so: while its text is no number (empty,
// letters, beyond the 32-bit range, ...) it stands in red, and its tooltip and its
// description for a screen reader say that it counts as 0, until the text is a number.
#pragma once

#include <QAbstractSpinBox>
#include <cstdint>

class TSpinEdit : public QAbstractSpinBox {
  Q_OBJECT
 public:
  TSpinEdit(QWidget* parent, int32_t value);

  int32_t Value() const;
  // Replaces the text by the value in decimal.
  void SetValue(int32_t value);

  void stepBy(int steps) override;

  // The tooltip and the description for a screen reader while the text is a number;
  // while it is none, they follow the word that it counts as 0.
  void SetHelp(const QString& toolTip, const QString& description);
  // The text is no number and counts as 0 (a written 0 is a number).
  bool ReadsAsZero() const { return readsAsZero_; }

 signals:
  // A key was dropped (and the beep sounded).
  void keyRejected();
  // The value was stepped by the user: an arrow key, an arrow button or the wheel.
  void stepped();

 protected:
  StepEnabled stepEnabled() const override;
  QValidator::State validate(QString& input, int& pos) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // The mark, the tooltip and the description, as the text reads now.
  void ShowReading();

  int wheelTurned_ = 0;  // eighths of a degree not yet stepped
  bool readsAsZero_ = false;
  QString helpTip_, helpDescription_;
};
