// The picture as output: saved as the snapshot tool writes it, copied, and Qt's own texts
// on the way (file dialog, text fields) in German.
#include "tests/form_fixture.h"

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
  Click(form->CheckBox2);             // hold the angle at 3
  Click(form->CheckBox1);             // axes on
  Click(form->RadioGroup2->Item(1));  // parallel

  QTemporaryDir dir;
  const QString saved = dir.filePath("gespeichert.png");
  {
    FileDialogDriver driver(saved);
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
  form->SavePictureAs();  // the watcher closes the dialog: nothing chosen, nothing written
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
  RunGuarded(form.get(), [&] { form->SavePicture(unwritable); });
  ASSERT_EQ(watcher.Texts().size(), 2) << watcher.Texts().join(" | ").toStdString();
  EXPECT_TRUE(watcher.Texts()[1].contains("nicht gespeichert")) << watcher.Texts()[1].toStdString();
  EXPECT_FALSE(QFile::exists(unwritable));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no partial file";
}

// "Als C-Programm speichern …" (Ctrl+Shift+S) writes the program kavelmor-snapshot
// --program writes for the same state and size; an unwritable place shows a message box.
TEST_F(Form, SavedProgramEqualsTheSnapshotToolsProgram) {
  form->resize(700, 520);
  QApplication::processEvents();
  Choose("7.6");
  Type(form->Wert1, "20");
  Click(form->CheckBox1);             // axes on
  Click(form->RadioGroup2->Item(1));  // parallel

  QTemporaryDir dir;
  const QString saved = dir.filePath("gespeichert.c");
  {
    FileDialogDriver driver(saved);
    QTest::keySequence(form.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    EXPECT_EQ(driver.title.toStdString(), "Als C-Programm speichern");
  }
  QFile program(saved);
  ASSERT_TRUE(program.open(QIODevice::ReadOnly)) << "nothing written to " << saved.toStdString();
  const double ratio = form->Surface->devicePixelRatio();
  const QString written = dir.filePath("werkzeug.c");
  QProcess tool;
  tool.start(SNAPSHOT_TOOL, {"--out", dir.filePath("snapshot.png"), "--program", written, "--example", "7.6",
                             "--values", "20,0,10", "--parallel", "--axes", "--scale", QString::number(ratio), "--size",
                             QString("%1x%2").arg(form->Surface->width()).arg(form->Surface->height())});
  ASSERT_TRUE(tool.waitForFinished(60000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  QFile expected(written);
  ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
  EXPECT_EQ(program.readAll().toStdString(), expected.readAll().toStdString());

  MessageBoxWatcher watcher;
  const QString unwritable = dir.filePath("kein/ordner/prog.c");
  RunGuarded(form.get(), [&] { form->SaveProgram(unwritable); });
  ASSERT_EQ(watcher.Texts().size(), 1) << watcher.Texts().join(" | ").toStdString();
  EXPECT_TRUE(watcher.Texts()[0].contains("nicht gespeichert")) << watcher.Texts()[0].toStdString();
  EXPECT_FALSE(QFile::exists(unwritable));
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
  form->SavePictureAs();
  EXPECT_TRUE(buttons.contains("Speichern")) << buttons.join(", ").toStdString();
  EXPECT_TRUE(buttons.contains("Abbrechen")) << buttons.join(", ").toStdString();
}
