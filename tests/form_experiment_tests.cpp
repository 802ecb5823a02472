// The experiment (Versuch) in the window: saved and opened in a fresh window as the same
// picture and the same controls, carried by "Bild speichern"'s PNG, rendered alike by
// kavelmor-snapshot --open; a file that cannot be taken leaves the window as it was; the
// picture's menu, the keys list and a drop on the window.
#include <sys/stat.h>
#include <QMimeData>
#include <QScopeGuard>
#include <QStandardPaths>

#include "core/experiment.h"
#include "tests/form_fixture.h"
#include "tests/without_roots_file_rights.h"
#include "window/experiment_io.h"

namespace {
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QImage Snapshot(const QStringList& args) {
  QProcess tool;
  tool.start(SNAPSHOT_TOOL, args);
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
    ADD_FAILURE() << "kavelmor-snapshot " << args.join(' ').toStdString() << ": "
                  << tool.readAllStandardError().toStdString();
    return {};
  }
  return QImage(args[args.indexOf("--out") + 1]);
}
}  // namespace

class FormExperiment : public Form {
 protected:
  // A fresh window, as a new start of the viewer makes it.
  // `file` dragged onto the window and dropped there, as from a file manager; returns
  // whether the window took the drag. The file opens once the drop is over.
  bool DropFile(const QString& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    QApplication::processEvents();
    return enter.isAccepted();
  }

