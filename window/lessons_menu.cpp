/*
 * Builds the menu bar from two tables: first the drop-downs, then the example items placed in
 * them, and last "Ende". Every handler runs through RunGuarded with the form.
 */
#include "window/lessons_menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "examples/example_table.h"
#include "platform/error_box.h"
#include "window/form.h"

void CreateLessonsMenu(TForm1& form) {
  TForm1* const f = &form;
  QMenuBar* bar = form.menuBar();
  // The menus keep the system's menu font, not the form's 19-pixel Arial.
  QFont menuFont = QApplication::font(bar);
  // Marks every font property as explicitly set, so that none is inherited from the form's font.
  menuFont.setResolveMask(QFont::AllPropertiesResolved);
  bar->setFont(menuFont);
  // Fires as a drop-down is about to open, by mouse or keyboard, chosen or not.
  void (TForm1::*const onOpen[4])() = {&TForm1::Fall1bisClick, &TForm1::Fall11bisClick, &TForm1::Fall21bisClick,
                                       &TForm1::Fall31bisClick};
  // Shares its index with onOpen and DropDowns; a fifth table entry would run past both arrays.
  QMenu** const menus[4] = {&form.Fall1bis, &form.Fall11bis, &form.Fall21bis, &form.Fall31bis};
  for (size_t d = 0; d < DropDowns.size(); ++d) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(DropDowns[d].Caption));
    menu->setObjectName(QString::fromLatin1(DropDowns[d].Name));
    *menus[d] = menu;
    const auto open = onOpen[d];
    QObject::connect(menu, &QMenu::aboutToShow, f, [f, open] { RunGuarded(f, [&] { (f->*open)(); }); });
  }
  // Needs the drop-downs made above, since each example picks its menu by index.
  for (size_t k = 0; k < Examples.size(); ++k) {
    const TExample& example = Examples[k];
    QAction* action = (*menus[example.DropDown])->addAction(QString::fromUtf8(example.Caption));
    action->setObjectName(QString::fromLatin1(example.ItemName));
    // Fall1Click serves all examples and tells them apart by this code.
    action->setData(static_cast<int>(example.Code));
    QObject::connect(action, &QAction::triggered, f, [f, action] { RunGuarded(f, [&] { f->Fall1Click(action); }); });
    form.ExampleItems[k] = action;
  }
  // Sits on the bar without a menu, which is how TMenuBarChoice recognises it.
  form.Ende1 = bar->addAction(QStringLiteral("Ende"));
  form.Ende1->setObjectName(QStringLiteral("Ende1"));
  QObject::connect(form.Ende1, &QAction::triggered, f, [f] { RunGuarded(f, [f] { f->Ende1Click(); }); });
}
