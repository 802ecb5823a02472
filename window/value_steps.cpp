#include "window/value_steps.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUndoStack>

#include "platform/spin_edit.h"
#include "window/form.h"

namespace {
// One committed change of Value1 to Value3: the values before and after it.
class TValueStep : public QUndoCommand {
 public:
  TValueStep(TValueSteps& steps, const std::array<int32_t, 3>& before, const std::array<int32_t, 3>& after)
      : steps_(steps), before_(before), after_(after) {}
  // Pushed once the value is in its spin edit: the first redo has nothing to do.
  void redo() override {
    if (!first_) steps_.Put(after_);
    first_ = false;
  }
  void undo() override { steps_.Put(before_); }

 private:
  TValueSteps& steps_;
  std::array<int32_t, 3> before_, after_;
  bool first_ = true;
};
}  // namespace

TValueSteps::TValueSteps(TForm1& form) : QObject(&form), form_(form), committed_(Current()) {
  for (TSpinEdit* edit : {form.Wert1, form.Wert2, form.Wert3}) {
    connect(edit, &TSpinEdit::editingFinished, this, &TValueSteps::Commit);
    connect(edit, &TSpinEdit::stepped, this, &TValueSteps::Commit);
    // The keys reach the text field inside the spin edit first, and the spin edit hands
    // them to it once more.
    edit->installEventFilter(this);
    edit->findChild<QLineEdit*>()->installEventFilter(this);
  }
}

std::array<int32_t, 3> TValueSteps::Current() const {
  return {form_.Wert1->Value(), form_.Wert2->Value(), form_.Wert3->Value()};
}

void TValueSteps::Commit() {
  const std::array<int32_t, 3> now = Current();
  if (now == committed_) return;
  const std::array<int32_t, 3> before = committed_;
  committed_ = now;
  form_.FrameUndo->push(new TValueStep(*this, before, now));
}

void TValueSteps::Forget() { committed_ = Current(); }

void TValueSteps::Put(const std::array<int32_t, 3>& values) {
  TSpinEdit* const edits[3] = {form_.Wert1, form_.Wert2, form_.Wert3};
  for (size_t k = 0; k < 3; ++k)
    if (edits[k]->Value() != values[k]) edits[k]->SetValue(values[k]);
  committed_ = values;
  form_.DrawChangeSoon();
}

bool TValueSteps::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return false;
  // Ctrl+Z and Ctrl+Shift+Z undo and redo the typing in the text first, as in any text
  // field; with nothing left there they are the frame's: the value typed so far becomes a
  // step, and the event goes on unaccepted, so that the window's keys take it.
  const QKeySequence key(static_cast<QKeyEvent*>(event)->keyCombination());
  const bool undo = key == form_.UndoItem->shortcut(), redo = key == form_.RedoItem->shortcut();
  if (!undo && !redo) return false;
  for (const TSpinEdit* edit : {form_.Wert1, form_.Wert2, form_.Wert3}) {
    const QLineEdit* text = edit->findChild<QLineEdit*>();
    if (text->hasFocus() && (undo ? text->isUndoAvailable() : text->isRedoAvailable())) return false;
  }
  Commit();
  return true;
}
