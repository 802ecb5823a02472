// The workspace: panes beside the picture, full screen, the control groups hidden, the
// keys list and the layout remembered from one start to the next.
#include <QAbstractTextDocumentLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTextBrowser>

#include "tests/form_fixture.h"

namespace {
// Every widget's geometry in the window, by its path of object and class names.
std::map<QString, QRect> WidgetGeometry(QWidget* top) {
  std::map<QString, QRect> geometry;
  std::function<void(QWidget*, const QString&)> walk = [&](QWidget* widget, const QString& path) {
    geometry[path] = widget->isVisible() ? widget->geometry() : QRect();
    int k = 0;
    for (QObject* child : widget->children())
      if (auto* w = qobject_cast<QWidget*>(child); w != nullptr && !w->isWindow())
        walk(w, path + "/" + w->metaObject()->className() + ":" + w->objectName() + QString::number(k++));
  };
  walk(top, top->metaObject()->className());
  return geometry;
}

// The widgets whose geometry differs between two readings, with both.
QString GeometryDifference(const std::map<QString, QRect>& was, const std::map<QString, QRect>& is) {
  QStringList differences;
  for (const auto& [path, rect] : was)
    if (const auto now = is.find(path); now == is.end() || now->second != rect)
      differences << QString("%1 %2,%3 %4x%5 -> %6")
                         .arg(path)
                         .arg(rect.x())
                         .arg(rect.y())
                         .arg(rect.width())
                         .arg(rect.height())
                         .arg(now == is.end() ? QString("gone")
                                              : QString("%1,%2 %3x%4")
                                                    .arg(now->second.x())
                                                    .arg(now->second.y())
                                                    .arg(now->second.width())
                                                    .arg(now->second.height()));
  return differences.mid(0, 6).join("; ");
}

QRect OnScreen(QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

QList<QWidget*> ControlGroups(TForm1& form) { return {form.RadioGroup1, form.RadioGroup2, form.Panel1, form.Panel2}; }

// What the control groups show: each group and each widget in it, with its text, value
// and place within its group.
QStringList GroupContents(TForm1& form) {
  QStringList contents;
  for (QWidget* group : ControlGroups(form)) {
    contents << QString("%1 %2x%3").arg(group->metaObject()->className()).arg(group->width()).arg(group->height());
    for (QWidget* widget : group->findChildren<QWidget*>()) {
      QString text;
      if (auto* button = qobject_cast<QAbstractButton*>(widget))
        text = button->text() + (button->isChecked() ? "*" : "");
      if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) text = edit->text();
      const QRect at(widget->mapTo(group, QPoint(0, 0)), widget->size());
      contents << QString("  %1 '%2' %3,%4 %5x%6")
                      .arg(widget->metaObject()->className(), text)
                      .arg(at.x())
                      .arg(at.y())
                      .arg(at.width())
                      .arg(at.height());
    }
  }
  return contents;
}

// The groups from top to bottom, column by column, as they stand.
QStringList GroupOrder(TForm1& form) {
  QList<QWidget*> groups = ControlGroups(form);
  std::sort(groups.begin(), groups.end(), [](QWidget* a, QWidget* b) {
    const QPoint pa = a->mapToGlobal(QPoint(0, 0)), pb = b->mapToGlobal(QPoint(0, 0));
    return std::pair(pa.x() / 100, pa.y()) < std::pair(pb.x() / 100, pb.y());
  });
  QStringList order;
  for (QWidget* group : groups) order << group->accessibleName();
  return order;
}

// Chooses an item of the picture's context menu with the mouse, as a student does.
void ChooseFromPictureMenu(TForm1& form, QAction* item) {
  QTest::mouseClick(form.Surface, Qt::RightButton, {}, QPoint(form.Surface->width() / 2, 12));
  QMenu* menu = form.PictureMenu;
  ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
}

// Lets the docks settle: the picture's size is final once a tick leaves it as it was.
void Settle(TForm1& form) {
  QSize before;
  for (int round = 0; round < 20 && before != form.Surface->size(); ++round) {
    before = form.Surface->size();
    QTest::qWait(50);
    QApplication::processEvents();
  }
}

// Whether the screen shows the picture as drawn, with nothing over it: what the screen
// shows where the picture stands is what the GL window holds, and that is the snapshot
// tool's picture of its size, pixel for pixel. The picture is drawn again until it is
// so or a few seconds are over.
::testing::AssertionResult ScreenShowsToolPicture(TForm1& form) {
  const QImage tool = ToolPicture(form);
  QImage shown, drawn;
  int differing = 0;
  QRect where;
  const auto compare = [&] {
    form.FormPaint();
    QApplication::processEvents();
    shown = ScreenPicture(form);
    drawn = form.Surface->screen()->grabWindow(form.Surface->winId()).toImage().convertToFormat(QImage::Format_RGB888);
    differing = 0;
    where = QRect();
    if (shown.size() != drawn.size() || shown.size() != tool.size()) return false;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (shown.pixel(x, y) != tool.pixel(x, y)) {
          ++differing;
          where |= QRect(x, y, 1, 1);
        }
    return shown == drawn && differing == 0;
  };
  if (QTest::qWaitFor(compare, 3000)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screen " << shown.width() << "x" << shown.height() << ", GL window "
                                       << drawn.width() << "x" << drawn.height() << ", tool " << tool.width() << "x"
                                       << tool.height() << ": " << (shown == drawn ? "" : "something covers it; ")
                                       << differing << " pixels differ from the tool's, within (" << where.x() << ", "
                                       << where.y() << ") " << where.width() << "x" << where.height();
}
}  // namespace

// Both panes open docked at the right of the picture, beside each other's content, on
// the screen and over none of the control groups, at 1024x768 as on a projector; clicks
// on a spin edit, the picture and a radio item leave them where they are.
TEST_F(Form, PanesStayBesideThePictureWhateverIsClicked) {
  form->setGeometry(QRect(0, 0, 1024, 768));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->width() == 1024 && form->height() == 768; }));
  Choose("7.6");
  const QPoint groupsBefore = form->Panel2->pos();
  QTest::keyClick(form.get(), Qt::Key_F2);
  form->ExplainPoint(QPoint(300, 200));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->CallsWindow->isVisible() && form->ExplainWindow->isVisible(); }));
  QApplication::processEvents();
  const QRect screen(0, 0, 1024, 768);
  for (QDockWidget* pane : {form->CallsPane, form->ExplainPane}) {
    EXPECT_EQ(form->dockWidgetArea(pane), Qt::RightDockWidgetArea) << pane->objectName().toStdString();
    EXPECT_FALSE(pane->isFloating());
    EXPECT_TRUE(screen.contains(OnScreen(pane))) << pane->objectName().toStdString();
    for (QWidget* group : ControlGroups(*form))
      EXPECT_FALSE(OnScreen(pane).intersects(OnScreen(group)))
          << pane->objectName().toStdString() << " covers " << group->metaObject()->className();
    EXPECT_GE(pane->width(), 250) << "wide enough to read";
  }
  EXPECT_GE(form->Surface->width(), 642) << "the picture keeps the control groups' width";
  EXPECT_EQ(form->Panel2->pos(), groupsBefore) << "the groups keep their places from the picture's corner";

  Click(form->RadioGroup1->Item(2));
  QTest::mouseClick(form->Wert1, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseClick(form->Surface, Qt::LeftButton, {}, QPoint(200, 150));
  form->Timer1Timer();
  QApplication::processEvents();
  for (QDockWidget* pane : {form->CallsPane, form->ExplainPane}) {
    EXPECT_TRUE(pane->isVisible()) << pane->objectName().toStdString();
    EXPECT_FALSE(pane->visibleRegion().isEmpty()) << pane->objectName().toStdString();
  }
  // Floated, a pane is a tool window of the main window; docked again, it is back.
  form->CallsPane->setFloating(true);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->CallsPane->isWindow() && form->CallsPane->isVisible(); }));
  EXPECT_TRUE(form->CallsPane->windowFlags().testFlag(Qt::Tool));
  EXPECT_EQ(form->CallsPane->window()->parentWidget(), form.get());
  form->CallsPane->setFloating(false);
  EXPECT_EQ(form->dockWidgetArea(form->CallsPane), Qt::RightDockWidgetArea);
  EXPECT_TRUE(CallListing.Enabled);
}

