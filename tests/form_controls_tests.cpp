// The main window's control groups, menu and spin edits, the frame cycle, and a window
// without OpenGL.
#include <QAccessible>

#include "platform/spin_text.h"
#include "tests/form_fixture.h"

TEST_F(Form, WindowMenuAndControlsAreAsDesigned) {
  EXPECT_EQ(form->windowTitle(), "Projekt KAVELMOR");
  const QList<QAction*> bar = form->menuBar()->actions();
  // The check is fatal because the loop below indexes the first five entries, which a shorter menu
  // bar would not have.
  ASSERT_EQ(bar.size(), 5);
  const char* captions[5] = {"||  Beispiele 7.1 bis 7.3  ||", "Beispiele 7.4 bis 7.6   ||", "Beispiel 7.7 bis 7.9  ||",
                             "Beispiel 7.10..  ||", "Ende"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bar[i]->text(), QString::fromUtf8(captions[i]));
  // "Ende" is a plain action with no drop-down, so choosing it acts at once instead of opening a
  // list.
  EXPECT_EQ(bar[4]->menu(), nullptr);
  const char* items[10] = {"Beispiel 7.1 (Cubus ohne und mit Licht 0)",
                           "Beispiel 7.2 (Kugel mit Richtungs- und Positionslicht)",
                           "Beispiel 7.3 (Um einen Quader rotierende Lichtquelle)",
                           "Beispiel 7.4 (Um eine Kegelfläche rotierendes Punktlicht)",
                           "Beispiel 7.5 (Kugel mit Punktlicht, FLAT und SMOOTH)",
                           "Beispiel 7.6 (Ebene mit Spotlicht)",
                           "Beispiel 7.7 (Körper und Lichtfarben)",
                           "Beispiel 7.8 (glColorMaterial)",
                           "Beispiel 7.9 (Spezielle Matarialfarben)",
                           "Beispiel 7.10 (Nebel)"};
  for (int i = 0; i < 10; ++i) {
    // The item texts hold umlauts as UTF-8 bytes, hence fromUtf8 on the expected side. The
    // shortcut must stay empty as well.
    EXPECT_EQ(form->ExampleItems[i]->text(), QString::fromUtf8(items[i]));
    EXPECT_TRUE(form->ExampleItems[i]->shortcut().isEmpty());
  }
  EXPECT_EQ(form->Fall1bis->actions().size(), 3);
  EXPECT_EQ(form->Fall31bis->actions().size(), 1);

  // Placed once from the designed outer size 642 x 453, and never moved after.
  const auto groups = DesignedGroupPlaces(*form);
  // The window is made larger and then smaller, with the events processed after each step, so that
  // a group tied to an edge or held by a layout would have moved by the time the places are
  // compared.
  form->resize(1500, 1000);
  QApplication::processEvents();
  form->resize(700, 500);
  QApplication::processEvents();
  for (const auto& g : groups) {
    EXPECT_EQ(g.group->geometry(), g.geometry) << g.group->metaObject()->className();
    EXPECT_EQ(g.group->parentWidget(), form->ClientArea);
    EXPECT_EQ(g.group->font().pixelSize(), 13);
    EXPECT_EQ(g.group->font().family(), "Arial");
  }

  EXPECT_EQ(form->Label1->text(), "Geschwindigkeit");
  EXPECT_EQ(form->Label2->text(), "Value1 = ");
  EXPECT_EQ(form->Label3->text(), "Value2 =");
  EXPECT_EQ(form->Label4->text(), "Value3 =");
  EXPECT_EQ(form->Panel->text(), "Panel");
  EXPECT_EQ(form->CheckBox1->text(), "Koordinatenachsen ein / aus");
  EXPECT_FALSE(form->CheckBox1->isChecked());
  EXPECT_EQ(form->CheckBox2->text(), "Bewegung aus / ein");
  EXPECT_TRUE(form->CheckBox2->isChecked());
  EXPECT_EQ(form->RadioGroup1->title(), "Bewegungen");
  // Items count from zero, so this is the fifth choice of the group.
  EXPECT_EQ(form->RadioGroup1->Item(4)->text(), "Bewegung, alle Achsen");
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(form->RadioGroup2->title(), "Projektionsart");
  EXPECT_EQ(form->RadioGroup2->Item(1)->text(), "Parallelprojektion");
  EXPECT_EQ(form->SpinEdit1->Value(), 1);
  EXPECT_EQ(form->Wert1->Value(), 0);
  EXPECT_EQ(form->Wert3->Value(), 10);
  EXPECT_EQ(form->SpinEdit1->size(), QSize(65, 26));
  EXPECT_EQ(form->Timer1->interval(), 100);
}

