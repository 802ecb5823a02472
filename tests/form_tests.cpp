// The real main window under Xvfb: its controls, menu and handlers, driven as a user
// drives them (mouse clicks, typing, opening menus).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QOpenGLContext>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QExposeEvent>
#include <QTest>
#include <QRegularExpression>
#include <QContextMenuEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include <QFileDialog>
#include <QDockWidget>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QWheelEvent>
#include <functional>
#include <tuple>
#include <map>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBrowser>
#include <QUrl>

#include "core/call_listing.h"
#include "core/example_table.h"
#include "core/explain_words.h"
#include "platform/error_box.h"
#include "platform/gl_surface.h"
#include "platform/radio_group.h"
#include "platform/spin_edit.h"
#include "tests/message_box_watcher.h"
#include "tests/form_driver.h"
#include "tests/render_fixture.h"
#include "tests/scene_view.h"
#include "window/calls_window.h"
#include "window/numbered_listing.h"
#include "window/explain_window.h"
#include "window/form.h"

namespace {
class Form : public ::testing::Test {
 protected:
  void SetUp() override {
    form = MakeForm();
    form->resize(1280, 800);  // as large as a maximised window on a small screen
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void TearDown() override {
    form.reset();
    GLSurface::FailContextCreationForTests(false);
    CallListing = TCallListing{};
  }

  void Choose(const char* label) { ASSERT_TRUE(ChooseByMouse(*form, label)); }
  QString ListingText() const { return form->CallsWindow->Listing->toPlainText(); }

  void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

  void OpenMenu(QMenu* menu) { ASSERT_TRUE(::OpenMenu(*form, menu)) << menu->title().toStdString(); }
  void CloseMenu(QMenu* menu) {
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
  }
  void Type(TSpinEdit* edit, const QString& text) {
    edit->setFocus();
    edit->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(edit, text);
  }
  QString Text(TSpinEdit* edit) { return edit->findChild<QLineEdit*>()->text(); }
  // Opens the calls pane with F2, as a student does.
  bool OpenCallsPane() {
    QTest::keyClick(form.get(), Qt::Key_F2);
    return QTest::qWaitFor([this] { return form->CallsWindow->isVisible(); });
  }
  // Opens the Lichtrechnung on the top-left corner and waits until the picture, narrowed
  // by the pane, is explained.
  void OpenLichtrechnung() {
    form->Timer1Timer();
    form->ExplainPoint(QPoint(3, 3));
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplainWindow->isVisible(); }));
    // The dock settles over a few events; the picture's size is final once a tick and a
    // follow period leave it as it was.
    QSize before;
    for (int round = 0; round < 20 && (before != form->Surface->size() || !form->ExplanationIsCurrent()); ++round) {
      before = form->Surface->size();
      form->Timer1Timer();
      if (!QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }, 3000)) continue;
      QTest::qWait(TForm1::kFollowMilliseconds);
    }
    ASSERT_TRUE(form->ExplanationIsCurrent());
  }

  std::unique_ptr<TForm1> form;
};
}  // namespace

TEST_F(Form, WindowMenuAndControlsAreAsDesigned) {
  EXPECT_EQ(form->windowTitle(), "Projekt KAVELMOR");
  const QList<QAction*> bar = form->menuBar()->actions();
  ASSERT_EQ(bar.size(), 5);
  const char* captions[5] = {"||  Beispiele 7.1 bis 7.3  ||", "Beispiele 7.4 bis 7.6   ||", "Beispiel 7.7 bis 7.9  ||",
                             "Beispiel 7.10..  ||", "Ende"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bar[i]->text(), QString::fromUtf8(captions[i]));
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
    EXPECT_EQ(form->ExampleItems[i]->text(), QString::fromUtf8(items[i]));
    EXPECT_TRUE(form->ExampleItems[i]->shortcut().isEmpty());
  }
  EXPECT_EQ(form->Fall1bis->actions().size(), 3);
  EXPECT_EQ(form->Fall31bis->actions().size(), 1);

  // Placed once from the designed outer size 642 x 453, and never moved after.
  const auto groups = DesignedGroupPlaces(*form);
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
  for (int i = 0; i < 10; ++i) form->Timer1Timer();
  EXPECT_EQ(ViewerState.RotationAngle, 10.0f);

  // A typed speed reaches the state with the next frame and acts from the tick after.
  Type(form->SpinEdit1, "0");
  form->Timer1Timer();
  EXPECT_EQ(ViewerState.RotationAngle, 11.0f);
  for (int i = 0; i < 5; ++i) form->Timer1Timer();
  EXPECT_EQ(ViewerState.RotationAngle, 11.0f) << "speed 0 holds the angle";
  Type(form->SpinEdit1, "-5");
  form->Timer1Timer();
  form->Timer1Timer();
  EXPECT_EQ(ViewerState.RotationAngle, 6.0f) << "speed -5 turns backwards";
}

TEST_F(Form, PauseAxisChangeAndRest) {
  Click(form->RadioGroup1->Item(2));
  for (int i = 0; i < 7; ++i) form->Timer1Timer();
  Click(form->CheckBox2);  // pause
  EXPECT_FALSE(ViewerState.MotionEnabled);
  Click(form->RadioGroup1->Item(3));
  form->Timer1Timer();
  EXPECT_EQ(ViewerState.RotationAngle, 7.0f);
  EXPECT_EQ(ViewerState.RotationAxis[2], 1.0f);
  Click(form->CheckBox2);  // resume from the kept angle about the new axis
  form->Timer1Timer();
  EXPECT_EQ(ViewerState.RotationAngle, 8.0f);

  Click(form->CheckBox2);  // paused again, "keine Bewegung" still returns to rest
  Click(form->RadioGroup1->Item(0));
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
  EXPECT_EQ(projection.count(), 2);
}

TEST_F(Form, AxesCheckBoxTogglesAndItsMarkFollows) {
  Click(form->CheckBox1);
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
    Type(form->Wert1, "7");
    Type(form->Wert2, "-8");
    Type(form->Wert3, "99");
    OpenMenu(m.menu);
    CloseMenu(m.menu);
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
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->Fall1bis->isVisible(); }));
  CloseMenu(form->Fall1bis);
  EXPECT_EQ(Text(form->Wert1), "0");
}

TEST_F(Form, ChoosingEachItemSetsItsCodeAndTheNextFrameSamplesTheValues) {
  for (size_t i = 0; i < Examples.size(); ++i) {
    QAction* item = form->ExampleItems[i];
    QMenu* menu = qobject_cast<QMenu*>(item->parent());
    ASSERT_NE(menu, nullptr);
    Type(form->Wert2, "5");
    OpenMenu(menu);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
    EXPECT_EQ(ViewerState.CurrentExample, Examples[i].Code);
    form->Timer1Timer();
    EXPECT_EQ(ViewerState.Value2, 0) << "the drop-down reset the values before the choice";
    EXPECT_EQ(ViewerState.Value3, menu == form->Fall1bis || menu == form->Fall11bis ? 10 : 0);
  }
  form->Fall1Click(form->Ende1);  // not an example item: nothing changes
  EXPECT_EQ(ViewerState.CurrentExample, 31);
}

TEST_F(Form, SpinEditsTakeOnlyNumberKeysAndStepWithoutWrapping) {
  TSpinEdit* edit = form->Wert1;
  QSignalSpy rejected(edit, &TSpinEdit::keyRejected);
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
      {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, "12", true},  // AltGr on some keyboards
      {Qt::Key_5, Qt::AltModifier, "125", false},                      // a digit is a digit
      {Qt::Key_A, Qt::ControlModifier, "125", false},                  // select all
      {Qt::Key_C, Qt::ControlModifier, "125", false},                  // copy
      {Qt::Key_X, Qt::ControlModifier, "", false},                     // cut
      {Qt::Key_V, Qt::ControlModifier, "125", false},                  // paste
      {Qt::Key_Z, Qt::ControlModifier, "", false},                     // undo the paste
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "125", false},  // and redo it
  };
  for (const auto& k : keys) {
    const int before = rejected.count();
    QTest::keyClick(edit, k.key, k.modifiers);
    SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << k.key << " with modifiers 0x" << k.modifiers.toInt());
    EXPECT_EQ(Text(edit), k.textAfter);
    EXPECT_EQ(rejected.count() - before, k.beeps ? 1 : 0);
  }
  EXPECT_EQ(QApplication::clipboard()->text(), "125");
  edit->findChild<QLineEdit*>()->setText("12");
  rejected.clear();
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Enter);
  EXPECT_EQ(Text(edit), "12") << "Enter changes nothing";
  EXPECT_EQ(rejected.count(), 2) << "and beeps";
  QTest::keyClick(edit, Qt::Key_Backspace);
  Type(edit, "-+");
  EXPECT_EQ(Text(edit), "-+");
  EXPECT_EQ(edit->Value(), 0) << "an unreadable text is worth 0";

  Type(edit, "2147483647");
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
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(edit), "$FF");
  EXPECT_EQ(edit->Value(), 255);
  QApplication::clipboard()->setText("abc 12");
  edit->findChild<QLineEdit*>()->selectAll();
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(edit), "abc 12");
  EXPECT_EQ(edit->Value(), 0);
}

