/*
 * Makes the picture's actions and offers them by key, in the context menu and in a table of keys.
 * CreatePictureMenu keeps each action in a field of the form; those with a key go through
 * AddShortcut, which also wraps the handler so that its errors are caught. A right click first has
 * the explainer remember the frame and the point, then opens the menu. ShowKeys reads the finished
 * menu and further actions of the form, so all of these have to exist before it is first called.
 */
#include "window/picture_menu.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/call_table.h"
#include "platform/error_box.h"
#include "platform/gl_surface.h"
#include "window/experiment_io.h"
#include "window/form.h"
#include "window/picture_output.h"
#include "window/unread.h"

// The form is the action's parent, the context of its connection and the widget it is added to, so
// neither action nor connection outlives the form. The handler is copied into the connection and
// may be a temporary lambda; whatever it points to must live as long as the form.
QAction* AddShortcut(TForm1& form, const char* name, const QString& text, const QKeySequence& key,
                     Qt::ShortcutContext context, std::function<void()> handler) {
  auto* action = new QAction(text, &form);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(key);
  action->setShortcutContext(context);
  // The guard stands inside the slot, so an exception such as the one SavePicture throws on a
  // failed write is dealt with before it could pass through Qt's signal delivery, which does not
  // support exceptions.
  QObject::connect(action, &QAction::triggered, &form, [&form, handler] { RunGuarded(&form, handler); });
  // A shortcut works only while its action belongs to a widget. LeaveFullScreenItem is not put
  // into the menu below, so without this line Escape would not trigger it.
  form.addAction(action);
  return action;
}