TEST_F(Form, TicksTurnTheAngleBySpeedAboutTheChosenAxis) {
  Click(form->RadioGroup1->Item(1));
  EXPECT_TRUE(ViewerState.Rotating);
  EXPECT_EQ(ViewerState.RotationAxis[0], 1.0f);
  // The handler is called directly instead of waiting for the timer, which gives an exact number
  // of ticks: ten at the starting speed of 1 make 10. The angles here are small whole numbers,
  // which a float holds exactly, so plain equality is enough.
  for (int i = 0; i < 10; ++i) form->Timer1Timer();
  EXPECT_EQ(ViewerState.RotationAngle, 10.0f);

  // A typed speed reaches the state with the next frame and acts from the tick after.
  Type(form->SpinEdit1, "0");
  // This tick still adds the old speed, 10 + 1 = 11, and only then takes over the 0. A tick that
  // read the edit first would leave 10.
  form->Timer1Timer();
  EXPECT_EQ(ViewerState.RotationAngle, 11.0f);
  for (int i = 0; i < 5; ++i) form->Timer1Timer();
  EXPECT_EQ(ViewerState.RotationAngle, 11.0f) << "speed 0 holds the angle";
  Type(form->SpinEdit1, "-5");
  // The first of these two ticks still turns by 0 and picks up the -5, the second applies it: 11,
  // 11, 6.
  form->Timer1Timer();
  form->Timer1Timer();
  EXPECT_EQ(ViewerState.RotationAngle, 6.0f) << "speed -5 turns backwards";
}

TEST_F(Form, PauseAxisChangeAndRest) {
  Click(form->RadioGroup1->Item(2));
  for (int i = 0; i < 7; ++i) form->Timer1Timer();
  Click(form->CheckBox2);  // pause
  EXPECT_FALSE(ViewerState.MotionEnabled);
  // The axis may be changed while the motion is held. The new axis gets into the state, but the
  // angle stays at the 7 reached by the seven ticks before the pause.
  Click(form->RadioGroup1->Item(3));
  form->Timer1Timer();
  EXPECT_EQ(ViewerState.RotationAngle, 7.0f);
  EXPECT_EQ(ViewerState.RotationAxis[2], 1.0f);
  Click(form->CheckBox2);  // resume from the kept angle about the new axis
  form->Timer1Timer();
  EXPECT_EQ(ViewerState.RotationAngle, 8.0f);

  Click(form->CheckBox2);  // paused again, "keine Bewegung" still returns to rest
  Click(form->RadioGroup1->Item(0));
  // No tick runs between the click and this check, so the click itself must set the angle back;
  // waiting for the next frame would not be enough, least of all while paused.
  EXPECT_EQ(ViewerState.RotationAngle, 0.0f);
  EXPECT_FALSE(ViewerState.Rotating);
}

TEST_F(Form, ChoosingTheSelectedRadioItemAgainFiresNothing) {
  QSignalSpy motion(form->RadioGroup1, &TRadioGroup::Click);
  Click(form->RadioGroup1->Item(1));
  Click(form->RadioGroup1->Item(1));
  EXPECT_EQ(motion.count(), 1);
  QSignalSpy projection(form->RadioGroup2, &TRadioGroup::Click);
  Click(form->RadioGroup2->Item(1));
  EXPECT_FALSE(ViewerState.PerspectiveProjection);
  Click(form->RadioGroup2->Item(1));
  Click(form->RadioGroup2->Item(0));
  EXPECT_TRUE(ViewerState.PerspectiveProjection);
  // Three clicks but two signals: item 1 is a change, item 1 again is not, and going back to item
  // 0 is.
  EXPECT_EQ(projection.count(), 2);
}

TEST_F(Form, AxesCheckBoxTogglesAndItsMarkFollows) {
  Click(form->CheckBox1);
  // The state is checked straight after the click, with no tick between, so the switch cannot
  // depend on the next frame to take effect.
  EXPECT_TRUE(ViewerState.ShowAxes);
  EXPECT_TRUE(form->CheckBox1->isChecked());
  Click(form->CheckBox1);
  EXPECT_FALSE(ViewerState.ShowAxes);
  EXPECT_FALSE(form->CheckBox1->isChecked());
}

