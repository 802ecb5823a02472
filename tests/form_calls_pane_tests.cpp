// The calls pane in the window: opened, following the frame, and the changes a student
// makes in it.
#include "tests/form_fixture.h"

#include <QHelpEvent>
#include <QToolTip>
#include <functional>

// F2 opens the calls pane, docked at the right of the picture, and records; F2 again
// closes it and stops. The context menu of the picture (right button) opens it as well.
TEST_F(Form, F2AndThePictureMenuOpenTheCallsPane) {
  form->ToggleCallsPane();  // no example yet: the pane says so
  EXPECT_EQ(ListingText(), QString::fromUtf8("(kein Beispiel gew\u00e4hlt)"));
  form->ToggleCallsPane();
  Choose("7.6");
  ASSERT_TRUE(OpenCallsPane());
  EXPECT_EQ(form->CallsPane->windowTitle(), "OpenGL-Aufrufe");
  EXPECT_EQ(form->dockWidgetArea(form->CallsPane), Qt::RightDockWidgetArea);
  EXPECT_FALSE(form->CallsPane->isFloating());
  EXPECT_TRUE(CallListing.Enabled);
  EXPECT_TRUE(ListingText().contains("DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)"))
      << ListingText().toStdString();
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
  EXPECT_EQ(texts,
            QStringList({"OpenGL-Aufrufe anzeigen", QString::fromUtf8("Farbe an dieser Stelle erkl\u00e4ren"),
                         QString::fromUtf8("Bild speichern \u2026"),
                         QString::fromUtf8("Als C-Programm speichern \u2026"), "Bild kopieren",
                         QString::fromUtf8("Versuch speichern \u2026"), QString::fromUtf8("Versuch \u00f6ffnen \u2026"),
                         "Notiz anzeigen", "Vollbild", "Bedienelemente aus / ein", "Bedienelemente neben dem Bild",
                         QString::fromUtf8("Tastenk\u00fcrzel")}));
  EXPECT_EQ(form->SavePictureItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(form->SaveProgramItem->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
  QTest::mouseClick(form->PictureMenu, Qt::LeftButton, {},
                    form->PictureMenu->actionGeometry(form->ShowCallsItem).center());
  EXPECT_TRUE(QTest::qWaitFor([this] { return form->CallsWindow->isVisible(); }));
  EXPECT_TRUE(CallListing.Enabled);
  EXPECT_EQ(form->menuBar()->actions().size(), 5) << "the menu bar is as it was";
}

// A typed value reaches the listing with the next tick, and its line is highlighted for
// a second. While text is selected the listing holds still, and the selection copies.
TEST_F(Form, ATypedValueShowsInTheListingWithinOneTick) {
  Choose("7.6");
  form->ToggleCallsPane();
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
  form->ToggleCallsPane();
  const int32_t sweep[] = {INT32_MIN, -1000000000, -71, -70, -61, -60, -41,  -40,        -31,
                           -30,       -11,         -10, -9,  -1,  0,   1,    3,          4,
                           6,         7,           10,  41,  42,  255, 1000, 1000000000, INT32_MAX};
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
    EXPECT_EQ(ListingText(),
              Examples[i].Code == 31 ? "(Beispiel 7.10 macht keinen eigenen OpenGL-Aufruf)" : ListingText())
        << Examples[i].Label;
    EXPECT_EQ(ListingText().startsWith("("), Examples[i].Code == 31) << Examples[i].Label;
  }
  for (int round = 0; round < 100; ++round) {
    form->ToggleCallsPane();
    form->ExampleItems[round % Examples.size()]->trigger();
    form->Timer1Timer();
  }
  EXPECT_TRUE(form->CallsWindow->isVisible()) << "opened as often as closed, and once more";
  EXPECT_TRUE(CallListing.Enabled);
  EXPECT_TRUE(watcher.Texts().isEmpty()) << watcher.Texts().join(" | ").toStdString();
  ASSERT_TRUE(form->Surface->MakeCurrent());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A student changes the calls in the pane: a number dragged (half a degree a pixel for a
// cut-off), typed (refused where OpenGL or the lesson cannot take it), an enum's
// alternative picked, glDisable flipped; the picture equals the snapshot tool's with the
// same --set, the Lichtrechnung follows, and everything is taken back.
TEST_F(Form, ChangesMadeInTheListingDrawTheFrame) {
  QImage own;
  ASSERT_NO_FATAL_FAILURE(ShowListingOf76(own));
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
  const double ratio = form->Surface->devicePixelRatio();
  EXPECT_EQ(SnapshotOfPicture(*form, {"--example", "7.6", "--set",
                                      QString("%1=glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)").arg(cutoff + 1)}),
            changed.convertToFormat(QImage::Format_RGB888));

  // 20 degrees off the spot's axis (3 tan 20 = 1.09 from the middle): inside the cone now.
  const QSize device(static_cast<int>(form->Surface->width() * ratio),
                     static_cast<int>(form->Surface->height() * ratio));
  form->ExplainPoint(scene_view::Project(3 * std::tan(20 * M_PI / 180), 0, 0, device.width(), device.height(), true) /
                     ratio);
  const QString explained = form->ExplainWindow->Text->toPlainText();
  const QRegularExpressionMatch spot =
      QRegularExpression(QString::fromUtf8("Spot 1 \\((\\d+)[.,](\\d)\u00b0 < 30\u00b0")).match(explained);
  ASSERT_TRUE(spot.hasMatch()) << explained.toStdString();
  EXPECT_NEAR((spot.captured(1) + "." + spot.captured(2)).toDouble(), 20, 0.5) << "the angle to the spot's axis";

  // The Lichtrechnung below the listing leaves it a few lines: a line is scrolled into
  // view before it is clicked, as a student does.
  const auto reveal = [&](int line) {
    form->CallsWindow->Listing->setTextCursor(
        QTextCursor(form->CallsWindow->Listing->document()->findBlockByNumber(line)));
    form->CallsWindow->Listing->ensureCursorVisible();
  };

  // Typed: a cut-off of 95 is refused and the value stays; 45 is taken.
  for (const auto& [typed, listed] : {std::pair{"95", "30"}, std::pair{"45", "45"}}) {
    reveal(cutoff);
    const QPoint on = form->CallsWindow->NumberRect(cutoff, 0).center();
    ASSERT_TRUE(viewport->rect().contains(on)) << "the cut-off in view";
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, on);
    ASSERT_TRUE(form->CallsWindow->Editor->isVisible());
    form->CallsWindow->Editor->setText(typed);
    QTest::keyClick(form->CallsWindow->Editor, Qt::Key_Return);
    form->Timer1Timer();
    EXPECT_EQ(CallListing.Lines[static_cast<size_t>(cutoff)],
              std::string("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, ") + listed + ")");
    if (std::string(typed) == "95") {
      EXPECT_TRUE(form->CallsWindow->Status->text().contains("GL_SPOT_CUTOFF"));
    }
  }

  // An enum's alternative, and glDisable flipped, from their menus, each line scrolled
  // into view.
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
  QImage own;
  ASSERT_NO_FATAL_FAILURE(ShowListingOf76(own));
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
        for (int k = 0; k < menu->actions().size() && menu->activeAction() != reset; ++k)
          QTest::keyClick(menu, Qt::Key_Down);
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

// A call put in and one left out with the lines' menu: put in, a call is listed in a
// colour of its own with a "+" beside its number and holds what OpenGL holds (the picture
// stays); flipped, the picture equals the snapshot tool's with the same --insert, and
// the Lichtrechnung's normal is no longer "nicht normiert"; a line left out is listed
// commented out, the picture as the tool's --remove; a body cannot be left out and the
// pane says why in German; "Zurücksetzen" takes each back, another example all.
TEST_F(Form, CallsPutInAndLeftOutFromALinesMenuDrawAsTheSnapshotToolDoes) {
  QImage own;
  ASSERT_NO_FATAL_FAILURE(ShowListingOf76(own));
  TCallsWindow& pane = *form->CallsWindow;
  QWidget* viewport = pane.Listing->viewport();
  const auto lineMenuAt = [&](int line) {
    // Scrolled into view, as a student does; -1: the empty line below the last.
    const QTextCursor start(line < 0 ? pane.Listing->document()->lastBlock()
                                     : pane.Listing->document()->findBlockByNumber(line));
    pane.Listing->setTextCursor(start);
    pane.Listing->ensureCursorVisible();
    const QPoint at = pane.Listing->cursorRect(start).center() + QPoint(8, 0);
    QContextMenuEvent menuAt(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menuAt);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  };
  const auto choose = [&](int line, const QString& text, const QString& call = {}) {
    QMenu* menu = lineMenuAt(line);
    if (menu == nullptr) return false;
    QAction* chosen = nullptr;
    const std::function<void(QMenu*)> look = [&](QMenu* in) {
      for (QAction* action : in->actions()) {
        if (action->menu() != nullptr) look(action->menu());
        if (call.isEmpty() ? action->text() == text : action->data().toString() == call) chosen = action;
      }
    };
    look(menu);
    if (chosen != nullptr) chosen->trigger();
    menu->close();
    form->Timer1Timer();
    return chosen != nullptr;
  };
  const auto explained = [&] {
    const double ratio = form->Surface->devicePixelRatio();
    form->ExplainPoint(scene_view::Project(0, 0, 0, static_cast<int>(form->Surface->width() * ratio),
                                           static_cast<int>(form->Surface->height() * ratio), true) /
                       ratio);
    return form->ExplainWindow->Text->toPlainText();
  };
  const auto snapshot = [&](const QStringList& options) {
    QTemporaryDir dir;
    QProcess tool;
    const double ratio = form->Surface->devicePixelRatio();
    tool.start(SNAPSHOT_TOOL,
               QStringList{"--out", dir.filePath("s.png"), "--example", "7.6", "--scale", QString::number(ratio),
                           "--size", QString("%1x%2").arg(form->Surface->width()).arg(form->Surface->height())} +
                   options);
    EXPECT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QImage(dir.filePath("s.png")).convertToFormat(QImage::Format_RGB888);
  };
  const auto picture = [&] { return form->RenderPicture().convertToFormat(QImage::Format_RGB888); };
  const std::string meshCall = "DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)";
  const int mesh = ListedLine(meshCall), light = ListedLine("glEnable(GL_LIGHT2)");
  ASSERT_GE(mesh, 0);
  ASSERT_GE(light, 0);
  EXPECT_TRUE(explained().contains("nicht normiert"));

  // Put in before the plane: listed with what OpenGL holds, and marked.
  ASSERT_TRUE(choose(mesh, {}, "glEnable(GL_NORMALIZE)"));
  ASSERT_EQ(CallListing.Lines.at(static_cast<size_t>(mesh)), "glDisable(GL_NORMALIZE)");
  EXPECT_EQ(CallListing.Lines.at(static_cast<size_t>(mesh) + 1), meshCall);
  EXPECT_TRUE(form->RenderPicture() == own) << "put in alone, it changes nothing";
  bool marked = false;
  for (const TNumberedListing::TShownNumber& shown : pane.Listing->ShownNumbers())
    if (shown.number == mesh + 1) marked = shown.mark == QLatin1Char('+');
  EXPECT_TRUE(marked) << "a '+' beside the line put in";
  EXPECT_TRUE(pane.ResetAll->isEnabled());

  // Flipped, as any glDisable: normalised, the diffuse share lights the disc.
  ASSERT_TRUE(choose(mesh, "glEnable statt glDisable"));
  ASSERT_EQ(CallListing.Lines.at(static_cast<size_t>(mesh)), "glEnable(GL_NORMALIZE)");
  const QString insert = QString("%1=glEnable(GL_NORMALIZE)").arg(mesh + 1);
  EXPECT_TRUE(picture() == snapshot({"--insert", insert}));
  EXPECT_FALSE(explained().contains("nicht normiert"));

  // Left out: listed commented out, light 2 is off.
  ASSERT_TRUE(choose(light, "Aufruf weglassen"));
  EXPECT_EQ(CallListing.Lines.at(static_cast<size_t>(light)), "// glEnable(GL_LIGHT2)");
  EXPECT_TRUE(picture() == snapshot({"--insert", insert, "--remove", QString::number(light + 1)}));

  // A body cannot be left out: said, and nothing changes.
  const TCallChanges before = form->Changes();
  ASSERT_TRUE(choose(mesh + 1, "Aufruf weglassen"));
  EXPECT_TRUE(pane.Status->isVisible());
  EXPECT_TRUE(pane.Status->text().contains("DrawSurfaceMesh kann nicht weggelassen werden"))
      << pane.Status->text().toStdString();
  EXPECT_EQ(form->Changes(), before);

  // Taken back one by one: the example's own picture.
  ASSERT_TRUE(choose(mesh, QString::fromUtf8("Zur\u00fccksetzen")));
  EXPECT_EQ(CallListing.Lines.at(static_cast<size_t>(mesh)), meshCall) << "the line put in is gone";
  ASSERT_TRUE(choose(light, QString::fromUtf8("Zur\u00fccksetzen")));
  EXPECT_EQ(CallListing.Lines.at(static_cast<size_t>(light)), "glEnable(GL_LIGHT2)");
  EXPECT_TRUE(form->Changes().empty());
  EXPECT_TRUE(form->RenderPicture() == own);

  // Below the last line: after it. Another example drops it.
  ASSERT_TRUE(choose(-1, {}, "glShadeModel(GL_FLAT)"));
  EXPECT_EQ(CallListing.Lines.back(), "glShadeModel(GL_SMOOTH)");
  EXPECT_EQ(CallListing.Kinds.back(), TLineKind::Inserted);
  Choose("7.6");
  form->Timer1Timer();
  EXPECT_TRUE(form->Changes().empty());
  EXPECT_EQ(CallListing.Lines.back(), meshCall);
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
  const int shininess = ListedLine("glMaterialf(GL_FRONT, GL_SHININESS, 128)"),
            left = ListedLine("glTranslatef(-5, 0, 0)"), right = ListedLine("glTranslatef(5, 0, 0)"),
            light0 = ListedLine("glDisable(GL_LIGHT0)");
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
    const QPoint at =
        pane.WordRect(line, 0).isEmpty() ? pane.NumberRect(line, 0).center() : pane.WordRect(line, 0).center();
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
      {"a change whose line is another call now",
       [&] {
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
      {"a face picked",
       [&] {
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
      ASSERT_EQ(CallListing.Lines[static_cast<size_t>(shininess)], "glMaterialf(GL_FRONT, GL_SHININESS, 128)")
          << "refused";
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
  EXPECT_LE(listing.Gutter->geometry().right(), listing.viewport()->geometry().left())
      << "beside the text, not over it";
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
  EXPECT_TRUE(listed[shown - 1].startsWith("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)"))
      << listed[shown - 1].toStdString();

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
// How many pixels of `rect` (in the widget's coordinates) are blue as the widget paints
// itself: text drawn in the colour of a changed value leaves some, in any font, where
// black text on white leaves greys.
int BluePixels(QWidget* widget, const QRect& rect) {
  const QImage shot = widget->grab().toImage();
  const double ratio = shot.devicePixelRatio();
  int blue = 0;
  for (int y = static_cast<int>(rect.top() * ratio); y <= static_cast<int>(rect.bottom() * ratio); ++y)
    for (int x = static_cast<int>(rect.left() * ratio); x <= static_cast<int>(rect.right() * ratio); ++x) {
      if (!shot.rect().contains(x, y)) continue;
      const QColor c = shot.pixelColor(x, y);
      blue += c.blue() - c.red() > 50 && c.blue() - c.green() > 30;
    }
  return blue;
}
}  // namespace

// A value typed while listing text is selected is held back; letting go of the selection
// (a click elsewhere in the listing) shows the latest listing with all that marks the
// changes: the changed values in their colour and with the example's own line in their
// tooltip, the "+" beside a line put in, "Alle Änderungen zurücksetzen" and the line's
// "Zurücksetzen".
TEST_F(Form, LettingGoOfASelectionKeepsTheMarksOfTheChanges) {
  QImage own;
  ASSERT_NO_FATAL_FAILURE(ShowListingOf76(own));
  TCallsWindow& pane = *form->CallsWindow;
  QWidget* viewport = pane.Listing->viewport();
  const int cutoff = ListedLine("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)"),
            ambient = ListedLine("glLightfv(GL_LIGHT2, GL_AMBIENT, {1, 1, 1, 1})");
  ASSERT_TRUE(cutoff >= 0 && ambient >= 0);
  const int last = static_cast<int>(CallListing.Lines.size());
  emit pane.InsertRequested(last, "glShadeModel(GL_FLAT)");  // after the last line
  form->Timer1Timer();
  ASSERT_EQ(CallListing.Kinds.back(), TLineKind::Inserted);

  // The cut-off dragged from 15 to 30.
  const QPoint from = pane.NumberRect(cutoff, 0).center();
  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
  for (int dx = 10; dx <= 30; dx += 10) QTest::mouseMove(viewport, from + QPoint(dx, 0));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(30, 0));
  form->Timer1Timer();
  ASSERT_EQ(CallListing.Lines[static_cast<size_t>(cutoff)], "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)");

  // GL_AMBIENT selected by a double-click, then the first 1 of its line typed as 0: held.
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, pane.WordRect(ambient, 1).center());
  ASSERT_TRUE(pane.Listing->textCursor().hasSelection());
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, pane.NumberRect(ambient, 0).center());
  ASSERT_TRUE(pane.Editor->isVisible());
  pane.Editor->selectAll();
  QTest::keyClicks(pane.Editor, "0");
  QTest::keyClick(pane.Editor, Qt::Key_Return);
  form->Timer1Timer();
  ASSERT_TRUE(pane.Status->text().contains("angehalten")) << pane.Status->text().toStdString();
  EXPECT_TRUE(ListingText().contains("{1, 1, 1, 1}")) << "held while selected";

  // Let go by a click below the last line.
  const QRect below = pane.Listing->cursorRect(QTextCursor(pane.Listing->document()->lastBlock()));
  QTest::mouseClick(viewport, Qt::LeftButton, {}, below.center() + QPoint(4, 0));
  ASSERT_FALSE(pane.Listing->textCursor().hasSelection());
  QApplication::processEvents();
  ASSERT_TRUE(ListingText().contains("glLightfv(GL_LIGHT2, GL_AMBIENT, {0, 1, 1, 1})")) << ListingText().toStdString();
  EXPECT_FALSE(pane.Status->text().contains("angehalten"));

  EXPECT_TRUE(pane.ResetAll->isEnabled());
  // The line menu's "Zurücksetzen" of each changed line.
  for (const int line : {cutoff, ambient, last}) {
    const QPoint at = pane.Listing->cursorRect(QTextCursor(pane.Listing->document()->findBlockByNumber(line))).center();
    QContextMenuEvent menuAt(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menuAt);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    bool enabled = false;
    for (QAction* action : menu->actions())
      if (action->text() == QString::fromUtf8("Zur\u00fccksetzen")) enabled = action->isEnabled();
    menu->close();
    EXPECT_TRUE(enabled) << "line " << line + 1;
  }
  // The "+" beside the line put in.
  pane.Listing->setTextCursor(QTextCursor(pane.Listing->document()->findBlockByNumber(last)));
  pane.Listing->ensureCursorVisible();
  QChar mark = QLatin1Char(' ');
  for (const TNumberedListing::TShownNumber& shown : pane.Listing->ShownNumbers())
    if (shown.number == last + 1) mark = shown.mark;
  EXPECT_EQ(mark, QLatin1Char('+'));
  // The 30 and the 0 painted in the colour of a changed value, an unchanged 1 not.
  for (const int line : {cutoff, ambient}) {
    pane.Listing->setTextCursor(QTextCursor(pane.Listing->document()->findBlockByNumber(line)));
    pane.Listing->ensureCursorVisible();
    EXPECT_GT(BluePixels(viewport, pane.NumberRect(line, 0)), 3) << "line " << line + 1;
  }
  EXPECT_EQ(BluePixels(viewport, pane.NumberRect(ambient, 1)), 0);
  // The example's own line in the changed line's tooltip.
  const QPoint on = pane.NumberRect(ambient, 0).center();
  QHelpEvent help(QEvent::ToolTip, on, viewport->mapToGlobal(on));
  QApplication::sendEvent(viewport, &help);
  EXPECT_EQ(QToolTip::text(), "Im Beispiel: glLightfv(GL_LIGHT2, GL_AMBIENT, {1, 1, 1, 1})");
  QToolTip::hideText();
}

// A call put in from a line's menu, in a listing scrolled down to its last lines, stands
// in view where it was asked for, with the text cursor on it and marked as the line
// chosen: the listing does not go back to its first line.
TEST_F(Form, ACallPutInFromALinesMenuStaysInViewAndIsTheChosenLine) {
  QImage own;
  ASSERT_NO_FATAL_FAILURE(ShowListingOf76(own));
  ASSERT_NO_FATAL_FAILURE(OpenLichtrechnung());  // below the listing, which scrolls now
  TCallsWindow& pane = *form->CallsWindow;
  QWidget* viewport = pane.Listing->viewport();
  QScrollBar* scroll = pane.Listing->verticalScrollBar();
  // The pane as wide as 7.6's widest line needs, with room for the gutter's marks (no
  // sideways bar yet), and five lines lower, as a student drags its edges: the listing
  // still scrolls.
  int widest = 0;
  for (const std::string& line : CallListing.Lines)
    widest = std::max(widest, pane.Listing->fontMetrics().horizontalAdvance(QString::fromStdString(line)));
  const int lower = 5 * pane.Listing->fontMetrics().lineSpacing();
  const int digit = pane.Listing->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  form->resizeDocks({form->CallsPane}, {form->CallsPane->width() + widest + 2 * digit + 12 - viewport->width()},
                    Qt::Horizontal);
  form->resizeDocks({form->CallsPane, form->ExplainPane},
                    {form->CallsPane->height() - lower, form->ExplainPane->height() + lower}, Qt::Vertical);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pane.Listing->horizontalScrollBar()->isVisible(); }));
  ASSERT_GT(scroll->maximum(), 2);
  const auto blockRect = [&](int line) {
    return pane.Listing->cursorRect(QTextCursor(pane.Listing->document()->findBlockByNumber(line)));
  };
  const struct {
    const char* call;
    bool atTheBottom;  // the line asked at is the last whole line in view
  } cases[] = {
      {"glEnable(GL_NORMALIZE)", false},
      {"glShadeModel(GL_FLAT)", false},
      // Longer than the pane is wide: the sideways bar comes with it, over the view's last line.
      {"glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, {0, 0, 0, 0})", true},
  };
  for (const auto& c : cases) {
    const char* const call = c.call;
    SCOPED_TRACE(call);
    const int mesh = ListedLine("DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)");
    ASSERT_GE(mesh, 0);
    ASSERT_FALSE(pane.Listing->horizontalScrollBar()->isVisible()) << "no line is wider than the pane yet";
    // Scrolled down with the bar, the text cursor left on the first line.
    pane.Listing->setTextCursor(QTextCursor(pane.Listing->document()->firstBlock()));
    scroll->setValue(scroll->maximum());
    QApplication::processEvents();
    for (int value = 0; c.atTheBottom && value < scroll->maximum(); ++value) {
      scroll->setValue(value);
      QApplication::processEvents();
      if (viewport->rect().contains(blockRect(mesh))) break;
    }
    ASSERT_TRUE(viewport->rect().contains(blockRect(mesh)));
    if (c.atTheBottom) {
      ASSERT_FALSE(viewport->rect().contains(blockRect(mesh + 1))) << "the next line is not whole in view";
    }
    const QPoint at = blockRect(mesh).center() + QPoint(8, 0);
    QContextMenuEvent menuAt(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menuAt);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* chosen = nullptr;
    for (QAction* action : menu->findChild<QMenu*>(QStringLiteral("InsertMenu"))->findChildren<QAction*>())
      if (action->data().toString() == call) chosen = action;
    ASSERT_NE(chosen, nullptr);
    chosen->trigger();
    menu->close();
    QApplication::processEvents();
    form->Timer1Timer();
    QApplication::processEvents();
    ASSERT_EQ(CallListing.Kinds.at(static_cast<size_t>(mesh)), TLineKind::Inserted);
    EXPECT_TRUE(viewport->rect().contains(blockRect(mesh)))
        << "the new line in view: " << blockRect(mesh).y() << " of " << viewport->height();
    EXPECT_GT(scroll->value(), 0);
    EXPECT_EQ(pane.Listing->textCursor().blockNumber(), mesh) << "the text cursor on the new line";
    EXPECT_EQ(pane.ShownLine(), mesh) << "marked as the line chosen";
    EXPECT_TRUE(pane.Listing->hasFocus()) << "the keys go on at the new line";
    EXPECT_EQ(pane.Listing->horizontalScrollBar()->isVisible(), c.atTheBottom) << "the sideways bar";
  }
}

namespace {
// The pane driven through the X server (xdotool) under a window manager, with the
// pointer as a hand moves it: the events Qt makes of it (a double-click's presses,
// the moves between them) are the ones a student's mouse makes.
class PaneByMouse : public Form {
 protected:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("KAVELMOR_WINDOW_MANAGER")) GTEST_SKIP() << "runs under a window manager only";
    Form::SetUp();
  }
  // Runs xdotool with `arguments` and waits until it is done.
  ::testing::AssertionResult Xdo(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForStarted(10000)) return ::testing::AssertionFailure() << "xdotool does not start";
    if (!QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 30000) || xdotool.exitCode() != 0)
      return ::testing::AssertionFailure() << "xdotool " << arguments.join(' ').toStdString() << " failed";
    QApplication::processEvents();
    return ::testing::AssertionSuccess();
  }
  QStringList MoveTo(QWidget* widget, QPoint at) const {
    // The X server counts device pixels.
    const QPointF global = QPointF(widget->mapToGlobal(at)) * widget->devicePixelRatioF();
    return {"mousemove", "--sync", QString::number(qRound(global.x())), QString::number(qRound(global.y()))};
  }
  ::testing::AssertionResult DoubleClick(QWidget* widget, QPoint at) {
    return Xdo(MoveTo(widget, at) + QStringList{"click", "--repeat", "2", "--delay", "60", "1"});
  }
  ::testing::AssertionResult ClickAt(QWidget* widget, QPoint at) {
    return Xdo(MoveTo(widget, at) + QStringList{"click", "1"});
  }
  ::testing::AssertionResult Keys(const QStringList& keys) { return Xdo(QStringList{"key", "--delay", "40"} + keys); }
};
}  // namespace

