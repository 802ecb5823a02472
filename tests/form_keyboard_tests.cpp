// The window without a mouse: the menu bar, the picture and its marker, the Tab order,
// the calls pane's keys and undoing changes of the frame. The first test presses real
// keys through the X server (xdotool) under a window manager, as a student's keyboard
// does; the others send Qt's key events.
#include <QUndoStack>

#include "tests/form_fixture.h"

namespace {
// The scene point at the middle of the spot's disc in 7.6 for the values in the spin
// edits: the light stands at (0, (Value3 - 10) / 10, Value2 / 10 + 3) and shines along
// (Value1 / 20, 0, -1) onto the plane z = 0. Written out here, as the example has it.
std::array<double, 3> DiscCentre76(const TForm1& form) {
  const double height = form.Wert2->Value() * 0.1 + 3;
  return {form.Wert1->Value() * 0.05 * height, (form.Wert3->Value() - 10) * 0.1, 0};
}

// The picture's point (surface coordinates) that shows a scene point, unturned.
QPoint PicturePoint(const TForm1& form, const std::array<double, 3>& at) {
  const double ratio = form.Surface->devicePixelRatio();
  const QPoint pixel = scene_view::Project(at[0], at[1], at[2], static_cast<int>(form.Surface->width() * ratio),
                                           static_cast<int>(form.Surface->height() * ratio), true);
  return QPoint(static_cast<int>(pixel.x() / ratio), static_cast<int>(pixel.y() / ratio));
}

// The widget that has the keyboard focus, or the one it stands in for (a spin edit for
// its text field).
QWidget* Focused() {
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && qobject_cast<QAbstractSpinBox*>(focus->parentWidget()) != nullptr)
    return focus->parentWidget();
  return focus;
}

// Whether a menu opened at `global`: a corner of it stands there (a menu that would
// leave the screen opens upwards or to the left of the point).
bool OpensAt(const QMenu& menu, QPoint global) {
  const QRect r = menu.geometry();
  for (const QPoint corner :
       {r.topLeft(), r.bottomLeft() + QPoint(0, 1), r.topRight() + QPoint(1, 0), r.bottomRight() + QPoint(1, 1)})
    if ((corner - global).manhattanLength() <= 2) return true;
  return false;
}

class Keyboard : public Form {
 protected:
  // Presses keys (xdotool's names: "F10", "shift+F10", "ctrl+z") through the X server
  // and waits until `done` says they were taken.
  ::testing::AssertionResult Press(const QStringList& keys, const std::function<bool()>& done) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), QStringList{"key", "--delay", "40"} + keys);
    if (!xdotool.waitForStarted(10000)) return ::testing::AssertionFailure() << "xdotool does not start";
    if (!QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 30000) || xdotool.exitCode() != 0)
      return ::testing::AssertionFailure() << "xdotool " << keys.join(' ').toStdString() << " failed";
    if (!QTest::qWaitFor(done, 5000)) {
      const QWidget* focus = QApplication::focusWidget();
      return ::testing::AssertionFailure()
             << keys.join(' ').toStdString()
             << " did not do what it should (focus: " << (focus ? focus->metaObject()->className() : "none") << " "
             << (focus ? focus->objectName().toStdString() : "") << " in "
             << (focus && focus->parentWidget() ? focus->parentWidget()->metaObject()->className() : "") << ")";
    }
    return ::testing::AssertionSuccess();
  }
  // Presses Tab until `widget` has the focus.
  ::testing::AssertionResult TabTo(QWidget* widget) {
    for (int k = 0; k < 40 && !widget->hasFocus(); ++k) {
      QWidget* was = QApplication::focusWidget();
      if (!Press({"Tab"}, [was] { return QApplication::focusWidget() != was; })) break;
    }
    return widget->hasFocus()
               ? ::testing::AssertionSuccess()
               : ::testing::AssertionFailure() << "Tab does not reach " << widget->objectName().toStdString();
  }
  // The picture as the screen shows it after a tick, with what is drawn over it.
  QImage Screen() {
    QApplication::processEvents();
    form->Timer1Timer();
    QApplication::processEvents();
    return form->Surface->screen()->grabWindow(form->Surface->winId()).toImage();
  }
  // The window's picture of the state now, beside the snapshot tool's of `arguments`.
  void ExpectSnapshotsPicture(const QStringList& arguments) {
    form->Timer1Timer();
    QApplication::processEvents();
    const QImage shown = form->RenderPicture().convertToFormat(QImage::Format_RGB888);
    const QImage snapshot = SnapshotOfPicture(*form, arguments);
    EXPECT_FALSE(snapshot.isNull());
    EXPECT_TRUE(shown == snapshot) << "not the picture of " << arguments.join(' ').toStdString();
  }
  QString Line(int line) const { return ListingText().split('\n').value(line); }
};
}  // namespace

