// A monkey in the real main window: random user actions, from a seed, for a bounded
// time, with the timer running. Clicks on the radio items and check boxes, drop-downs
// opened and closed or an item chosen, text typed and pasted into the four spin edits
// (digits, signs, letters, huge numbers, nothing), arrow keys, window resizes, the
// workspace's keys, the control groups moved beside the picture and back, and the keys
// of a student without a mouse (F10, Shift+F10, Tab, the marker, the calls pane's keys,
// undo and redo, also in a spin edit's text); experiments saved and opened, and the
// program ended with one in play, its question answered or cancelled.
//
// After every hundred actions: no error box, no OpenGL error, the attribute and matrix
// stacks as every frame leaves them. At the end, memory within 2 MB of where it stood
// after the first thousand actions, both read settled (see SettledKilobytes).
//
// The actions come in rounds of a thousand, from the same starting state, and the rounds
// come in pairs whose second repeats the first's actions. What the software rasteriser
// and Qt keep in their caches depends on what was drawn and done before, by megabytes;
// after the same actions from the same start it is the same, so that the two readings
// of a pair differ only by what the program loses on the way. The rounds after the first
// pair open the Lichtrechnung too: they explain points from the picture's menu and by
// clicks, and it follows the frame (their memory is not compared, see Monkey).
//
//   KAVELMOR_MONKEY_SECONDS  how long to run (default 120); where memory is compared, on
//                            until a pair of rounds (2,000 actions) is done, but not
//                            beyond four times that
//   KAVELMOR_MONKEY_SEED     replay the run with this seed (default: from the clock)
//
// The seed is printed first; a failure names it, and the same seed repeats the same
// actions in the same order.
#include <GL/gl.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QDrag>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <random>

#include <malloc.h>
#include <QPixmapCache>

#include "core/call_listing.h"
#include "examples/example_table.h"
#include "platform/error_box.h"
#include "platform/gl_surface.h"
#include "platform/radio_group.h"
#include "platform/spin_edit.h"
#include "tests/form_driver.h"
#include "tests/message_box_watcher.h"
#include "tests/render_fixture.h"
#include "window/calls_window.h"
#include "window/experiment_io.h"
#include "window/explain_window.h"
#include "window/form.h"
#include "window/numbered_listing.h"

namespace {
const QSize kSizes[] = {{1280, 800}, {300, 250}, {1601, 999}, {777, 333}, {1024, 700}, {451, 900}};

// The process's anonymous resident memory in kB (RssAnon): the heap and what is mapped
// without a file. Resident memory as a whole also counts the pages of the shared
// libraries read in so far, and the software rasteriser reads in more of LLVM's code
// (over 100 MB of it) with each new kind of shader it compiles: megabytes that come
// and go with what was drawn, and no leak.
long AnonymousKilobytes() { return StatusKilobytes("RssAnon"); }

// The workspace as it starts: no full screen, the control groups shown over the picture,
// no pane, no window of keys.
void ResetWorkspace(TForm1& form) {
  if (form.FullScreenItem->isChecked()) form.ToggleFullScreen();
  if (!form.ControlsItem->isChecked()) form.ToggleControlGroups();
  if (form.ControlsBesideItem->isChecked()) form.ToggleControlsBeside();
  for (QDockWidget* pane : {form.CallsPane, form.ExplainPane}) {
    pane->setFloating(false);
    pane->close();
  }
  if (form.KeysWindow != nullptr) form.KeysWindow->close();
  form.activateWindow();
  QApplication::processEvents();
}

// Draws what the monkey can reach once before it starts: every example in both
// projections, with and without axes, and the largest spheres, at every size. The
// software rasteriser compiles and keeps code for each new combination of state, and
// the driver keeps buffers for the largest body and each size: memory that settles
// here is not mistaken for a leak later.
void WarmUp(TForm1& form) {
  // Every frame of the warm-up is drawn, also one whose picture is already on screen,
  // in the workspace as it starts.
  ResetWorkspace(form);
  form.SkipUnchangedFrames = false;
  auto drawAll = [&form] {
    for (const TExample& example : Examples)
      for (int variant = 0; variant < 4; ++variant) {
        ViewerState.CurrentExample = example.Code;
        ViewerState.PerspectiveProjection = variant % 2 == 0;
        ViewerState.ShowAxes = variant / 2 == 1;
        form.Wert3->SetValue(variant == 3 ? 246 : 10);  // 256 slices in 7.2 and 7.5 (capped)
        form.Timer1Timer();
      }
  };
  for (const QSize& size : kSizes) {
    form.resize(size);
    QApplication::processEvents();
    drawAll();
  }
  // Full screen is one more size.
  form.ToggleFullScreen();
  EXPECT_TRUE(QTest::qWaitFor([&form] { return form.Surface->size() == form.screen()->geometry().size(); }))
      << form.Surface->width() << "x" << form.Surface->height() << " in full screen";
  drawAll();
  form.ToggleFullScreen();
  QApplication::processEvents();
  form.SkipUnchangedFrames = true;
}

// Memory that a leak would grow. The caches of the software rasteriser hold code for
// the kinds of frames drawn last, and Qt's pixmap cache and the heap's free pages hold
// memory on purpose: all swing by megabytes with what was drawn last. So every reading
// comes after the same frames (those of the warm-up), at the window's starting size,
// with those let go.
long SettledKilobytes(TForm1& form) {
  const TViewerState state = ViewerState;
  const int32_t wert3 = form.Wert3->Value();
  WarmUp(form);
  ViewerState = state;
  form.Wert3->SetValue(wert3);
  form.resize(kSizes[0]);
  QTest::qWait(300);
  QPixmapCache::clear();
  malloc_trim(0);
  return AnonymousKilobytes();
}

// Every round starts from the same state: the window at its starting size, no example,
// the controls as the program starts with them.
void StartRound(TForm1& form) {
  form.resize(kSizes[0]);
  emit form.CallsWindow->ResetAllRequested();  // no change of the listing carried over
  form.RadioGroup1->Item(0)->setChecked(true);
  form.RadioGroup2->Item(0)->setChecked(true);
  form.CheckBox1->setChecked(false);
  form.CheckBox2->setChecked(true);
  form.SpinEdit1->SetValue(1);
  form.Wert1->SetValue(0);
  form.Wert2->SetValue(0);
  form.Wert3->SetValue(10);
  ResetWorkspace(form);
  ViewerState = TViewerState{};
  QApplication::processEvents();
}

// A drag with the left button held, as a hand makes it. Pressed inside selected text, Qt
// starts a drag and drop whose loop waits for the button's release at the window
// system; QTest's release goes to the widget and would never reach that loop, so while
// a drag and drop runs the button is let go at the window, as a hand lets it go.
// Returns whether a drag and drop ran and was let go so.
bool DragWithLeftButton(QWidget* widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
  bool dragAndDrop = false;
  QTimer letGo;
  QObject::connect(&letGo, &QTimer::timeout, widget, [widget, to, modifiers, &dragAndDrop] {
    QWidget* window = widget->window();
    if (window->findChildren<QDrag*>().isEmpty()) return;
    dragAndDrop = true;
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, modifiers, widget->mapTo(window, to));
  });
  letGo.start(50);
  QTest::mousePress(widget, Qt::LeftButton, modifiers, from);
  QTest::mouseMove(widget, (from + to) / 2);
  QTest::mouseMove(widget, to);
  letGo.stop();
  QTest::mouseRelease(widget, Qt::LeftButton, modifiers, to);
  return dragAndDrop;
}

