// Value1 to Value3 in the frame's history: a value a student commits is one step that
// Ctrl+Z takes back and Ctrl+Shift+Z makes again, among the calls pane's changes. A value
// is committed when the focus leaves its spin edit, when it is stepped (arrow keys, the
// arrow buttons, the wheel), before another change of the frame, and when Ctrl+Z or
// Ctrl+Shift+Z reaches the frame from its text: the keys typed are not steps of their
// own. In the text those two keys undo and redo the typing first, as in any text field,
// and then the frame's steps.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>

class TForm1;

class TValueSteps : public QObject {
 public:
  // Watches Wert1 to Wert3, which must exist; their values now are the committed ones.
  explicit TValueSteps(TForm1& form);

  // The values that differ from the committed ones become one step.
  void Commit();
  // The values now are the committed ones, with no step (the history was cleared).
  void Forget();
  // Sets the spin edits' texts to `values` as a step undone or redone, and has the
  // picture follow.
  void Put(const std::array<int32_t, 3>& values);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<int32_t, 3> Current() const;

  TForm1& form_;
  std::array<int32_t, 3> committed_{};
};
