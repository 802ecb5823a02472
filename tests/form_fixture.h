// The real main window under Xvfb, driven as a user drives it (mouse clicks, typing,
// opening menus): the fixture the window's test programs share, one program a feature.
#pragma once

#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QExposeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>

#include <QDockWidget>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <QWheelEvent>
#include <functional>
#include <map>
#include <tuple>

#include "core/call_listing.h"
#include "core/explain_words.h"
#include "examples/example_table.h"
#include "platform/error_box.h"
#include "platform/gl_surface.h"
#include "platform/radio_group.h"
#include "platform/spin_edit.h"
#include "tests/form_driver.h"
#include "tests/message_box_watcher.h"
#include "tests/render_fixture.h"
#include "tests/scene_view.h"
#include "window/calls_window.h"
#include "window/explain_window.h"
#include "window/form.h"
#include "window/numbered_listing.h"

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

  void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }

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
  // 7.6 beside its calls pane in a window of 1100 x 700, drawn; `own` is its picture of
  // the example's own calls.
  void ShowListingOf76(QImage& own) {
    form->resize(1100, 700);
    Choose("7.6");
    ASSERT_TRUE(OpenCallsPane());
    form->Timer1Timer();
    QApplication::processEvents();
    own = form->RenderPicture();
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

// Types a file name into the file dialog when it shows and presses Enter, as a user would.
class FileDialogDriver {
 public:
  explicit FileDialogDriver(QString fileName) : fileName_(std::move(fileName)) {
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

// The picture as the X server shows it, read back from the screen where the picture
// stands: whatever covers it there is in it.
inline QImage ScreenPicture(TForm1& form) {
  const QPoint at = form.Picture->mapToGlobal(QPoint(0, 0));
  return form.Surface->screen()
      ->grabWindow(0, at.x(), at.y(), form.Picture->width(), form.Picture->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB888);
}

// What kavelmor-snapshot draws for the state `arguments` give, at the size and scale of
// the window's picture now; a null image (and a failure) when it cannot.
inline QImage SnapshotOfPicture(const TForm1& form, const QStringList& arguments) {
  QTemporaryDir dir;
  QProcess tool;
  const double ratio = form.Surface->devicePixelRatio();
  tool.start(SNAPSHOT_TOOL,
             QStringList{"--out", dir.filePath("snapshot.png"), "--scale", QString::number(ratio), "--size",
                         QString("%1x%2").arg(form.Surface->width()).arg(form.Surface->height())} +
                 arguments);
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
    ADD_FAILURE() << "kavelmor-snapshot " << arguments.join(' ').toStdString() << ": "
                  << tool.readAllStandardError().toStdString();
    return {};
  }
  return QImage(dir.filePath("snapshot.png")).convertToFormat(QImage::Format_RGB888);
}

// The snapshot tool's picture of the example on screen, at its angle now.
inline QImage ToolPicture(TForm1& form) {
  const TExample* example = FindExample(ViewerState.CurrentExample);
  if (example == nullptr) {
    ADD_FAILURE() << "no example chosen";
    return {};
  }
  return SnapshotOfPicture(
      form, {"--example", QString::fromLatin1(example->Label), "--angle", QString::number(ViewerState.RotationAngle)});
}

// The line of the listing that reads `text`, or -1.
inline int ListedLine(const std::string& text) {
  for (size_t k = 0; k < CallListing.Lines.size(); ++k)
    if (CallListing.Lines[k] == text) return static_cast<int>(k);
  return -1;
}