// Moved to a screen of another scale, the next frame makes the glyph sets again for it,
// in the window's own context.
TEST_F(Form, GlyphSetsFollowTheScreensScale) {
  EXPECT_EQ(form->Glyphs.PixelRatio, form->Surface->devicePixelRatio());
  for (double ratio : {2.0, 1.5, 1.0}) {
    form->Surface->SetPixelRatioForTests(ratio);
    form->Timer1Timer();
    EXPECT_EQ(form->Glyphs.PixelRatio, ratio);
    ASSERT_TRUE(form->Surface->MakeCurrent());
    EXPECT_TRUE(glIsList(form->Glyphs.FontListLarge + 'P'));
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
  const auto swapsOver = [&](int ticks) {
    for (int i = 0; i < ticks; ++i) form->Timer1Timer();
    QApplication::processEvents();
    const int count = static_cast<int>(swaps.count());
    swaps.clear();
    return count;
  };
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
      {"the surface exposed", [&] {
         QExposeEvent expose(QRegion(0, 0, 10, 10));
         QCoreApplication::sendEvent(form->Surface, &expose);
       }},
      {"a resize", [&] {
         form->resize(form->width() - 40, form->height() - 30);
         QTest::qWait(200);  // the expose that follows
       }},
      {"a new pixel ratio", [&] { form->Surface->SetPixelRatioForTests(1.5); }},
  };
  for (const auto& c : changes) {
    swaps.clear();
    c.change();
    EXPECT_EQ(swapsOver(20), 1) << c.what;
  }
  form->Surface->SetPixelRatioForTests(0);
  swapsOver(1);
  Click(form->RadioGroup1->Item(1));  // turning about x
  EXPECT_EQ(swapsOver(20), 20) << "turning: every tick";
  Click(form->CheckBox2);  // the motion held
  swapsOver(1);
  EXPECT_EQ(swapsOver(20), 0) << "held again";
}

// F2 opens the calls pane, docked at the right of the picture, and records; F2 again
// closes it and stops. The context menu of the picture (right button) opens it as well.
TEST_F(Form, F2AndThePictureMenuOpenTheCallsPane) {
  form->ShowCallsClick();  // no example yet: the pane says so
  EXPECT_EQ(ListingText(), QString::fromUtf8("(kein Beispiel gew\u00e4hlt)"));
  form->ShowCallsClick();
  Choose("7.6");
  ASSERT_TRUE(OpenCallsPane());
  EXPECT_EQ(form->CallsPane->windowTitle(), "OpenGL-Aufrufe");
  EXPECT_EQ(form->dockWidgetArea(form->CallsPane), Qt::RightDockWidgetArea);
  EXPECT_FALSE(form->CallsPane->isFloating());
  EXPECT_TRUE(CallListing.Enabled);
  EXPECT_TRUE(ListingText().contains("DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)")) << ListingText().toStdString();
  // The columns of the listing line up: narrow and wide letters take the same width.
  const QFontMetrics metrics(form->CallsWindow->Listing->font());
  EXPECT_EQ(metrics.horizontalAdvance("iiiiiiii"), metrics.horizontalAdvance("MMMMMMMM")) << "a monospaced font";
  QTest::keyClick(form->CallsWindow->Listing, Qt::Key_F2);  // from the pane too
  EXPECT_TRUE(QTest::qWaitFor([this] { return !form->CallsWindow->isVisible(); }));
  EXPECT_FALSE(CallListing.Enabled) << "closing stops the recording";

  form->activateWindow();
  QTest::mouseClick(form->Surface, Qt::RightButton, {}, QPoint(300, 200));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->PictureMenu->isVisible(); }));
  QStringList texts;
  for (QAction* item : form->PictureMenu->actions())
    if (!item->isSeparator()) texts << item->text();
  EXPECT_EQ(texts, QStringList({"OpenGL-Aufrufe anzeigen", QString::fromUtf8("Farbe an dieser Stelle erkl\u00e4ren"),
                                QString::fromUtf8("Bild speichern \u2026"), "Bild kopieren", "Vollbild",
                                "Bedienelemente aus / ein", QString::fromUtf8("Tastenk\u00fcrzel")}));
  EXPECT_EQ(form->SavePictureItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  QTest::mouseClick(form->PictureMenu, Qt::LeftButton, {}, form->PictureMenu->actionGeometry(form->ShowCallsItem).center());
  EXPECT_TRUE(QTest::qWaitFor([this] { return form->CallsWindow->isVisible(); }));
  EXPECT_TRUE(CallListing.Enabled);
  EXPECT_EQ(form->menuBar()->actions().size(), 5) << "the menu bar is as it was";
}

// A typed value reaches the listing with the next tick, and its line is highlighted for
// a second. While text is selected the listing holds still, and the selection copies.
TEST_F(Form, ATypedValueShowsInTheListingWithinOneTick) {
  Choose("7.6");
  form->ShowCallsClick();
  const QString spot = "glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, {1, 0, -1, 1})";
  EXPECT_FALSE(ListingText().contains(spot));
  QTest::qWait(1100);
  form->Timer1Timer();
  EXPECT_TRUE(form->CallsWindow->HighlightedLines().isEmpty()) << "nothing changed for a second";
  Type(form->Wert1, "20");
  form->Timer1Timer();
  ASSERT_TRUE(ListingText().contains(spot)) << ListingText().toStdString();
  const int line = ListingText().split('\n').indexOf(spot);
  EXPECT_EQ(form->CallsWindow->HighlightedLines(), QList<int>{line}) << "only the changed line";
  // As painted: the changed line's row is marked right across, the others are not.
  QPlainTextEdit* listing = form->CallsWindow->Listing;
  const auto rowColour = [listing](int row) {
    const QImage shot = listing->viewport()->grab().toImage();
    const QRect rect = listing->cursorRect(QTextCursor(listing->document()->findBlockByNumber(row)));
    return shot.pixelColor(static_cast<int>((shot.width() - 4) * shot.devicePixelRatio()),
                           static_cast<int>(rect.center().y() * shot.devicePixelRatio()));
  };
  const QColor marked(255, 236, 140);
  EXPECT_EQ(rowColour(line), marked);
  EXPECT_NE(rowColour(line - 1), marked);
  EXPECT_NE(rowColour(line + 1), marked);
  QTest::qWait(1100);
  form->Timer1Timer();
  EXPECT_TRUE(form->CallsWindow->HighlightedLines().isEmpty()) << "for a second";
  EXPECT_NE(rowColour(line), marked) << "the mark goes after a second";

  // Where the reader scrolled to stays while the listing changes.
  form->resizeDocks({form->CallsPane}, {160}, Qt::Vertical);
  form->CallsWindow->Listing->setMaximumHeight(160);
  QApplication::processEvents();
  QScrollBar* scroll = listing->verticalScrollBar();
  ASSERT_GT(scroll->maximum(), 2) << "the listing scrolls in a small window";
  scroll->setValue(scroll->maximum() - 1);
  const int scrolled = scroll->value();
  Type(form->Wert1, "40");
  form->Timer1Timer();
  EXPECT_TRUE(ListingText().contains("{2, 0, -1, 1}"));
  EXPECT_EQ(scroll->value(), scrolled);
  Type(form->Wert1, "20");
  form->Timer1Timer();

  listing->selectAll();
  Type(form->Wert1, "0");
  form->Timer1Timer();
  EXPECT_TRUE(ListingText().contains(spot)) << "held while selected";
  EXPECT_TRUE(form->CallsWindow->Status->text().contains("angehalten")) << "and it says so";
  QTest::keyClick(listing, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QApplication::clipboard()->text().contains(spot));
  QTextCursor cursor = listing->textCursor();
  cursor.clearSelection();
  listing->setTextCursor(cursor);
  form->Timer1Timer();
  EXPECT_TRUE(ListingText().contains("glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, {0, 0, -1, 1})"));
  EXPECT_FALSE(form->CallsWindow->Status->text().contains("angehalten")) << "going on again";
}