// With key presses alone: 7.6 chosen from the menu bar (F10, arrows, Return), Value1 set
// to 5, the pixel at the middle of the spot's disc explained, the cut-off stepped and
// typed as 30 in the calls pane, and undone. After each step the window's picture is the
// snapshot tool's of that state.
TEST_F(Keyboard, ByKeysAloneAStudentGoesThroughALesson) {
  if (!qEnvironmentVariableIsSet("KAVELMOR_WINDOW_MANAGER")) GTEST_SKIP() << "runs under a window manager only";
  form->resize(1100, 700);
  QApplication::processEvents();
  size_t k76 = 0;
  while (std::string(Examples[k76].Label) != "7.6") ++k76;
  QAction* item = form->ExampleItems[k76];
  auto* menu = qobject_cast<QMenu*>(item->parent());

  // F10 opens the first drop-down; Right goes on to the one with 7.6, Down to its item.
  ASSERT_TRUE(Press({"F10"}, [this] { return form->Fall1bis->isVisible(); }));
  for (int k = 0; k < 8 && !menu->isVisible(); ++k) {
    const QAction* was = form->menuBar()->activeAction();
    ASSERT_TRUE(Press({"Right"}, [&] { return form->menuBar()->activeAction() != was; }));
  }
  ASSERT_TRUE(menu->isVisible());
  for (int k = 0; k < 8 && menu->activeAction() != item; ++k) {
    const QAction* was = menu->activeAction();
    ASSERT_TRUE(Press({"Down"}, [&] { return menu->activeAction() != was; }));
  }
  ASSERT_EQ(menu->activeAction(), item);
  ASSERT_TRUE(
      Press({"Return"}, [&] { return ViewerState.CurrentExample == Examples[k76].Code && !menu->isVisible(); }));
  const QString values = QString("%1,%2").arg(form->Wert2->Value()).arg(form->Wert3->Value());
  ExpectSnapshotsPicture({"--example", "7.6", "--values", "0," + values});

  // Value1 typed as 5.
  ASSERT_TRUE(TabTo(form->Wert1));
  ASSERT_TRUE(Press({"ctrl+a", "5"}, [this] { return form->Wert1->Value() == 5; }));
  ExpectSnapshotsPicture({"--example", "7.6", "--values", "5," + values});

  // On the picture the marker starts at the middle; the Menu key opens the picture's menu
  // there, and the arrows take the marker to the middle of the disc, where Return
  // explains the pixel.
  ASSERT_TRUE(TabTo(form->PictureFocus));
  const QPoint middle = form->Explainer.Marker();
  EXPECT_EQ(middle, QPoint(form->Surface->width() / 2, form->Surface->height() / 2));
  ASSERT_TRUE(Press({"Menu"}, [this] { return form->PictureMenu->isVisible(); }));
  EXPECT_TRUE(OpensAt(*form->PictureMenu, form->Surface->mapToGlobal(middle)));
  ASSERT_TRUE(Press({"Escape"}, [this] { return !form->PictureMenu->isVisible(); }));
  const QPoint disc = PicturePoint(*form, DiscCentre76(*form));
  QStringList arrows;
  const QPoint way = disc - middle;
  for (int n = 0; n < std::abs(way.x()) / 10; ++n) arrows << (way.x() > 0 ? "shift+Right" : "shift+Left");
  for (int n = 0; n < std::abs(way.x()) % 10; ++n) arrows << (way.x() > 0 ? "Right" : "Left");
  for (int n = 0; n < std::abs(way.y()) / 10; ++n) arrows << (way.y() > 0 ? "shift+Down" : "shift+Up");
  for (int n = 0; n < std::abs(way.y()) % 10; ++n) arrows << (way.y() > 0 ? "Down" : "Up");
  if (!arrows.isEmpty()) {
    ASSERT_TRUE(Press(arrows, [&] { return form->Explainer.Marker() == disc; }));
  }
  ASSERT_TRUE(Press({"Return"}, [this] { return form->ExplainedPoint().has_value(); }));
  EXPECT_EQ(form->ExplainedPoint(), disc);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplainWindow->isVisible(); }));
  EXPECT_TRUE(form->ExplainWindow->Header->text().contains("Value1 = 5"))
      << form->ExplainWindow->Header->text().toStdString();
  ExpectSnapshotsPicture({"--example", "7.6", "--values", "5," + values});

  // The calls pane (F2); Tab goes on from the picture into it. At the cut-off's number,
  // Up steps it by its drag step, Return opens it for typing.
  ASSERT_TRUE(Press({"F2"}, [this] { return form->CallsWindow->isVisible(); }));
  form->Timer1Timer();
  const int cutoff = ListedLine("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)");
  ASSERT_GE(cutoff, 0);
  ASSERT_TRUE(TabTo(form->CallsWindow->Listing));
  QPlainTextEdit* listing = form->CallsWindow->Listing;
  ASSERT_TRUE(Press({"ctrl+Home"}, [&] { return listing->textCursor().position() == 0; }));
  for (int k = 0; k < 60 && listing->textCursor().blockNumber() < cutoff; ++k) {
    const int was = listing->textCursor().blockNumber();
    ASSERT_TRUE(Press({"Down"}, [&] { return listing->textCursor().blockNumber() != was; }));
  }
  ASSERT_EQ(listing->textCursor().blockNumber(), cutoff);
  const int end = static_cast<int>(Line(cutoff).size());
  ASSERT_TRUE(Press({"End", "Left"}, [&] { return listing->textCursor().positionInBlock() == end - 1; }));
  ASSERT_TRUE(Press({"Up"}, [&] { return Line(cutoff) == "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15.5)"; }))
      << Line(cutoff).toStdString();
  ASSERT_TRUE(Press({"Return"}, [this] { return form->CallsWindow->Editor->isVisible(); }));
  ASSERT_TRUE(Press({"ctrl+a", "3", "0", "Return"}, [&] {
    return Line(cutoff) == "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)";
  })) << Line(cutoff).toStdString();
  ExpectSnapshotsPicture({"--example", "7.6", "--values", "5," + values, "--set",
                          QString("%1=glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)").arg(cutoff + 1)});

  // Undone step by step, the typed value first; redone once.
  ASSERT_TRUE(Press({"ctrl+z"}, [&] { return Line(cutoff) == "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15.5)"; }))
      << Line(cutoff).toStdString();
  ASSERT_TRUE(Press({"ctrl+z"}, [&] { return Line(cutoff) == "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)"; }))
      << Line(cutoff).toStdString();
  ExpectSnapshotsPicture({"--example", "7.6", "--values", "5," + values});
  ASSERT_TRUE(Press({"ctrl+shift+z"}, [&] { return Line(cutoff) == "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15.5)"; }))
      << Line(cutoff).toStdString();
}