  void Restart() {
    form.reset();
    form = MakeForm();
    form->resize(900, 620);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Activate();
  }
  // The picture with no pane beside it.
  QImage Picture() {
    for (QDockWidget* pane : {form->CallsPane, form->ExplainPane, form->NotePane}) pane->close();
    form->resize(900, 620);
    QApplication::processEvents();
    form->FormPaint();  // not a tick: the motion would move the angle on
    return form->RenderPicture();
  }
  // After a dialog the window must be active again for its keys (no window manager
  // hands the focus back under Xvfb).
  void Activate() {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  QStringList ToolSize() const {
    return {"--size", QStringLiteral("%1x%2").arg(form->Surface->width()).arg(form->Surface->height()), "--scale",
            QString::number(form->Surface->devicePixelRatio())};
  }
};

// Every example, with values, both projections, the axes, the motion and an angle, and
// with lines changed in the pane, put in and left out: saved, opened in a fresh window,
// the picture and the controls are the same; so for "Bild speichern"'s PNG; and
// kavelmor-snapshot --open draws the file as the window did.
TEST_F(FormExperiment, SavedAndOpenedInAFreshWindowIsTheSamePicture) {
  QTemporaryDir dir;
  struct Change {
    enum { Number, Flip, Insert, Remove } kind;
    int line;  // from 0
    double value;
    const char* call;
  };
  const struct {
    const char* label;
    const char* values[3];
    const char* speed;
    int axis, ticks;
    bool motion, parallel, axes;
    std::vector<Change> changes;
  } cases[] = {
      {"7.1", {"3", "4", "5"}, "5", 1, 3, false, false, true, {}},
      {"7.2", {"-7", "2", "20"}, "1", 2, 0, true, true, false, {{Change::Insert, 0, 0, "glShadeModel(GL_FLAT)"}}},
      {"7.3", {"1", "1", "1"}, "30", 3, 13, false, false, false, {}},
      {"7.4", {"2147483647", "-2147483648", "0"}, "12", 4, 1, true, true, true, {}},
      {"7.5", {"10", "20", "30"}, "1", 0, 0, false, false, false, {}},
      {"7.6",
       {"5", "0", "10"},
       "10",
       2,
       3,
       false,
       false,
       false,
       {{Change::Number, 9, 30, nullptr},
        {Change::Flip, 0, 0, nullptr},
        {Change::Insert, 13, 0, "glEnable(GL_NORMALIZE)"},
        {Change::Remove, 2, 0, nullptr}}},
      {"7.7", {"0", "0", "10"}, "90", 1, 1, false, false, true, {}},
      {"7.8", {"4", "5", "6"}, "7", 3, 1, true, true, false, {}},
      {"7.9", {"3", "8", "7"}, "200", 4, 1, false, false, false, {}},
      {"7.10", {"1", "2", "3"}, "1", 2, 1, true, true, true, {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Restart();
    Choose(c.label);
    TSpinEdit* const edits[3] = {form->Wert1, form->Wert2, form->Wert3};
    for (int k = 0; k < 3; ++k) Type(edits[k], c.values[k]);
    Type(form->SpinEdit1, c.speed);
    Click(form->RadioGroup1->Item(c.axis));
    for (int k = 0; k < c.ticks; ++k) form->Timer1Timer();
    if (!c.motion) Click(form->CheckBox2);
    if (c.parallel) Click(form->RadioGroup2->Item(1));
    if (c.axes) Click(form->CheckBox1);
    if (!c.changes.empty()) {
      Activate();
      ASSERT_TRUE(OpenCallsPane());
      form->Timer1Timer();
      for (const Change& change : c.changes) {
        TFrameChanges& changes = form->FrameChanges();
        if (change.kind == Change::Number) emit form->CallsWindow->NumberChangeRequested(change.line, 0, change.value);
        if (change.kind == Change::Flip) emit form->CallsWindow->FlipRequested(change.line);
        if (change.kind == Change::Insert) {
          ASSERT_EQ(changes.InsertLine(size_t(change.line), change.call), "");
        }
        if (change.kind == Change::Remove) {
          ASSERT_EQ(changes.RemoveLine(size_t(change.line)), "");
        }
      }
      QApplication::processEvents();
    }
    form->NoteEdit->setPlainText(QStringLiteral("Notiz %1: Warum? \u2192 Licht").arg(c.label));
    const QImage picture = Picture();
    const TControlValues controls = form->SampleControls();
    const TViewerState state = ViewerState;
    const TCallChanges changes = form->Changes();
    ASSERT_EQ(changes.empty(), c.changes.empty());
    const QString file = dir.filePath(QStringLiteral("v%1.kavelmor").arg(n)),
                  png = dir.filePath(QStringLiteral("b%1.png").arg(n++));
    SaveExperiment(*form, file);
    form->SavePicture(png);
    EXPECT_TRUE(form->windowTitle().startsWith(QFileInfo(file).fileName())) << form->windowTitle().toStdString();
    const QStringList tool = QStringList{"--open", file, "--out", dir.filePath("tool.png")} + ToolSize();

    for (const QString& opened : {file, png}) {
      SCOPED_TRACE(opened.toStdString());
      Restart();
      MessageBoxWatcher watcher;
      RunGuarded(form.get(), [&] { OpenExperiment(*form, opened); });
      EXPECT_TRUE(watcher.Texts().isEmpty()) << watcher.Texts().join(" | ").toStdString();
      EXPECT_TRUE(form->NotePane->isVisible()) << "the note shows";
      EXPECT_EQ(form->NoteEdit->toPlainText(), QStringLiteral("Notiz %1: Warum? \u2192 Licht").arg(c.label));
      EXPECT_TRUE(form->windowTitle().startsWith(QFileInfo(opened).fileName()));
      EXPECT_EQ(Picture(), picture);
      EXPECT_EQ(form->SampleControls(), controls);
      EXPECT_EQ(ViewerState, state);
      EXPECT_EQ(form->RadioGroup1->ItemIndex(), c.axis);
      EXPECT_EQ(form->RadioGroup2->ItemIndex(), c.parallel ? 1 : 0);
      EXPECT_EQ(form->CheckBox1->isChecked(), c.axes);
      EXPECT_EQ(form->CheckBox2->isChecked(), c.motion);
      EXPECT_EQ(form->Changes(), changes);
    }
    const QImage rendered = Snapshot(tool);

    ASSERT_EQ(rendered.size(), picture.size());
    EXPECT_EQ(rendered.convertToFormat(QImage::Format_RGB888), picture.convertToFormat(QImage::Format_RGB888))
        << tool.join(' ').toStdString();
  }
}

// A file that cannot be taken: a German message naming the file and what is wrong, and
// the window shows what it showed, with every control and change as it was.
TEST_F(FormExperiment, ABadFileLeavesTheWindowAsItWas) {
  QTemporaryDir dir;
  form->resize(900, 620);
  Choose("7.6");
  Type(form->Wert1, "20");
  ASSERT_TRUE(OpenCallsPane());
  form->Timer1Timer();
  emit form->CallsWindow->NumberChangeRequested(9, 0, 30);
  QApplication::processEvents();
  const QImage picture = Picture();
  const TCallChanges changes = form->Changes();
  const TViewerState state = ViewerState;
  const QString title = form->windowTitle();
  ASSERT_FALSE(changes.empty());

  const QByteArray head = "{\"format\": \"kavelmor-experiment\", \"version\": 1,\n";
  const QByteArray spot = head + "\"example\": \"7.6\", \"values\": [0, 0, 10], \"changes\": [";
  QImage(8, 8, QImage::Format_RGB32).save(dir.filePath("fremd.png"));
  const auto file = [&](const char* name, const QByteArray& bytes) {
    EXPECT_TRUE(WriteFile(dir.filePath(name), bytes));
    return dir.filePath(name);
  };
  QFile big(file("gross.kavelmor", ""));
  ASSERT_TRUE(big.resize(kExperimentFileLimit + 10));
  const QString locked = file("gesperrt.kavelmor", spot + "]}");
  QFile::setPermissions(locked, QFileDevice::WriteOwner);
  const struct {
    QString path;
    const char* why;
  } cases[] = {
      {dir.filePath("fehlt.kavelmor"), "gibt es nicht"},
      {dir.path(), "ist ein Ordner"},
      {big.fileName(), "zu gro\u00df"},
      {file("leer.kavelmor", ""), "ist leer"},
      {file("halb.kavelmor", head), "Zeile 2"},
      {file("fremd.kavelmor", "{\"einkauf\": [\"Brot\"]}"), "keine KAVELMOR-Versuchsdatei"},
      {dir.filePath("fremd.png"), "PNG-Bild ohne Versuch"},
      {file("bild.png", "{\"format\": \"kavelmor-experiment\""), "ist kein PNG-Bild"},
      {file("neu.kavelmor", "{\"format\": \"kavelmor-experiment\", \"version\": 2}"), "neueren Fassung"},
      {locked, "keine Leserechte"},
      {file("beispiel.kavelmor", head + "\"example\": \"8.1\"}"), "das es nicht gibt"},
      {file("zeile.kavelmor", head + "\n\n\"example\": \"8.1\"}"), "nennt in Zeile 4 das Beispiel"},
      {file("werte.kavelmor", head + "\"values\": [1, 2, 1e12]}"), "\"values\""},
      {file("abgelehnt.kavelmor", spot + "{\"line\": 10, \"set\": \"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 100)\"}]}"),
       "\u00c4nderung 1"},
      {file("andere.kavelmor", spot + "{\"line\": 9, \"set\": \"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)\"}]}"),
       "passt nicht zum Beispiel: \u201eglLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)\u201c ist ein anderer Aufruf als "
       "\u201eglLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, {0, 0, -1, 1})\u201c"},
      {file("zweite.kavelmor", spot + "{\"line\": 3, \"remove\": true}, {\"line\": 14, \"remove\": true}]}"),
       "\u00c4nderung 2"},
  };
  const WithoutRootsFileRights asStudent;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    MessageBoxWatcher watcher;
    RunGuarded(form.get(), [&] { OpenExperiment(*form, c.path); });
    ASSERT_EQ(watcher.Texts().size(), 1);
    EXPECT_TRUE(watcher.Texts()[0].contains(c.path)) << watcher.Texts()[0].toStdString();
    EXPECT_TRUE(watcher.Texts()[0].contains(QString::fromUtf8(c.why))) << watcher.Texts()[0].toStdString();
    EXPECT_EQ(form->Changes(), changes);
    EXPECT_EQ(ViewerState, state);
    EXPECT_EQ(form->windowTitle(), title);
    EXPECT_EQ(Text(form->Wert1), "20");
    EXPECT_EQ(Picture(), picture);
  }
  // A save that cannot be made says so and writes nothing.
  MessageBoxWatcher watcher;
  RunGuarded(form.get(), [&] { SaveExperiment(*form, dir.filePath("kein/ordner/v.kavelmor")); });
  ASSERT_EQ(watcher.Texts().size(), 1);
  EXPECT_TRUE(watcher.Texts()[0].contains("den Ordner gibt es nicht")) << watcher.Texts()[0].toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("kein")));
  // A folder without write rights.
  const QString shut = dir.filePath("zu");
  ASSERT_TRUE(QDir(dir.path()).mkdir("zu"));
  QFile::setPermissions(shut, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  RunGuarded(form.get(), [&] { SaveExperiment(*form, shut + "/v.kavelmor"); });
  ASSERT_EQ(watcher.Texts().size(), 2);
  EXPECT_TRUE(watcher.Texts()[1].contains("keine Schreibrechte")) << watcher.Texts()[1].toStdString();
  EXPECT_TRUE(QDir(shut).isEmpty());
  EXPECT_EQ(form->windowTitle(), title);
  // A pipe nothing reads from: said at once, the window does not wait for a reader, and
  // the pipe stays a pipe.
  const QString pipe = dir.filePath("rohr.kavelmor");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
  for (const auto& save :
       std::vector<std::function<void()>>{[&] { SaveExperiment(*form, pipe); }, [&] { form->SavePicture(pipe); }}) {
    const qsizetype said = watcher.Texts().size();
    RunGuarded(form.get(), save);
    ASSERT_EQ(watcher.Texts().size(), said + 1);
    EXPECT_TRUE(watcher.Texts().back().contains("aus dieser Pipe liest niemand"))
        << watcher.Texts().back().toStdString();
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
  }
  EXPECT_EQ(form->windowTitle(), title);
}

// Ctrl+Shift+S and Ctrl+O from anywhere in the window, both in the picture's menu and
// the keys list; a file dropped on the window opens.
TEST_F(FormExperiment, KeysMenuAndDropSaveAndOpen) {
  QTemporaryDir dir;
  form->resize(900, 620);
  Choose("7.3");
  Type(form->Wert2, "7");
  const QString saved = dir.filePath("gespeichert.kavelmor");
  {
    FileDialogDriver driver(saved);
    Activate();
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(driver.title.toStdString(), "Versuch speichern");
  }
  TExperimentFile read;
  ASSERT_EQ(ReadExperimentFile(saved.toStdString(), read), "");
  EXPECT_EQ(read.example, "7.3");
  EXPECT_EQ(read.values[1], 7);

  TExperimentFile other;
  other.example = "7.9";
  other.values[0] = 11;
  ASSERT_TRUE(WriteFile(dir.filePath("andere.kavelmor"), QByteArray::fromStdString(ExperimentText(other))));
  {
    FileDialogDriver driver(dir.filePath("andere.kavelmor"));
    Activate();
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(driver.title.toStdString(), "Versuch \u00f6ffnen");
  }
  EXPECT_EQ(ViewerState.CurrentExample, Examples[8].Code);
  EXPECT_EQ(Text(form->Wert1), "11");
  EXPECT_TRUE(form->windowTitle().startsWith("andere.kavelmor"));

  // Dropped on the window: the file opens.
  EXPECT_TRUE(DropFile(saved));
  EXPECT_EQ(ViewerState.CurrentExample, Examples[2].Code);
  EXPECT_EQ(Text(form->Wert2), "7");
  EXPECT_TRUE(form->windowTitle().startsWith("gespeichert.kavelmor"));
  // Something else dropped is not taken.
  QMimeData text;
  text.setText(QStringLiteral("7.6"));
  QDragEnterEvent refused(QPoint(100, 100), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());

  const QList<QAction*> items = form->PictureMenu->actions();
  for (QAction* item : {form->SaveExperimentItem, form->OpenExperimentItem, form->ShowNoteItem})
    EXPECT_TRUE(items.contains(item)) << item->text().toStdString();
  Activate();
  QTest::keyClick(form.get(), Qt::Key_F1);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->KeysWindow != nullptr && form->KeysWindow->isVisible(); }));
  auto* table = form->KeysWindow->findChild<QTableWidget*>(QStringLiteral("KeysTable"));
  QStringList rows;
  for (int row = 0; row < table->rowCount(); ++row)
    rows << table->item(row, 0)->text() + " " + table->item(row, 1)->text();
  const auto key = [](const QKeySequence& sequence) { return sequence.toString(QKeySequence::NativeText); };
  EXPECT_TRUE(rows.contains(key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)) +
                            QString::fromUtf8(" Versuch speichern \u2026")))
      << rows.join('|').toStdString();
  EXPECT_TRUE(rows.contains(key(QKeySequence(Qt::CTRL | Qt::Key_O)) + QString::fromUtf8(" Versuch \u00f6ffnen \u2026")))
      << rows.join('|').toStdString();
  form->KeysWindow->close();
}