TEST_F(Form, OpeningADropDownResetsTheValuesWithoutAChoice) {
  const struct {
    QMenu* menu;
    int32_t wert3;
  } menus[] = {{form->Fall1bis, 10}, {form->Fall11bis, 10}, {form->Fall21bis, 0}, {form->Fall31bis, 0}};
  for (const auto& m : menus) {
    // The typed values differ from the ones expected after opening (0, 0 and either 10 or 0), so a
    // drop-down that reset nothing could not pass by chance.
    Type(form->Wert1, "7");
    Type(form->Wert2, "-8");
    Type(form->Wert3, "99");
    OpenMenu(m.menu);
    CloseMenu(m.menu);
    // The text is compared rather than the value, because an unreadable text also counts as 0 and
    // would hide a field that was not really rewritten.
    EXPECT_EQ(Text(form->Wert1), "0");
    EXPECT_EQ(Text(form->Wert2), "0");
    EXPECT_EQ(form->Wert3->Value(), m.wert3);
    EXPECT_EQ(ViewerState.CurrentExample, 0) << "no choice, no example";
  }
  // By keyboard too: the menu bar's keyboard navigation opens the first drop-down.
  Type(form->Wert1, "7");
  form->menuBar()->setFocus();
  QTest::keyClick(form.get(), Qt::Key_Alt);
  QTest::keyClick(form->menuBar(), Qt::Key_Down);
  // The drop-down appears through the event loop, so the test waits for it; if it never opens, the
  // test ends here instead of closing a menu that is not there.
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->Fall1bis->isVisible(); }));
  CloseMenu(form->Fall1bis);
  EXPECT_EQ(Text(form->Wert1), "0");
}

TEST_F(Form, ChoosingEachItemSetsItsCodeAndTheNextFrameSamplesTheValues) {
  for (size_t i = 0; i < Examples.size(); ++i) {
    // Items and examples are matched by index alone, so both lists have to keep the same order.
    QAction* item = form->ExampleItems[i];
    // The menu is found through the item's parent, which works only while each item is created as
    // a child of its own drop-down. The check below stops the test if that changes.
    QMenu* menu = qobject_cast<QMenu*>(item->parent());
    ASSERT_NE(menu, nullptr);
    Type(form->Wert2, "5");
    OpenMenu(menu);
    // A real click at the item's place in the open menu is used instead of trigger(), so that
    // opening, reset and choice happen in the order a user causes.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
    EXPECT_EQ(ViewerState.CurrentExample, Examples[i].Code);
    // The edits are read into the state by the frame and not by the choice, so a tick is needed
    // before Value2 and Value3 can be checked.
    form->Timer1Timer();
    EXPECT_EQ(ViewerState.Value2, 0) << "the drop-down reset the values before the choice";
    EXPECT_EQ(ViewerState.Value3, menu == form->Fall1bis || menu == form->Fall11bis ? 10 : 0);
  }
  // The handler receives an action that belongs to no example. The code of the last example chosen
  // in the loop, 31, must survive.
  form->Fall1Click(form->Ende1);  // not an example item: nothing changes
  EXPECT_EQ(ViewerState.CurrentExample, 31);
}