// Tab goes through the control groups from the top left to the bottom right, each
// group's controls from the top, then to the picture, then into the open panes (the
// note's Tab goes on too), and round again.
TEST_F(Keyboard, TabFollowsTheReadingOrder) {
  Choose("7.6");
  ASSERT_TRUE(OpenCallsPane());
  OpenLichtrechnung();
  form->ShowNoteItem->trigger();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->NoteEdit->isVisible(); }));
  // Over the picture, and beside it in their pane: the same order.
  for (bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "beside the picture" : "over the picture");
    if (beside) form->Workspace.ToggleControlsBeside();
    QApplication::processEvents();
    form->CheckBox1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->CheckBox1->hasFocus(); }));
    const QList<QWidget*> expected{form->CheckBox1, form->SpinEdit1, form->CheckBox2,
                                   // a radio group is one stop, at its chosen item
                                   form->RadioGroup1->Item(form->RadioGroup1->ItemIndex()),
                                   form->RadioGroup2->Item(form->RadioGroup2->ItemIndex()), form->Wert1, form->Wert2,
                                   form->Wert3, form->PictureFocus, form->CallsWindow->Listing,
                                   form->ExplainWindow->Text, form->NoteEdit, form->CheckBox1};
    QList<QWidget*> visited{Focused()};
    for (int k = 0; k < 60 && (visited.size() < 2 || visited.last() != form->CheckBox1); ++k) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      // A pane's text may hold links that Tab goes through first: one stop for the pane.
      if (Focused() != visited.last()) visited << Focused();
    }
    QStringList names;
    for (QWidget* widget : visited)
      names << (widget ? widget->objectName() + "/" + widget->metaObject()->className() : "none");
    EXPECT_EQ(visited, expected) << names.join(", ").toStdString();
  }
}

// On the picture, the arrows move the marker by a pixel (Shift: ten), Return explains
// the pixel under it; Shift+F10 opens the picture's menu there, from anywhere but the
// calls pane.
TEST_F(Keyboard, ThePicturesKeysMoveTheMarkerAndExplainWhereItStands) {
  form->setGeometry(0, 0, 700, 450);  // on the screen at a scale of 2 as well: the menu opens where asked
  Choose("7.1");
  form->Timer1Timer();
  form->PictureFocus->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->PictureFocus->hasFocus(); }));
  const QPoint middle(form->Surface->width() / 2, form->Surface->height() / 2);
  EXPECT_EQ(form->Explainer.Marker(), middle);
  // A click on the picture gives it the keys too.
  form->CheckBox1->setFocus();
  QTest::mouseClick(form->Surface, Qt::LeftButton, {}, middle / 2);
  EXPECT_TRUE(form->PictureFocus->hasFocus());
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QPoint moved;
  } steps[] = {{Qt::Key_Left, {}, {-1, 0}},
               {Qt::Key_Right, {}, {1, 0}},
               {Qt::Key_Up, {}, {0, -1}},
               {Qt::Key_Down, {}, {0, 1}},
               {Qt::Key_Right, Qt::ShiftModifier, {10, 0}},
               {Qt::Key_Up, Qt::ShiftModifier, {0, -10}},
               {Qt::Key_Left, Qt::ShiftModifier, {-10, 0}},
               {Qt::Key_Down, Qt::ShiftModifier, {0, 10}}};
  QPoint expected = middle;
  for (const auto& step : steps) {
    QTest::keyClick(form->PictureFocus, step.key, step.modifiers);
    expected += step.moved;
    EXPECT_EQ(form->Explainer.Marker(), expected) << QKeySequence(step.key | step.modifiers).toString().toStdString();
  }
  QTest::keyClick(form->PictureFocus, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(form->PictureFocus, Qt::Key_Left);
  expected += QPoint(-11, 0);
  EXPECT_FALSE(form->ExplainedPoint().has_value());
  QTest::keyClick(form->PictureFocus, Qt::Key_Return);
  EXPECT_EQ(form->ExplainedPoint(), expected);
  EXPECT_EQ(form->Explainer.Marker(), expected);

  // Shift+F10 opens the picture's menu at the marker, from the picture and from a control.
  for (QWidget* from : {form->PictureFocus, static_cast<QWidget*>(form->CheckBox1)}) {
    from->setFocus();
    QTest::keyClick(from, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->PictureMenu->isVisible(); }));
    EXPECT_TRUE(OpensAt(*form->PictureMenu, form->Surface->mapToGlobal(form->Explainer.Marker())))
        << "menu at " << form->PictureMenu->pos().x() << "," << form->PictureMenu->pos().y() << ", marker at "
        << form->Surface->mapToGlobal(form->Explainer.Marker()).x() << ","
        << form->Surface->mapToGlobal(form->Explainer.Marker()).y();
    // The item explains the point the menu stands at.
    QTest::keyClick(form->PictureMenu, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->PictureMenu->isVisible(); }));
  }
  // F10 opens the menu bar's first drop-down.
  QTest::keyClick(form.get(), Qt::Key_F10);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->Fall1bis->isVisible(); }));
  // Left from the first drop-down goes round to "Ende", which opens none: Return on it
  // ends the program, as a click does.
  const auto toEnde = [this] {
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->Fall1bis->isVisible(); }));
    QTest::keyClick(form->Fall1bis, Qt::Key_Left);
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->menuBar()->activeAction() == form->Ende1; }));
    QApplication::processEvents();
  };
  const auto press = [this](Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : form.get(), key);
    QApplication::processEvents();
  };
  CloseMenu(form->Fall1bis);
  // Escape leaves it, and a later Return ends nothing.
  toEnde();
  press(Qt::Key_Escape);
  press(Qt::Key_Return);
  EXPECT_TRUE(form->isVisible());
  toEnde();
  press(Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }));
}