// Changes go with the example they were made for: choosing another one with the calls
// pane closed leaves the pane's last listing behind, and the experiment saved then holds
// no change of it (it opens again without a message).
TEST_F(FormExperiment, ChangesOfAnExampleLeftAreNotSaved) {
  QTemporaryDir dir;
  form->resize(900, 620);
  Choose("7.2");
  Activate();
  ASSERT_TRUE(OpenCallsPane());
  form->Timer1Timer();
  emit form->CallsWindow->FlipRequested(0);
  QApplication::processEvents();
  ASSERT_FALSE(form->Changes().empty());
  form->CallsPane->close();
  Choose("7.1");
  form->Timer1Timer();
  ASSERT_TRUE(form->Changes().empty());
  const QString file = dir.filePath("v.kavelmor");
  SaveExperiment(*form, file);
  TExperimentFile read;
  ASSERT_EQ(ReadExperimentFile(file.toStdString(), read), "");
  EXPECT_EQ(read.example, "7.1");
  EXPECT_TRUE(read.changes.empty()) << ExperimentText(read);
  MessageBoxWatcher watcher;
  RunGuarded(form.get(), [&] { OpenExperiment(*form, file); });
  EXPECT_TRUE(watcher.Texts().isEmpty()) << watcher.Texts().join(" | ").toStdString();
}