// The window survives what the main window survives: every example with every value of
// the sweep, switching examples while open, and a hundred closings and openings.
TEST_F(Form, CallsWindowSurvivesSweepsSwitchesAndAHundredOpenings) {
  MessageBoxWatcher watcher;
  form->resize(400, 300);
  form->ShowCallsClick();
  const int32_t sweep[] = {INT32_MIN, -1000000000, -71, -70, -61, -60, -41, -40, -31, -30, -11, -10, -9, -1, 0,
                           1,         3,           4,   6,   7,   10,  41,  42,  255, 1000, 1000000000, INT32_MAX};
  TSpinEdit* edits[3] = {form->Wert1, form->Wert2, form->Wert3};
  for (size_t i = 0; i < Examples.size(); ++i) {
    form->ExampleItems[i]->trigger();
    for (int which = 0; which < 3; ++which)
      for (int32_t v : sweep) {
        edits[which]->SetValue(v);
        form->Timer1Timer();
      }
    edits[0]->SetValue(0), edits[1]->SetValue(0), edits[2]->SetValue(10);
    form->Timer1Timer();
    EXPECT_EQ(ListingText(), Examples[i].Code == 31 ? "(Beispiel 7.10 macht keinen eigenen OpenGL-Aufruf)" : ListingText())
        << Examples[i].Label;
    EXPECT_EQ(ListingText().startsWith("("), Examples[i].Code == 31) << Examples[i].Label;
  }
  for (int round = 0; round < 100; ++round) {
    form->ShowCallsClick();
    form->ExampleItems[round % Examples.size()]->trigger();
    form->Timer1Timer();
  }
  EXPECT_TRUE(form->CallsWindow->isVisible()) << "opened as often as closed, and once more";
  EXPECT_TRUE(CallListing.Enabled);
  EXPECT_TRUE(watcher.Texts().isEmpty()) << watcher.Texts().join(" | ").toStdString();
  ASSERT_TRUE(form->Surface->MakeCurrent());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Right-clicking the picture and choosing "Farbe an dieser Stelle erklären" opens the
// "Lichtrechnung" window for the point, from the frame that was on screen, with numbers
// in German; the picture goes on unchanged.
TEST_F(Form, ExplainsThePixelClickedInTheLichtrechnungWindow) {
  Choose("7.1");
  form->Timer1Timer();
  const double ratio = form->Surface->devicePixelRatio();
  const QSize device(static_cast<int>(form->Surface->width() * ratio), static_cast<int>(form->Surface->height() * ratio));
  const QPoint onCube = scene_view::Project(5, 1, 2.5, device.width(), device.height(), true) / ratio;
  QTest::mouseClick(form->Surface, Qt::RightButton, {}, onCube);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->PictureMenu->isVisible(); }));
  const int frame = form->FrameNumber;
  form->Timer1Timer();  // the motion goes on while the menu is open
  QTest::mouseClick(form->PictureMenu, Qt::LeftButton, {}, form->PictureMenu->actionGeometry(form->ExplainItem).center());
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplainWindow->isVisible(); }));
  EXPECT_EQ(form->ExplainPane->windowTitle(), "Lichtrechnung");
  const QString text = form->ExplainWindow->Text->toPlainText();
  EXPECT_TRUE(text.contains("glutSolidCube(5)")) << text.toStdString();
  EXPECT_TRUE(form->ExplainWindow->Header->text().startsWith(QString("Bild %1:").arg(frame))) << "the frame that was on screen";
  EXPECT_TRUE(text.contains("Licht 0: diffus"));
  EXPECT_TRUE(text.contains("0,840")) << "0.2 x 0.2 + 0.8 in German, whatever the locale";
  EXPECT_TRUE(text.contains("(214; 214; 214) von 255")) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Abweichung vom Pixel: (0; 0; 0)"))) << text.toStdString();
  // Another point refreshes the same window.
  form->ExplainPoint(QPoint(3, 3));
  EXPECT_TRUE(form->ExplainWindow->Text->toPlainText().contains("Hintergrund"));
  ASSERT_TRUE(form->Surface->MakeCurrent());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {
// Types a file name into the save dialog when it shows and presses Enter, as a user would.
class SaveDialogDriver {
 public:
  explicit SaveDialogDriver(QString fileName) : fileName_(std::move(fileName)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr || !dialog->isVisible()) continue;
        title = dialog->windowTitle();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
          dialog->reject();
          continue;
        }
        name->setText(fileName_);
        QTest::keyClick(name, Qt::Key_Return);
        timer_.stop();
      }
    });
    timer_.start();
  }
  QString title;

 private:
  QString fileName_;
  QTimer timer_;
};
}  // namespace

// "Bild speichern …" writes the drawing alone at the surface's size in device pixels,
// equal pixel for pixel to what kavelmor-snapshot renders for the same state; an
// unwritable place shows a message box and leaves no file.
TEST_F(Form, SavedPictureEqualsTheSnapshot) {
  form->resize(900, 620);
  QApplication::processEvents();
  Choose("7.6");
  Type(form->Wert1, "20");
  Click(form->RadioGroup1->Item(4));  // all axes
  for (int i = 0; i < 3; ++i) form->Timer1Timer();
  Click(form->CheckBox2);  // hold the angle at 3
  Click(form->CheckBox1);  // axes on
  Click(form->RadioGroup2->Item(1));  // parallel

  QTemporaryDir dir;
  const QString saved = dir.filePath("gespeichert.png");
  {
    SaveDialogDriver driver(saved);
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(driver.title.toStdString(), "Bild speichern");
  }
  const QImage picture(saved);
  ASSERT_FALSE(picture.isNull()) << "nothing written to " << saved.toStdString();
  const double ratio = form->Surface->devicePixelRatio();
  const QSize size(static_cast<int>(form->Surface->width() * ratio), static_cast<int>(form->Surface->height() * ratio));
  EXPECT_EQ(picture.size(), size);

  const QString snapshot = dir.filePath("snapshot.png");
  QProcess tool;
  tool.start(SNAPSHOT_TOOL, {"--out", snapshot, "--example", "7.6", "--values", "20,0,10", "--axis", "all", "--angle",
                             "3", "--parallel", "--axes", "--scale", QString::number(ratio), "--size",
                             QString("%1x%2").arg(form->Surface->width()).arg(form->Surface->height())});
  ASSERT_TRUE(tool.waitForFinished(60000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  const QImage rendered(snapshot);
  ASSERT_EQ(rendered.size(), picture.size()) << tool.readAllStandardError().toStdString();
  EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB888), rendered.convertToFormat(QImage::Format_RGB888));

  MessageBoxWatcher watcher;
  const QString unwritable = dir.filePath("kein/ordner/bild.png");
  form->SavePictureClick();  // the watcher closes the dialog: nothing chosen, nothing written
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
  RunGuarded(form.get(), [&] { form->SavePicture(unwritable); });
  ASSERT_EQ(watcher.Texts().size(), 2) << watcher.Texts().join(" | ").toStdString();
  EXPECT_TRUE(watcher.Texts()[1].contains("nicht gespeichert")) << watcher.Texts()[1].toStdString();
  EXPECT_FALSE(QFile::exists(unwritable));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no partial file";
}

TEST_F(Form, EndeClosesTheWindow) {
  form->Ende1->trigger();
  EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }));
}

TEST(FormWithoutContext, ShowsTheReasonAndKeepsTheControlsWorking) {
  ViewerState = TViewerState{};
  GLSurface::FailContextCreationForTests(true);
  MessageBoxWatcher watcher;
  TForm1 form;
  form.FormCreate();
  GLSurface::FailContextCreationForTests(false);
  ASSERT_EQ(watcher.Texts().size(), 1) << watcher.Texts().join(" | ").toStdString();
  EXPECT_TRUE(watcher.Texts()[0].contains("OpenGL")) << watcher.Texts()[0].toStdString();
  EXPECT_FALSE(form.Surface->HasContext());
  EXPECT_FALSE(ViewerState.Rotating) << "the motion starts at rest all the same";

  form.Timer1->stop();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::mouseClick(form.RadioGroup1->Item(1), Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_EQ(ViewerState.RotationAxis[0], 1.0f);
  for (int i = 0; i < 3; ++i) form.Timer1Timer();  // no frame is drawn, nothing breaks
  EXPECT_EQ(ViewerState.RotationAngle, 3.0f);
  EXPECT_EQ(ViewerState.Value3, 0) << "no frame ran, so nothing was sampled";
  EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
  EXPECT_EQ(watcher.Texts().size(), 1) << "one error, one box";
}

namespace {
// What `run` writes to standard error.
std::string StandardErrorOf(const std::function<void()>& run) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  std::FILE* file = std::tmpfile();
  dup2(fileno(file), STDERR_FILENO);
  run();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(file);
  return text;
}
}  // namespace

// The timer goes on while a box is open: an error raised meanwhile gets no second box,
// but is written to standard error rather than lost.
// What the Lichtrechnung says of an explanation made by hand: each term's red, green and
// blue in their columns, and the sentences on shading, the side and glColorMaterial, each
// where it applies and nowhere else.
TEST(ExplainWindow, ShowsTheColumnsAndSentencesThatApply) {
  TExplanation e;
  e.what = "body";
  e.call = "glutSolidSphere(3, 20, 20)";
  e.lit = true;
  TExplainedVertex v;
  TExplainedTerm diffuse;
  diffuse.rgb = {0.125, 0.25, 0.5};
  diffuse.light = 1, diffuse.kind = TTermKind::Diffuse, diffuse.factor = 0.5, diffuse.colour = {0.25, 0.5, 1};
  v.terms = {diffuse};
  v.sum = {0.125, 0.25, 0.5};
  v.clamped = v.sum;
  v.weight = 1;
  e.vertices = {v};
  const struct {
    const char* what;
    std::function<void(TExplanation&)> change;
    std::vector<const char*> says, saysNot;
  } cases[] = {
      {"smooth front", [](TExplanation&) {}, {"glatt (GL_SMOOTH)", "Vorderseite"},
       {"flach", "Rückseite", "glColorMaterial", "Ohne Beleuchtung"}},
      {"flat", [](TExplanation& x) { x.smooth = false; }, {"flach (GL_FLAT)"}, {"glatt"}},
      {"back face", [](TExplanation& x) { x.backFace = true; }, {"Rückseite"}, {"Vorderseite"}},
      {"colour material",
       [](TExplanation& x) {
         x.colorMaterial = "GL_FRONT, GL_AMBIENT";
         x.currentColour = {1, 0.5, 0.2, 1};
       },
       {"glColorMaterial(GL_FRONT, GL_AMBIENT)", "aktuellen Farbe"}, {}},
      {"unlit", [](TExplanation& x) { x.lit = false, x.currentColour = {0.75, 0.5, 0.25, 1}; },
       {"Ohne Beleuchtung"}, {"Schattierung", "glColorMaterial"}},
  };
  TExplainWindow window(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TExplanation shown = e;
    c.change(shown);
    window.ShowExplanation(shown, "Bild 1:");
    const QString text = window.Text->toPlainText();
    for (const char* phrase : c.says) EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n" << text.toStdString();
    for (const char* phrase : c.saysNot) EXPECT_FALSE(text.contains(QString::fromUtf8(phrase))) << phrase;
    // Tuples in German, whatever the locale: decimal commas, "; " between the parts.
    if (!shown.lit) {
      EXPECT_TRUE(text.contains("die aktuelle Farbe (0,75; 0,5; 0,25)")) << text.toStdString();
    }
    if (!shown.colorMaterial.empty()) {
      EXPECT_TRUE(text.contains("der aktuellen Farbe (1; 0,5; 0,2)")) << text.toStdString();
    }
  }
  // The term's row: its factor, then red, green, blue under their headings.
  e.atPixel = v;
  window.ShowExplanation(e, "Bild 1:");
  QStringList cells;
  for (QTextBlock block = window.Text->document()->begin(); block.isValid(); block = block.next())
    cells << block.text();
  const int heading = static_cast<int>(cells.indexOf("Rot"));
  ASSERT_GE(heading, 0) << cells.join('|').toStdString();
  EXPECT_EQ(cells.mid(heading, 3), (QStringList{"Rot", "Grün", "Blau"}));
  const int row = static_cast<int>(cells.indexOf("Licht 1: diffus"));
  ASSERT_GE(row, 0);
  EXPECT_EQ(cells.mid(row + 1, 4), (QStringList{"0,5", "0,125", "0,250", "0,500"}));
  EXPECT_EQ(cells.at(heading - 1), "Faktor");
}