// The explained point has a white crosshair; the marker the arrows moved, not explained
// yet, yellow arms broken in the middle, until Return explains where it stands. Neither is
// in the picture the snapshot tool draws.
TEST_F(Keyboard, TheMarkerShowsWhetherItsPlaceIsExplainedYet) {
  Choose("7.1");
  OpenLichtrechnung();
  const QPoint explained(300, 80);  // clear of the control groups
  form->ExplainPoint(explained);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }));
  form->PictureFocus->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->PictureFocus->hasFocus(); }));
  for (int k = 0; k < 4; ++k) QTest::keyClick(form->PictureFocus, Qt::Key_Right, Qt::ShiftModifier);
  const QPoint moved = explained + QPoint(40, 0);
  ASSERT_EQ(form->Explainer.Marker(), moved);

  const double ratio = form->Surface->devicePixelRatio();
  const int t = std::max(1, static_cast<int>(ratio + 0.5));
  // The right arm of a crosshair at `at`: near the point, and in its middle.
  const auto arm = [&](const QImage& image, QPoint at, int from) {
    return image.pixel(QPoint(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio)) +
                       QPoint(1 + from * t, 0));
  };
  const auto yellow = [](QRgb c) { return qRed(c) == 255 && qGreen(c) > 150 && qGreen(c) < 240 && qBlue(c) == 0; };
  const QRgb white = qRgb(255, 255, 255);
  QImage shown = Screen();
  EXPECT_EQ(arm(shown, explained, 4), white) << "the explained point";
  EXPECT_EQ(arm(shown, explained, 7), white);
  EXPECT_TRUE(yellow(arm(shown, moved, 4))) << "the marker not explained yet: " << std::hex << arm(shown, moved, 4);
  EXPECT_NE(arm(shown, moved, 7), white) << "broken in the middle";
  EXPECT_TRUE(form->RenderPicture().convertToFormat(QImage::Format_RGB888) == ToolPicture(*form))
      << "the picture itself has no marker";

  QTest::keyClick(form->PictureFocus, Qt::Key_Return);
  ASSERT_EQ(form->ExplainedPoint(), moved);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }));
  shown = Screen();
  EXPECT_EQ(arm(shown, moved, 4), white) << "explained now";
  EXPECT_EQ(arm(shown, moved, 7), white);

  // Ctrl+W closes the Lichtrechnung and gives the picture the keys: the explained point's
  // crosshair goes with the pane, and the marker stands there as not explained yet.
  form->ExplainWindow->Text->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplainWindow->Text->hasFocus(); }));
  QTest::keyClick(form->ExplainWindow->Text, Qt::Key_W, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplainPane->isHidden() && form->PictureFocus->hasFocus(); }));
  // The picture widens into the pane's room over a few passes.
  for (QSize was; was != form->Surface->size(); QTest::qWait(50)) was = form->Surface->size();
  const QPoint marker = form->Explainer.Marker();
  shown = Screen();
  EXPECT_TRUE(yellow(arm(shown, marker, 4))) << "the marker, not the crosshair: " << std::hex << arm(shown, marker, 4);
  EXPECT_NE(arm(shown, marker, 7), white) << "broken in the middle, no crosshair under it";
}

// With the focus on the picture, a frame along its edges says so on screen, where no
// control group covers it (the marker may stand under one); it goes with the focus, and
// the picture the snapshot tool draws has none.
TEST_F(Keyboard, AFrameAlongThePicturesEdgesShowsItHasTheFocus) {
  form->resize(1024, 768);
  Choose("7.1");
  const double ratio = form->Surface->devicePixelRatio();
  const int t = std::max(1, static_cast<int>(ratio + 0.5));
  const QImage tool = ToolPicture(*form);
  ASSERT_FALSE(tool.isNull());
  // The middles of the right and the bottom edge: where the frame is white, and where
  // its black edge inside it is.
  const auto edges = [](const QImage& image) {
    return QList<QPoint>{QPoint(image.width() - 1, image.height() / 2), QPoint(image.width() / 2, image.height() - 1)};
  };
  const auto inside = [](const QImage& image, int by) {
    return QList<QPoint>{QPoint(image.width() - 1 - by, image.height() / 2),
                         QPoint(image.width() / 2, image.height() - 1 - by)};
  };

  form->PictureFocus->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->PictureFocus->hasFocus(); }));
  QImage shown = Screen();
  ASSERT_EQ(shown.size(), tool.size());
  for (const QPoint at : edges(shown)) EXPECT_EQ(shown.pixel(at), qRgb(255, 255, 255)) << at.x() << "," << at.y();
  for (const QPoint at : inside(shown, 2 * t)) EXPECT_EQ(shown.pixel(at), qRgb(0, 0, 0)) << at.x() << "," << at.y();
  EXPECT_TRUE(form->RenderPicture().convertToFormat(QImage::Format_RGB888) == tool) << "the picture itself has none";

  form->Wert1->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form->PictureFocus->hasFocus(); }));
  shown = Screen();
  for (const QPoint at : edges(shown) + inside(shown, 2 * t))
    EXPECT_EQ(shown.pixel(at), tool.pixel(at)) << "no frame without the focus: " << at.x() << "," << at.y();
}

