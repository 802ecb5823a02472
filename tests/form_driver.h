// Drives the real main window as a user does: made fresh, with the timer stopped so
// that the tests tick by hand; drop-downs opened and examples chosen with the mouse.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <array>
#include <memory>

#include "examples/example_table.h"
#include "window/form.h"

inline std::unique_ptr<TForm1> MakeForm() {
  ViewerState = TViewerState{};
  auto form = std::make_unique<TForm1>();
  Form1 = form.get();
  form->FormCreate();
  form->Timer1->stop();
  return form;
}

// Opens a menu-bar drop-down with the mouse; true once it shows.
inline bool OpenMenu(TForm1& form, QMenu* menu) {
  QMenuBar* bar = form.menuBar();
  QTest::mousePress(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  return QTest::qWaitFor([menu] { return menu->isVisible(); });
}

// Chooses the example with this label from its drop-down with the mouse.
inline ::testing::AssertionResult ChooseByMouse(TForm1& form, const char* label) {
  for (size_t i = 0; i < Examples.size(); ++i) {
    if (std::string(Examples[i].Label) != label) continue;
    QAction* item = form.ExampleItems[i];
    QMenu* menu = qobject_cast<QMenu*>(item->parent());
    if (!OpenMenu(form, menu)) return ::testing::AssertionFailure() << "the drop-down of " << label << " did not open";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    if (!QTest::qWaitFor([menu] { return !menu->isVisible(); }))
      return ::testing::AssertionFailure() << "the drop-down stayed open";
    if (ViewerState.CurrentExample != Examples[i].Code)
      return ::testing::AssertionFailure() << "the choice did not set code " << int(Examples[i].Code);
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no example " << label;
}

// Where the control groups stand: placed once from the designed outer size 642 x 453.
struct TGroupPlace {
  QWidget* group;
  QRect geometry;
};
inline std::array<TGroupPlace, 4> DesignedGroupPlaces(TForm1& form) {
  return {{{form.Panel1, {25, 112, 201, 89}},
           {form.RadioGroup1, {25, 211, 201, 105}},
           {form.RadioGroup2, {25, 326, 201, 57}},
           {form.Panel2, {424, 238, 193, 145}}}};
}