// The pane's first screen: before any pixel, how to get one explained; then the answer
// in one sentence ahead of the equation, what a short normal does to n·L, which angle
// stands beside n·L, and why (n·H)^s is zero.
TEST(ExplainWindow, AnswersWhyFirstAndSaysWhatTheFactorsMean) {
  TExplainWindow window(nullptr);
  const QString empty = window.Text->toPlainText();
  EXPECT_TRUE(empty.contains(QString::fromUtf8("Rechtsklick auf das Bild und \u201eFarbe an dieser Stelle erkl\u00e4ren\u201c")))
      << empty.toStdString();
  EXPECT_TRUE(empty.contains(QString::fromUtf8("ein Klick ins Bild die Stelle"))) << empty.toStdString();

  // A plane lit by light 2 alone, as 7.6 inside its spot: the ambient share makes the
  // red, the diffuse one is nearly nothing under a normal 0,00125 long; the highlight's
  // factor vanishes behind the surface's half vector.
  TExplanation e;
  e.what = "body", e.call = "DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)", e.lit = true, e.pixel = {255, 0, 0};
  TExplainedVertex& v = e.atPixel;
  v.normal = {0, 0, 0.00125};
  TExplainedLight light;
  light.light = 2, light.positional = true, light.distance = 3, light.nDotL = 0.00114, light.angle = 24.5;
  light.nDotH = -0.2, light.shininess = 20, light.specularFactor = 0;
  v.lights = {light};
  const auto term = [](TTermKind kind, int lightNumber, double factor, std::array<double, 3> colour) {
    TExplainedTerm t;
    t.kind = kind, t.light = lightNumber, t.factor = factor, t.colour = colour;
    for (int ch = 0; ch < 3; ++ch) t.rgb[ch] = factor * colour[ch];
    return t;
  };
  v.terms = {term(TTermKind::GlobalAmbient, -1, 1, {0.2, 0, 0}), term(TTermKind::Ambient, 2, 1, {1, 0, 0}),
             term(TTermKind::Diffuse, 2, 0.00114, {1, 0, 0}), term(TTermKind::Specular, 2, 0, {1, 1, 1})};
  v.sum = {1.20114, 0, 0};
  e.vertices = {v};
  window.ShowExplanation(e, "Bild 1:");
  const QString text = window.Text->toPlainText();
  const QString sentence = QString::fromStdString(WhySentence(e));
  EXPECT_TRUE(sentence.startsWith(QString::fromUtf8("Rot, weil Licht 2 die Stelle mit seinem Umgebungslicht (1 \u00b7 Rot)")))
      << sentence.toStdString();
  EXPECT_TRUE(text.startsWith(sentence)) << "the answer comes first\n" << text.toStdString();
  EXPECT_LT(text.indexOf(sentence), text.indexOf("Farbe = Emission")) << "before the equation";
  for (const char* said : {"|n| = 0,00125, und n\u00b7L = |n| \u00b7 cos(Winkel) ist darum nur 0,00125-mal so gro\u00df",
                           "n\u00b7L = 0,00114 = |n| \u00b7 cos 24,5\u00b0 (24,5\u00b0: Winkel zwischen L und der Richtung der Normalen)",
                           "(n\u00b7H)20 = 0 (n\u00b7H \u2264 0: der Halbvektor liegt hinter der Fl\u00e4che)",
                           "Pixel (0; 0): Farbe (255; 0; 0) von 255, das ist (1,000; 0,000; 0,000)."})
    EXPECT_TRUE(text.contains(QString::fromUtf8(said))) << said << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QRegularExpression("\\d\\.\\d"))) << "no decimal point in German text\n" << text.toStdString();
}

TEST(ErrorBox, AnErrorWhileABoxShowsGoesToStandardError) {
  std::string written;
  MessageBoxWatcher watcher([&](QMessageBox*) {
    if (written.empty()) written = StandardErrorOf([] { ShowErrorBox(nullptr, QStringLiteral("zweiter Fehler")); });
  });
  ShowErrorBox(nullptr, QStringLiteral("erster Fehler"));
  EXPECT_EQ(watcher.Texts(), QStringList{QStringLiteral("erster Fehler")});
  EXPECT_NE(written.find("zweiter Fehler"), std::string::npos) << written;
  // With no box showing, the next error gets its box again.
  ShowErrorBox(nullptr, QStringLiteral("dritter Fehler"));
  EXPECT_EQ(watcher.Texts().size(), 2);
}

int main(int argc, char** argv) { return RunRenderTests(argc, argv, /*widgets=*/true); }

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

