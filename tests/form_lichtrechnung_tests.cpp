// The Lichtrechnung in the window: explaining a point, following it, the crosshair, and
// what its pane says.
#include <QElapsedTimer>

#include "tests/form_fixture.h"

// Right-clicking the picture and choosing "Farbe an dieser Stelle erklären" opens the
// "Lichtrechnung" window for the point, from the frame that was on screen, with numbers
// in German; the picture goes on unchanged.
TEST_F(Form, ExplainsThePixelClickedInTheLichtrechnungWindow) {
  Choose("7.1");
  form->Timer1Timer();
  const double ratio = form->Surface->devicePixelRatio();
  const QSize device(static_cast<int>(form->Surface->width() * ratio),
                     static_cast<int>(form->Surface->height() * ratio));
  const QPoint onCube = scene_view::Project(5, 1, 2.5, device.width(), device.height(), true) / ratio;
  QTest::mouseClick(form->Surface, Qt::RightButton, {}, onCube);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->PictureMenu->isVisible(); }));
  const int frame = form->FrameNumber;
  form->Timer1Timer();  // the motion goes on while the menu is open
  QTest::mouseClick(form->PictureMenu, Qt::LeftButton, {},
                    form->PictureMenu->actionGeometry(form->ExplainItem).center());
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplainWindow->isVisible(); }));
  EXPECT_EQ(form->ExplainPane->windowTitle(), "Lichtrechnung");
  const QString text = form->ExplainWindow->Text->toPlainText();
  EXPECT_TRUE(text.contains("glutSolidCube(5)")) << text.toStdString();
  EXPECT_TRUE(form->ExplainWindow->Header->text().startsWith(QString("Bild %1:").arg(frame)))
      << "the frame that was on screen";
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
      {"smooth front",
       [](TExplanation&) {},
       {"glatt (GL_SMOOTH)", "Vorderseite"},
       {"flach", "Rückseite", "glColorMaterial", "Ohne Beleuchtung"}},
      {"flat", [](TExplanation& x) { x.smooth = false; }, {"flach (GL_FLAT)"}, {"glatt"}},
      {"back face", [](TExplanation& x) { x.backFace = true; }, {"Rückseite"}, {"Vorderseite"}},
      {"colour material",
       [](TExplanation& x) {
         x.colorMaterial = "GL_FRONT, GL_AMBIENT";
         x.currentColour = {1, 0.5, 0.2, 1};
       },
       {"glColorMaterial(GL_FRONT, GL_AMBIENT)", "aktuellen Farbe"},
       {}},
      {"unlit",
       [](TExplanation& x) {
         x.lit = false, x.currentColour = {0.75, 0.5, 0.25, 1};
       },
       {"Ohne Beleuchtung"},
       {"Schattierung", "glColorMaterial"}},
  };
  TExplainWindow window(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TExplanation shown = e;
    c.change(shown);
    window.ShowExplanation(shown, "Bild 1:");
    const QString text = window.Text->toPlainText();
    for (const char* phrase : c.says)
      EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n" << text.toStdString();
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

// The pane's first screen: before any pixel, how to get one explained, by mouse and by
// keys; then the answer in one sentence ahead of the equation, what a short normal does
// to n·L, which angle stands beside n·L, and why (n·H)^s is zero.
TEST(ExplainWindow, AnswersWhyFirstAndSaysWhatTheFactorsMean) {
  TExplainWindow window(nullptr);
  const QString empty = window.Text->toPlainText();
  EXPECT_TRUE(empty.contains(
      QString::fromUtf8("Rechtsklick auf das Bild und \u201eFarbe an dieser Stelle erkl\u00e4ren\u201c")))
      << empty.toStdString();
  EXPECT_TRUE(empty.contains(QString::fromUtf8("ein Klick ins Bild die Stelle"))) << empty.toStdString();
  // The keyboard's way there as well.
  for (const char* keys : {"mit Tab zum Bild", "Pfeiltasten", "Eingabetaste", "Umschalt+F10", "Men\u00fctaste"})
    EXPECT_TRUE(empty.contains(QString::fromUtf8(keys))) << keys << " in " << empty.toStdString();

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
  EXPECT_TRUE(
      sentence.startsWith(QString::fromUtf8("Rot, weil Licht 2 die Stelle mit seinem Umgebungslicht (1 \u00b7 Rot)")))
      << sentence.toStdString();
  EXPECT_TRUE(text.startsWith(sentence)) << "the answer comes first\n" << text.toStdString();
  EXPECT_LT(text.indexOf(sentence), text.indexOf("Farbe = Emission")) << "before the equation";
  for (const char* said :
       {"|n| = 0,00125, und n\u00b7L = |n| \u00b7 cos(Winkel) ist darum nur 0,00125-mal so gro\u00df",
        "n\u00b7L = 0,00114 = |n| \u00b7 cos 24,5\u00b0 (24,5\u00b0: Winkel zwischen L und der Richtung der Normalen)",
        "(n\u00b7H)20 = 0 (n\u00b7H \u2264 0: der Halbvektor liegt hinter der Fl\u00e4che)",
        "Pixel (0; 0): Farbe (255; 0; 0) von 255, das ist (1,000; 0,000; 0,000)."})
    EXPECT_TRUE(text.contains(QString::fromUtf8(said))) << said << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QRegularExpression("\\d\\.\\d"))) << "no decimal point in German text\n"
                                                               << text.toStdString();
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
  const QSize device(static_cast<int>(form->Surface->width() * ratio),
                     static_cast<int>(form->Surface->height() * ratio));
  // 20 degrees off the spot's axis (3 tan 20 = 1.09 from the middle): dark under a cut-off of 15.
  const double offAxis = 3 * std::tan(20 * M_PI / 180);
  QPoint at = scene_view::Project(offAxis, 0, 0, device.width(), device.height(), true) / ratio;
  form->ExplainPoint(at);
  const int cutoff = ListedLine("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)");
  ASSERT_GE(cutoff, 0);
  QStringList sets;  // the changes as --set gives them
  // The window made `size`: the point stays on the same place of the plane, which moves
  // in the picture.
  const auto resized = [&](QSize size) {
    return [&, size] {
      const QSize was = form->Surface->size();
      form->resize(size);
      ASSERT_TRUE(QTest::qWaitFor([&] { return form->Surface->size() != was; }));
      QApplication::processEvents();
      at = scene_view::Project(offAxis, 0, 0, static_cast<int>(form->Surface->width() * ratio),
                               static_cast<int>(form->Surface->height() * ratio), true) /
           ratio;
    };
  };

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
      {"a narrower window", resized(QSize(900, 600))},
      {"a lower window", resized(QSize(900, 480))},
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
                    "--axis", ViewerState.Rotating ? "y" : "none", "--angle",
                    QString::number(ViewerState.RotationAngle), "--size",
                    QString("%1x%2").arg(form->Surface->width()).arg(form->Surface->height()), "--scale",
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