// At 1024x768 with both panes open one above the other, they share the height so that
// the listing shows at least twelve whole lines (longer ones scroll sideways, with the
// bar in view) and the Lichtrechnung's first sentence stands whole in its view; the
// picture keeps the width it had with one pane.
TEST_F(Form, BothPanesShareTheRoomAt1024x768) {
  form->setGeometry(QRect(0, 0, 1024, 768));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->width() == 1024 && form->height() == 768; }));
  Choose("7.2");
  ASSERT_TRUE(OpenCallsPane());
  Settle(*form);
  const int pictureWidth = form->Surface->width();
  form->Timer1Timer();
  // Opened the other way round, the two panes share the room the same way.
  for (const bool explainFirst : {false, true}) {
    SCOPED_TRACE(explainFirst ? "the Lichtrechnung opened first" : "the calls pane opened first");
    if (explainFirst) {
      form->CallsPane->close();
      form->ExplainPane->close();
      form->ExplainPoint(QPoint(pictureWidth / 2, 200));
      ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplainWindow->isVisible(); }));
      ASSERT_TRUE(OpenCallsPane());
    } else {
      form->ExplainPoint(QPoint(pictureWidth / 2, 200));
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplainWindow->isVisible() && form->CallsWindow->isVisible(); }));
    Settle(*form);
    form->Timer1Timer();
    QApplication::processEvents();
    ASSERT_EQ(form->dockWidgetArea(form->CallsPane), form->dockWidgetArea(form->ExplainPane));
    EXPECT_GE(form->Surface->width(), pictureWidth) << "the picture no narrower than beside one pane";

    QPlainTextEdit* listing = form->CallsWindow->Listing;
    ASSERT_GT(listing->document()->blockCount(), 12) << "7.2 lists more lines than twelve";
    const int lineHeight = listing->fontMetrics().lineSpacing();
    const int wholeLines =
        (listing->viewport()->height() - 2 * static_cast<int>(listing->document()->documentMargin())) / lineHeight;
    EXPECT_GE(wholeLines, 12) << "a view of " << listing->viewport()->height() << " px, lines of " << lineHeight;
    QScrollBar* sideways = listing->horizontalScrollBar();
    if (sideways->maximum() > 0) {
      EXPECT_TRUE(sideways->isVisible()) << "cut lines scroll sideways with a bar";
    }

    QTextBrowser* text = form->ExplainWindow->Text;
    const QRectF first = text->document()->documentLayout()->blockBoundingRect(text->document()->firstBlock());
    ASSERT_FALSE(first.isEmpty());
    EXPECT_LE(first.bottom(), text->viewport()->height()) << "the Lichtrechnung's first sentence stands whole";
    EXPECT_LE(first.right(), text->viewport()->width());
    EXPECT_EQ(text->verticalScrollBar()->value(), 0);
  }
}