TEST_F(Form, SpinEditsTakeOnlyNumberKeysAndStepWithoutWrapping) {
  TSpinEdit* edit = form->Wert1;
  QSignalSpy rejected(edit, &TSpinEdit::keyRejected);
  // The letter a, the space and the letter x are refused, which gives three rejections and leaves
  // "12".
  Type(edit, "1a2 x");
  EXPECT_EQ(Text(edit), "12");
  EXPECT_EQ(rejected.count(), 3);
  // Letters stay out whatever modifier is held; Ctrl's editing shortcuts stay shortcuts.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* textAfter;
    bool beeps;
  } keys[] = {
      {Qt::Key_A, Qt::AltModifier, "12", true},
      {Qt::Key_A, Qt::MetaModifier, "12", true},
      {Qt::Key_B, Qt::AltModifier | Qt::ShiftModifier, "12", true},
      {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, "12", true},      // AltGr on some keyboards
      {Qt::Key_5, Qt::AltModifier, "125", false},                          // a digit is a digit
      {Qt::Key_A, Qt::ControlModifier, "125", false},                      // select all
      {Qt::Key_C, Qt::ControlModifier, "125", false},                      // copy
      {Qt::Key_X, Qt::ControlModifier, "", false},                         // cut
      {Qt::Key_V, Qt::ControlModifier, "125", false},                      // paste
      {Qt::Key_Z, Qt::ControlModifier, "", false},                         // undo the paste
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "125", false},  // and redo it
  };
  // The rows build on one another and cannot be reordered: text, selection, clipboard and undo
  // history carry over. The 5 makes "125", select all and copy put it on the clipboard, cut
  // empties the field, paste brings it back, undo removes it and redo restores it.
  for (const auto& k : keys) {
    // The count so far is kept, so that each row is judged by its own key alone.
    const int before = rejected.count();
    QTest::keyClick(edit, k.key, k.modifiers);
    SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << k.key << " with modifiers 0x" << k.modifiers.toInt());
    EXPECT_EQ(Text(edit), k.textAfter);
    EXPECT_EQ(rejected.count() - before, k.beeps ? 1 : 0);
  }
  EXPECT_EQ(QApplication::clipboard()->text(), "125");
  // Setting the text on the inner line edit goes round the key filter and gives the Enter checks a
  // known start.
  edit->findChild<QLineEdit*>()->setText("12");
  rejected.clear();
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Enter);
  EXPECT_EQ(Text(edit), "12") << "Enter changes nothing";
  EXPECT_EQ(rejected.count(), 2) << "and beeps";
  QTest::keyClick(edit, Qt::Key_Backspace);
  // Both signs count as number keys and pass the filter, although together they form no number.
  Type(edit, "-+");
  EXPECT_EQ(Text(edit), "-+");
  EXPECT_EQ(edit->Value(), 0) << "an unreadable text is worth 0";

  Type(edit, "2147483647");
  // At the largest 32-bit value a step up must stay put; plain addition would overflow. A step
  // down from there still works and gives 2147483646.
  QTest::keyClick(edit, Qt::Key_Up);
  EXPECT_EQ(Text(edit), "2147483647");
  QTest::keyClick(edit, Qt::Key_Down);
  EXPECT_EQ(edit->Value(), 2147483646);
  Type(edit, "-2147483648");
  QTest::keyClick(edit, Qt::Key_Down);
  EXPECT_EQ(edit->Value(), -2147483648);
  Type(edit, "41");
  form->Timer1Timer();
  EXPECT_EQ(ViewerState.Value1, 41);

  // Pasted text is taken as it is.
  QApplication::clipboard()->setText("$FF");
  edit->findChild<QLineEdit*>()->selectAll();
  // Pasting does not go through the filter for typed keys, so letters can get in this way. The $
  // prefix marks a hexadecimal number, so "$FF" is 15 * 16 + 15 = 255.
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(edit), "$FF");
  EXPECT_EQ(edit->Value(), 255);
  QApplication::clipboard()->setText("abc 12");
  edit->findChild<QLineEdit*>()->selectAll();
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(edit), "abc 12");
  // The text is read as a whole: the 12 at its end is not picked out, and the value is 0.
  EXPECT_EQ(edit->Value(), 0);
}