// The state line says how old the explanation is when a new frame comes: in seconds,
// at least the time waited and at most the time since the point was explained.
TEST_F(Form, TheLichtrechnungSaysHowManySecondsAgoItExplained) {
  Choose("7.1");
  OpenLichtrechnung();
  QElapsedTimer since;
  since.start();
  form->ExplainPoint(QPoint(40, 40));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }, 3000));
  QTest::qWait(700);
  QTest::keyClick(form->Wert1, Qt::Key_Up);
  form->Timer1Timer();
  const qint64 longest = since.elapsed();
  const QString state = form->ExplainWindow->State->text();
  const QRegularExpressionMatch said = QRegularExpression("^Stand: vor (\\d+),(\\d) s ").match(state);
  ASSERT_TRUE(said.hasMatch()) << state.toStdString();
  const qint64 tenths = said.captured(1).toLongLong() * 10 + said.captured(2).toLongLong();
  EXPECT_GE(tenths * 100, 700) << state.toStdString();
  EXPECT_LE(tenths * 100, longest + 100) << state.toStdString() << " after " << longest << " ms";
}

// The same point explained again (its frame changed) keeps where the reader scrolled to;
// another point, above it or beside it, starts at the top.
TEST_F(Form, TheSamePointExplainedAgainKeepsWhereTheReaderScrolledTo) {
  form->resize(900, 520);
  Choose("7.6");
  OpenLichtrechnung();
  form->ExplainWindow->ShowCorners(true);
  // Points of 7.6's plane, each explained at length.
  const double ratio = form->Surface->devicePixelRatio();
  const auto onPlane = [&](double x, double y) {
    return scene_view::Project(x, y, 0, static_cast<int>(form->Surface->width() * ratio),
                               static_cast<int>(form->Surface->height() * ratio), true) /
           ratio;
  };
  form->ExplainPoint(onPlane(0, 0));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }, 3000));
  QScrollBar* bar = form->ExplainWindow->Text->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 100) << "the corners unfolded need scrolling";
  const int scrolled = bar->maximum() / 2;
  bar->setValue(scrolled);
  QTest::keyClick(form->Wert1, Qt::Key_Up);
  form->Timer1Timer();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form->ExplanationIsCurrent(); }, 1000));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }, 3000));
  EXPECT_EQ(bar->value(), scrolled);
  // Another point starts at the top: one above the first (the same column), then one
  // beside that (the same row).
  for (const QPoint other : {onPlane(0, 2), onPlane(-4, 2)}) {
    SCOPED_TRACE(testing::Message() << "at " << other.x() << "," << other.y());
    bar->setValue(scrolled);
    form->ExplainPoint(other);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }, 3000));
    ASSERT_GE(bar->maximum(), scrolled) << "as long an explanation";
    EXPECT_EQ(bar->value(), 0);
  }
}