// F11 shows the picture alone on the whole screen, as the snapshot tool draws it at
// that size; F11 or Esc bring back every widget where it was, to the pixel, round trip
// after round trip: beside the calls pane, and (under a window manager, which maximises)
// in a maximised window with both panes one above the other.
// Ctrl+B hides and shows the control groups and changes nothing else.
TEST_F(Form, FullScreenShowsThePictureAloneAndComesBackAsItWas) {
  Click(form->CheckBox2);  // hold the motion: the picture of one angle
  const struct {
    const char* label;
    bool maximised;  // else at the fixture's 1280x800
    bool explained;  // the Lichtrechnung open under the calls pane
  } layouts[] = {{"7.2", false, false}, {"7.6", true, true}};
  std::map<QString, QRect> before;
  const QRect screen = form->screen()->geometry();
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.label);
    // Without a window manager nothing maximises the window, nor gives it back so.
    if (layout.maximised && !qEnvironmentVariableIsSet("KAVELMOR_WINDOW_MANAGER")) continue;
    form->ExplainPane->close();
    if (layout.maximised) {
      // As the viewer starts: maximised before it is first shown.
      form.reset();
      form = MakeForm();
      form->ShowMaximisedAtStart();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
      form->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
      Click(form->CheckBox2);
    }
    Choose(layout.label);
    if (!form->CallsWindow->isVisible()) {
      ASSERT_TRUE(OpenCallsPane());
    }
    if (layout.explained) OpenLichtrechnung();
    Settle(*form);
    before = WidgetGeometry(form.get());
    for (Qt::Key back : {Qt::Key_F11, Qt::Key_Escape, Qt::Key_F11}) {
      QTest::keyClick(form.get(), Qt::Key_F11);
      ASSERT_TRUE(QTest::qWaitFor([&] { return form->Surface->size() == screen.size(); }))
          << form->Surface->width() << "x" << form->Surface->height();
      EXPECT_FALSE(form->menuBar()->isVisible());
      EXPECT_FALSE(form->CallsPane->isVisible());
      for (QWidget* group : ControlGroups(*form)) EXPECT_FALSE(group->isVisible());
      const TViewerState state = ViewerState;
      const QImage picture = form->RenderPicture();
      EXPECT_EQ(picture.size(), screen.size() * form->Surface->devicePixelRatio());
      EXPECT_EQ(ViewerState.CurrentExample, state.CurrentExample);
      QTest::qWait(500);  // a hand's while, the window manager done with full screen

      QTest::keyClick(form.get(), back);
      ASSERT_TRUE(QTest::qWaitFor([&] { return WidgetGeometry(form.get()) == before; }))
          << "back with key " << back << ": " << GeometryDifference(before, WidgetGeometry(form.get())).toStdString();
      EXPECT_TRUE(form->CallsWindow->isVisible());
      EXPECT_EQ(form->ExplainWindow->isVisible(), layout.explained);
      EXPECT_TRUE(CallListing.Enabled);
    }
  }
  QTest::keyClick(form.get(), Qt::Key_Escape);  // outside full screen Esc does nothing
  QApplication::processEvents();
  EXPECT_EQ(WidgetGeometry(form.get()), before);

  // The full-screen picture is the snapshot tool's picture of that size and state.
  QTest::keyClick(form.get(), Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->Surface->size() == screen.size(); }));
  EXPECT_EQ(form->RenderPicture().convertToFormat(QImage::Format_RGB888), ToolPicture(*form));
  QTest::qWait(500);
  QTest::keyClick(form.get(), Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([&] { return WidgetGeometry(form.get()) == before; }));

  const TViewerState state = ViewerState;
  QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
  for (QWidget* group : ControlGroups(*form)) EXPECT_FALSE(group->isVisible());
  form->Timer1Timer();
  QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
  for (QWidget* group : ControlGroups(*form)) EXPECT_TRUE(group->isVisible());
  EXPECT_EQ(form->Wert3->Value(), 10);
  EXPECT_EQ(ViewerState.MotionEnabled, state.MotionEnabled);
  EXPECT_EQ(ViewerState.RotationAngle, state.RotationAngle);
  EXPECT_EQ(WidgetGeometry(form.get()), before);
}