namespace {
// "Ende" clicked in the menu bar, as a student ends the program.
void ClickEnde(TForm1& form) {
  QMenuBar* bar = form.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form.Ende1).center());
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

// Ending with an experiment file in play: no file, or the file's state unchanged, ends at
// once; a changed note, value or example asks whether to save it (another example alone
// too, where its values are the same and neither has a change of its listing). Speichern
// saves to the file and ends, Verwerfen ends and leaves the file, Abbrechen and Escape
// stay with the change. The title marks the changed state with "*".
TEST_F(FormExperiment, EndingAsksToSaveAChangedExperiment) {
  QTemporaryDir dir;
  const QString file = dir.filePath("v.kavelmor");
  form->resize(900, 620);
  // An experiment of 7.4 as its drop-down leaves it: no value typed, no change, no note.
  Choose("7.4");
  SaveExperiment(*form, file);
  const QByteArray plain = Bytes(file);
  ASSERT_FALSE(plain.isEmpty());
  // The experiment: 7.6 with a line of its listing changed and a note.
  Choose("7.6");
  Type(form->Wert1, "5");
  ASSERT_TRUE(OpenCallsPane());
  form->Timer1Timer();
  emit form->CallsWindow->NumberChangeRequested(9, 0, 30);
  QApplication::processEvents();
  ASSERT_FALSE(form->Changes().empty());
  form->NoteEdit->setPlainText(QStringLiteral("Aufgabe"));
  SaveExperiment(*form, file);
  const QByteArray saved = Bytes(file);
  ASSERT_FALSE(saved.isEmpty());

  enum Answer { Save, Discard, Cancel, Escape };
  const char* const answerNames[] = {"Speichern", "Verwerfen", "Abbrechen", "Escape"};
  const struct {
    const char* name;
    const QByteArray* holds;                            // the file's content
    bool opened;                                        // the file opened before
    std::function<void()> change;                       // what the student does then
    std::function<void(const TExperimentFile&)> check;  // the file after Speichern
  } cases[] = {
      {"no file", &saved, false, [this] { form->NoteEdit->setPlainText("ohne Datei"); }, nullptr},
      {"file unchanged", &saved, true, [] {}, nullptr},
      {"note changed", &saved, true,
       [this] {
         form->NoteEdit->setFocus();
         form->NoteEdit->moveCursor(QTextCursor::End);
         QTest::keyClicks(form->NoteEdit, " und mehr");
       },
       [](const TExperimentFile& read) { EXPECT_EQ(read.note, "Aufgabe und mehr"); }},
      {"value changed", &saved, true, [this] { Type(form->Wert2, "7"); },
       [](const TExperimentFile& read) { EXPECT_EQ(read.values[1], 7); }},
      {"example changed", &saved, true, [this] { Choose("7.2"); },
       [](const TExperimentFile& read) {
         EXPECT_EQ(read.example, "7.2");
         EXPECT_TRUE(read.changes.empty()) << "the changes went with 7.6";
       }},
      // 7.5 has 7.4's drop-down and its values.
      {"example changed alone", &plain, true, [this] { Choose("7.5"); },
       [](const TExperimentFile& read) { EXPECT_EQ(read.example, "7.5"); }},
  };
  for (const auto& c : cases) {
    for (const Answer answer : {Save, Discard, Cancel, Escape}) {
      SCOPED_TRACE(std::string(c.name) + ", " + answerNames[answer]);
      ASSERT_TRUE(WriteFile(file, *c.holds));
      Restart();
      if (c.opened) {
        MessageBoxWatcher openWatcher;
        RunGuarded(form.get(), [&] { OpenExperiment(*form, file); });
        ASSERT_TRUE(openWatcher.Texts().isEmpty()) << openWatcher.Texts().join(" | ").toStdString();
      }
      c.change();
      form->Timer1Timer();
      QApplication::processEvents();
      const bool asks = c.check != nullptr;
      EXPECT_EQ(form->windowTitle().toStdString(), !c.opened ? "Projekt KAVELMOR"
                                                   : asks    ? "v.kavelmor* \u2013 Projekt KAVELMOR"
                                                             : "v.kavelmor \u2013 Projekt KAVELMOR");
      const TExperimentFile before = CurrentExperiment(*form);
      QStringList buttons;
      MessageBoxWatcher watcher([&](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons()) buttons << button->text();
        if (answer == Escape) {
          QTest::keyClick(box, Qt::Key_Escape);
          return;
        }
        for (QAbstractButton* button : box->buttons())
          if (button->text() == answerNames[answer]) QTest::mouseClick(button, Qt::LeftButton);
      });
      Activate();
      ClickEnde(*form);
      QTest::qWait(50);
      if (!asks) {
        EXPECT_TRUE(watcher.Texts().isEmpty()) << watcher.Texts().join(" | ").toStdString();
        EXPECT_FALSE(form->isVisible()) << "ended at once";
        EXPECT_EQ(Bytes(file), *c.holds);
        continue;
      }
      ASSERT_EQ(watcher.Texts().size(), 1) << watcher.Texts().join(" | ").toStdString();
      EXPECT_EQ(watcher.Texts()[0], QString::fromUtf8("\u00c4nderungen am Versuch \u201ev.kavelmor\u201c speichern?"));
      buttons.sort();
      EXPECT_EQ(buttons.join('|'), QStringLiteral("Abbrechen|Speichern|Verwerfen"));
      const bool ends = answer == Save || answer == Discard;
      EXPECT_EQ(form->isVisible(), !ends);
      if (answer == Save) {
        TExperimentFile read;
        ASSERT_EQ(ReadExperimentFile(file.toStdString(), read), "");
        c.check(read);
        EXPECT_EQ(read, before) << "the file holds what the window showed";
      } else {
        EXPECT_EQ(Bytes(file), *c.holds);
      }
      if (!ends) {
        EXPECT_EQ(CurrentExperiment(*form), before) << "the change stays";
        EXPECT_TRUE(form->windowTitle().startsWith("v.kavelmor*")) << form->windowTitle().toStdString();
      }
    }
  }
}