// Surface and NotePane must exist by now, because their signals are connected here. Call it once
// per form: a second set of actions with the same keys would make the shortcuts ambiguous, and Qt
// triggers no action for an ambiguous key.
void CreatePictureMenu(TForm1& form) {
  TForm1* const f = &form;
  // Shortcuts that work wherever the focus is in the program, the picture included.
  form.ShowCallsItem = AddShortcut(form, "ShowCallsItem", QStringLiteral("OpenGL-Aufrufe anzeigen"), Qt::Key_F2,
                                   Qt::ApplicationShortcut, [f] { f->Workspace.ToggleCallsPane(); });
  // Qt turns the mark of a checkable action over before it emits triggered, so the handler runs
  // with the mark already at its new value.
  form.ShowCallsItem->setCheckable(true);
  form.SavePictureItem =
      AddShortcut(form, "SavePictureItem", QString::fromUtf8("Bild speichern \u2026"),
                  QKeySequence(Qt::CTRL | Qt::Key_S), Qt::ApplicationShortcut, [f] { SavePictureAs(*f); });
  form.SaveProgramItem =
      AddShortcut(form, "SaveProgramItem", QString::fromUtf8("Als C-Programm speichern \u2026"),
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), Qt::ApplicationShortcut, [f] { SaveProgramAs(*f); });
  // Ctrl+C copies the picture unless a text field with the focus copies its text.
  form.CopyPictureItem = AddShortcut(form, "CopyPictureItem", QStringLiteral("Bild kopieren"),
                                     QKeySequence(Qt::CTRL | Qt::Key_C), Qt::WindowShortcut, [f] { CopyPicture(*f); });
  form.FullScreenItem = AddShortcut(form, "FullScreenItem", QStringLiteral("Vollbild"), Qt::Key_F11,
                                    Qt::ApplicationShortcut, [f] { f->Workspace.ToggleFullScreen(); });
  form.FullScreenItem->setCheckable(true);
  form.LeaveFullScreenItem = AddShortcut(form, "LeaveFullScreenItem", QStringLiteral("Vollbild verlassen"),
                                         Qt::Key_Escape, Qt::WindowShortcut, [f] { f->Workspace.ToggleFullScreen(); });
  // Both full screen actions call the same toggle, so Escape must not act outside full screen,
  // where it would switch it on. While the action is disabled, Escape stays free for the widget
  // with the focus.
  form.LeaveFullScreenItem->setEnabled(false);
  form.ControlsItem =
      AddShortcut(form, "ControlsItem", QStringLiteral("Bedienelemente aus / ein"), QKeySequence(Qt::CTRL | Qt::Key_B),
                  Qt::ApplicationShortcut, [f] { f->Workspace.ToggleControlGroups(); });
  form.ControlsItem->setCheckable(true);
  // setChecked emits toggled but not triggered, so the mark starts out set without
  // ToggleControlGroups being run.
  form.ControlsItem->setChecked(true);
  // This action has no key and so does not need AddShortcut; being in the menu is enough for it to
  // be clicked. ShowKeys writes "Kontextmenü" where its key would stand.
  form.ControlsBesideItem = new QAction(QStringLiteral("Bedienelemente neben dem Bild"), f);
  form.ControlsBesideItem->setObjectName(QStringLiteral("ControlsBesideItem"));
  form.ControlsBesideItem->setCheckable(true);
  QObject::connect(form.ControlsBesideItem, &QAction::triggered, f,
                   [f] { RunGuarded(f, [f] { f->Workspace.ToggleControlsBeside(); }); });
  form.SaveExperimentItem = AddShortcut(form, "SaveExperimentItem", QString::fromUtf8("Versuch speichern \u2026"),
                                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), Qt::ApplicationShortcut,
                                        [f] { SaveExperimentAs(*f); });
  form.OpenExperimentItem =
      AddShortcut(form, "OpenExperimentItem", QString::fromUtf8("Versuch \u00f6ffnen \u2026"),
                  QKeySequence(Qt::CTRL | Qt::Key_O), Qt::ApplicationShortcut, [f] { OpenExperimentAs(*f); });
  form.ShowNoteItem = new QAction(QStringLiteral("Notiz anzeigen"), f);
  form.ShowNoteItem->setObjectName(QStringLiteral("ShowNoteItem"));
  form.ShowNoteItem->setCheckable(true);
  // The choice goes by the pane itself and not by the mark, which Qt has already turned over when
  // this runs.
  QObject::connect(form.ShowNoteItem, &QAction::triggered, f, [f] {
    if (f->NotePane->isVisible())
      f->NotePane->close();
    else
      f->Workspace.OpenPane(f->NotePane);
  });
  // Keeps the mark right when the pane is closed by its own button or by other code. isHidden is
  // asked instead of using the signal's argument, because Qt also reports false for a dock that
  // merely lies behind another tab. setChecked does not emit triggered, so the handler above is
  // not started again.
  QObject::connect(form.NotePane, &QDockWidget::visibilityChanged, f,
                   [f] { f->ShowNoteItem->setChecked(!f->NotePane->isHidden()); });
  form.KeysItem = AddShortcut(form, "KeysItem", QString::fromUtf8("Tastenk\u00fcrzel"), Qt::Key_F1,
                              Qt::ApplicationShortcut, [f] { ShowKeys(*f); });

  form.ExplainItem = new QAction(QString::fromUtf8("Farbe an dieser Stelle erkl\u00e4ren"), f);
  form.ExplainItem->setObjectName(QStringLiteral("ExplainItem"));
  QObject::connect(form.ExplainItem, &QAction::triggered, f,
                   [f] { RunGuarded(f, [f] { f->Explainer.ExplainMenuPoint(); }); });

  // The menu only refers to the actions, which the form owns. Their order here is also the order
  // of the first rows in the table of ShowKeys.
  QMenu* const menu = form.PictureMenu = new QMenu(f);
  menu->setObjectName(QStringLiteral("PictureMenu"));
  menu->addAction(form.ShowCallsItem);
  menu->addAction(form.ExplainItem);
  menu->addSeparator();
  menu->addAction(form.SavePictureItem);
  menu->addAction(form.SaveProgramItem);
  menu->addAction(form.CopyPictureItem);
  menu->addAction(form.SaveExperimentItem);
  menu->addAction(form.OpenExperimentItem);
  menu->addAction(form.ShowNoteItem);
  menu->addSeparator();
  menu->addAction(form.FullScreenItem);
  menu->addAction(form.ControlsItem);
  menu->addAction(form.ControlsBesideItem);
  menu->addSeparator();
  menu->addAction(form.KeysItem);
  QObject::connect(form.Surface, &GLSurface::contextMenuRequested, f, [f](QPoint global, QPoint local) {
    // What is on screen now is what an explanation will take apart, however long the
    // menu stays open while the motion goes on.
    f->Explainer.RememberFrame(local);
    // popup returns at once, where exec would wait for the choice, so the frame has to be
    // remembered before this call and not when an item is picked.
    f->PictureMenu->popup(global);
  });
}