// Moved to a screen of another scale, the next frame makes the glyph sets again for it,
// in the window's own context.
TEST_F(Form, GlyphSetsFollowTheScreensScale) {
  EXPECT_EQ(form->Resources.Glyphs().PixelRatio, form->Surface->devicePixelRatio());
  // Each ratio differs from the one before it, so every later round needs a new set and cannot
  // pass with the old one.
  for (double ratio : {2.0, 1.5, 1.0}) {
    form->Surface->SetPixelRatioForTests(ratio);
    form->Timer1Timer();
    EXPECT_EQ(form->Resources.Glyphs().PixelRatio, ratio);
    // The GL calls below need a current context and ask about the lists in that very context, so
    // the test stops if it cannot be made current.
    ASSERT_TRUE(form->Surface->MakeCurrent());
    // A glyph's display list is found at the base number plus its character code; 'P' stands as a
    // sample for the set.
    EXPECT_TRUE(glIsList(form->Resources.Glyphs().FontListLarge + 'P'));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  form->Surface->SetPixelRatioForTests(0);
}

// A picture that cannot differ from the one on screen is not drawn again: a still window
// swaps no frame over twenty ticks, and exactly one after each change of what the frame
// reads, or of the surface; while the bodies turn it swaps on every tick.
TEST_F(Form, AStillPictureIsDrawnOnlyWhenItCanDiffer) {
  Choose("7.6");
  QSignalSpy swaps(form->Surface, &GLSurface::swapped);
  // Runs the ticks, lets pending events through, then returns the swaps counted since the last
  // clear and clears the spy again, so that one call does not count into the next.
  const auto swapsOver = [&](int ticks) {
    for (int i = 0; i < ticks; ++i) form->Timer1Timer();
    QApplication::processEvents();
    const int count = static_cast<int>(swaps.count());
    swaps.clear();
    return count;
  };
  // Lets the frames still due after choosing the example go by, so that the next twenty ticks
  // start from a settled picture.
  swapsOver(2);
  EXPECT_EQ(swapsOver(20), 0) << "still";
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"a typed value", [&] { Type(form->Wert1, "20"); }},
      {"an example chosen", [&] { Choose("7.2"); }},
      {"the axes switch", [&] { Click(form->CheckBox1); }},
      {"the projection", [&] { Click(form->RadioGroup2->Item(1)); }},
      {"the surface exposed",
       [&] {
         QExposeEvent expose(QRegion(0, 0, 10, 10));
         // sendEvent delivers the expose at once, so the surface knows of it before the first tick
         // that follows.
         QCoreApplication::sendEvent(form->Surface, &expose);
       }},
      {"a resize",
       [&] {
         form->resize(form->width() - 40, form->height() - 30);
         QTest::qWait(200);  // the expose that follows
       }},
      {"a resize of the height alone",
       [&] {
         form->resize(form->width(), form->height() - 30);
         QTest::qWait(200);
       }},
      {"a new pixel ratio", [&] { form->Surface->SetPixelRatioForTests(1.5); }},
  };
  // The changes pile up, each starting from the picture the previous one left. The spy is cleared
  // before the change and not after it, so a swap made during the change or its wait counts
  // towards the single one allowed.
  for (const auto& c : changes) {
    swaps.clear();
    c.change();
    EXPECT_EQ(swapsOver(20), 1) << c.what;
  }
  form->Surface->SetPixelRatioForTests(0);
  // Setting the pixel ratio back is itself a change, so one tick takes up its frame before the
  // turning is counted.
  swapsOver(1);
  Click(form->RadioGroup1->Item(1));  // turning about x
  EXPECT_EQ(swapsOver(20), 20) << "turning: every tick";
  Click(form->CheckBox2);  // the motion held
  // One tick is allowed for a frame still owed from the turning; after it the held picture must
  // cause no swap.
  swapsOver(1);
  EXPECT_EQ(swapsOver(20), 0) << "held again";
}

TEST_F(Form, EndeClosesTheWindow) {
  form->Ende1->trigger();
  // Closing may take a pass through the event loop, so the test waits for the window to vanish
  // instead of checking at once.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }));
}