QRect OnScreen(QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

QList<QWidget*> ControlGroups(TForm1& form) { return {form.RadioGroup1, form.RadioGroup2, form.Panel1, form.Panel2}; }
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

namespace {
// The line of the listing that reads `text`, or -1.
int ListedLine(const std::string& text) {
  for (size_t k = 0; k < CallListing.Lines.size(); ++k)
    if (CallListing.Lines[k] == text) return static_cast<int>(k);
  return -1;
}
}  // namespace

// A student changes the calls in the pane: a number dragged (half a degree a pixel for a
// cut-off), typed (refused where OpenGL or the lesson cannot take it), an enum's
// alternative picked, glDisable flipped; the picture equals the snapshot tool's with the
// same --set, the Lichtrechnung follows, and everything is taken back.
TEST_F(Form, ChangesMadeInTheListingDrawTheFrame) {
  form->resize(1100, 700);
  Choose("7.6");
  ASSERT_TRUE(OpenCallsPane());
  form->Timer1Timer();
  QApplication::processEvents();
  const QImage own = form->RenderPicture();
  const int cutoff = ListedLine("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)");
  ASSERT_GE(cutoff, 0);
  QWidget* viewport = form->CallsWindow->Listing->viewport();

  // Dragged 30 pixels to the right: 15 + 30 x 0.5.
  const QPoint from = form->CallsWindow->NumberRect(cutoff, 0).center();
  ASSERT_FALSE(from.isNull());
  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
  for (int dx = 10; dx <= 30; dx += 10) QTest::mouseMove(viewport, from + QPoint(dx, 0));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(30, 0));
  form->Timer1Timer();
  EXPECT_EQ(CallListing.Lines[static_cast<size_t>(cutoff)], "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)");
  EXPECT_FALSE(form->CallsWindow->Listing->textCursor().hasSelection()) << "a drag selects nothing";
  EXPECT_TRUE(form->CallsWindow->ResetAll->isEnabled());

  // The same picture as the snapshot tool's with --set.
  const QImage changed = form->RenderPicture();
  EXPECT_NE(changed, own);
  QTemporaryDir dir;
  QProcess tool;
  const double ratio = form->Surface->devicePixelRatio();
  tool.start(SNAPSHOT_TOOL, {"--out", dir.filePath("set.png"), "--example", "7.6", "--scale", QString::number(ratio),
                             "--size", QString("%1x%2").arg(form->Surface->width()).arg(form->Surface->height()), "--set",
                             QString("%1=glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)").arg(cutoff + 1)});
  ASSERT_TRUE(tool.waitForFinished(60000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  EXPECT_EQ(QImage(dir.filePath("set.png")).convertToFormat(QImage::Format_RGB888), changed.convertToFormat(QImage::Format_RGB888));

  // 20 degrees off the spot's axis (3 tan 20 = 1.09 from the middle): inside the cone now.
  const QSize device(static_cast<int>(form->Surface->width() * ratio), static_cast<int>(form->Surface->height() * ratio));
  form->ExplainPoint(scene_view::Project(3 * std::tan(20 * M_PI / 180), 0, 0, device.width(), device.height(), true) / ratio);
  const QString explained = form->ExplainWindow->Text->toPlainText();
  const QRegularExpressionMatch spot =
      QRegularExpression(QString::fromUtf8("Spot 1 \\((\\d+)[.,](\\d)\u00b0 < 30\u00b0")).match(explained);
  ASSERT_TRUE(spot.hasMatch()) << explained.toStdString();
  EXPECT_NEAR((spot.captured(1) + "." + spot.captured(2)).toDouble(), 20, 0.5) << "the angle to the spot's axis";

  // Typed: a cut-off of 95 is refused and the value stays; 45 is taken.
  for (const auto& [typed, listed] : {std::pair{"95", "30"}, std::pair{"45", "45"}}) {
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, form->CallsWindow->NumberRect(cutoff, 0).center());
    ASSERT_TRUE(form->CallsWindow->Editor->isVisible());
    form->CallsWindow->Editor->setText(typed);
    QTest::keyClick(form->CallsWindow->Editor, Qt::Key_Return);
    form->Timer1Timer();
    EXPECT_EQ(CallListing.Lines[static_cast<size_t>(cutoff)], std::string("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, ") + listed + ")");
    if (std::string(typed) == "95") {
      EXPECT_TRUE(form->CallsWindow->Status->text().contains("GL_SPOT_CUTOFF"));
    }
  }

  // An enum's alternative, and glDisable flipped, from their menus. The Lichtrechnung
  // below the listing leaves it a third of the height: the line is scrolled into view.
  const auto reveal = [&](int line) {
    form->CallsWindow->Listing->setTextCursor(QTextCursor(form->CallsWindow->Listing->document()->findBlockByNumber(line)));
    form->CallsWindow->Listing->ensureCursorVisible();
  };
  const int mode = ListedLine("glPolygonMode(GL_FRONT_AND_BACK, GL_FILL)");
  ASSERT_GE(mode, 0);
  reveal(mode);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, form->CallsWindow->WordRect(mode, 1).center());
  auto* choices = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(choices, nullptr);
  QStringList offered;
  for (QAction* choice : choices->actions()) offered << choice->text();
  EXPECT_EQ(offered, (QStringList{"GL_POINT", "GL_LINE", "GL_FILL"}));
  choices->actions()[1]->trigger();
  choices->close();
  const int light0 = ListedLine("glDisable(GL_LIGHT0)");
  reveal(light0);
  const QPoint onLight0 = form->CallsWindow->WordRect(light0, 0).center();
  QContextMenuEvent menuAt(QContextMenuEvent::Mouse, onLight0, viewport->mapToGlobal(onLight0));
  QApplication::sendEvent(viewport, &menuAt);
  auto* lineMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(lineMenu, nullptr);
  lineMenu->actions()[0]->trigger();  // "glEnable statt glDisable"
  lineMenu->close();
  form->Timer1Timer();
  EXPECT_EQ(CallListing.Lines[static_cast<size_t>(mode)], "glPolygonMode(GL_FRONT_AND_BACK, GL_LINE)");
  EXPECT_EQ(CallListing.Lines[static_cast<size_t>(light0)], "glEnable(GL_LIGHT0)");
  EXPECT_EQ(CallListing.Originals[static_cast<size_t>(light0)], "glDisable(GL_LIGHT0)") << "the tooltip's text";

  // All taken back: the example's own picture, byte for byte. Chosen again from the menu,
  // the example drops its changes.
  QTest::mouseClick(form->CallsWindow->ResetAll, Qt::LeftButton);
  form->Timer1Timer();
  EXPECT_TRUE(CallListing.Changes.empty());
  EXPECT_EQ(form->RenderPicture(), own);
  form->CallsWindow->NumberChangeRequested(cutoff, 0, 40);
  EXPECT_FALSE(CallListing.Changes.empty());
  Choose("7.6");
  EXPECT_TRUE(CallListing.Changes.empty());
  ASSERT_TRUE(form->Surface->MakeCurrent());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// "Zurücksetzen" in a line's own context menu takes that line's change back, chosen with
// the mouse or with the arrow keys and Return: a dragged cut-off, a typed colour and a
// flipped glDisable give the example's own picture again, byte for byte.
TEST_F(Form, ZuruecksetzenInALinesMenuGivesTheExamplesOwnPictureBack) {
  form->resize(1100, 700);
  Choose("7.6");
  ASSERT_TRUE(OpenCallsPane());
  form->Timer1Timer();
  QApplication::processEvents();
  const QImage own = form->RenderPicture();
  TCallsWindow& pane = *form->CallsWindow;
  QWidget* viewport = pane.Listing->viewport();
  auto lineMenuAt = [&](int line) {
    const QPoint at = pane.WordRect(line, 0).center();
    QContextMenuEvent menuAt(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menuAt);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  };
  const struct {
    const char* how;
    const char* own;
    const char* changed;
    std::function<void(int line)> change;
  } cases[] = {
      {"dragged", "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)",
       [&](int line) {
         const QPoint from = pane.NumberRect(line, 0).center();
         QTest::mousePress(viewport, Qt::LeftButton, {}, from);
         for (int dx = 10; dx <= 30; dx += 10) QTest::mouseMove(viewport, from + QPoint(dx, 0));
         QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(30, 0));
       }},
      {"typed", "glLightfv(GL_LIGHT2, GL_AMBIENT, {1, 1, 1, 1})", "glLightfv(GL_LIGHT2, GL_AMBIENT, {0, 1, 1, 1})",
       [&](int line) {
         QTest::mouseDClick(viewport, Qt::LeftButton, {}, pane.NumberRect(line, 0).center());
         ASSERT_TRUE(pane.Editor->isVisible());
         pane.Editor->selectAll();
         QTest::keyClicks(pane.Editor, "0");
         QTest::keyClick(pane.Editor, Qt::Key_Return);
       }},
      {"flipped", "glDisable(GL_LIGHT0)", "glEnable(GL_LIGHT0)",
       [&](int line) {
         QMenu* menu = lineMenuAt(line);
         ASSERT_NE(menu, nullptr);
         QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
       }},
  };
  for (const auto& c : cases)
    for (const bool keyboard : {false, true}) {
      SCOPED_TRACE(std::string(c.how) + (keyboard ? ", reset by keyboard" : ", reset by mouse"));
      const int line = ListedLine(c.own);
      ASSERT_GE(line, 0);
      c.change(line);
      form->Timer1Timer();
      ASSERT_EQ(CallListing.Lines[static_cast<size_t>(line)], c.changed);
      ASSERT_TRUE(form->RenderPicture() != own) << "the change shows in the picture";

      QMenu* menu = lineMenuAt(line);
      ASSERT_NE(menu, nullptr);
      QAction* reset = nullptr;
      for (QAction* action : menu->actions())
        if (action->text() == QString::fromUtf8("Zur\u00fccksetzen")) reset = action;
      ASSERT_NE(reset, nullptr);
      EXPECT_TRUE(reset->isEnabled());
      if (keyboard) {
        for (int k = 0; k < menu->actions().size() && menu->activeAction() != reset; ++k) QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_EQ(menu->activeAction(), reset);
        QTest::keyClick(menu, Qt::Key_Return);
      } else {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(reset).center());
      }
      ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
      form->Timer1Timer();
      EXPECT_EQ(CallListing.Lines[static_cast<size_t>(line)], c.own);
      EXPECT_TRUE(CallListing.Changes.empty());
      EXPECT_FALSE(pane.ResetAll->isEnabled()) << "nothing left to take back";
      EXPECT_TRUE(form->RenderPicture() == own) << "the example's own picture";
    }
}

