// The spin edits of the main window: unbounded over the signed 32-bit range, typing
// limited to digits, signs, the decimal separator and control keys, Enter refused,
// pasted text taken as it is, arrows and each notch of the mouse wheel stepping by 1. An unreadable text is worth 0.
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
  int wheelTurned_ = 0;  // eighths of a degree not yet stepped
};