// On a 1024x768 projector the groups over the picture hide 7.6's disc, and with the
// panes open half of 7.2's and 7.5's spheres. "Bedienelemente neben dem Bild" in the
// picture's menu moves them, as they are, into a pane at the left of the picture:
// the screen then shows the snapshot tool's picture of the picture's size. Chosen
// again, they stand over the picture at their places as before. Off at first.
TEST_F(Form, ControlsBesideThePictureCoverNothingOfIt) {
  form->setGeometry(QRect(0, 0, 1024, 768));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->width() == 1024 && form->height() == 768; }));
  EXPECT_FALSE(form->ControlsBesideItem->isChecked());
  EXPECT_FALSE(form->ControlsPane->isVisible());
  const QStringList contents = GroupContents(*form);
  const QStringList order = GroupOrder(*form);
  std::map<QWidget*, QRect> places;
  for (QWidget* group : ControlGroups(*form)) places[group] = group->geometry();

  // Over the picture, the groups cover 7.6's disc.
  Choose("7.6");
  Settle(*form);
  EXPECT_FALSE(ScreenShowsToolPicture(*form)) << "the groups stand over the picture";

  ChooseFromPictureMenu(*form, form->ControlsBesideItem);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ControlsPane->isVisible(); }));
  EXPECT_TRUE(form->ControlsBesideItem->isChecked());
  EXPECT_EQ(form->dockWidgetArea(form->ControlsPane), Qt::LeftDockWidgetArea);
  EXPECT_FALSE(form->ControlsPane->isFloating());
  EXPECT_EQ(GroupContents(*form), contents);
  EXPECT_EQ(GroupOrder(*form), order);
  const struct {
    const char* label;
    bool panes;  // the calls pane and the note open at the right
  } cases[] = {{"7.6", false}, {"7.2", true}, {"7.5", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Choose(c.label);
    if (c.panes && !form->CallsWindow->isVisible()) {
      ASSERT_TRUE(OpenCallsPane());
      form->ShowNoteItem->trigger();
      ASSERT_TRUE(QTest::qWaitFor([this] { return form->NotePane->isVisible(); }));
    }
    Settle(*form);
    const QRect picture = OnScreen(form->Picture);
    EXPECT_GE(picture.width(), 300);
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(OnScreen(form->ControlsPane)));
    for (QWidget* group : ControlGroups(*form)) {
      EXPECT_TRUE(group->isVisible());
      EXPECT_TRUE(form->ControlsPane->isAncestorOf(group));
      EXPECT_FALSE(OnScreen(group).intersects(picture)) << group->metaObject()->className();
    }
    EXPECT_TRUE(ScreenShowsToolPicture(*form));
  }
  // Beside the picture they work as they do over it.
  Click(form->RadioGroup2->Item(1));
  EXPECT_FALSE(ViewerState.PerspectiveProjection);
  Click(form->RadioGroup2->Item(0));
  EXPECT_TRUE(ViewerState.PerspectiveProjection);
  Type(form->Wert3, "12");
  EXPECT_EQ(form->Wert3->Value(), 12);
  Type(form->Wert3, "10");
  // Ctrl+B hides and shows them there too.
  QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_FALSE(form->ControlsPane->isVisible());
  QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_TRUE(form->ControlsPane->isVisible());
  // Full screen shows the picture alone, and gives the pane back.
  QTest::keyClick(form.get(), Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->Surface->size() == form->screen()->geometry().size(); }));
  EXPECT_FALSE(form->ControlsPane->isVisible());
  QTest::keyClick(form.get(), Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ControlsPane->isVisible(); }));
  EXPECT_EQ(form->dockWidgetArea(form->ControlsPane), Qt::LeftDockWidgetArea);
  for (QWidget* group : ControlGroups(*form)) EXPECT_TRUE(group->isVisible());

  ChooseFromPictureMenu(*form, form->ControlsBesideItem);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form->ControlsPane->isVisible(); }));
  EXPECT_FALSE(form->ControlsBesideItem->isChecked());
  for (QWidget* group : ControlGroups(*form)) {
    EXPECT_TRUE(group->isVisible());
    EXPECT_EQ(group->parentWidget(), form->ClientArea);
    EXPECT_EQ(group->geometry(), places[group]) << group->metaObject()->className();
  }
  EXPECT_EQ(GroupContents(*form), contents);
  EXPECT_EQ(GroupOrder(*form), order);
  Settle(*form);
  EXPECT_FALSE(ScreenShowsToolPicture(*form)) << "7.5's sphere under the groups again";
}