// A message belongs to what caused it: a refused value's or a dropped change's message
// stands beside the help line until the window takes the next change (typed, dragged,
// flipped, picked, a line or all taken back) or another example is chosen; a spin edit
// in between leaves it.
TEST_F(Form, AMessageGoesWithTheNextChangeTakenOrAnotherExample) {
  form->resize(1100, 700);
  ASSERT_TRUE(OpenCallsPane());
  TCallsWindow& pane = *form->CallsWindow;
  QWidget* viewport = pane.Listing->viewport();
  // 7.2's lines, as the example lists them at its default values.
  Choose("7.2");
  form->Timer1Timer();
  const int shininess = ListedLine("glMaterialf(GL_FRONT, GL_SHININESS, 128)"), left = ListedLine("glTranslatef(-5, 0, 0)"),
            right = ListedLine("glTranslatef(5, 0, 0)"), light0 = ListedLine("glDisable(GL_LIGHT0)");
  ASSERT_TRUE(shininess >= 0 && left >= 0 && right >= 0 && light0 >= 0);
  auto type = [&](int line, const char* typed) {
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, pane.NumberRect(line, 0).center());
    pane.Editor->selectAll();
    QTest::keyClicks(pane.Editor, typed);
    QTest::keyClick(pane.Editor, Qt::Key_Return);
  };
  auto drag = [&](int line, int dx) {
    const QPoint from = pane.NumberRect(line, 0).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from + QPoint(dx / 2, 0));
    QTest::mouseMove(viewport, from + QPoint(dx, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(dx, 0));
  };
  auto choose = [](const QString& item) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
      if (action->text() == item) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    menu->close();
  };
  auto lineMenu = [&](int line, const QString& item) {
    const QPoint at = pane.WordRect(line, 0).isEmpty() ? pane.NumberRect(line, 0).center() : pane.WordRect(line, 0).center();
    QContextMenuEvent menuAt(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menuAt);
    choose(item);
  };
  const struct {
    const char* what;
    std::function<void()> say;
  } causes[] = {
      {"a typed shininess of 200", [&] { type(shininess, "200"); }},
      {"a shininess dragged beyond 128", [&] { drag(shininess, 40); }},
      {"a change whose line is another call now", [&] {
         emit pane.NumberChangeRequested(right, 0, 6);
         form->Timer1Timer();
         Type(form->Wert3, "-100");  // no sphere: the calls after the first translation move up
         form->Timer1Timer();
         Type(form->Wert3, "10");
       }},
  };
  const struct {
    const char* what;
    std::function<void()> take;
  } takes[] = {
      {"a typed value taken", [&] { type(shininess, "64"); }},
      {"a dragged value taken", [&] { drag(right, 10); }},
      {"glDisable flipped", [&] { lineMenu(light0, "glEnable statt glDisable"); }},
      {"a face picked", [&] {
         QTest::mouseClick(viewport, Qt::LeftButton, {}, pane.WordRect(shininess, 0).center());
         choose("GL_FRONT_AND_BACK");
       }},
      {"a line taken back", [&] { lineMenu(left, QString::fromUtf8("Zur\u00fccksetzen")); }},
      {"all taken back", [&] { QTest::mouseClick(pane.ResetAll, Qt::LeftButton); }},
      {"another example", [&] { Choose("7.6"); }},
  };
  for (const auto& cause : causes)
    for (const auto& take : takes) {
      SCOPED_TRACE(std::string(cause.what) + ", then " + take.what);
      Choose("7.2");
      form->Timer1Timer();
      // A change to take back, made before the message.
      emit pane.NumberChangeRequested(left, 0, -4);
      form->Timer1Timer();
      ASSERT_FALSE(pane.Status->isVisible()) << "no message yet";
      cause.say();
      form->Timer1Timer();
      ASSERT_EQ(CallListing.Lines[static_cast<size_t>(left)], "glTranslatef(-4, 0, 0)");
      ASSERT_EQ(CallListing.Lines[static_cast<size_t>(shininess)], "glMaterialf(GL_FRONT, GL_SHININESS, 128)") << "refused";
      EXPECT_TRUE(pane.Status->isVisible());
      EXPECT_FALSE(pane.Status->text().isEmpty());
      EXPECT_TRUE(pane.Help->isVisible()) << "the help line stays beside the message";
      const std::vector<std::string> before = CallListing.Lines;
      const int8_t example = ViewerState.CurrentExample;
      take.take();
      form->Timer1Timer();
      EXPECT_TRUE(CallListing.Lines != before || ViewerState.CurrentExample != example) << "the change was taken";
      EXPECT_FALSE(pane.Status->isVisible()) << pane.Status->text().toStdString();
      EXPECT_TRUE(pane.Help->isVisible());
      EXPECT_TRUE(pane.Help->text().contains("Zahl ziehen"));
    }
}

// Each listed line's number stands in a gutter at its left: the N of `kavelmor-snapshot
// --set N=LINE` for that line. The gutter is as wide as the highest number's digits,
// lies beside the text (where the pane's positions still point right), shows no number
// where there is no listing, and selected and copied text holds the calls alone.
TEST_F(Form, TheListingsLineNumbersStandInAGutterAndAreNotCopied) {
  form->resize(1100, 700);
  ASSERT_TRUE(OpenCallsPane());
  TCallsWindow& pane = *form->CallsWindow;
  TNumberedListing& listing = *pane.Listing;
  auto heightOf = [&](int line) {
    return listing.cursorRect(QTextCursor(listing.document()->findBlockByNumber(line))).center().y();
  };
  Choose("7.10");  // a frame without a call of its own
  form->Timer1Timer();
  ASSERT_TRUE(CallListing.Lines.empty());
  EXPECT_EQ(listing.NumberAt(heightOf(0)), 0) << "no number beside the line that says why nothing is listed";
  const int narrow = listing.Gutter->width();

  Choose("7.6");
  form->Timer1Timer();
  QApplication::processEvents();
  const int lines = static_cast<int>(CallListing.Lines.size());
  ASSERT_GE(lines, 10);
  EXPECT_GT(listing.Gutter->width(), narrow) << "two digits";
  EXPECT_GE(listing.Gutter->width(), listing.fontMetrics().horizontalAdvance(QString::number(lines)));
  EXPECT_LE(listing.Gutter->geometry().right(), listing.viewport()->geometry().left()) << "beside the text, not over it";
  for (int k = 0; k < lines; ++k) EXPECT_EQ(listing.NumberAt(heightOf(k)), k + 1) << "line " << k;
  EXPECT_EQ(listing.NumberAt(heightOf(lines)), 0) << "none below the last call";
  // What the gutter shows is what it paints: ink in each number's place.
  const QImage gutter = listing.Gutter->grab().toImage();
  const QRgb ground = gutter.pixel(1, gutter.height() - 2);
  for (const TNumberedListing::TShownNumber& shown : listing.ShownNumbers()) {
    int ink = 0;
    for (int y = shown.place.top(); y <= shown.place.bottom() && y < gutter.height(); ++y)
      for (int x = shown.place.left(); x <= shown.place.right(); ++x) ink += gutter.pixel(x, y) != ground;
    EXPECT_GT(ink, 5) << "number " << shown.number;
  }

  // The number beside the cut-off names it to the snapshot tool: `--set N=` changes that very line.
  const int cutoff = ListedLine("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)");
  ASSERT_GE(cutoff, 0);
  const int shown = listing.NumberAt(pane.NumberRect(cutoff, 0).center().y());
  QTemporaryDir dir;
  QProcess tool;
  tool.start(SNAPSHOT_TOOL, {"--out", dir.filePath("set.png"), "--example", "7.6", "--calls", "-", "--set",
                             QString("%1=glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)").arg(shown)});
  ASSERT_TRUE(tool.waitForFinished(60000));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  const QStringList listed = QString::fromUtf8(tool.readAllStandardOutput()).split('\n');
  ASSERT_GE(listed.size(), shown);
  EXPECT_TRUE(listed[shown - 1].startsWith("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)")) << listed[shown - 1].toStdString();

  // Everything selected and copied: the calls, without a digit of the gutter.
  listing.selectAll();
  listing.copy();
  QStringList copied = QApplication::clipboard()->text().split('\n');
  while (!copied.isEmpty() && copied.last().isEmpty()) copied.removeLast();
  QStringList calls;
  for (const std::string& call : CallListing.Lines) calls << QString::fromStdString(call);
  EXPECT_EQ(copied, calls);
  QTextCursor none = listing.textCursor();
  none.clearSelection();
  listing.setTextCursor(none);
}

// Return in the number field when no number was opened for typing (the monkey's keys
// reach it so) changes nothing and asks nothing.
TEST_F(Form, ReturnInTheNumberFieldWithoutANumberChangesNothing) {
  Choose("7.6");
  ASSERT_TRUE(OpenCallsPane());
  form->Timer1Timer();
  form->CallsWindow->Editor->setText("7");
  QTest::keyClick(form->CallsWindow->Editor, Qt::Key_Return);
  form->Timer1Timer();
  EXPECT_TRUE(CallListing.Changes.empty());
}

// A value that changes the sequence of calls leaves a change on another call: the change
// is dropped, and the pane says so. (7.2 draws no sphere for a count under 2.)
TEST_F(Form, AChangeWhoseLineIsAnotherCallNowIsDroppedWithAWord) {
  Choose("7.2");
  ASSERT_TRUE(OpenCallsPane());
  form->Timer1Timer();
  const int move = ListedLine("glTranslatef(5, 0, 0)");
  ASSERT_GE(move, 0);
  emit form->CallsWindow->NumberChangeRequested(move, 0, 6);
  form->Timer1Timer();
  EXPECT_EQ(CallListing.Lines[static_cast<size_t>(move)], "glTranslatef(6, 0, 0)");
  Type(form->Wert3, "-100");
  form->Timer1Timer();
  EXPECT_TRUE(CallListing.Changes.empty());
  EXPECT_TRUE(form->CallsWindow->Status->text().contains(QString::fromUtf8("Zeile %1 entf\u00e4llt").arg(move + 1)))
      << form->CallsWindow->Status->text().toStdString();
  Type(form->Wert3, "10");
  form->Timer1Timer();
  EXPECT_EQ(CallListing.Lines[static_cast<size_t>(move)], "glTranslatef(5, 0, 0)") << "gone for good";
}

namespace {
// The snapshot tool's --explain of a state, as JSON.
QJsonObject SnapshotExplanation(const QStringList& arguments) {
  QTemporaryDir dir;
  QProcess tool;
  tool.start(SNAPSHOT_TOOL, QStringList{"--out", dir.filePath("x.png")} + arguments);
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
    ADD_FAILURE() << "kavelmor-snapshot " << arguments.join(' ').toStdString() << ": "
                  << tool.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
}

std::array<int, 3> Ints(const QJsonValue& value) {
  const QJsonArray array = value.toArray();
  return {array.at(0).toInt(-1), array.at(1).toInt(-1), array.at(2).toInt(-1)};
}
}  // namespace