// Speichern that cannot save says why, and the window stays with the change; the change
// taken back by hand leaves nothing to ask about.
TEST_F(FormExperiment, EndingStaysWhenSavingFails) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("zu"));
  const QString file = dir.filePath("zu/v.kavelmor");
  Choose("7.3");
  SaveExperiment(*form, file);
  Type(form->Wert3, "12");
  QFile::setPermissions(dir.filePath("zu"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const WithoutRootsFileRights asStudent;
  MessageBoxWatcher watcher([](QMessageBox* box) {
    for (QAbstractButton* button : box->buttons())
      if (button->text() == QStringLiteral("Speichern")) QTest::mouseClick(button, Qt::LeftButton);
  });
  Activate();
  ClickEnde(*form);
  QTest::qWait(50);
  ASSERT_EQ(watcher.Texts().size(), 2) << watcher.Texts().join(" | ").toStdString();
  EXPECT_TRUE(watcher.Texts()[1].contains("keine Schreibrechte")) << watcher.Texts()[1].toStdString();
  EXPECT_TRUE(form->isVisible()) << "a failed save does not end";
  EXPECT_EQ(Text(form->Wert3), "12");
  QFile::setPermissions(dir.filePath("zu"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  Type(form->Wert3, "10");  // back to the state saved
  Activate();
  ClickEnde(*form);
  QTest::qWait(50);
  EXPECT_EQ(watcher.Texts().size(), 2) << watcher.Texts().join(" | ").toStdString();
  EXPECT_FALSE(form->isVisible());
}

// A PNG opened as the experiment is saved again as a picture: Speichern at the end writes
// a PNG holding the changed experiment, which opens as such.
TEST_F(FormExperiment, EndingSavesAPictureInPlayAsAPicture) {
  QTemporaryDir dir;
  const QString png = dir.filePath("bild.png");
  Choose("7.5");
  form->SavePicture(png);
  RunGuarded(form.get(), [&] { OpenExperiment(*form, png); });
  ASSERT_TRUE(form->windowTitle().startsWith("bild.png \u2013")) << form->windowTitle().toStdString();
  Type(form->Wert1, "3");
  form->NoteEdit->setPlainText(QStringLiteral("im Bild"));
  form->Timer1Timer();
  EXPECT_TRUE(form->windowTitle().startsWith("bild.png* \u2013")) << form->windowTitle().toStdString();
  MessageBoxWatcher watcher([](QMessageBox* box) {
    for (QAbstractButton* button : box->buttons())
      if (button->text() == QStringLiteral("Speichern")) QTest::mouseClick(button, Qt::LeftButton);
  });
  Activate();
  ClickEnde(*form);
  QTest::qWait(50);
  ASSERT_EQ(watcher.Texts().size(), 1) << watcher.Texts().join(" | ").toStdString();
  EXPECT_EQ(watcher.Texts()[0], QString::fromUtf8("\u00c4nderungen am Versuch \u201ebild.png\u201c speichern?"));
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(Bytes(png).startsWith("\x89PNG\r\n\x1a\n")) << "still a picture";
  TExperimentFile read;
  ASSERT_EQ(ReadExperimentFile(png.toStdString(), read), "");
  EXPECT_EQ(read.note, "im Bild");
  EXPECT_EQ(read.values[0], 3);
}

// Opening another experiment, by Ctrl+O or by a drop, while the file in play has unsaved
// changes asks first, as ending does: Speichern saves them and opens, Verwerfen opens and
// leaves the file, Abbrechen keeps the window as it was. Unchanged, it opens at once.
TEST_F(FormExperiment, OpeningAnotherExperimentAsksToSaveFirst) {
  QTemporaryDir dir;
  const QString file = dir.filePath("v.kavelmor");
  const QString other = dir.filePath("andere.kavelmor");
  TExperimentFile otherExperiment;
  otherExperiment.example = "7.9";
  otherExperiment.values[0] = 11;
  ASSERT_TRUE(WriteFile(other, QByteArray::fromStdString(ExperimentText(otherExperiment))));
  form->resize(900, 620);
  Choose("7.6");
  form->NoteEdit->setPlainText(QStringLiteral("Aufgabe"));
  SaveExperiment(*form, file);
  const QByteArray saved = Bytes(file);

  const auto byKeys = [&] {
    FileDialogDriver driver(other);
    Activate();
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
  };
  const auto byDrop = [&] { DropFile(other); };
  const struct {
    const char* name;
    std::function<void()> open;
    const char* answer;  // nullptr: nothing changed, nothing to ask
  } cases[] = {
      {"Ctrl+O, unchanged", byKeys, nullptr},     {"Ctrl+O, Speichern", byKeys, "Speichern"},
      {"Ctrl+O, Verwerfen", byKeys, "Verwerfen"}, {"Ctrl+O, Abbrechen", byKeys, "Abbrechen"},
      {"a drop, Speichern", byDrop, "Speichern"}, {"a drop, Abbrechen", byDrop, "Abbrechen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFile(file, saved));
    Restart();
    RunGuarded(form.get(), [&] { OpenExperiment(*form, file); });
    if (c.answer != nullptr) {
      form->NoteEdit->setFocus();
      form->NoteEdit->moveCursor(QTextCursor::End);
      QTest::keyClicks(form->NoteEdit, " und mehr");
    }
    MessageBoxWatcher watcher([&](QMessageBox* box) {
      for (QAbstractButton* button : box->buttons())
        if (c.answer != nullptr && button->text() == QString::fromUtf8(c.answer))
          QTest::mouseClick(button, Qt::LeftButton);
    });
    watcher.LeaveAlone(QStringLiteral("OpenExperimentDialog"));  // the file dialog's driver answers it
    c.open();
    if (c.answer == nullptr) {
      EXPECT_TRUE(watcher.Texts().isEmpty()) << watcher.Texts().join(" | ").toStdString();
    } else {
      ASSERT_EQ(watcher.Texts().size(), 1) << watcher.Texts().join(" | ").toStdString();
      EXPECT_EQ(watcher.Texts()[0].toStdString(), "\u00c4nderungen am Versuch \u201ev.kavelmor\u201c speichern?");
    }
    const bool opened = c.answer == nullptr || std::string(c.answer) != "Abbrechen";
    EXPECT_EQ(ViewerState.CurrentExample, opened ? Examples[8].Code : Examples[5].Code);
    EXPECT_TRUE(form->windowTitle().startsWith(opened ? "andere.kavelmor \u2013" : "v.kavelmor* \u2013"))
        << form->windowTitle().toStdString();
    if (!opened) {
      EXPECT_EQ(form->NoteEdit->toPlainText(), QStringLiteral("Aufgabe und mehr"));
    }
    TExperimentFile read;
    ASSERT_EQ(ReadExperimentFile(file.toStdString(), read), "");
    EXPECT_EQ(read.note, c.answer != nullptr && std::string(c.answer) == "Speichern" ? "Aufgabe und mehr" : "Aufgabe");
  }
}

namespace {
// Notes the folder each file dialog starts in and cancels it.
class DialogFolders {
 public:
  DialogFolders() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr || !dialog->isVisible()) continue;
        folders << QDir(dialog->directory()).absolutePath();
        dialog->reject();
      }
    });
    timer_.start();
  }
  QStringList folders;

 private:
  QTimer timer_;
};
}  // namespace