uint64_t SeedFromEnvironment() {
  bool ok = false;
  const qulonglong seed = qEnvironmentVariable("KAVELMOR_MONKEY_SEED").toULongLong(&ok);
  if (ok) return seed;
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

int SecondsFromEnvironment() {
  bool ok = false;
  const int seconds = qEnvironmentVariable("KAVELMOR_MONKEY_SECONDS").toInt(&ok);
  return ok && seconds > 0 ? seconds : 120;
}

// A long run's memory (KAVELMOR_MONKEY_MEMORY_EVERY=seconds, as the benchmark's --long-use
// sets it): the settled memory is read at the end of the first round after each such
// interval; the reading after the first five minutes is where memory has settled, and
// no later one grows by more than a tenth of it (less is fine: the rasteriser's caches
// may still give some back). 0: no readings.
int MemoryEveryFromEnvironment() {
  bool ok = false;
  const int seconds = qEnvironmentVariable("KAVELMOR_MONKEY_MEMORY_EVERY").toInt(&ok);
  return ok && seconds > 0 ? seconds : 0;
}

class TLongRunMemory {
 public:
  explicit TLongRunMemory(int everySeconds) : every_ms_(everySeconds * 1000LL) {}

  bool Due(qint64 elapsedMs) const { return every_ms_ > 0 && elapsedMs >= next_ms_; }

  // One reading at `elapsedMs`; a failure names the settled reading and this one.
  void Take(qint64 elapsedMs, long kilobytes, uint64_t seed) {
    while (next_ms_ <= elapsedMs) next_ms_ += every_ms_;
    std::printf("memory after %lld s: %ld kB settled\n", static_cast<long long>(elapsedMs / 1000), kilobytes);
    std::fflush(stdout);
    if (elapsedMs < kSettleMs) return;
    if (settled_ < 0) {
      settled_ = kilobytes;
      settled_at_s_ = elapsedMs / 1000;
      return;
    }
    EXPECT_LE(kilobytes - settled_, settled_ / 10)
        << "seed " << seed << ": " << kilobytes << " kB settled after " << elapsedMs / 1000 << " s, " << settled_
        << " kB after " << settled_at_s_ << " s";
  }

 private:
  static constexpr qint64 kSettleMs = 5 * 60 * 1000;
  qint64 every_ms_;
  qint64 next_ms_ = kSettleMs;
  long settled_ = -1;
  qint64 settled_at_s_ = 0;
};

class Monkey {
 public:
  // Explaining: the Lichtrechnung is opened, explains points and follows the frame. Mesa's
  // feedback mode settles its caches for each kind of frame only over many explanations,
  // by megabytes, so the rounds whose memory is compared leave it closed (its explanations
  // alone keep their memory: see the explanation's own tests).
  Monkey(TForm1& form, MessageBoxWatcher& watcher, uint64_t seed, bool explaining)
      : form_(form), watcher_(watcher), random_(seed), explaining_(explaining) {}

  // One random action; returns what it did, for the failure message.
  std::string Act() {
    // Every 50th action of an explaining round saves the frame as a C program, outside the
    // random choice, so that a seed replays the same random actions with the saves among
    // them (not where memory is compared: see the experiment's action below).
    if (++acts_ % 50 == 0 && explaining_) return SaveProgram();
    switch (Pick(17)) {
      case 0: {
        const int item = Pick(5);
        Click(form_.RadioGroup1->Item(item));
        return "motion item " + std::to_string(item);
      }
      case 1: {
        const int item = Pick(2);
        Click(form_.RadioGroup2->Item(item));
        return "projection item " + std::to_string(item);
      }
      case 2: {
        QCheckBox* box = Pick(2) == 0 ? form_.CheckBox1 : form_.CheckBox2;
        Click(box);
        return "check box " + box->text().toStdString();
      }
      case 3:
      case 4:
        return UseMenu();
      case 5: {
        TSpinEdit* edit = AnyEdit();
        const QString text = AnyText(/*typeable=*/true);
        edit->setFocus();
        edit->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(edit, text);
        // Sometimes undone or redone at once, in the spin edit's text.
        if (const int undo = Pick(4); undo < 2) {
          QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : edit, Qt::Key_Z,
                          undo == 0 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
          return "typed '" + text.toStdString() + (undo == 0 ? "', then Ctrl+Z" : "', then Ctrl+Shift+Z");
        }
        return "typed '" + text.toStdString() + "'";
      }
      case 6: {
        TSpinEdit* edit = AnyEdit();
        const QString text = AnyText(/*typeable=*/false);
        QApplication::clipboard()->setText(text);
        edit->findChild<QLineEdit*>()->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        return "pasted '" + text.toStdString() + "'";
      }
      case 7: {
        TSpinEdit* edit = AnyEdit();
        const bool up = Pick(2) == 0;
        const int times = 1 + Pick(5);
        for (int i = 0; i < times; ++i) QTest::keyClick(edit, up ? Qt::Key_Up : Qt::Key_Down);
        return std::string(up ? "up" : "down") + " x" + std::to_string(times);
      }
      case 8: {
        // A few sizes, odd ones among them: the driver keeps buffers for the sizes it
        // has drawn, so a bounded set lets memory settle within the first thousand
        // actions, where any size at all would grow it by megabytes at random.
        const QSize size = kSizes[Pick(std::size(kSizes))];
        form_.resize(size);
        QApplication::processEvents();
        return "resized to " + std::to_string(size.width()) + "x" + std::to_string(size.height());
      }
      case 9: {
        // The workspace's keys, where the user presses them: on the window.
        const struct {
          QKeySequence key;
          const char* name;
        } keys[] = {{Qt::Key_F2, "F2"},
                    {Qt::Key_F11, "F11"},
                    {Qt::Key_Escape, "Esc"},
                    {QKeySequence(Qt::CTRL | Qt::Key_B), "Ctrl+B"},
                    {QKeySequence(Qt::CTRL | Qt::Key_C), "Ctrl+C"},
                    {QKeySequence(Qt::CTRL | Qt::Key_W), "Ctrl+W"},
                    {Qt::Key_F1, "F1"}};
        // Or the control groups moved beside the picture and back, from its menu.
        const int count = static_cast<int>(std::size(keys));
        const int pick = Pick(count + 1);
        if (pick == count) return ChooseControlsBeside();
        const auto& key = keys[pick];
        QTest::keySequence(&form_, key.key);
        if (form_.KeysWindow != nullptr && form_.KeysWindow->isVisible()) form_.KeysWindow->close();
        QApplication::processEvents();
        return std::string("key ") + key.name;
      }
      case 10: {
        TSpinEdit* edit = AnyEdit();
        const int delta = (Pick(2) == 0 ? 1 : -1) * (30 + 30 * Pick(8));
        const QPoint at(20, 10);
        QWheelEvent wheel(at, edit->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(edit, &wheel);
        return "wheel " + std::to_string(delta);
      }
      case 11: {
        // A pane floated, docked again or closed.
        QDockWidget* pane = Pick(2) == 0 || !explaining_ ? form_.CallsPane : form_.ExplainPane;
        if (pane == form_.ExplainPane && Pick(4) == 0) {
          // A click on the fold "Ecken einzeln", whatever the pane shows.
          emit form_.ExplainWindow->Text->anchorClicked(QUrl(QStringLiteral("#ecken")));
          return "fold Ecken einzeln clicked";
        }
        if (Pick(3) == 0) {
          pane->close();
          return pane->objectName().toStdString() + " closed";
        }
        pane->show();
        pane->setFloating(!pane->isFloating());
        QApplication::processEvents();
        return pane->objectName().toStdString() + (pane->isFloating() ? " floated" : " docked");
      }
      case 12:
        return ChangeTheListing();
      case 13: {
        // A point of the picture explained from its menu, or clicked, which moves the
        // explained point while the Lichtrechnung shows.
        const QPoint at(Pick(std::max(1, form_.Surface->width())), Pick(std::max(1, form_.Surface->height())));
        const std::string where = std::to_string(at.x()) + "," + std::to_string(at.y());
        if (!explaining_) {
          // With the Lichtrechnung closed a click on the picture explains nothing.
          QTest::mouseClick(form_.Surface, Qt::LeftButton, {}, at);
          if (form_.ExplainedPoint()) return "a click with the Lichtrechnung closed explained " + where;
          return "clicked the picture at " + where + " (Lichtrechnung closed)";
        }
        if (Pick(3) > 0) {
          QTest::mouseClick(form_.Surface, Qt::LeftButton, {}, at);
          return "clicked the picture at " + where;
        }
        if (std::string failed = ChooseFromPictureMenu(at, form_.ExplainItem); !failed.empty()) return failed;
        return "explained the picture at " + where;
      }
      case 15:
        return UseKeysAlone();
      case 14:
        // Not in the rounds whose memory is compared: with experiments opened and the
        // frame written as a program among the same actions, the two rounds of seed 101
        // ended at 84 and at 93 MB; with either alone, within 0.1 MB of each other.
        if (!explaining_) return "no experiment in a round that compares memory";
        return UseExperiment();
      default: {
        const int ms = Pick(150);
        QTest::qWait(ms);  // the timer ticks meanwhile
        return "waited " + std::to_string(ms) + " ms";
      }
    }
  }

 private:
  // "Als C-Programm speichern …" with a file name chosen, as the dialog hands it over.
  std::string SaveProgram() {
    const QString file = programs_.filePath(QStringLiteral("prog.c"));
    QFile::remove(file);
    RunGuarded(&form_, [&] { form_.SaveProgram(file); });
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly) || !written.readLine().startsWith("// KAVELMOR")) {
      ADD_FAILURE() << "saving the frame as a C program wrote no program to " << file.toStdString();
      return "saving the frame as a C program wrote no program";
    }
    return "saved the frame as a C program";
  }

  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  // The picture's menu opened with a right-click at `at` and `item` clicked in it; "" or
  // what went wrong.
  std::string ChooseFromPictureMenu(const QPoint& at, QAction* item) {
    QTest::mouseClick(form_.Surface, Qt::RightButton, {}, at);
    QMenu* menu = form_.PictureMenu;
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) return "the picture's menu did not open";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    if (!QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000)) {
      menu->hide();
      return "the picture's menu did not close";
    }
    return "";
  }

  // "Bedienelemente neben dem Bild" chosen from the picture's menu with the mouse.
  std::string ChooseControlsBeside() {
    const QPoint at(Pick(std::max(1, form_.Surface->width())), Pick(std::max(1, form_.Surface->height())));
    if (std::string failed = ChooseFromPictureMenu(at, form_.ControlsBesideItem); !failed.empty()) return failed;
    QApplication::processEvents();
    return std::string("controls ") + (form_.ControlsBesideItem->isChecked() ? "beside" : "over") + " the picture";
  }

  // The keys of a student without a mouse: the menu bar from F10, the picture's menu
  // from Shift+F10 or the Menu key, Tab, the marker's arrows and Return on the picture,
  // the calls pane's keys at the text cursor, undo and redo.
  std::string UseKeysAlone() {
    // The keys go to the open popup, as the keyboard's do while one is open.
    const auto toPopup = [](Qt::Key key) {
      if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, key);
    };
    const auto closePopups = [] {
      for (int k = 0; k < 5 && QApplication::activePopupWidget() != nullptr; ++k)
        QApplication::activePopupWidget()->close();
    };
    TCallsWindow& pane = *form_.CallsWindow;
    switch (Pick(7)) {
      case 0: {
        // F10, then arrows through the drop-downs; Return chooses the item reached (not
        // "Ende"), or Escape leaves.
        QTest::keyClick(&form_, Qt::Key_F10);
        const int moves = Pick(6);
        std::string said = "F10";
        for (int k = 0; k < moves; ++k) {
          const Qt::Key key = Pick(2) == 0 ? Qt::Key_Right : Qt::Key_Down;
          toPopup(key);
          said += key == Qt::Key_Right ? " Right" : " Down";
        }
        // Return on "Ende" itself would end the program (its question has an action of
        // its own): there the keys leave by Escape below.
        const bool onEnde =
            QApplication::activePopupWidget() == nullptr && form_.menuBar()->activeAction() == form_.Ende1;
        if (Pick(2) == 0 && !onEnde) {
          toPopup(Qt::Key_Return);
          said += " Return";
        }
        closePopups();
        // Gone past the drop-downs, the menu bar keeps the keys until Escape; on "Ende",
        // Return would end the program, and Escape leaves it.
        if (form_.menuBar()->hasFocus()) QTest::keyClick(form_.menuBar(), Qt::Key_Escape);
        // Escape goes to the bar itself: sent to the widget with the focus, it left the bar
        // on "Ende" with the keys, so that the next blank typed anywhere ended the program.
        if (form_.menuBar()->activeAction() == form_.Ende1) {
          QTest::keyClick(form_.menuBar(), Qt::Key_Escape);
          said += " Escape from Ende";
        }
        return said;
      }
      case 1: {
        // The picture's menu by key at the marker, from the picture or from a control;
        // its explanation chosen with the keys in the rounds that explain.
        QWidget* from = Pick(2) == 0 ? form_.PictureFocus : static_cast<QWidget*>(form_.CheckBox2);
        from->setFocus();
        const bool menuKey = Pick(2) == 0 && from == form_.PictureFocus;
        if (menuKey) {
          QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
          QApplication::sendEvent(from, &event);
        } else {
          QTest::keyClick(from, Qt::Key_F10, Qt::ShiftModifier);
        }
        QMenu* menu = form_.PictureMenu;
        if (!menu->isVisible()) return "the picture's menu did not open by key";
        if (explaining_ && Pick(2) == 0) {
          for (int k = 0; k < menu->actions().size() && menu->activeAction() != form_.ExplainItem; ++k)
            QTest::keyClick(menu, Qt::Key_Down);
          QTest::keyClick(menu, Qt::Key_Return);
        }
        closePopups();
        return menuKey ? "Menu key on the picture" : "Shift+F10";
      }
      case 2: {
        // Tab or Shift+Tab a few times, from wherever the focus is.
        const int times = 1 + Pick(6);
        const bool back = Pick(2) == 0;
        for (int k = 0; k < times; ++k) {
          QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &form_;
          QTest::keyClick(focus, back ? Qt::Key_Backtab : Qt::Key_Tab);
        }
        return std::string(back ? "Shift+Tab" : "Tab") + " x" + std::to_string(times);
      }
      case 3: {
        // The marker moved with the arrows (Shift: ten pixels); Return explains the pixel
        // under it in the rounds that explain.
        form_.PictureFocus->setFocus();
        const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        const int times = 1 + Pick(12);
        for (int k = 0; k < times; ++k)
          QTest::keyClick(form_.PictureFocus, arrows[Pick(4)], Pick(3) == 0 ? Qt::ShiftModifier : Qt::NoModifier);
        if (explaining_ && Pick(3) == 0) {
          QTest::keyClick(form_.PictureFocus, Qt::Key_Return);
          return "moved the marker " + std::to_string(times) + " times and explained";
        }
        return "moved the marker " + std::to_string(times) + " times";
      }
      case 4: {
        // A key in the calls pane at a text cursor anywhere: Up / Down (Shift), Return
        // and a number typed, Space, the Menu key.
        const int block = Pick(std::max(1, pane.Listing->document()->blockCount()));
        const int column = Pick(48);
        QTextCursor cursor(pane.Listing->document()->findBlockByNumber(block));
        cursor.setPosition(cursor.position() + std::min(column, cursor.block().length() - 1));
        pane.Listing->setTextCursor(cursor);
        pane.Listing->setFocus();
        const std::string where = " at " + std::to_string(block) + ":" + std::to_string(column);
        switch (Pick(5)) {
          case 0:
          case 1: {
            const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
            const char* const names[] = {"Up", "Down", "PageUp", "PageDown"};
            const int key = Pick(4);
            const Qt::KeyboardModifiers shift = Pick(2) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::keyClick(pane.Listing, keys[key], shift);
            return std::string(names[key]) + (shift ? " with Shift" : "") + where;
          }
          case 2: {
            QTest::keyClick(pane.Listing, Qt::Key_Return);
            if (!pane.Editor->isVisible()) return "Return" + where;
            const QString text = AnyText(/*typeable=*/true);
            pane.Editor->selectAll();
            QTest::keyClicks(pane.Editor, text);
            QTest::keyClick(pane.Editor, Pick(4) == 0 ? Qt::Key_Escape : Qt::Key_Return);
            return "Return and typed '" + text.toStdString() + "'" + where;
          }
          case 3:
            QTest::keyClick(pane.Listing, Qt::Key_Space);
            return "Space" + where;
          default: {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
            QApplication::sendEvent(pane.Listing, &event);
            const int moves = Pick(8);
            for (int k = 0; k < moves; ++k) toPopup(Qt::Key_Down);
            toPopup(Pick(2) == 0 ? Qt::Key_Return : Qt::Key_Escape);
            closePopups();
            return "Menu key" + where;
          }
        }
      }
      default: {
        // Undo or redo a few steps, from wherever the focus is.
        const bool redo = Pick(3) == 0;
        const int times = 1 + Pick(4);
        for (int k = 0; k < times; ++k)
          QTest::keySequence(
              &form_, redo ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) : QKeySequence(Qt::CTRL | Qt::Key_Z));
        return std::string(redo ? "Ctrl+Shift+Z" : "Ctrl+Z") + " x" + std::to_string(times);
      }
    }
  }

  // "Ende" clicked, or the window closed as its close button closes it: with unsaved
  // changes of the experiment in play the question is answered (Abbrechen, Escape,
  // Verwerfen or Speichern); a window that ended is shown again, as the next start
  // shows it, and the monkey goes on in it.
  // "Ende" clicked on the bar or the window closed; the question about unsaved changes
  // answered.
  std::string AskToEnd() {
    // "Ende" stands on the bar unless the window is too narrow for it (then it is in the
    // bar's extension) or the bar is hidden (full screen).
    QMenuBar* bar = form_.menuBar();
    const bool byMenu = Pick(2) == 0 && bar->isVisible() && bar->rect().contains(bar->actionGeometry(form_.Ende1));
    std::string said = byMenu ? "Ende clicked" : "window closed";
    AnsweringTheSaveQuestion(said, [&] {
      for (int k = 0; k < 5 && QApplication::activePopupWidget() != nullptr; ++k)
        QApplication::activePopupWidget()->close();
      if (byMenu) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form_.Ende1).center());
      } else {
        form_.windowHandle()->close();
      }
      QApplication::processEvents();
      return !form_.isVisible();
    });
    if (!form_.isVisible()) {
      form_.show();
      if (!QTest::qWaitForWindowExposed(&form_)) ADD_FAILURE() << said << ": the window did not come back";
      form_.activateWindow();
      if (!QTest::qWaitForWindowActive(&form_)) ADD_FAILURE() << said << ": the window shown again is not active";
    }
    return said;
  }

  // Runs `act` (which returns whether the window went on: ended, or opened another
  // experiment) with the question about unsaved changes answered at random, and checks
  // that it was asked exactly when the file in play had unsaved changes, that the window
  // went on as the answer says, and what became of the file. Adds the answer to `said`.
  bool AnsweringTheSaveQuestion(std::string& said, const std::function<bool()>& act) {
    const char* const answers[] = {"Abbrechen", "Escape", "Verwerfen", "Speichern"};
    const int answer = Pick(4);
    const bool asks = HasUnsavedChanges(form_);
    const QString file = form_.ExperimentInPlay.fileName;
    // A file whose folder is gone (a round's folder, removed with the round) cannot be
    // saved: Speichern then says so and the window stays with its changes.
    const bool savable = QFileInfo(QFileInfo(file).absolutePath()).isDir();
    const QByteArray before = [&file] {
      QFile in(file);
      return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    int asked = 0;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || box->objectName() != QStringLiteral("SaveQuestion") || !box->isVisible()) return;
      ++asked;
      if (answer == 1) {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
      }
      for (QAbstractButton* button : box->buttons())
        if (button->text() == QLatin1String(answers[answer])) QTest::mouseClick(button, Qt::LeftButton);
    });
    answering.start(10);
    watcher_.LeaveAlone(QStringLiteral("SaveQuestion"));
    const bool wentOn = act();
    answering.stop();
    watcher_.LeaveAlone(QString());
    said += asks ? std::string(", asked, ") + answers[answer] : std::string(", nothing to ask");
    if (asked != (asks ? 1 : 0)) ADD_FAILURE() << said << ": asked " << asked << " times";
    const bool goesOn = !asks || answer == 2 || (answer == 3 && savable);
    if (wentOn != goesOn) ADD_FAILURE() << said << ": the window " << (goesOn ? "did not go on" : "went on");
    if (asks && answer == 3 && !savable && watcher_.Expect(QStringLiteral("den Ordner gibt es nicht")) != 1)
      ADD_FAILURE() << said << ": no word that the folder is gone";
    QFile after(file);
    const QByteArray now = after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray();
    if (asks && answer != 3 && now != before) ADD_FAILURE() << said << ": the file changed";
    if (asks && answer == 3 && savable && HasUnsavedChanges(form_)) ADD_FAILURE() << said << ": left unsaved changes";
    return wentOn;
  }

  // The experiment: saved, opened again, dropped on the window, saved within a picture
  // and opened from it, the note written, and the program ended with it in play.
  std::string UseExperiment() {
    const QString file = files_.filePath(QStringLiteral("versuch.kavelmor"));
    const QString png = files_.filePath(QStringLiteral("bild.png"));
    switch (Pick(6)) {
      case 0:
        RunGuarded(&form_, [&] { SaveExperiment(form_, file); });
        return "experiment saved";
      case 1:
        RunGuarded(&form_, [&] {
          if (!QFile::exists(file)) SaveExperiment(form_, file);
          OpenExperiment(form_, file);
        });
        return "experiment opened";
      case 2: {
        RunGuarded(&form_, [&] {
          if (!QFile::exists(file)) SaveExperiment(form_, file);
        });
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        const QPointF at(Pick(std::max(1, form_.width())), Pick(std::max(1, form_.height())));
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form_, &enter);
        std::string said = "experiment dropped on the window";
        AnsweringTheSaveQuestion(said, [&] {
          QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
          QApplication::sendEvent(&form_, &drop);
          QApplication::processEvents();  // opened once the drop is over
          return form_.ExperimentInPlay.fileName == file && !HasUnsavedChanges(form_);
        });
        return said;
      }
      case 3:
        RunGuarded(&form_, [&] {
          form_.SavePicture(png);
          OpenExperiment(form_, png);
        });
        return "picture saved and opened as an experiment";
      case 4:
        return AskToEnd();
      default:
        form_.ShowNoteItem->trigger();
        if (form_.NotePane->isVisible()) {
          form_.NoteEdit->setFocus();
          QTest::keyClicks(form_.NoteEdit, AnyText(/*typeable=*/true));
        }
        QApplication::processEvents();
        return "note pane toggled";
    }
  }

  void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }

  // A change made in the calls pane as a student makes it: a number dragged or typed, an
  // enum's menu, a line's menu (a line left out among it), a call put in, a changed line
  // taken back from its menu, the line numbers clicked, everything taken back, an input of
  // the Lichtrechnung followed.
  std::string ChangeTheListing() {
    TCallsWindow& pane = *form_.CallsWindow;
    if (!pane.isVisible()) {
      form_.CallsPane->show();
      form_.CallsPane->raise();
      QApplication::processEvents();
      form_.Timer1Timer();
    }
    if (!pane.isVisible() || CallListing.Lines.empty()) return "no listing to change";
    QWidget* viewport = pane.Listing->viewport();
    const int line = Pick(static_cast<int>(CallListing.Lines.size()));
    auto closePopup = [](int pick) {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return std::string(" (no menu)");
      const QList<QAction*> actions = menu->actions();
      std::string chosen = " (closed)";
      if (!actions.isEmpty() && pick >= 0) {
        QAction* action = actions[pick % actions.size()];
        chosen = " (" + action->text().toStdString() + ")";
        if (action->isEnabled()) action->trigger();
      }
      menu->close();
      return chosen;
    };
    switch (Pick(10)) {
      case 8: {
        // A call put in from a line's menu (or below the last line), any the menu offers.
        const int before = Pick(static_cast<int>(CallListing.Lines.size()) + 1);
        const QTextCursor start(before == static_cast<int>(CallListing.Lines.size())
                                    ? pane.Listing->document()->lastBlock()
                                    : pane.Listing->document()->findBlockByNumber(before));
        pane.Listing->setTextCursor(start);
        pane.Listing->ensureCursorVisible();
        const QPoint on = pane.Listing->cursorRect(start).center() + QPoint(4, 0);
        QContextMenuEvent open(QContextMenuEvent::Mouse, on, viewport->mapToGlobal(on));
        QApplication::sendEvent(viewport, &open);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return "no menu before line " + std::to_string(before);
        QMenu* insert = menu->findChild<QMenu*>(QStringLiteral("InsertMenu"));
        std::string chosen = " (none)";
        for (QMenu* at = insert; at != nullptr;) {
          const QList<QAction*> items = at->actions();
          if (items.isEmpty()) break;
          QAction* item = items[Pick(static_cast<int>(items.size()))];
          at = item->menu();
          if (at == nullptr) {
            chosen = " (" + item->data().toString().toStdString() + ")";
            item->trigger();
          }
        }
        menu->close();
        return "put a call in before line " + std::to_string(before) + chosen;
      }
      case 9: {
        // One of the Lichtrechnung's inputs followed: its line shown, or its call put in.
        if (!explaining_) return "no input followed in a round that compares memory";
        TExplainWindow& explain = *form_.ExplainWindow;
        explain.ShowInputs(true);
        const size_t count = explain.Inputs().size();
        const int which = Pick(64);
        if (count == 0) return "no inputs to follow";
        emit explain.Text->anchorClicked(QUrl(QStringLiteral("#eingabe-%1").arg(static_cast<size_t>(which) % count)));
        return "followed input " + std::to_string(static_cast<size_t>(which) % count);
      }
      case 0: {
        const QRect number = pane.NumberRect(line, static_cast<size_t>(Pick(4)));
        if (number.isEmpty()) return "no number to drag on line " + std::to_string(line);
        const int dx = Pick(121) - 60;
        const Qt::KeyboardModifiers shift = Pick(2) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
        DragWithLeftButton(viewport, number.center(), number.center() + QPoint(dx, 0), shift);
        return "dragged a number of line " + std::to_string(line) + " by " + std::to_string(dx);
      }
      case 7: {
        // Text of the listing selected by a drag, then dragged away from inside the
        // selection, as a student drags calls into an editor. Not in the rounds whose
        // memory is compared: the drag's picture lives in a window of its own, kept or
        // gone when memory is read depending on the moment, by megabytes.
        if (!explaining_) return "no text dragged in a round that compares memory";
        const auto anywhere = [&] {
          return QPoint(Pick(std::max(1, viewport->width())), Pick(std::max(1, viewport->height())));
        };
        const QPoint from = anywhere(), to = anywhere();
        DragWithLeftButton(viewport, from, to, Qt::NoModifier);
        const QPoint inside = pane.Listing->textCursor().hasSelection()
                                  ? pane.Listing->cursorRect(pane.Listing->textCursor()).center() - QPoint(2, 0)
                                  : (from + to) / 2;
        DragWithLeftButton(viewport, inside, anywhere(), Qt::NoModifier);
        return "selected listing text and dragged it away";
      }
      case 1: {
        const QRect number = pane.NumberRect(line, 0);
        if (number.isEmpty()) return "no number to type on line " + std::to_string(line);
        // Anywhere on the number or up to half a character beside it, where a hand lands.
        const int reach = number.width() / 2 + pane.Listing->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2;
        const QPoint at = number.center() + QPoint(Pick(2 * reach + 1) - reach, 0);
        if (Pick(3) == 0) {
          // A hand's first click of the two, moving a pixel while pressed. The move can
          // start a drag and drop of selected text, which is let go as a hand lets it go:
          // with QTest's release alone it waited for ever in QDrag::exec.
          DragWithLeftButton(viewport, at, at + QPoint(Pick(5) - 2, 0), {});
        }
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        const QString text = AnyText(/*typeable=*/true);
        pane.Editor->setText(text);
        QTest::keyClick(pane.Editor, Pick(4) == 0 ? Qt::Key_Escape : Qt::Key_Return);
        return "typed '" + text.toStdString() + "' into line " + std::to_string(line);
      }
      case 2: {
        const QRect word = pane.WordRect(line, static_cast<size_t>(Pick(2)));
        if (word.isEmpty()) return "no word on line " + std::to_string(line);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, word.center());
        return "clicked a word of line " + std::to_string(line) + closePopup(Pick(6) - 1);
      }
      case 3: {
        const QRect word = pane.WordRect(line, 0);
        const QPoint at = word.isEmpty() ? QPoint(10, 10) : word.center();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &menu);
        return "line menu of line " + std::to_string(line) + closePopup(Pick(5) - 1);
      }
      case 4: {
        // A changed line taken back with "Zurücksetzen" from its own menu, by mouse or keyboard.
        // As many picks whatever is changed: a round repeats the same actions only if the
        // same picks come, and which changes are left can depend on when the timer ticked.
        const size_t which = static_cast<size_t>(Pick(64));
        const bool keyboard = Pick(2) == 0;
        if (CallListing.Changes.empty()) return "no change to take back";
        auto changed = CallListing.Changes.begin();
        std::advance(changed, which % CallListing.Changes.size());
        const int at = static_cast<int>(changed->first);
        const QTextBlock block = pane.Listing->document()->findBlockByNumber(at);
        if (!block.isValid()) return "changed line " + std::to_string(at) + " not shown";
        const QPoint on = pane.Listing->cursorRect(QTextCursor(block)).center() + QPoint(4, 0);
        QContextMenuEvent open(QContextMenuEvent::Mouse, on, viewport->mapToGlobal(on));
        QApplication::sendEvent(viewport, &open);
        QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return "no menu on changed line " + std::to_string(at);
        QAction* reset = nullptr;
        for (QAction* action : menu->actions())
          if (action->text() == QString::fromUtf8("Zur\u00fccksetzen")) reset = action;
        if (reset != nullptr && keyboard) {
          for (int k = 0; k < menu->actions().size() && menu->activeAction() != reset; ++k)
            QTest::keyClick(menu, Qt::Key_Down);
          QTest::keyClick(menu, Qt::Key_Return);
        } else if (reset != nullptr) {
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(reset).center());
        }
        if (menu != nullptr && menu->isVisible()) menu->close();
        return "changed line " + std::to_string(at) + " taken back by " + (keyboard ? "keyboard" : "mouse");
      }
      case 5: {
        // The line numbers beside the listing: clicked, double-clicked, right-clicked.
        QWidget* gutter = pane.Listing->Gutter;
        const int x = Pick(1000), y = Pick(1000), how = Pick(3);
        const QPoint at(x * gutter->width() / 1000, y * gutter->height() / 1000);
        if (how == 0) QTest::mouseClick(gutter, Qt::LeftButton, {}, at);
        if (how == 1) QTest::mouseDClick(gutter, Qt::LeftButton, {}, at);
        if (how == 2) {
          QContextMenuEvent menu(QContextMenuEvent::Mouse, at, gutter->mapToGlobal(at));
          QApplication::sendEvent(gutter, &menu);
        }
        return std::string(how == 0   ? "clicked"
                           : how == 1 ? "double-clicked"
                                      : "right-clicked") +
               " the line numbers at " + std::to_string(at.y()) + closePopup(-1);
      }
      default:
        QTest::mouseClick(pane.ResetAll, Qt::LeftButton);
        return "all changes taken back";
    }
  }

  TSpinEdit* AnyEdit() {
    TSpinEdit* edits[4] = {form_.SpinEdit1, form_.Wert1, form_.Wert2, form_.Wert3};
    return edits[Pick(4)];
  }

  // QTest types ASCII only; umlauts come by pasting.
  QString AnyText(bool typeable) {
    static const char* const kTexts[] = {
        "",    "0",           "1",          "-1",         "10",          "41",  "42",         "255",
        "-70", "-2147483648", "2147483647", "2147483648", "99999999999", "$FF", "-$80000000", "+",
        "-",   "abc",         "1a2",        " 7",         "1,5",         "1.5", "-+3",        "\t"};
    if (Pick(3) > 0) return QString::fromLatin1(kTexts[Pick(std::size(kTexts))]);
    // Or a few characters of any kind.
    static const QString kCharacters = QString::fromUtf8("0123456789+-,.$ aZ#\u00e4\u00df");
    const int choices = typeable ? kCharacters.size() - 2 : kCharacters.size();
    QString text;
    const int length = Pick(12);
    for (int i = 0; i < length; ++i) text += kCharacters[Pick(choices)];
    return text;
  }

  std::string UseMenu() {
    QMenu* menus[4] = {form_.Fall1bis, form_.Fall11bis, form_.Fall21bis, form_.Fall31bis};
    QMenu* menu = menus[Pick(4)];
    QMenuBar* bar = form_.menuBar();
    // In full screen the menu bar is hidden: a click there opens nothing, and waiting for
    // the menu each time made a run that stayed in full screen crawl (two seconds a try).
    if (!bar->isVisible()) return "no menu bar (full screen)";
    // In a narrow window the menus that do not fit stand in the bar's extension, not on
    // the bar: a click where the bar would have them opens nothing either.
    const QRect place = bar->actionGeometry(menu->menuAction());
    if (!bar->rect().contains(place)) return "menu not on the narrow bar";
    QTest::mousePress(bar, Qt::LeftButton, {}, place.center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) return "menu did not open";
    const QList<QAction*> items = menu->actions();
    const int choice = Pick(items.size() + 1);
    if (choice == items.size()) {
      QTest::keyClick(menu, Qt::Key_Escape);
    } else {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(items[choice]).center());
    }
    if (!QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000)) {
      menu->hide();
      return "menu did not close";
    }
    return choice == items.size() ? "menu opened and closed" : "chose " + items[choice]->text().toStdString();
  }

  TForm1& form_;
  MessageBoxWatcher& watcher_;  // answers every box but the question at the end
  QTemporaryDir files_;         // where the experiments are saved
  std::mt19937_64 random_;
  bool explaining_ = true;
  QTemporaryDir programs_;  // where the frame is saved as a C program
  long acts_ = 0;
};

