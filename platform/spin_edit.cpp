#include "platform/spin_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QWheelEvent>
#include <cstdlib>

#include "platform/spin_text.h"

TSpinEdit::TSpinEdit(QWidget* parent, int32_t value) : QAbstractSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setAccelerated(false);
  SetValue(value);
  connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::ShowReading);
  ShowReading();
}

void TSpinEdit::SetHelp(const QString& toolTip, const QString& description) {
  helpTip_ = toolTip;
  helpDescription_ = description;
  ShowReading();
}

void TSpinEdit::ShowReading() {
  const QString text = lineEdit()->text();
  const bool none = !ParseSpinText(text.toStdString()).has_value();
  QString tip = helpTip_, description = helpDescription_;
  if (none) {
    const QString word =
        text.isEmpty()
            ? QString::fromUtf8("Das Feld ist leer und z\u00e4hlt darum als 0.")
            : QString::fromUtf8(
                  "Dieser Text ist keine ganze Zahl von -2147483648 bis 2147483647 und z\u00e4hlt darum als 0.");
    tip = tip.isEmpty() ? word : word + QStringLiteral("\n\n") + tip;
    description = description.isEmpty() ? word : word + QLatin1Char(' ') + description;
  }
  if (none != readsAsZero_) {
    readsAsZero_ = none;
    QPalette marked;  // red on pink; unmarked, the window's colours
    if (none) {
      marked.setColor(QPalette::Base, QColor(255, 205, 205));
      marked.setColor(QPalette::Text, QColor(160, 0, 0));
    }
    setPalette(marked);
  }
  // Set only when changed: each change is an event a screen reader may speak.
  if (toolTip() != tip) setToolTip(tip);
  if (accessibleDescription() != description) setAccessibleDescription(description);
}

int32_t TSpinEdit::Value() const { return ReadSpinText(lineEdit()->text().toStdString()); }

void TSpinEdit::SetValue(int32_t value) { lineEdit()->setText(QString::number(value)); }

void TSpinEdit::stepBy(int steps) {
  SetValue(StepSpinValue(Value(), steps > 0 ? 1 : -1));
  emit stepped();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

// Whatever the text is, it stays: pasted text is taken as it is and reads as 0 if it
// is no number.
QValidator::State TSpinEdit::validate(QString&, int&) const { return QValidator::Acceptable; }

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    QApplication::beep();
    emit keyRejected();
    return;
  }
  if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) return;  // no stepping by ten
  const QString text = event->text();
  // Ctrl and Ctrl+Shift are the editing shortcuts (copy, cut, paste, select all, undo,
  // redo), which the line edit never types as text. With any other modifier (Alt, Meta,
  // AltGr) it would type the character, so those go through the filter below.
  const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
  const bool shortcut = held == Qt::ControlModifier || held == (Qt::ControlModifier | Qt::ShiftModifier);
  const bool noCharacter = text.isEmpty();  // arrows, Home, End, Delete, ...
  const bool control = text.size() == 1 && (text[0].unicode() < 0x20 || text[0].unicode() == 0x7F);
  const bool accepted = text.size() == 1 &&
                        ((text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) || text[0] == QLatin1Char('+') ||
                         text[0] == QLatin1Char('-') || text == QLocale::system().decimalPoint());
  if (shortcut || noCharacter || control || accepted) {
    QAbstractSpinBox::keyPressEvent(event);
    return;
  }
  QApplication::beep();
  emit keyRejected();
}

// A notch of the wheel (120 eighths of a degree; a touchpad sends parts of one) steps
// the value by one, as an arrow key does.
void TSpinEdit::wheelEvent(QWheelEvent* event) {
  wheelTurned_ += event->angleDelta().y();
  const int steps = wheelTurned_ / 120;
  wheelTurned_ -= steps * 120;
  for (int k = 0; k < std::abs(steps); ++k) stepBy(steps > 0 ? 1 : -1);
  event->accept();
}