// A number refused in the calls pane (Return on it, a value out of range, Return) brings
// a message under the listing; the line the text cursor is on stays in view above it.
TEST_F(Keyboard, ARefusedNumberLeavesTheCursorsLineInView) {
  form->resize(1024, 768);
  Choose("7.6");
  ASSERT_TRUE(OpenCallsPane());
  OpenLichtrechnung();  // under the calls pane: the listing is short
  form->Timer1Timer();
  QApplication::processEvents();
  TCallsWindow& pane = *form->CallsWindow;
  QPlainTextEdit* listing = pane.Listing;
  const int line = 9;  // line 10: the spot's direction
  listing->setFocus();
  listing->setTextCursor(QTextCursor(listing->document()->findBlockByNumber(line)));
  listing->ensureCursorVisible();
  QApplication::processEvents();
  ASSERT_FALSE(pane.NumberRect(line, 0).isEmpty()) << Line(line).toStdString();
  listing->setTextCursor(listing->cursorForPosition(pane.NumberRect(line, 0).center()));
  QTest::keyClick(listing, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pane.Editor->isVisible(); }));
  pane.Editor->selectAll();
  QTest::keyClicks(pane.Editor, "200");
  QTest::keyClick(pane.Editor, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pane.Status->isVisible(); })) << "refused";
  QApplication::processEvents();
  EXPECT_EQ(listing->textCursor().blockNumber(), line);
  EXPECT_TRUE(listing->viewport()->rect().contains(listing->cursorRect()))
      << "cursor at y " << listing->cursorRect().y() << ", listing " << listing->viewport()->height() << " high";
}

// In full screen (F11) the marker stays on its place of the picture, moved and scaled
// with it, whether the arrows put it there or it stands at the explained point; back
// from full screen it is where it was.
TEST_F(Keyboard, TheMarkerStaysOnItsPlaceOfThePictureInFullScreen) {
  form->resize(1100, 700);
  Choose("7.6");
  OpenLichtrechnung();
  const auto moveTo = [this](QPoint to) {
    const QPoint way = to - form->Explainer.Marker();
    const auto press = [this](int distance, Qt::Key more, Qt::Key less) {
      for (int n = 0; n < std::abs(distance) / 10; ++n)
        QTest::keyClick(form->PictureFocus, distance > 0 ? more : less, Qt::ShiftModifier);
      for (int n = 0; n < std::abs(distance) % 10; ++n) QTest::keyClick(form->PictureFocus, distance > 0 ? more : less);
    };
    press(way.x(), Qt::Key_Right, Qt::Key_Left);
    press(way.y(), Qt::Key_Down, Qt::Key_Up);
  };
  for (const bool explain : {false, true}) {
    SCOPED_TRACE(explain ? "explained with Return" : "moved with the arrows");
    form->PictureFocus->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->PictureFocus->hasFocus(); }));
    const QPoint disc = PicturePoint(*form, DiscCentre76(*form));
    moveTo(disc);
    ASSERT_EQ(form->Explainer.Marker(), disc);
    if (explain) {
      QTest::keyClick(form->PictureFocus, Qt::Key_Return);
      ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }));
      ASSERT_EQ(form->ExplainedPoint(), disc);
    }
    const QSize window = form->Surface->size();

    QTest::keyClick(form.get(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->Surface->size() == form->screen()->geometry().size(); }));
    const QPoint full = PicturePoint(*form, DiscCentre76(*form));
    EXPECT_LE((form->Explainer.Marker() - full).manhattanLength(), 2)
        << "marker at " << form->Explainer.Marker().x() << "," << form->Explainer.Marker().y() << ", the disc at "
        << full.x() << "," << full.y();

    QTest::keyClick(form.get(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Surface->size() == window; }));
    QTest::qWait(2 * TForm1::kFollowMilliseconds);
    EXPECT_EQ(form->Explainer.Marker(), disc) << "back where it was";
  }
}

// In full screen the Lichtrechnung cannot be seen, but its point still has the white
// crosshair, on its place of the larger picture, also after the arrows moved the marker
// away from it, as in the window.
TEST_F(Keyboard, InFullScreenTheExplainedPointKeepsItsCrosshairBesideTheMarker) {
  form->resize(1024, 768);
  Choose("7.1");
  OpenLichtrechnung();
  form->ExplainPoint(QPoint(300, 80));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }));
  QTest::keyClick(form.get(), Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->Surface->size() == form->screen()->geometry().size(); }));
  form->PictureFocus->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->PictureFocus->hasFocus(); }));
  const QPoint explained = form->Explainer.Marker();  // the explained point, moved with the picture
  for (int k = 0; k < 4; ++k) QTest::keyClick(form->PictureFocus, Qt::Key_Right, Qt::ShiftModifier);
  const QPoint moved = explained + QPoint(40, 0);
  ASSERT_EQ(form->Explainer.Marker(), moved);

  const QImage shown = Screen();
  const double ratio = form->Surface->devicePixelRatio();
  const int t = std::max(1, static_cast<int>(ratio + 0.5));
  const auto arm = [&](QPoint at, int from) {
    return shown.pixel(QPoint(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio)) +
                       QPoint(1 + from * t, 0));
  };
  EXPECT_EQ(arm(explained, 4), qRgb(255, 255, 255)) << "the explained point's crosshair";
  EXPECT_EQ(arm(explained, 7), qRgb(255, 255, 255));
  EXPECT_NE(arm(moved, 4), qRgb(255, 255, 255)) << "the marker, not explained yet";
  QTest::keyClick(form.get(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form->Workspace.FullScreen(); }));
}