// The Lichtrechnung explains a point, not a moment. After a dragged cut-off, a step of
// Value1, another example and five ticks of motion, it first says that the picture has
// changed since the frame it shows, then explains the same point in the frame now on
// screen, names that frame, and agrees with the snapshot tool's --explain of that state.
TEST_F(Form, TheLichtrechnungFollowsItsPointThroughEveryChange) {
  form->resize(1100, 700);
  Choose("7.6");
  ASSERT_TRUE(OpenCallsPane());
  OpenLichtrechnung();
  const double ratio = form->Surface->devicePixelRatio();
  const QSize device(static_cast<int>(form->Surface->width() * ratio), static_cast<int>(form->Surface->height() * ratio));
  // 20 degrees off the spot's axis (3 tan 20 = 1.09 from the middle): dark under a cut-off of 15.
  const double offAxis = 3 * std::tan(20 * M_PI / 180);
  QPoint at = scene_view::Project(offAxis, 0, 0, device.width(), device.height(), true) / ratio;
  form->ExplainPoint(at);
  const int cutoff = ListedLine("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)");
  ASSERT_GE(cutoff, 0);
  QStringList sets;  // the changes as --set gives them

  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"a dragged cut-off",
       [&] {
         QWidget* viewport = form->CallsWindow->Listing->viewport();
         const QPoint from = form->CallsWindow->NumberRect(cutoff, 0).center();
         QTest::mousePress(viewport, Qt::LeftButton, {}, from);
         QTest::mouseMove(viewport, from + QPoint(30, 0));  // 15 + 30 x 0.5
         QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(30, 0));
         sets << "--set" << QString("%1=glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)").arg(cutoff + 1);
       }},
      {"a step of Value1", [&] { QTest::keyClick(form->Wert1, Qt::Key_Up); }},
      {"a narrower window",
       [&] {
         // The point stays on the same place of the plane, which moves in the picture.
         form->resize(900, 600);
         ASSERT_TRUE(QTest::qWaitFor([&] { return form->Surface->size() != device / ratio; }));
         QApplication::processEvents();
         at = scene_view::Project(offAxis, 0, 0, static_cast<int>(form->Surface->width() * ratio),
                                  static_cast<int>(form->Surface->height() * ratio), true) /
              ratio;
       }},
      {"another example",
       [&] {
         Choose("7.2");
         sets.clear();
       }},
      {"five ticks of motion",
       [&] {
         Click(form->RadioGroup1->Item(2));  // about the y axis
         for (int tick = 0; tick < 4; ++tick) form->Timer1Timer();
       }},
  };
  for (const auto& [what, make] : steps) {
    SCOPED_TRACE(what);
    const int frames = form->FrameNumber;
    make();
    if (std::string(what) == "a dragged cut-off") {
      // A change in the calls pane is drawn at once, without waiting for the tick.
      ASSERT_TRUE(QTest::qWaitFor([&] { return form->FrameNumber > frames; }, 1000));
    } else {
      form->Timer1Timer();  // the frame of the change reaches the screen
    }
    EXPECT_FALSE(form->ExplanationIsCurrent());
    EXPECT_TRUE(form->ExplainWindow->State->text().contains("seither ein neues Bild"))
        << form->ExplainWindow->State->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }, 3000));
    const QString header = form->ExplainWindow->Header->text();
    EXPECT_TRUE(header.startsWith(QString("Bild %1:").arg(form->FrameNumber))) << header.toStdString();
    EXPECT_EQ(form->ExplainWindow->State->text(), "Stand: dieses Bild ist auf dem Schirm");
    ASSERT_TRUE(form->ExplainedPoint());
    EXPECT_LE((*form->ExplainedPoint() - at).manhattanLength(), 2) << "at " << at.x() << "," << at.y();
    const QPoint pixel(static_cast<int>(form->ExplainedPoint()->x() * ratio),
                       static_cast<int>(form->ExplainedPoint()->y() * ratio));

    if (std::string(what) == "a narrower window") {
      form->Timer1Timer();  // the picture with its crosshair where the point went
      QApplication::processEvents();
      const QImage screen = form->Surface->screen()->grabWindow(form->Surface->winId()).toImage();
      const int t = std::max(1, static_cast<int>(ratio + 0.5));
      EXPECT_EQ(screen.pixel(pixel + QPoint(1 + 7 * t, 0)), qRgb(255, 255, 255)) << "the crosshair went with the point";
    }

    const TExplanation& shown = form->ExplainWindow->Explanation();
    EXPECT_EQ(QPoint(shown.x, shown.y), pixel);
    const QJsonObject fresh = SnapshotExplanation(
        QStringList{"--example", QString::fromLatin1(FindExample(ViewerState.CurrentExample)->Label), "--values",
                    QString("%1,%2,%3").arg(form->Wert1->Value()).arg(form->Wert2->Value()).arg(form->Wert3->Value()),
                    "--axis", ViewerState.Rotating ? "y" : "none", "--angle", QString::number(ViewerState.RotationAngle),
                    "--size", QString("%1x%2").arg(form->Surface->width()).arg(form->Surface->height()), "--scale",
                    QString::number(ratio), "--explain", QString("%1,%2").arg(pixel.x()).arg(pixel.y())} +
        sets);
    EXPECT_EQ(fresh.value("what").toString().toStdString(), shown.what);
    EXPECT_EQ(fresh.value("call").toString().toStdString(), shown.call);
    EXPECT_EQ(Ints(fresh.value("pixel")), shown.pixel);
    if (shown.reconstructed) {
      EXPECT_EQ(Ints(fresh.value("reconstructed")), shown.colour255);
    }
    if (std::string(what) == "a dragged cut-off") {
      const auto spot = std::find_if(shown.atPixel.lights.begin(), shown.atPixel.lights.end(),
                                     [](const TExplainedLight& light) { return light.light == 2; });
      ASSERT_NE(spot, shown.atPixel.lights.end());
      EXPECT_EQ(spot->spotCutoff, 30);
      EXPECT_GT(spot->spotFactor, 0) << "inside the wider cone now";
    }
  }
  EXPECT_EQ(ViewerState.RotationAngle, 5);
}

// The Lichtrechnung costs nothing while nothing changes and nothing while it is closed:
// a still picture is explained once, a closed pane follows nothing, and shown again it
// catches up at once.
TEST_F(Form, TheLichtrechnungExplainsOnlyWhatChangedAndOnlyWhileItShows) {
  Choose("7.1");
  OpenLichtrechnung();
  int explained = 0;
  QObject::connect(form->ExplainWindow->Text, &QTextEdit::textChanged, [&] { ++explained; });
  for (int tick = 0; tick < 5; ++tick) {
    form->Timer1Timer();
    QTest::qWait(2 * TForm1::kFollowMilliseconds / 5);
  }
  EXPECT_EQ(explained, 0) << "the still picture is explained already";
  EXPECT_TRUE(form->ExplanationIsCurrent());

  form->ExplainPane->close();
  QTest::keyClick(form->Wert1, Qt::Key_Up);
  form->Timer1Timer();
  QTest::qWait(2 * TForm1::kFollowMilliseconds);
  EXPECT_EQ(explained, 0) << "nothing is explained while the pane is closed";

  form->ExplainPane->show();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplainWindow->isVisible(); }));
  form->Timer1Timer();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }, 3000));
  EXPECT_EQ(explained, 1);
}

// With the Lichtrechnung open, a click on the picture explains the point clicked.
TEST_F(Form, AClickOnThePictureMovesTheExplainedPoint) {
  Choose("7.1");
  form->Timer1Timer();
  const QPoint elsewhere(form->Surface->width() / 3, form->Surface->height() / 3);
  QTest::mouseClick(form->Surface, Qt::LeftButton, {}, elsewhere);
  EXPECT_FALSE(form->ExplainedPoint()) << "without the pane a click explains nothing";
  OpenLichtrechnung();
  const double ratio = form->Surface->devicePixelRatio();
  const QSize device(static_cast<int>(form->Surface->width() * ratio), static_cast<int>(form->Surface->height() * ratio));
  const QPoint onCube = scene_view::Project(5, 1, 2.5, device.width(), device.height(), true) / ratio;
  EXPECT_EQ(form->ExplainWindow->Explanation().what, "background");
  QTest::mouseClick(form->Surface, Qt::LeftButton, {}, onCube);
  EXPECT_EQ(form->ExplainedPoint(), std::optional<QPoint>(onCube));
  EXPECT_EQ(form->ExplainWindow->Explanation().call, "glutSolidCube(5)");
  EXPECT_EQ(form->ExplainWindow->Explanation().x, static_cast<int>(onCube.x() * ratio));
}