// The controls beside the picture come back so after a restart, and over it when left so.
TEST_F(Form, ControlsBesideThePictureComeBackAfterARestart) {
  form->showNormal();
  form->setGeometry(QRect(40, 60, 1100, 700));
  for (bool beside : {true, false}) {
    SCOPED_TRACE(beside);
    if (form->ControlsBesideItem->isChecked() != beside) form->ControlsBesideItem->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ControlsPane->isVisible() == beside; }));
    form->close();  // closing saves
    form.reset();

    form = MakeForm();
    form->ShowAsLeft();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Settle(*form);
    EXPECT_EQ(form->ControlsBesideItem->isChecked(), beside);
    EXPECT_EQ(form->ControlsPane->isVisible(), beside);
    for (QWidget* group : ControlGroups(*form)) {
      EXPECT_TRUE(group->isVisible());
      EXPECT_EQ(form->ControlsPane->isAncestorOf(group), beside);
      EXPECT_EQ(OnScreen(group).intersects(OnScreen(form->Picture)), !beside) << group->metaObject()->className();
    }
  }
  QSettings(QStringLiteral("kavelmor"), QStringLiteral("kavelmor")).clear();
}

// F1 lists every key and every item of the picture's context menu.
TEST_F(Form, F1ListsEveryKeyAndMenuItem) {
  QTest::keyClick(form.get(), Qt::Key_F1);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->KeysWindow != nullptr && form->KeysWindow->isVisible(); }));
  EXPECT_EQ(form->KeysWindow->windowTitle(), QString::fromUtf8("Tastenk\u00fcrzel"));
  auto* table = form->KeysWindow->findChild<QTableWidget*>();
  ASSERT_NE(table, nullptr);
  QStringList rows;
  for (int row = 0; row < table->rowCount(); ++row)
    rows << table->item(row, 0)->text() + " = " + table->item(row, 1)->text();
  const QString all = rows.join("\n");
  for (QAction* action : form->PictureMenu->actions())
    if (!action->isSeparator()) {
      EXPECT_TRUE(all.contains(action->text())) << action->text().toStdString();
    }
  for (const QKeySequence& key :
       {QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_F11), QKeySequence(Qt::Key_Escape),
        QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), QKeySequence(Qt::CTRL | Qt::Key_C),
        QKeySequence(Qt::CTRL | Qt::Key_B), QKeySequence(Qt::Key_F10), QKeySequence(Qt::SHIFT | Qt::Key_F10),
        QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
        QKeySequence(Qt::CTRL | Qt::Key_W)})
    EXPECT_TRUE(all.contains(key.toString(QKeySequence::NativeText) + " = ")) << key.toString().toStdString() << " in\n"
                                                                              << all.toStdString();
  // The keys without a mouse, and the calls pane's keys and gestures.
  for (const char* said :
       {"Men\u00fctaste", "Tab, Umschalt+Tab", "Pfeiltasten (Bild)", "Eingabe (Bild)", "Pfeil hoch / runter (Aufrufe)",
        "Bild auf / ab (Aufrufe)", "Eingabe (Aufrufe)", "Leertaste (Aufrufe)", "Zahl ziehen (Aufrufe)",
        "Doppelklick auf Zahl (Aufrufe)", "Klick auf GL_-Wort (Aufrufe)", "Rechtsklick (Aufrufe)"})
    EXPECT_TRUE(all.contains(QString::fromUtf8(said))) << said;
  EXPECT_TRUE(all.contains("Mausrad"));
  EXPECT_TRUE(all.contains("Linksklick = bei offener Lichtrechnung"));

  // The window fits its content: both columns in full, without scrolling sideways, and
  // no wider than a 1024x768 projector.
  QApplication::processEvents();
  const QHeaderView* header = table->horizontalHeader();
  for (int row = 0; row < table->rowCount(); ++row)
    for (int column = 0; column < table->columnCount(); ++column) {
      const QTableWidgetItem* item = table->item(row, column);
      EXPECT_GE(header->sectionSize(column), table->fontMetrics().horizontalAdvance(item->text()))
          << item->text().toStdString() << " is cut";
    }
  EXPECT_LE(header->length(), table->viewport()->width());
  EXPECT_LE(form->KeysWindow->frameGeometry().width(), 1024);
  EXPECT_LE(form->KeysWindow->frameGeometry().height(), form->screen()->availableGeometry().height());

  // The calls pane's hint lines name its keys as well as the mouse's gestures.
  const QString hint = form->CallsWindow->Help->text();
  for (const char* key :
       {"Pfeil hoch / runter", "Umschalt", "Bild auf / ab", "Eingabe", "Leertaste", "Men\u00fctaste", "Strg+Z"})
    EXPECT_TRUE(hint.contains(QString::fromUtf8(key))) << key << " in\n" << hint.toStdString();
}