// What every frame leaves behind, read in the window's own context.
::testing::AssertionResult StateIsClean(TForm1& form) {
  if (!form.Surface->MakeCurrent()) return ::testing::AssertionFailure() << "the context cannot be made current";
  const GLenum error = glGetError();
  GLint attrib = -1, modelview = -1, projection = -1;
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attrib);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelview);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projection);
  if (error == GL_NO_ERROR && attrib == 0 && modelview == 1 && projection == 1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "GL error 0x" << std::hex << error << std::dec << ", attribute stack "
                                       << attrib << ", modelview " << modelview << ", projection " << projection;
}
}  // namespace

TEST(MonkeyInTheWindow, RandomActionsLeaveEverythingSound) {
  const uint64_t seed = SeedFromEnvironment();
  const int seconds = SecondsFromEnvironment();
  std::printf("monkey seed %llu for %d s (replay with KAVELMOR_MONKEY_SEED=%llu)\n",
              static_cast<unsigned long long>(seed), seconds, static_cast<unsigned long long>(seed));
  std::fflush(stdout);

  ViewerState = TViewerState{};
  MessageBoxWatcher watcher;
  TForm1 form;
  Form1 = &form;
  form.FormCreate();
  form.resize(1280, 800);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  ASSERT_TRUE(form.Timer1->isActive()) << "the timer runs throughout";

  WarmUp(form);

#ifdef __SANITIZE_ADDRESS__
  constexpr bool kCompareMemory = false;  // AddressSanitizer's quarantine grows memory by design
#else
  constexpr bool kCompareMemory = true;
#endif
  constexpr int kRound = 1000;
  QElapsedTimer clock;
  clock.start();
  int actions = 0, rounds = 0;
  long firstOfPair = -1;
  TLongRunMemory longRun(MemoryEveryFromEnvironment());
  const auto goOn = [&] {
    const qint64 ms = clock.elapsed();
    return ms < seconds * 1000LL || (kCompareMemory && rounds < 2 && ms < seconds * 4000LL);
  };
  while (goOn()) {
    StartRound(form);
    // The two rounds of a pair act alike.
    // The first pair of rounds compares memory; the rounds after it explain.
    const bool compared = kCompareMemory && rounds < 2;
    Monkey monkey(form, watcher, seed + static_cast<uint64_t>(rounds / 2), /*explaining=*/!compared);
    std::vector<std::string> recent;
    int done = 0;
    for (; done < kRound && goOn(); ++done) {
      recent.push_back(monkey.Act());
      if (recent.size() > 100) recent.erase(recent.begin());
      ++actions;
      if (actions % 100 == 0) {
        const std::string context = "seed " + std::to_string(seed) + ", after action " + std::to_string(actions) +
                                    " (last: " + recent.back() + ")";
        ASSERT_TRUE(watcher.Texts().isEmpty())
            << context << ": error box '" << watcher.Texts().join(" | ").toStdString() << "'";
        std::string last;
        for (size_t k = recent.size() > 12 ? recent.size() - 12 : 0; k < recent.size(); ++k) last += recent[k] + "; ";
        ASSERT_TRUE(StateIsClean(form)) << context << "; the last actions: " << last;
      }
    }
    if (done < kRound) break;  // time is up within the round
    const long settled = compared ? SettledKilobytes(form) : 0;
    if (kCompareMemory && !compared && longRun.Due(clock.elapsed()))
      longRun.Take(clock.elapsed(), SettledKilobytes(form), seed);
    if (!compared) {
      // Explaining rounds: checked for error boxes and OpenGL's state above.
    } else if (rounds % 2 == 0) {
      firstOfPair = settled;
    } else if (kCompareMemory) {
      std::printf("round pair ending at action %d: %ld kB after the first, %ld kB after the second\n", actions,
                  firstOfPair, settled);
      EXPECT_LE(std::labs(settled - firstOfPair), 2048)
          << "seed " << seed << ": anonymous memory " << firstOfPair << " kB after action " << actions - kRound << ", "
          << settled << " kB after action " << actions;
    }
    ++rounds;
  }
  EXPECT_TRUE(watcher.Texts().isEmpty()) << "seed " << seed << ": " << watcher.Texts().join(" | ").toStdString();
  EXPECT_TRUE(StateIsClean(form)) << "seed " << seed;
  std::printf("%d actions in %d complete rounds\n", actions, rounds);
  Form1 = nullptr;
  if (kCompareMemory && rounds < 2) GTEST_SKIP() << "no complete pair of rounds: no memory comparison";
}