// In a window of 1024 x 768 the summary of a pixel (the equation with its numbers, the
// terms with their factors, sum, clamp and result) shows whole in the Lichtrechnung
// without scrolling; the corners' tables open behind their fold.
TEST_F(Form, ThePixelsSummaryFitsThePaneAt1024x768) {
  form->setGeometry(QRect(0, 0, 1024, 768));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->width() == 1024 && form->height() == 768; }));
  Choose("7.6");
  form->Timer1Timer();
  form->ExplainPoint(QPoint(3, 3));  // opens the pane: the picture narrows
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplainWindow->isVisible(); }));
  QApplication::processEvents();
  form->Timer1Timer();
  const double ratio = form->Surface->devicePixelRatio();
  const QSize device(static_cast<int>(form->Surface->width() * ratio), static_cast<int>(form->Surface->height() * ratio));
  // The spot's middle, and a point of the plane outside it.
  for (const auto& [x, y, says] : {std::tuple{0.0, 0.0, "Licht 2: Umgebung"}, std::tuple{-4.0, 2.0, "au\u00dferhalb des Spotkegels"}}) {
    const QPoint at = scene_view::Project(x, y, 0, device.width(), device.height(), true) / ratio;
    form->ExplainPoint(at);
    QApplication::processEvents();
    QTextBrowser* text = form->ExplainWindow->Text;
    const QString plain = text->toPlainText();
    SCOPED_TRACE(plain.toStdString());
    EXPECT_TRUE(plain.contains("DrawSurfaceMesh(200, 200")) << "the plane";
    EXPECT_TRUE(plain.contains(QString::fromUtf8(says)));
    for (const char* part : {"Farbe = Emission", "Faktor", "Summe", "begrenzt auf", "\u00d7 255", "Ecken einzeln"})
      EXPECT_TRUE(plain.contains(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(plain.contains("Ecke 1")) << "the corners stay folded";
    EXPECT_EQ(text->verticalScrollBar()->maximum(), 0) << "no scrolling: the document is " << text->document()->size().height()
                                                       << " high in a view of " << text->viewport()->height();
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
  }
  // The fold opens with a click on its link and closes again.
  form->ExplainWindow->Text->setFocus();
  emit form->ExplainWindow->Text->anchorClicked(QUrl(QStringLiteral("#ecken")));
  EXPECT_TRUE(form->ExplainWindow->Text->toPlainText().contains("Ecke 1 (Gewicht"));
  emit form->ExplainWindow->Text->anchorClicked(QUrl(QStringLiteral("#ecken")));
  EXPECT_FALSE(form->ExplainWindow->Text->toPlainText().contains("Ecke 1"));
}

// F11 shows the picture alone on the whole screen, as the snapshot tool draws it at
// that size; F11 or Esc bring back every widget where it was. Ctrl+B hides and shows
// the control groups and changes nothing else.
TEST_F(Form, FullScreenShowsThePictureAloneAndComesBackAsItWas) {
  Choose("7.2");
  Click(form->CheckBox2);  // hold the motion: the picture of one angle
  ASSERT_TRUE(OpenCallsPane());
  QApplication::processEvents();
  const std::map<QString, QRect> before = WidgetGeometry(form.get());
  const QRect screen = form->screen()->geometry();
  for (Qt::Key back : {Qt::Key_F11, Qt::Key_Escape}) {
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

    QTest::keyClick(form.get(), back);
    ASSERT_TRUE(QTest::qWaitFor([&] { return WidgetGeometry(form.get()) == before; })) << "back with key " << back;
    EXPECT_TRUE(form->CallsWindow->isVisible());
    EXPECT_TRUE(CallListing.Enabled);
  }
  QTest::keyClick(form.get(), Qt::Key_Escape);  // outside full screen Esc does nothing
  QApplication::processEvents();
  EXPECT_EQ(WidgetGeometry(form.get()), before);

  // The full-screen picture is the snapshot tool's picture of that size and state.
  QTest::keyClick(form.get(), Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->Surface->size() == screen.size(); }));
  QTemporaryDir dir;
  const QString snapshot = dir.filePath("snapshot.png");
  QProcess tool;
  tool.start(SNAPSHOT_TOOL, {"--out", snapshot, "--example", "7.2", "--angle", QString::number(ViewerState.RotationAngle),
                             "--scale", QString::number(form->Surface->devicePixelRatio()), "--size",
                             QString("%1x%2").arg(screen.width()).arg(screen.height())});
  ASSERT_TRUE(tool.waitForFinished(60000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  EXPECT_EQ(form->RenderPicture().convertToFormat(QImage::Format_RGB888),
            QImage(snapshot).convertToFormat(QImage::Format_RGB888));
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

// Ctrl+C on the picture puts it into the clipboard, the very picture "Bild speichern"
// writes; in a spin edit with selected text, Ctrl+C copies the text as before.
TEST_F(Form, CtrlCCopiesThePictureUnlessATextFieldCopiesItsText) {
  Choose("7.9");
  Click(form->CheckBox2);
  QApplication::clipboard()->clear();
  form->activateWindow();
  QTest::mouseClick(form->Surface, Qt::LeftButton, {}, QPoint(200, 150));
  QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::clipboard()->image().isNull(); }));
  QTemporaryDir dir;
  form->SavePicture(dir.filePath("bild.png"));
  EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB888),
            QImage(dir.filePath("bild.png")).convertToFormat(QImage::Format_RGB888));

  QApplication::clipboard()->clear();
  Type(form->Wert2, "1234");
  form->Wert2->findChild<QLineEdit*>()->selectAll();
  QTest::keyClick(form->Wert2->findChild<QLineEdit*>(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "1234");
  EXPECT_TRUE(QApplication::clipboard()->image().isNull());
}

// Qt's own texts are German: the save dialog's buttons and a spin edit's context menu.
TEST_F(Form, QtsOwnTextsAreGerman) {
  QLineEdit* line = form->Wert1->findChild<QLineEdit*>();
  std::unique_ptr<QMenu> menu(line->createStandardContextMenu());
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text().remove('&').section('\t', 0, 0);
  EXPECT_TRUE(texts.contains("Kopieren")) << texts.join(", ").toStdString();
  EXPECT_TRUE(texts.contains(QString::fromUtf8("Einf\u00fcgen"))) << texts.join(", ").toStdString();

  QStringList buttons;
  QTimer::singleShot(300, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisible()) buttons << button->text().remove('&');
      dialog->reject();
    }
  });
  form->SavePictureClick();
  EXPECT_TRUE(buttons.contains("Speichern")) << buttons.join(", ").toStdString();
  EXPECT_TRUE(buttons.contains("Abbrechen")) << buttons.join(", ").toStdString();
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
  for (const auto& turn : turns) {
    QWheelEvent wheel(at, form->Wert1->mapToGlobal(at), QPoint(), QPoint(0, turn.delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->Wert1, &wheel);
    EXPECT_EQ(form->Wert1->Value(), turn.expected) << "after " << turn.delta;
  }
}

// F1 lists every key and every item of the picture's context menu.
TEST_F(Form, F1ListsEveryKeyAndMenuItem) {
  QTest::keyClick(form.get(), Qt::Key_F1);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->KeysWindow != nullptr && form->KeysWindow->isVisible(); }));
  EXPECT_EQ(form->KeysWindow->windowTitle(), QString::fromUtf8("Tastenk\u00fcrzel"));
  auto* table = form->KeysWindow->findChild<QTableWidget*>();
  ASSERT_NE(table, nullptr);
  QStringList rows;
  for (int row = 0; row < table->rowCount(); ++row) rows << table->item(row, 0)->text() + " = " + table->item(row, 1)->text();
  const QString all = rows.join("\n");
  for (QAction* action : form->PictureMenu->actions())
    if (!action->isSeparator()) {
      EXPECT_TRUE(all.contains(action->text())) << action->text().toStdString();
    }
  for (const QKeySequence& key : {QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_F11),
                                  QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_S),
                                  QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_B)})
    EXPECT_TRUE(all.contains(key.toString(QKeySequence::NativeText) + " = ")) << key.toString().toStdString() << " in\n" << all.toStdString();
  EXPECT_TRUE(all.contains("Mausrad"));
  EXPECT_TRUE(all.contains("Linksklick = bei offener Lichtrechnung"));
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

  QSettings(QStringLiteral("kavelmor"), QStringLiteral("kavelmor")).setValue("layout/geometry", QByteArray("nonsense"));
  form.reset();
  form = MakeForm();
  form->ShowAsLeft();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->geometry() == form->screen()->availableGeometry() ||
                                              form->isMaximized(); }));
  QSettings(QStringLiteral("kavelmor"), QStringLiteral("kavelmor")).clear();
}

// Each spin edit explains itself with the chosen example's lines that name its value;
// none where the example names it nowhere.
TEST_F(Form, SpinEditTooltipsAreTheExamplesOwnLines) {
  const struct {
    const char* example;
    const char* tips[3];
  } cases[] = {
      {"7.2",
       {"Value1: \u00c4nderung der Lichtposition in x-Richtung", "Value2: \u00c4nderung der Lichtposition in y-Richtung",
        "Value3: \u00c4nderung der Polygonanzahl f\u00fcr die Kugel"}},
      {"7.3", {"Value1: \u00c4nderung der x-Achse, x = (6+0.1*Value1) =", "Value2: \u00c4nderung der y-Achse, y = (4+0.1*Value2) =", ""}},
      {"7.4", {"", "", ""}},
      {"7.7",
       {"Materialfarbe    Value1=0: Grau\nValue1=1: Rot\nValue1=2: Gr\u00fcn\nValue1=3: Blau",
        "Lichtfarbe    Value2=0: Wei\u00df\nValue2=1: Rot\nValue2=2: Gr\u00fcn\nValue2=3: Blau", ""}},
      {"7.8", {"Farbeinstellung: Rotanteil=0.1*Value1", "Gr\u00fcnanteil=0.1*Value2", "Blauanteil=0.1*Value3"}},
      {"7.10", {"", "", ""}},
  };
  for (const auto& c : cases) {
    Choose(c.example);
    TSpinEdit* edits[3] = {form->Wert1, form->Wert2, form->Wert3};
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(edits[k]->toolTip().toStdString(), c.tips[k]) << c.example << ", Value" << k + 1;
  }
}