// By keys alone, in full screen the picture stands alone: Return on it explains the point
// under the marker, with its crosshair, but opens no pane; the Lichtrechnung opens with
// full screen left (also where it was closed before). Back from full screen with both
// panes open while the motion goes on, the point explained is where it was, round after
// round, however the layout comes back over its passes.
TEST_F(Keyboard, ByKeysAloneFullScreenKeepsThePictureAloneAndThePointInPlace) {
  if (!qEnvironmentVariableIsSet("KAVELMOR_WINDOW_MANAGER")) GTEST_SKIP() << "runs under a window manager only";
  form->resize(1100, 700);
  Choose("7.2");
  ASSERT_TRUE(Press({"F2"}, [this] { return form->CallsWindow->isVisible(); }));
  ASSERT_TRUE(TabTo(form->PictureFocus));
  ASSERT_TRUE(Press({"shift+Left", "Return"}, [this] { return form->ExplainWindow->isVisible(); }));
  form->Timer1->start();
  const QSize window = form->Surface->size();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }));
  const QPoint explained = *form->ExplainedPoint();
  const auto fullScreen = [this] { return form->Surface->size() == form->screen()->geometry().size(); };
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Press({"F11"}, fullScreen));
    if (round % 2 == 1) QTest::qWait(150);  // a tick or two in full screen
    ASSERT_TRUE(Press({"F11"}, [&] { return !form->Workspace.FullScreen() && form->ExplainWindow->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Surface->size() == window; }));
    QTest::qWait(3 * TForm1::kFollowMilliseconds);
    ASSERT_TRUE(form->ExplainedPoint());
    EXPECT_EQ(*form->ExplainedPoint(), explained)
        << "came back at " << form->ExplainedPoint()->x() << "," << form->ExplainedPoint()->y();
  }
  form->Timer1->stop();

  for (const bool closedBefore : {false, true}) {
    SCOPED_TRACE(closedBefore ? "the Lichtrechnung closed before" : "both panes open");
    if (closedBefore) {
      form->ExplainPane->close();
      ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplainPane->isHidden(); }));
    }
    ASSERT_TRUE(TabTo(form->PictureFocus));
    ASSERT_TRUE(Press({"F11"}, fullScreen));
    const QPoint before = *form->ExplainedPoint();
    ASSERT_TRUE(Press({"shift+Up", "Return"}, [&] { return form->ExplainedPoint() != before; }));
    QTest::qWait(300);
    EXPECT_FALSE(form->ExplainPane->isVisible()) << "the picture stands alone";
    EXPECT_FALSE(form->CallsPane->isVisible());
    EXPECT_TRUE(fullScreen());
    ASSERT_TRUE(Press({"F11"}, [&] { return !form->Workspace.FullScreen(); }));
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->ExplainPane->isVisible() && form->ExplanationIsCurrent(); }))
        << "the Lichtrechnung opens with full screen left";
    EXPECT_TRUE(form->CallsPane->isVisible());
  }
}

// The layout comes back over a few passes (leaving full screen, the panes and the menu bar
// return one after the other): a frame drawn at a passing size may still be the one on
// screen when the picture is back at its size. The point then follows to the picture's
// size now, not to the passing one, and stays on its pixel.
TEST_F(Keyboard, TheExplainedPointFollowsThePicturesSizeNotAPassingOne) {
  form->resize(1100, 700);
  Choose("7.2");
  OpenLichtrechnung();
  const QPoint at(form->Surface->width() / 2 - 60, form->Surface->height() / 2 + 90);
  form->ExplainPoint(at);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }));
  const QSize size = form->Surface->size();
  for (const int taller : {20, -20, 60}) {
    SCOPED_TRACE(taller);
    // A frame at a passing size, then the picture back at its own without a frame since.
    form->resize(1100, 700 + taller);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Surface->size() != size; }));
    form->FormPaint();
    form->resize(1100, 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Surface->size() == size; }));
    QTest::qWait(2 * TForm1::kFollowMilliseconds);
    form->Timer1Timer();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }));
    EXPECT_EQ(form->ExplainedPoint(), std::optional<QPoint>(at))
        << "at " << form->ExplainedPoint()->x() << "," << form->ExplainedPoint()->y();
  }
}

// By keys alone, Ctrl+W closes the pane that has the keyboard's focus, docked or floating,
// and leaves the others; the picture takes the focus. With the focus in no pane it closes
// nothing.
TEST_F(Keyboard, ByKeysAloneCtrlWClosesThePaneWithTheFocus) {
  if (!qEnvironmentVariableIsSet("KAVELMOR_WINDOW_MANAGER")) GTEST_SKIP() << "runs under a window manager only";
  form->resize(1100, 700);
  Choose("7.6");
  const QList<QDockWidget*> panes{form->CallsPane, form->ExplainPane, form->NotePane};
  const auto openAll = [this] {
    if (!form->CallsWindow->isVisible()) {
      ASSERT_TRUE(OpenCallsPane());
    }
    if (!form->ExplainWindow->isVisible()) form->ExplainPoint(QPoint(200, 200));
    if (!form->NotePane->isVisible()) form->ShowNoteItem->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] {
      return form->CallsWindow->isVisible() && form->ExplainWindow->isVisible() && form->NoteEdit->isVisible();
    }));
  };
  const struct {
    const char* what;
    QDockWidget* pane;
    QWidget* focus;
    bool floating;
  } cases[] = {
      {"the listing", form->CallsPane, form->CallsWindow->Listing, false},
      {"the Lichtrechnung", form->ExplainPane, form->ExplainWindow->Text, false},
      {"the note", form->NotePane, form->NoteEdit, false},
      {"the floating Lichtrechnung", form->ExplainPane, form->ExplainWindow->Text, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(openAll());
    if (c.floating) {
      c.pane->setFloating(true);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(c.pane));
      c.pane->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(c.pane));
      c.focus->setFocus(Qt::OtherFocusReason);
    } else {
      ASSERT_TRUE(TabTo(c.focus));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.focus->hasFocus(); }));
    ASSERT_TRUE(Press({"ctrl+w"}, [&] { return c.pane->isHidden(); }));
    for (QDockWidget* other : panes)
      if (other != c.pane) {
        EXPECT_TRUE(other->isVisible()) << other->objectName().toStdString();
      }
    if (c.floating) {
      c.pane->setFloating(false);
      form->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->PictureFocus->hasFocus(); })) << "the picture takes the keys";
  }
  // The focus on a control or on the picture: no pane closes.
  ASSERT_NO_FATAL_FAILURE(openAll());
  for (QWidget* focus : {static_cast<QWidget*>(form->Wert1), form->PictureFocus}) {
    ASSERT_TRUE(TabTo(focus));
    ASSERT_TRUE(Press({"ctrl+w"}, [] { return true; }));
    QTest::qWait(200);
    for (QDockWidget* pane : panes) EXPECT_TRUE(pane->isVisible()) << pane->objectName().toStdString();
  }
}