// Every one-digit number of 7.2's listing opens for typing with a double-click, at its
// middle, nearly half a character beside it (where a hand's double-click at a narrow
// digit lands), and with the pointer moved a pixel while the button was down (as a hand
// moves it): the field holds that number, nothing beside it is selected, nothing changed.
TEST_F(PaneByMouse, ADoubleClickOnAOneDigitNumberOpensItForTyping) {
  form->resize(1100, 700);
  Choose("7.2");
  ASSERT_TRUE(OpenCallsPane());
  form->Timer1Timer();
  QApplication::processEvents();
  TCallsWindow& pane = *form->CallsWindow;
  QWidget* viewport = pane.Listing->viewport();
  const int digit = pane.Listing->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  ASSERT_GE(digit, 6);
  int tried = 0;
  for (size_t line = 0; line < CallListing.Lines.size(); ++line) {
    const std::string text = CallListing.Lines[line];
    const std::optional<TListedCall> call = ReadListedCall(text);
    if (!call) continue;
    for (const TLineSpan& span : SpansOf(text)) {
      if (!span.number || span.length != 1 || UseOf(*call, span.argument) != TArgumentUse::Numbers) continue;
      for (const auto& [beside, jitter] :
           {std::pair{0, false}, std::pair{-(digit - 1), false}, std::pair{digit - 1, false}, std::pair{0, true}}) {
        SCOPED_TRACE(text + ", number " + std::to_string(span.index) + ", " + std::to_string(beside) + " px beside" +
                     (jitter ? ", moved while pressed" : ""));
        // Scrolled into view, also sideways: the cursor put after the number.
        QTextCursor there(pane.Listing->document()->findBlockByNumber(static_cast<int>(line)));
        there.setPosition(there.position() + static_cast<int>(span.start + span.length + 2));
        pane.Listing->setTextCursor(there);
        pane.Listing->ensureCursorVisible();
        const QPoint at = pane.NumberRect(static_cast<int>(line), span.index).center() + QPoint(beside, 0);
        if (jitter) {
          ASSERT_TRUE(Xdo(MoveTo(viewport, at) + QStringList{"mousedown", "1"} + MoveTo(viewport, at + QPoint(1, 0)) +
                          QStringList{"mouseup", "1", "click", "1"}));
        } else {
          ASSERT_TRUE(DoubleClick(viewport, at));
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return pane.Editor->isVisible(); }, 2000));
        EXPECT_EQ(pane.Editor->text().toStdString(), text.substr(span.start, span.length));
        EXPECT_FALSE(pane.Listing->textCursor().hasSelection()) << "nothing beside it selected";
        if (pane.Editor->isVisible()) {
          ASSERT_TRUE(Keys({"Escape"}));
        }
        form->Timer1Timer();
        EXPECT_TRUE(CallListing.Changes.empty()) << "the double-click changed nothing";
        if (!CallListing.Changes.empty()) Choose("7.2");
        ++tried;
      }
    }
  }
  EXPECT_GE(tried, 12);
}