// "Bedienelemente neben dem Bild" makes the picture narrower, and switched off wide
// again: the explained point goes with the picture each time, and after on, off, on, off
// it is the pixel it was, wherever it stood.
TEST_F(Form, TheExplainedPointComesBackWhenTheControlsGoBesideAndBack) {
  form->resize(1024, 768);
  Choose("7.6");
  OpenLichtrechnung();
  for (const QPoint at : {QPoint(357, 300), QPoint(200, 151), QPoint(420, 87)}) {
    SCOPED_TRACE(QString("explained at %1,%2").arg(at.x()).arg(at.y()).toStdString());
    form->ExplainPoint(at);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }));
    const TExplanation& shown = form->ExplainWindow->Explanation();
    const QPoint start(shown.x, shown.y);
    for (int k = 0; k < 4; ++k) {
      const QSize was = form->Surface->size();
      form->ControlsBesideItem->trigger();
      ASSERT_TRUE(QTest::qWaitFor([&] { return form->Surface->size() != was; }));
      form->Timer1Timer();
      ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }, 3000));
    }
    EXPECT_FALSE(form->ControlsBesideItem->isChecked());
    EXPECT_EQ(QPoint(shown.x, shown.y), start) << "now " << shown.x << "," << shown.y;
  }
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
  const QSize device(static_cast<int>(form->Surface->width() * ratio),
                     static_cast<int>(form->Surface->height() * ratio));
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
  const QSize device(static_cast<int>(form->Surface->width() * ratio),
                     static_cast<int>(form->Surface->height() * ratio));
  // The spot's middle, and a point of the plane outside it.
  for (const auto& [x, y, says] :
       {std::tuple{0.0, 0.0, "Licht 2: Umgebung"}, std::tuple{-4.0, 2.0, "au\u00dferhalb des Spotkegels"}}) {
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
    EXPECT_EQ(text->verticalScrollBar()->maximum(), 0)
        << "no scrolling: the document is " << text->document()->size().height() << " high in a view of "
        << text->viewport()->height();
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
  }
  // The fold opens with a click on its link and closes again.
  form->ExplainWindow->Text->setFocus();
  emit form->ExplainWindow->Text->anchorClicked(QUrl(QStringLiteral("#ecken")));
  EXPECT_TRUE(form->ExplainWindow->Text->toPlainText().contains("Ecke 1 (Gewicht"));
  emit form->ExplainWindow->Text->anchorClicked(QUrl(QStringLiteral("#ecken")));
  EXPECT_FALSE(form->ExplainWindow->Text->toPlainText().contains("Ecke 1"));
}