// The window is built at the first call and shown again at later ones. Its rows hold copies of the
// actions' texts and keys, so a shortcut changed after that first call does not show up in the
// table.
void ShowKeys(TForm1& form) {
  if (form.KeysWindow == nullptr) {
    auto* const window = form.KeysWindow = new QDialog(&form);
    window->setObjectName(QStringLiteral("KeysWindow"));
    window->setWindowTitle(QString::fromUtf8("Tastenk\u00fcrzel"));
    // The list reads in the desktop's font, as the panes do, not in the lesson's large one.
    window->setFont(QApplication::font());
    auto* layout = new QVBoxLayout(window);
    auto* table = new QTableWidget(window);
    table->setObjectName(QStringLiteral("KeysTable"));
    table->setAccessibleName(QString::fromUtf8("Tastenk\u00fcrzel"));
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({QStringLiteral("Taste"), QStringLiteral("Wirkung")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Appends one row: the count before the insertion is the new row's index, 0 for the empty
    // table. The table takes ownership of both items.
    auto add = [table](const QString& key, const QString& what) {
      const int row = table->rowCount();
      table->insertRow(row);
      table->setItem(row, 0, new QTableWidgetItem(key));
      table->setItem(row, 1, new QTableWidgetItem(what));
    };
    // Every item of the picture's context menu, with its key where it has one.
    for (QAction* action : form.PictureMenu->actions())
      if (!action->isSeparator())
        add(action->shortcut().isEmpty() ? QStringLiteral("Kontextmen\u00fc")
                                         : action->shortcut().toString(QKeySequence::NativeText),
            action->text());
    const auto key = [](const QAction* action) { return action->shortcut().toString(QKeySequence::NativeText); };
    // The loop above covers only the menu. This action and the menu bar, picture menu, undo, redo
    // and close pane actions are not in it and get their rows by hand.
    const QAction* leave = form.LeaveFullScreenItem;
    add(key(leave), leave->text());
    add(key(form.MenuBarItem), QString::fromUtf8("Men\u00fcleiste: erstes Men\u00fc \u00f6ffnen, Pfeiltasten weiter"));
    add(key(form.PictureMenuItem),
        QString::fromUtf8("Kontextmen\u00fc des Bildes an der Markierung (in den OpenGL-Aufrufen: der Zeile)"));
    // Names the key of the row above by asking the action, so the two rows agree whatever key the
    // form gave it.
    add(QString::fromUtf8("Men\u00fctaste"), QString::fromUtf8("wie %1").arg(key(form.PictureMenuItem)));
    add(QStringLiteral("Tab, Umschalt+Tab"),
        QString::fromUtf8("Bedienelemente von links oben nach rechts unten, dann das Bild, dann die Fenster"));
    add(QStringLiteral("Pfeiltasten (Bild)"),
        QString::fromUtf8("Markierung um ein Pixel verschieben, mit Umschalt um zehn"));
    add(QStringLiteral("Eingabe (Bild)"), QString::fromUtf8("Farbe unter der Markierung erkl\u00e4ren"));
    add(QStringLiteral("Pfeil hoch / runter (Aufrufe)"),
        QString::fromUtf8("Zahl an der Schreibmarke um ihren Schritt \u00e4ndern, mit Umschalt feiner"));
    add(QStringLiteral("Bild auf / ab (Aufrufe)"),
        QString::fromUtf8("Zahl an der Schreibmarke um zehn Schritte \u00e4ndern, mit Umschalt feiner"));
    add(QStringLiteral("Eingabe (Aufrufe)"), QString::fromUtf8("Zahl an der Schreibmarke eintippen"));
    add(QStringLiteral("Leertaste (Aufrufe)"),
        QStringLiteral("%1 und %2 tauschen").arg(CallName(TCall::Enable), CallName(TCall::Disable)));
    add(key(form.UndoItem), form.UndoItem->text());
    add(key(form.RedoItem), form.RedoItem->text());
    add(key(form.ClosePaneItem), form.ClosePaneItem->text());
    add(QStringLiteral("Rechtsklick"), QString::fromUtf8("Kontextmen\u00fc des Bildes"));
    add(QStringLiteral("Linksklick"),
        QString::fromUtf8("bei offener Lichtrechnung: diese Stelle des Bildes erkl\u00e4ren"));
    add(QStringLiteral("Mausrad"), QString::fromUtf8("Zahlenfeld um eins h\u00f6her oder tiefer"));
    add(QStringLiteral("Zahl ziehen (Aufrufe)"),
        QString::fromUtf8("Zahl nach links kleiner, nach rechts gr\u00f6\u00dfer, mit Umschalt feiner"));
    add(QStringLiteral("Doppelklick auf Zahl (Aufrufe)"), QStringLiteral("Zahl eintippen"));
    add(QStringLiteral("Klick auf %1-Wort (Aufrufe)").arg(QString::fromUtf8(EnumWordPrefix())),
        QString::fromUtf8("eines der anderen W\u00f6rter w\u00e4hlen"));
    add(QStringLiteral("Rechtsklick (Aufrufe)"),
        QString::fromUtf8("Men\u00fc der Zeile: umschalten, zur\u00fccksetzen, einf\u00fcgen, weglassen"));
    // Has to come after the last row: the column widths are measured from the cells present now,
    // and the minimum width below is computed from them.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    // Both columns in full: the table is never narrower than they are, nor than a
    // vertical scroll bar beside them needs.
    table->setMinimumWidth(table->horizontalHeader()->length() + 2 * table->frameWidth() +
                           table->verticalScrollBar()->sizeHint().width());
    LeaveInnerPartsUnread(table);
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    buttons->setAccessibleName(QString::fromUtf8("Fenster schlie\u00dfen"));
    // The Close button has the reject role, so the box emits rejected. Closing only hides the
    // dialog, which is not set to be deleted on close, so KeysWindow stays valid for the next
    // call.
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
    layout->addWidget(buttons);
    // As tall as its rows where the screen has room; on a small screen the rows scroll.
    const QRect screen = form.screen()->availableGeometry();
    // The vertical header is hidden but still keeps the row heights, so its length is the height
    // of all rows together.
    const int rows = table->verticalHeader()->length() + table->horizontalHeader()->height() + 2 * table->frameWidth();
    // Swaps the table's own height hint for the height of all its rows and keeps what the button
    // and margins need. With hints of 300 for the window and 200 for the table, and rows of 900,
    // this gives 1000.
    const int height = window->sizeHint().height() - table->sizeHint().height() + rows;
    // The cap is nine tenths of the usable screen height: of 1040 pixels 936, so the 1000 of the
    // example would be cut to 936.
    window->resize(window->minimumSizeHint().width(), std::min(height, screen.height() * 9 / 10));
  }
  // show changes nothing for a window that is already open; raise then brings it in front of the
  // others.
  form.KeysWindow->show();
  form.KeysWindow->raise();
}