// As a student goes: 7.6's cut-off dragged from 15 to 30, GL_AMBIENT selected by a
// double-click, the first 1 of its line double-clicked and typed as 0 (held back while
// selected), then a click elsewhere in the listing: the listing shows the 0, and the
// changes keep their colour, their "Zurücksetzen" and "Alle Änderungen zurücksetzen".
TEST_F(PaneByMouse, LettingGoOfASelectionKeepsTheMarksOfTheChanges) {
  QImage own;
  ASSERT_NO_FATAL_FAILURE(ShowListingOf76(own));
  TCallsWindow& pane = *form->CallsWindow;
  QWidget* viewport = pane.Listing->viewport();
  const int cutoff = ListedLine("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)"),
            ambient = ListedLine("glLightfv(GL_LIGHT2, GL_AMBIENT, {1, 1, 1, 1})");
  ASSERT_TRUE(cutoff >= 0 && ambient >= 0);

  const QPoint from = pane.NumberRect(cutoff, 0).center();
  QStringList drag = MoveTo(viewport, from) + QStringList{"mousedown", "1"};
  for (int dx = 10; dx <= 30; dx += 10) drag += MoveTo(viewport, from + QPoint(dx, 0));
  ASSERT_TRUE(Xdo(drag + QStringList{"mouseup", "1"}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return CallListing.Lines[static_cast<size_t>(cutoff)] == "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)"; }));

  ASSERT_TRUE(DoubleClick(viewport, pane.WordRect(ambient, 1).center()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pane.Listing->textCursor().hasSelection(); }));
  ASSERT_TRUE(DoubleClick(viewport, pane.NumberRect(ambient, 0).center()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pane.Editor->isVisible(); }));
  ASSERT_TRUE(Keys({"0", "Return"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pane.Status->text().contains("angehalten"); }))
      << pane.Status->text().toStdString();

  const QRect below = pane.Listing->cursorRect(QTextCursor(pane.Listing->document()->lastBlock()));
  ASSERT_TRUE(ClickAt(viewport, below.center() + QPoint(4, 0)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ListingText().contains("{0, 1, 1, 1}"); }));
  EXPECT_TRUE(pane.ResetAll->isEnabled());
  for (const int line : {cutoff, ambient}) {
    pane.Listing->setTextCursor(QTextCursor(pane.Listing->document()->findBlockByNumber(line)));
    pane.Listing->ensureCursorVisible();
    EXPECT_GT(BluePixels(viewport, pane.NumberRect(line, 0)), 3) << "line " << line + 1;
  }
  // The line's own menu, by the right button.
  ASSERT_TRUE(Xdo(MoveTo(viewport, pane.WordRect(cutoff, 0).center()) + QStringList{"click", "3"}));
  ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  bool enabled = false;
  for (QAction* action : menu->actions())
    if (action->text() == QString::fromUtf8("Zur\u00fccksetzen")) enabled = action->isEnabled();
  EXPECT_TRUE(enabled);
  ASSERT_TRUE(Keys({"Escape"}));
}