// The inputs of the equation at 7.6's disc, behind their fold, are links: one the example
// set selects its line; one it left at OpenGL's default puts the call in just before the
// plane, with what OpenGL holds (the picture stays), and opens its number for typing; a
// constant attenuation of 2 typed there halves the spot's share (179 at the centre), and
// the picture equals the snapshot tool's with that --insert.
TEST_F(Form, TheLichtrechnungsInputsOpenTheLineThatSetThemOrPutItIn) {
  QImage own;
  ASSERT_NO_FATAL_FAILURE(ShowListingOf76(own));
  ASSERT_NO_FATAL_FAILURE(OpenLichtrechnung());
  const double ratio = form->Surface->devicePixelRatio();
  const auto centre = [&] {
    return scene_view::Project(0, 0, 0, static_cast<int>(form->Surface->width() * ratio),
                               static_cast<int>(form->Surface->height() * ratio), true);
  };
  form->ExplainPoint(centre() / ratio);
  TExplainWindow& explain = *form->ExplainWindow;
  QTextBrowser* text = explain.Text;
  EXPECT_FALSE(text->toPlainText().contains("Abschw\u00e4chung konstant")) << "folded";
  // Clicks a link as a student does: found in light 2's inputs, scrolled into view.
  const auto click = [&](const QString& link) {
    QTextCursor at = text->document()->find(QStringLiteral("Licht 2:"));
    at = text->document()->find(link, at);
    if (at.isNull()) return false;
    at.setPosition(at.selectionStart() + 1);
    text->setTextCursor(at);
    text->ensureCursorVisible();
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, text->cursorRect(at).center());
    QApplication::processEvents();
    return true;
  };
  const QTextCursor fold = text->document()->find(QStringLiteral("Eingaben"));
  ASSERT_FALSE(fold.isNull());
  QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, text->cursorRect(fold).center());
  ASSERT_TRUE(explain.InputsShown());
  ASSERT_TRUE(text->toPlainText().contains("Abschw\u00e4chung konstant")) << text->toPlainText().toStdString();

  // Set by the example: its line, nothing put in.
  const int cutoff = ListedLine("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)");
  ASSERT_TRUE(click(QString::fromUtf8("\u00d6ffnungswinkel")));
  EXPECT_EQ(form->CallsWindow->Listing->textCursor().blockNumber(), cutoff);
  form->Timer1Timer();
  QTest::qWait(1100);  // longer than a changed line's highlight
  EXPECT_EQ(form->CallsWindow->ShownLine(), cutoff) << "marked until the listing is clicked";
  EXPECT_TRUE(form->Changes().empty());

  // Left at the default: put in before the plane, opened for typing.
  const int mesh = ListedLine("DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)");
  ASSERT_TRUE(click(QString::fromUtf8("Abschw\u00e4chung konstant")));
  ASSERT_EQ(CallListing.Lines.at(static_cast<size_t>(mesh)), "glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 1)");
  EXPECT_TRUE(form->RenderPicture() == own) << "put in with OpenGL's value";
  TCallsWindow& pane = *form->CallsWindow;
  ASSERT_TRUE(pane.Editor->isVisible()) << "its number opened for typing";
  EXPECT_EQ(pane.Editor->text(), "1");
  pane.Editor->selectAll();
  QTest::keyClicks(pane.Editor, "2");
  QTest::keyClick(pane.Editor, Qt::Key_Return);
  form->Timer1Timer();
  ASSERT_EQ(CallListing.Lines.at(static_cast<size_t>(mesh)), "glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 2)");
  const QImage changed = form->RenderPicture().convertToFormat(QImage::Format_RGB888);
  EXPECT_TRUE(ColourNear(changed, centre(), {179, 0, 0}, 2));
  EXPECT_TRUE(SnapshotOfPicture(*form, {"--example", "7.6", "--insert",
                                        QString("%1=glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 2)").arg(mesh + 1)}) ==
              changed);
  // The Lichtrechnung follows: the attenuation it says is the one typed.
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }, 5000));
  EXPECT_TRUE(text->toPlainText().contains("Abschw\u00e4chung 0,5")) << text->toPlainText().toStdString();
}