// F11 and back (Esc, or F11 again) gives the keys back to the widget that had them: Up
// then steps Value1, not the picture's marker, and the calls pane's listing has them again.
TEST_F(Keyboard, BackFromFullScreenTheFocusIsWhereItWas) {
  form->resize(1024, 768);
  Choose("7.6");
  ASSERT_TRUE(OpenCallsPane());
  form->Timer1Timer();
  const struct {
    const char* what;
    QWidget* widget;
    Qt::Key back;
  } cases[] = {
      {"Value1, Esc", form->Wert1, Qt::Key_Escape},
      {"Value1, F11", form->Wert1, Qt::Key_F11},
      {"the listing, Esc", form->CallsWindow->Listing, Qt::Key_Escape},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.widget->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Focused() == c.widget; }));
    QTest::keyClick(form.get(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->Surface->size() == form->screen()->geometry().size(); }));
    QTest::keyClick(form.get(), c.back);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Workspace.FullScreen() && form->CallsWindow->isVisible(); }));
    QTest::qWait(100);
    EXPECT_EQ(Focused(), c.widget) << (Focused() ? Focused()->objectName().toStdString() : "no focus");
    if (c.widget == form->Wert1) {
      const int32_t value = form->Wert1->Value();
      const QPoint marker = form->Explainer.Marker();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
      EXPECT_GT(form->Wert1->Value(), value) << "Up steps Value1";
      EXPECT_EQ(form->Explainer.Marker(), marker);
    }
  }
}