// "Aufruf einfügen …" cascades up to three levels below a line's menu (call, light or
// word, parameter). Opened with the keys at a line of the listing, each level stands on the
// screen beside the levels it came from, covering none of their items: with 7.6's window
// at the screen's left and at its right edge, and with 7.2's window maximised beside both
// panes, where the line's menu opens a little left of the screen's right edge (the second
// level fits right of it, the third would not).
TEST_F(PaneByMouse, TheLevelsOfTheInsertMenuStandBesideEachOther) {
  QImage own;
  ASSERT_NO_FATAL_FAILURE(ShowListingOf76(own));
  const QRect screen = form->screen()->availableGeometry();
  const auto moveWindow = [&](bool toTheRight) {
    const QRect frame = form->frameGeometry();
    const int left = toTheRight ? screen.right() - frame.width() + 1 : screen.left();
    form->move(left, form->y());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().left() == left; })) << form->frameGeometry().left();
  };
  // A window that comes up maximised, 7.2 chosen, both panes opened there: as wide as they
  // open in such a window.
  const auto maximise72 = [&] {
    if (form->isMaximized()) return;
    form.reset();
    form = MakeForm();
    form->ShowMaximisedAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->isMaximized(); }, 5000));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Choose("7.2");
    ASSERT_TRUE(OpenCallsPane());
    ASSERT_NO_FATAL_FAILURE(OpenLichtrechnung());
  };
  const QString insert = QString::fromUtf8("Aufruf einf\u00fcgen \u2026");
  const struct {
    const char* what;
    std::function<void()> place;
    std::string line;
    std::vector<QString> levels;  // the items opened, one a level
  } cases[] = {
      {"7.6, window at the screen's left",
       [&] { moveWindow(false); },
       "DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)",
       {insert, "glLightfv", "GL_LIGHT2"}},
      {"7.6, window at the screen's right edge",
       [&] { moveWindow(true); },
       "DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)",
       {insert, "glLightfv", "GL_LIGHT2"}},
      {"7.2 maximised with both panes, line 6", maximise72, "glPushMatrix()", {insert, "glLightfv", "GL_LIGHT2"}},
      {"7.2 maximised with both panes, line 7", maximise72, "glTranslatef(-5, 0, 0)", {insert, "glEnable / glDisable"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(c.place());
    const int line = ListedLine(c.line);
    ASSERT_GE(line, 0);
    TCallsWindow& pane = *form->CallsWindow;
    QWidget* viewport = pane.Listing->viewport();
    pane.Listing->setTextCursor(QTextCursor(pane.Listing->document()->findBlockByNumber(line)));
    pane.Listing->ensureCursorVisible();
    ASSERT_TRUE(Xdo(MoveTo(viewport, pane.Listing->cursorRect().center() + QPoint(40, 0)) + QStringList{"click", "3"}));
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    std::vector<QMenu*> open{qobject_cast<QMenu*>(QApplication::activePopupWidget())};
    // Down to each level's item, Right into it.
    for (const QString& item : c.levels) {
      QMenu* menu = open.back();
      for (int k = 0; k < 40 && (menu->activeAction() == nullptr || menu->activeAction()->text() != item); ++k)
        ASSERT_TRUE(Keys({"Down"}));
      ASSERT_NE(menu->activeAction(), nullptr);
      ASSERT_EQ(menu->activeAction()->text(), item);
      QMenu* next = menu->activeAction()->menu();
      ASSERT_NE(next, nullptr);
      ASSERT_TRUE(Keys({"Right"}));
      ASSERT_TRUE(QTest::qWaitFor([next] { return next->isVisible(); })) << item.toStdString();
      QTest::qWait(50);
      open.push_back(next);
    }
    for (size_t level = 1; level < open.size(); ++level) {
      const QRect at = open[level]->geometry();
      EXPECT_TRUE(screen.contains(at)) << "level " << level << " off the screen";
      for (size_t earlier = 0; earlier < level; ++earlier) {
        const QRect covered = at.intersected(open[earlier]->geometry());
        EXPECT_LE(covered.width(), 4) << "level " << level << " covers level " << earlier << ": " << covered.width()
                                      << " px";
      }
    }
    for (size_t k = 0; k < open.size(); ++k) ASSERT_TRUE(Keys({"Escape"}));
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  }
}

// Through the X server: the listing scrolled to its last line under the Lichtrechnung, a
// right-click on it, "Aufruf einfügen …", "glEnable / glDisable", GL_NORMALIZE chosen
// with the keys: the new line stands in view, with the text cursor on it.
TEST_F(PaneByMouse, ACallPutInStaysInViewAndIsTheChosenLine) {
  QImage own;
  ASSERT_NO_FATAL_FAILURE(ShowListingOf76(own));
  ASSERT_NO_FATAL_FAILURE(OpenLichtrechnung());
  TCallsWindow& pane = *form->CallsWindow;
  QWidget* viewport = pane.Listing->viewport();
  QScrollBar* scroll = pane.Listing->verticalScrollBar();
  ASSERT_GT(scroll->maximum(), 2);
  const int mesh = ListedLine("DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)");
  ASSERT_GE(mesh, 0);
  const auto lineRect = [&](int line) {
    return pane.Listing->cursorRect(QTextCursor(pane.Listing->document()->findBlockByNumber(line)));
  };
  scroll->setValue(scroll->maximum());
  QApplication::processEvents();
  ASSERT_TRUE(viewport->rect().contains(lineRect(mesh).center()));
  ASSERT_TRUE(Xdo(MoveTo(viewport, lineRect(mesh).center() + QPoint(40, 0)) + QStringList{"click", "3"}));
  ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
  QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  for (const QString& item : {QString::fromUtf8("Aufruf einf\u00fcgen \u2026"), QStringLiteral("glEnable / glDisable"),
                              QStringLiteral("GL_NORMALIZE")}) {
    for (int k = 0; k < 40 && (menu->activeAction() == nullptr || menu->activeAction()->text() != item); ++k)
      ASSERT_TRUE(Keys({"Down"}));
    ASSERT_NE(menu->activeAction(), nullptr);
    ASSERT_EQ(menu->activeAction()->text(), item);
    QMenu* next = menu->activeAction()->menu();
    if (next == nullptr) break;
    ASSERT_TRUE(Keys({"Right"}));
    ASSERT_TRUE(QTest::qWaitFor([next] { return next->isVisible(); })) << item.toStdString();
    menu = next;
  }
  ASSERT_TRUE(Keys({"Return"}));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return CallListing.Lines.at(static_cast<size_t>(mesh)) == "glDisable(GL_NORMALIZE)"; }));
  QTest::qWait(100);
  EXPECT_TRUE(viewport->rect().contains(lineRect(mesh))) << "the new line in view";
  EXPECT_EQ(pane.Listing->textCursor().blockNumber(), mesh);
  EXPECT_EQ(pane.ShownLine(), mesh);
}