// A constant attenuation of 0 typed for 7.6's spot (linear and quadratic are 0): OpenGL
// divides by zero and draws the plane white. The Lichtrechnung says why, with numbers
// that give the white it explains, and no term of its own turns white with it.
TEST_F(Form, AnAttenuationOfZeroIsExplainedAsTheDivisionOpenGLMakes) {
  QImage own;
  ASSERT_NO_FATAL_FAILURE(ShowListingOf76(own));
  ASSERT_NO_FATAL_FAILURE(OpenLichtrechnung());
  const double ratio = form->Surface->devicePixelRatio();
  const auto centre = [&] {
    return scene_view::Project(0, 0, 0, static_cast<int>(form->Surface->width() * ratio),
                               static_cast<int>(form->Surface->height() * ratio), true);
  };
  form->ExplainPoint(centre() / ratio);
  TExplainWindow& explain = *form->ExplainWindow;
  QTextBrowser* text = explain.Text;
  const QTextCursor fold = text->document()->find(QStringLiteral("Eingaben"));
  ASSERT_FALSE(fold.isNull());
  QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, text->cursorRect(fold).center());
  ASSERT_TRUE(explain.InputsShown());
  QTextCursor at = text->document()->find(QStringLiteral("Licht 2:"));
  at = text->document()->find(QString::fromUtf8("Abschw\u00e4chung konstant"), at);
  ASSERT_FALSE(at.isNull());
  at.setPosition(at.selectionStart() + 1);
  text->setTextCursor(at);
  text->ensureCursorVisible();
  QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, text->cursorRect(at).center());
  QApplication::processEvents();
  TCallsWindow& pane = *form->CallsWindow;
  ASSERT_TRUE(pane.Editor->isVisible()) << "its number opened for typing";
  pane.Editor->selectAll();
  QTest::keyClicks(pane.Editor, "0");
  QTest::keyClick(pane.Editor, Qt::Key_Return);
  form->Timer1Timer();
  const QImage changed = form->RenderPicture().convertToFormat(QImage::Format_RGB888);
  ASSERT_TRUE(ColourNear(changed, centre(), {255, 255, 255}, 0)) << "OpenGL draws the plane white";
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }, 5000));
  const TExplanation& e = explain.Explanation();
  EXPECT_EQ(e.pixel, (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(e.colour255, e.pixel) << "the numbers give the picture's colour";
  const QString plain = text->toPlainText();
  EXPECT_TRUE(plain.contains(QString::fromUtf8("durch 0 teilt"))) << plain.toStdString();
  EXPECT_TRUE(plain.contains(QString::fromUtf8("unendlich \u00b7 0 keine Zahl (NaN)"))) << plain.toStdString();
  // The emission and the global ambient are their own, not the clamp's 1.
  for (const TExplainedTerm& t : e.atPixel.terms) {
    if (t.kind != TTermKind::Emission && t.kind != TTermKind::GlobalAmbient) continue;
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(t.rgb[ch], t.colour[ch], 1e-3) << TermLabel(t) << ", channel " << ch;
  }
}

// The line above the Lichtrechnung names the bodies' angle within 0 to 360 degrees, as a
// person reads it, however far they have turned.
TEST_F(Form, TheExplainedFramesAngleIsNamedWithinACircle) {
  Choose("7.2");
  Click(form->RadioGroup1->Item(2));  // about the y axis
  Click(form->CheckBox2);             // motion off: standing
  const struct {
    float angle;
    const char* named;
  } cases[] = {{594, "Winkel 234\u00b0"}, {-126, "Winkel 234\u00b0"}, {720, "Winkel 0\u00b0"}, {30, "Winkel 30\u00b0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    ViewerState.RotationAngle = c.angle;
    ASSERT_NO_FATAL_FAILURE(OpenLichtrechnung());
    const QString header = form->ExplainWindow->Header->text();
    EXPECT_TRUE(header.endsWith(QString::fromUtf8(c.named))) << header.toStdString();
    EXPECT_EQ(ViewerState.RotationAngle, c.angle) << "the frame turns by the angle as it stands";
  }
}