// In the calls pane: Up and Down step the number at the text cursor (Shift finer),
// PageUp and PageDown by ten steps, Space flips an enable line, the Menu key opens the
// line's menu; Value1 to Value3 change as a student commits them (left with Tab, stepped
// with an arrow key), not by each key typed. Ctrl+Z and Ctrl+Shift+Z undo and redo changes
// of values, flips, calls put in and left out, one step each, and the spin edit's text
// and the picture follow.
TEST_F(Keyboard, TheCallsPanesKeysChangeTheFrameAndCtrlZTakesItBack) {
  Choose("7.6");
  ASSERT_TRUE(OpenCallsPane());
  form->Timer1Timer();
  QPlainTextEdit* listing = form->CallsWindow->Listing;
  const auto cursorTo = [&](int line, int column) {
    QTextCursor cursor(listing->document()->findBlockByNumber(line));
    cursor.setPosition(cursor.position() + column);
    listing->setTextCursor(cursor);
    listing->setFocus();
  };
  const auto settle = [this] {
    QApplication::processEvents();
    form->Timer1Timer();
  };
  const int cutoff = ListedLine("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)");
  const int enable = ListedLine("glEnable(GL_LIGHT2)");
  ASSERT_GE(cutoff, 0);
  ASSERT_GE(enable, 0);
  const std::vector<std::string> own = CallListing.Lines;
  const QString cut = QStringLiteral("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, %1)");
  const int number = static_cast<int>(cut.arg(15).size()) - 3;  // at the start of "15"
  const auto line = [](int k) {
    return [k] { return QString::fromStdString(CallListing.Lines[static_cast<size_t>(k)]); };
  };
  const auto text = [this](TSpinEdit* edit) { return [this, edit] { return Text(edit); }; };
  const int32_t value3 = form->Wert3->Value();

  struct Step {
    const char* what;
    std::function<void()> act;
    std::function<QString()> read;  // what the step changes
    QString after;
  };
  const std::vector<Step> steps{
      {"Up", [&] { cursorTo(cutoff, number), QTest::keyClick(listing, Qt::Key_Up); }, line(cutoff), cut.arg(15.5)},
      {"Down", [&] { QTest::keyClick(listing, Qt::Key_Down); }, line(cutoff), cut.arg(15)},
      {"Shift+Down", [&] { QTest::keyClick(listing, Qt::Key_Down, Qt::ShiftModifier); }, line(cutoff), cut.arg(14.95)},
      {"PageUp", [&] { QTest::keyClick(listing, Qt::Key_PageUp); }, line(cutoff), cut.arg(19.95)},
      {"Shift+PageDown", [&] { QTest::keyClick(listing, Qt::Key_PageDown, Qt::ShiftModifier); }, line(cutoff),
       cut.arg(19.45)},
      {"Value1 typed as 12, then Tab",
       [&] {
         Type(form->Wert1, "12");
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
       },
       text(form->Wert1), "12"},
      {"Space", [&] { cursorTo(enable, 3), QTest::keyClick(listing, Qt::Key_Space); }, line(enable),
       "glDisable(GL_LIGHT2)"},
      {"Value3 stepped up",
       [&] {
         form->Wert3->setFocus();
         QTest::keyClick(form->Wert3, Qt::Key_Up);
       },
       text(form->Wert3), QString::number(value3 + 1)},
      {"Value3 stepped up again", [&] { QTest::keyClick(form->Wert3, Qt::Key_Up); }, text(form->Wert3),
       QString::number(value3 + 2)},
      {"omitted from the Menu key's line menu",
       [&] {
         cursorTo(enable, 0);
         QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
         QApplication::sendEvent(listing, &menuKey);
         QMenu* menu = nullptr;
         ASSERT_TRUE(QTest::qWaitFor([&] {
           menu = form->CallsWindow->findChild<QMenu*>(QStringLiteral("LineMenu"));
           return menu != nullptr && menu->isVisible();
         }));
         menu->findChild<QAction*>(QStringLiteral("OmitItem"))->trigger();
         menu->close();
       },
       line(enable), "// glDisable(GL_LIGHT2)"},
      {"put in", [&] { emit form->CallsWindow->InsertRequested(0, "glShadeModel(GL_SMOOTH)"); }, line(0),
       "glShadeModel(GL_SMOOTH)"},
  };
  std::vector<QString> before;
  for (const Step& step : steps) {
    before.push_back(step.read());
    step.act();
    settle();
    EXPECT_TRUE(step.read().startsWith(step.after)) << step.what << ": " << step.read().toStdString();
    EXPECT_TRUE(form->UndoItem->isEnabled()) << step.what;
  }
  // Back, one step at a time.
  listing->setFocus();
  for (size_t k = steps.size(); k-- > 0;) {
    QTest::keyClick(listing, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(steps[k].read().toStdString(), before[k].toStdString()) << "undoing " << steps[k].what;
  }
  EXPECT_EQ(CallListing.Lines, own) << "the picture of the values as they were";
  EXPECT_FALSE(form->UndoItem->isEnabled());
  // And forward again.
  for (const Step& step : steps) {
    QTest::keyClick(listing, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_TRUE(step.read().startsWith(step.after)) << "redoing " << step.what << ": " << step.read().toStdString();
  }
  const std::vector<std::string> redone = CallListing.Lines;

  // In a spin edit's text, Ctrl+Z takes back the typing first, as in any text field, and
  // the picture follows; Ctrl+Shift+Z makes it again.
  const QString value2 = Text(form->Wert2);
  Type(form->Wert2, "7");
  settle();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  settle();
  EXPECT_EQ(Text(form->Wert2), value2);
  EXPECT_EQ(CallListing.Lines, redone);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  settle();
  EXPECT_EQ(Text(form->Wert2), "7");
  // With no typing left to undo there, the frame's steps before it, from the spin edit.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  settle();
  EXPECT_EQ(Text(form->Wert2), value2);
  EXPECT_EQ(CallListing.Lines[0], own[0]) << "the call put in is taken back";

  // Another example starts with nothing to undo, also once the spin edit is left.
  Choose("7.1");
  EXPECT_FALSE(form->UndoItem->isEnabled());
  form->CheckBox1->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(form->UndoItem->isEnabled());
}

// Ctrl+Z sets Value1 back to where the next step starts: after the step is undone, the
// next arrow key is one step from the undone value, and Ctrl+Z takes back exactly that.
TEST_F(Keyboard, AnUndoneValueIsWhereTheNextStepStarts) {
  Choose("7.2");
  const int32_t start = form->Wert1->Value();
  form->Wert1->setFocus();
  QApplication::processEvents();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  const int32_t step = form->Wert1->Value() - start;
  ASSERT_GT(step, 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_EQ(form->Wert1->Value(), start);
  for (int32_t k = 1; k <= 2; ++k) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(form->Wert1->Value(), start + k * step);
  }
  // Two steps since the undo: each Ctrl+Z takes back one of them.
  for (const int32_t expected : {start + step, start}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(form->Wert1->Value(), expected);
  }
}

// "Ende" reached by Left from a drop-down and clicked at once, before the program looks
// at its events again (a quick hand, a busy machine), with unsaved work of the experiment
// in play: the question takes Escape the first time and the window stays. The choice by
// keys armed itself only after the click, took the click's highlight of "Ende" for one
// of its own and kept the question's first Escape.
TEST_F(Keyboard, EndeClickedRightAfterLeftLeavesTheQuestionItsEscape) {
  QTemporaryDir dir;
  SaveExperiment(*form, dir.filePath(QStringLiteral("versuch.kavelmor")));
  Click(form->CheckBox1);
  ASSERT_TRUE(HasUnsavedChanges(*form));
  QTest::keyClick(form.get(), Qt::Key_F10);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->Fall1bis->isVisible(); }));
  QTest::keyClick(form->Fall1bis, Qt::Key_Left);
  ASSERT_EQ(form->menuBar()->activeAction(), form->Ende1);
  int escapes = 0;
  QTimer answering;
  QObject::connect(&answering, &QTimer::timeout, [&escapes] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box->objectName() != QStringLiteral("SaveQuestion") || !box->isVisible()) return;
    ++escapes;
    QTest::keyClick(box, Qt::Key_Escape);
  });
  answering.start(10);
  QMenuBar* bar = form->menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form->Ende1).center());
  answering.stop();
  EXPECT_EQ(escapes, 1);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(HasUnsavedChanges(*form));
}

// "Ende" reached by Left and another key pressed at once, before the program looks at its
// events again: that key ends the choice by keys, and a blank typed later is the text
// field's, not a choice of "Ende" that ends the program.
TEST_F(Keyboard, AKeyRightAfterLeftToEndeEndsTheChoiceByKeys) {
  QTest::keyClick(form.get(), Qt::Key_F10);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->Fall1bis->isVisible(); }));
  QTest::keyClick(form->Fall1bis, Qt::Key_Left);
  ASSERT_EQ(form->menuBar()->activeAction(), form->Ende1);
  QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : form.get();
  QTest::keyClick(focus, Qt::Key_Down);
  QApplication::processEvents();
  focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : form.get();
  QTest::keyClick(focus, Qt::Key_Space);
  QApplication::processEvents();
  EXPECT_TRUE(form->isVisible());
}