// The path on which seed 863400649218 once waited for ever, as a fixed sequence, so that
// the monkey's new actions cannot lead that seed elsewhere: 7.6's listing shown, a few
// of its lines selected by a drag, and the selection dragged away from inside it onto
// the picture. The press inside the selection starts Qt's drag and drop; it must end,
// and the window go on drawing with nothing else changed.
TEST(MonkeyInTheWindow, SelectedListingTextDraggedAwayLetsGo) {
  MessageBoxWatcher watcher;
  std::unique_ptr<TForm1> form = MakeForm();
  const auto noForm = qScopeGuard([] { Form1 = nullptr; });
  form->resize(1280, 800);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  ASSERT_TRUE(ChooseByMouse(*form, "7.6"));
  QTest::keyClick(form.get(), Qt::Key_F2);
  TCallsWindow& pane = *form->CallsWindow;
  ASSERT_TRUE(QTest::qWaitFor([&pane] { return pane.isVisible(); }));
  form->Timer1Timer();
  QApplication::processEvents();
  const QString listing = pane.Listing->toPlainText();
  ASSERT_GE(pane.Listing->document()->blockCount(), 4) << listing.toStdString();

  QWidget* viewport = pane.Listing->viewport();
  const auto lineStart = [&pane](int line) {
    return pane.Listing->cursorRect(QTextCursor(pane.Listing->document()->findBlockByNumber(line))).center() +
           QPoint(1, 0);
  };
  EXPECT_FALSE(DragWithLeftButton(viewport, lineStart(1), lineStart(3), Qt::NoModifier))
      << "a drag from outside any selection selects, and starts no drag and drop";
  ASSERT_TRUE(pane.Listing->textCursor().hasSelection()) << "the drag selected nothing";

  // The bodies turn meanwhile, so that every tick draws.
  form->RadioGroup1->Item(1)->click();
  form->Timer1->start();
  const QPoint inside = lineStart(2) + QPoint(20, 0);
  const QPoint onThePicture = viewport->mapFromGlobal(form->Picture->mapToGlobal(form->Picture->rect().center()));
  EXPECT_TRUE(DragWithLeftButton(viewport, inside, onThePicture, Qt::NoModifier))
      << "the press inside the selection started no drag and drop: this case no longer walks the path";
  // Qt lets the finished drag and drop go at the next turn of the event loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->findChildren<QDrag*>().isEmpty(); }, 2000))
      << "the drag and drop is over";
  EXPECT_EQ(pane.Listing->toPlainText(), listing) << "text dragged away out of the listing leaves it as it was";
  const int frames = form->FrameNumber;
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->FrameNumber > frames + 2; }, 3000))
      << "the turning picture is drawn on after the drag and drop";
  EXPECT_TRUE(watcher.Texts().isEmpty()) << watcher.Texts().join(" | ").toStdString();
  EXPECT_TRUE(StateIsClean(*form));
}

int main(int argc, char** argv) { return RunRenderTests(argc, argv, /*widgets=*/true); }