// Every file dialog starts in the folder where the last file was opened or saved (a
// picture, a C program, an experiment saved, an experiment opened), also after a restart;
// before any, and once that folder is gone, in its usual place.
TEST_F(FormExperiment, FileDialogsStartWhereTheLastFileWas) {
  QTemporaryDir dir;
  for (const char* sub : {"a", "b", "c", "d", "dokumente", "bilder"}) ASSERT_TRUE(QDir(dir.path()).mkdir(sub));
  // The usual places, as a desktop names them for the user.
  const QString userDirs = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/user-dirs.dirs";
  ASSERT_TRUE(WriteFile(userDirs, QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\nXDG_PICTURES_DIR=\"%2\"\n")
                                      .arg(dir.filePath("dokumente"), dir.filePath("bilder"))
                                      .toUtf8()));
  const auto noUserDirs = qScopeGuard([&] { QFile::remove(userDirs); });
  QSettings(QStringLiteral("kavelmor"), QStringLiteral("kavelmor")).remove("files");
  const struct {
    const char* name;
    QKeySequence key;
    const char* usual;
  } dialogs[] = {{"open experiment", QKeySequence(Qt::CTRL | Qt::Key_O), "dokumente"},
                 {"save experiment", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "dokumente"},
                 {"save picture", QKeySequence(Qt::CTRL | Qt::Key_S), "bilder"},
                 {"save program", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), "dokumente"}};
  Choose("7.4");
  // A file opened by a drop on the window.
  const QString other = dir.filePath("b/andere.kavelmor");
  TExperimentFile experiment;
  experiment.example = "7.9";
  ASSERT_TRUE(WriteFile(other, QByteArray::fromStdString(ExperimentText(experiment))));
  const auto drop = [&] {
    DropFile(other);
    ASSERT_EQ(ViewerState.CurrentExample, Examples[8].Code);
  };
  const struct {
    const char* what;
    std::function<void()> step;
    const char* where;  // the folder every dialog starts in then; nullptr: its usual place
  } steps[] = {
      {"before any file", [] {}, nullptr},
      {"after a picture saved", [&] { form->SavePicture(dir.filePath("a/bild.png")); }, "a"},
      {"after a C program saved", [&] { form->SaveProgram(dir.filePath("c/programm.c")); }, "c"},
      {"after an experiment saved", [&] { SaveExperiment(*form, dir.filePath("d/versuch.kavelmor")); }, "d"},
      {"after an experiment opened", drop, "b"},
      {"after a restart", [&] { Restart(); }, "b"},
      {"the folder gone", [&] { ASSERT_TRUE(QDir(dir.filePath("b")).removeRecursively()); }, nullptr},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_NO_FATAL_FAILURE(s.step());
    for (const auto& d : dialogs) {
      SCOPED_TRACE(d.name);
      DialogFolders spy;
      Activate();
      QTest::keySequence(form.get(), d.key);
      ASSERT_EQ(spy.folders.size(), 1);
      EXPECT_EQ(spy.folders[0].toStdString(), dir.filePath(s.where != nullptr ? s.where : d.usual).toStdString());
    }
  }
}