// The listing laid out at every size, with scroll bars that come and go with it: its
// resize never starts another resize of itself (the margins were set again in each, and
// where a scroll bar came and went with the size, the view was resized without end).
TEST(NumberedListing, AResizeDoesNotResizeItselfAgain) {
  class Counting : public TNumberedListing {
   public:
    Counting() : TNumberedListing(nullptr) {}
    int depth = 0, deepest = 0;

   protected:
    void resizeEvent(QResizeEvent* event) override {
      deepest = std::max(deepest, ++depth);
      TNumberedListing::resizeEvent(event);
      --depth;
    }
  };
  Counting listing;
  listing.setLineWrapMode(QPlainTextEdit::NoWrap);
  QStringList lines;
  for (int k = 0; k < 14; ++k)
    lines << QString("glLightfv(GL_LIGHT%1, GL_DIFFUSE, {1, 1, 1, 1})").arg(k).left(20 + 3 * k);
  listing.setPlainText(lines.join('\n'));
  listing.SetNumberedLines(static_cast<int>(lines.size()));
  listing.show();
  for (int width = 120; width <= 520; width += 7)
    for (int height = 60; height <= 320; height += 9) {
      listing.resize(width, height);
      QApplication::processEvents();
    }
  EXPECT_EQ(listing.deepest, 1);
}