// The layout comes back after a restart: geometry, which panes are open, docked or
// floating; a settings file that holds no layout starts the window maximised.
TEST_F(Form, TheLayoutComesBackAfterARestart) {
  form->showNormal();
  form->setGeometry(QRect(40, 60, 1100, 700));
  QTest::keyClick(form.get(), Qt::Key_F2);
  form->ExplainPoint(QPoint(30, 30));
  form->ExplainPane->setFloating(true);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplainPane->isWindow() && form->ExplainPane->isVisible(); }));
  QApplication::processEvents();
  const QRect geometry = form->geometry();
  form->close();  // closing saves
  form.reset();

  form = MakeForm();
  form->ShowAsLeft();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->geometry() == geometry; })) << "geometry";
  EXPECT_TRUE(form->CallsPane->isVisible());
  EXPECT_FALSE(form->CallsPane->isFloating());
  EXPECT_TRUE(form->ExplainPane->isVisible());
  EXPECT_TRUE(form->ExplainPane->isFloating());
  EXPECT_TRUE(CallListing.Enabled) << "an open calls pane records";

  // Closed while in full screen, it remembers the layout from before full screen.
  form->ToggleFullScreen();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->Surface->size() == form->screen()->geometry().size(); }));
  QApplication::processEvents();
  form->close();
  form.reset();
  form = MakeForm();
  form->ShowAsLeft();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->geometry() == geometry; })) << "the geometry from before full screen";
  EXPECT_FALSE(form->isFullScreen());
  EXPECT_TRUE(form->CallsPane->isVisible()) << "the panes from before full screen";
  EXPECT_TRUE(form->ExplainPane->isFloating());

  QSettings(QStringLiteral("kavelmor"), QStringLiteral("kavelmor")).setValue("layout/geometry", QByteArray("nonsense"));
  form.reset();
  form = MakeForm();
  form->ShowAsLeft();
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return form->geometry() == form->screen()->availableGeometry() || form->isMaximized(); }));
  QSettings(QStringLiteral("kavelmor"), QStringLiteral("kavelmor")).clear();
}