TEST(FormWithoutContext, ShowsTheReasonAndKeepsTheControlsWorking) {
  // The state is a global shared by the tests, so it is set back to its defaults here; values left
  // by an earlier test would spoil the checks on angle and samples.
  ViewerState = TViewerState{};
  // The failure must be switched on before the form is built and off again right after FormCreate.
  // It is a static setting, and left on it would also hit the forms of later tests.
  GLSurface::FailContextCreationForTests(true);
  // The watcher has to exist before FormCreate runs, since the error box comes up inside that
  // call.
  MessageBoxWatcher watcher;
  TForm1 form;
  form.FormCreate();
  GLSurface::FailContextCreationForTests(false);
  ASSERT_EQ(watcher.Texts().size(), 1) << watcher.Texts().join(" | ").toStdString();
  EXPECT_TRUE(watcher.Texts()[0].contains("OpenGL")) << watcher.Texts()[0].toStdString();
  EXPECT_FALSE(form.Surface->HasContext());
  EXPECT_FALSE(ViewerState.Rotating) << "the motion starts at rest all the same";

  // With the timer stopped, only the three direct calls below count as ticks, which makes the
  // angle exactly 3.
  form.Timer1->stop();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::mouseClick(form.RadioGroup1->Item(1), Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_EQ(ViewerState.RotationAxis[0], 1.0f);
  for (int i = 0; i < 3; ++i) form.Timer1Timer();  // no frame is drawn, nothing breaks
  EXPECT_EQ(ViewerState.RotationAngle, 3.0f);
  // The third edit starts at 10, so a frame that had run would have left 10 here. The angle moved
  // all the same, which shows that the motion does not depend on drawing.
  EXPECT_EQ(ViewerState.Value3, 0) << "no frame ran, so nothing was sampled";
  EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
  EXPECT_EQ(watcher.Texts().size(), 1) << "one error, one box";
}

namespace {
// What `run` writes to standard error.
std::string StandardErrorOf(const std::function<void()>& run) {
  // Text already buffered is pushed out first, otherwise it would land in the temporary file and
  // be taken for output of `run`.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  std::FILE* file = std::tmpfile();
  // The descriptor is redirected and not just the stdio stream, so output that bypasses stdio is
  // caught as well.
  dup2(fileno(file), STDERR_FILENO);
  run();
  // This flush must come before the descriptor is put back, or text still in the buffer would go
  // to the real standard error and be missing from the result.
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  // The duplicated descriptor shares its position with the file, which therefore stands behind the
  // written text and has to go back to the start.
  std::rewind(file);
  std::string text;
  // The character is held as an int so that EOF stays distinct from a byte of value 255.
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(file);
  return text;
}
}  // namespace

// The timer goes on while a box is open: an error raised meanwhile gets no second box,
// but is written to standard error rather than lost.
TEST(ErrorBox, AnErrorWhileABoxShowsGoesToStandardError) {
  std::string written;
  MessageBoxWatcher watcher([&](QMessageBox*) {
    // This runs while a box is showing, which is the moment the second error has to be raised. The
    // test for an empty string keeps it to the first box, so the third error's box does not raise
    // another.
    if (written.empty()) written = StandardErrorOf([] { ShowErrorBox(nullptr, QStringLiteral("zweiter Fehler")); });
  });
  ShowErrorBox(nullptr, QStringLiteral("erster Fehler"));
  EXPECT_EQ(watcher.Texts(), QStringList{QStringLiteral("erster Fehler")});
  // The text is searched for and not compared as a whole, because the output may carry more than
  // the message.
  EXPECT_NE(written.find("zweiter Fehler"), std::string::npos) << written;
  // With no box showing, the next error gets its box again.
  ShowErrorBox(nullptr, QStringLiteral("dritter Fehler"));
  EXPECT_EQ(watcher.Texts().size(), 2);
}

// A notch of the mouse wheel over a spin edit steps it by one, as an arrow key does; a
// touchpad's parts of a notch add up.
TEST_F(Form, TheMouseWheelStepsASpinEditByOne) {
  form->Wert1->SetValue(5);
  const QPoint at(20, 10);
  const struct {
    int delta;
    int32_t expected;
  } turns[] = {{120, 6}, {120, 7}, {-120, 6}, {60, 6}, {60, 7}, {-240, 5}, {-30, 5}};
  // The turns run on one edit, so value and unfinished notch carry over. From 5: 120 is a whole
  // notch and gives 6, then 7, back to 6; the first 60 is half a notch and changes nothing, the
  // second completes it to 7; -240 is two notches down to 5, and -30 is too little to step.
  for (const auto& turn : turns) {
    QWheelEvent wheel(at, form->Wert1->mapToGlobal(at), QPoint(), QPoint(0, turn.delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->Wert1, &wheel);
    EXPECT_EQ(form->Wert1->Value(), turn.expected) << "after " << turn.delta;
  }
}

// Each spin edit explains itself with the chosen example's lines that name its value;
// none where the example names it nowhere.
TEST_F(Form, SpinEditTooltipsAreTheExamplesOwnLines) {
  const struct {
    const char* example;
    const char* tips[3];
  } cases[] = {
      {"7.2",
       {"Value1: \u00c4nderung der Lichtposition in x-Richtung",
        "Value2: \u00c4nderung der Lichtposition in y-Richtung",
        "Value3: \u00c4nderung der Polygonanzahl f\u00fcr die Kugel"}},
      {"7.3",
       {"Value1: \u00c4nderung der x-Achse, x = (6+0.1*Value1) =",
        "Value2: \u00c4nderung der y-Achse, y = (4+0.1*Value2) =", ""}},
      {"7.4", {"", "", ""}},
      {"7.7",
       {"Materialfarbe    Value1=0: Grau\nValue1=1: Rot\nValue1=2: Gr\u00fcn\nValue1=3: Blau",
        "Lichtfarbe    Value2=0: Wei\u00df\nValue2=1: Rot\nValue2=2: Gr\u00fcn\nValue2=3: Blau", ""}},
      {"7.8", {"Farbeinstellung: Rotanteil=0.1*Value1", "Gr\u00fcnanteil=0.1*Value2", "Blauanteil=0.1*Value3"}},
      {"7.10", {"", "", ""}},
  };
  // The order of the cases also shows that old tips are cleared: Value3 has one in 7.2 and none in
  // 7.3, and all three go from filled in 7.8 to empty in 7.10. Where several lines belong to one
  // value, as in 7.7, they are joined by line breaks.
  for (const auto& c : cases) {
    Choose(c.example);
    TSpinEdit* edits[3] = {form->Wert1, form->Wert2, form->Wert3};
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(edits[k]->toolTip().toStdString(), c.tips[k]) << c.example << ", Value" << k + 1;
  }
}

// A text that is no number counts as 0, and the field says so while it stands: in red,
// with a tooltip and a description for a screen reader that say it, before the
// example's own help. A number (a written 0 too) leaves the field as it was, and the
// next number takes the mark away.
TEST_F(Form, ATextThatCountsAsZeroIsMarkedUntilTheNextNumber) {
  Choose("7.2");
  TSpinEdit* edit = form->Wert1;
  QLineEdit* line = edit->findChild<QLineEdit*>();
  const QString help = edit->toolTip();
  const QString helpDescription = edit->accessibleDescription();
  ASSERT_FALSE(help.isEmpty());
  const QString word = QString::fromUtf8("z\u00e4hlt darum als 0.");
  // The field's colour where no text stands: just inside its frame, at the left.
  const auto fieldColour = [&] {
    const QPoint inside = line->geometry().topLeft() + QPoint(1, 1);
    return edit->grab().toImage().pixelColor(inside * edit->devicePixelRatioF());
  };
  const QColor plain = fieldColour();
  const QString described =
      QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Description);  // what a screen reader reads
  ASSERT_EQ(described, helpDescription);

  const struct {
    const char* text;
    bool typed;  // typed key by key, or else pasted
    bool marked;
  } cases[] = {
      {"99999999999", true, true},
      {"12", true, false},
      {"2147483648", true, true},
      {"0", true, false},
      {"", true, true},
      {"-0", true, false},
      {"-", true, true},
      {"2147483647", true, false},
      {"abc", false, true},
      {"$FF", false, false},
      {"1,5", false, true},
      {"-2147483648", true, false},
      {"12 ", false, true},
      {"$0", false, false},
      {"-2147483649", true, true},
      {"  7", false, false},
      {"000", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.text << "\"");
    edit->setFocus();
    line->selectAll();
    if (!c.typed) {
      QApplication::clipboard()->setText(c.text);
      QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else if (*c.text == 0) {
      QTest::keyClick(edit, Qt::Key_Backspace);
    } else {
      QTest::keyClicks(edit, c.text);
    }
    ASSERT_EQ(Text(edit), c.text) << "the text stays as it is";
    form->Timer1Timer();
    EXPECT_EQ(ViewerState.Value1, ParseSpinText(c.text).value_or(0)) << "the picture reads it so";
    EXPECT_EQ(edit->ReadsAsZero(), c.marked);
    const QString description = QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Description);
    if (c.marked) {
      EXPECT_TRUE(edit->toolTip().contains(word)) << edit->toolTip().toStdString();
      EXPECT_TRUE(edit->toolTip().endsWith(help)) << "the example's help follows";
      EXPECT_TRUE(description.contains(word)) << description.toStdString();
      EXPECT_TRUE(description.endsWith(helpDescription));
      EXPECT_EQ(fieldColour(), QColor(255, 205, 205));
    } else {
      EXPECT_EQ(edit->toolTip(), help);
      EXPECT_EQ(description, helpDescription);
      EXPECT_EQ(fieldColour(), plain);
    }
  }
  // Another example's help, with the mark standing, and back to a number.
  Type(edit, "99999999999");
  Choose("7.8");
  Type(edit, "99999999999");
  EXPECT_TRUE(edit->toolTip().endsWith(QString::fromUtf8("Rotanteil=0.1*Value1"))) << edit->toolTip().toStdString();
  Type(edit, "3");
  EXPECT_EQ(edit->toolTip(), QString::fromUtf8("Farbeinstellung: Rotanteil=0.1*Value1"));
  EXPECT_NE(plain, QColor(255, 205, 205));
}
