#include "window/keyboard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTimer>
#include <QUndoStack>

#include "platform/error_box.h"
#include "platform/gl_surface.h"
#include "platform/radio_group.h"
#include "platform/spin_edit.h"
#include "window/calls_window.h"
#include "window/explain_window.h"
#include "window/form.h"
#include "window/numbered_listing.h"
#include "window/picture_menu.h"

namespace {
// Steps of the marker: one pixel, with Shift ten.
constexpr int kMarkerStep = 1;
constexpr int kMarkerBigStep = 10;

// Stands for the picture in the focus chain: the picture itself is a native window of its
// own, which would take the keys from the widgets if it had the focus. Covered by it, this
// widget is never seen; a frame along the picture's edges shows where the focus is.
class TPictureFocus : public QWidget {
 public:
  TPictureFocus(TForm1& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(QStringLiteral("PictureFocus"));
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(0, 0, 1, 1);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int step = event->modifiers() & Qt::ShiftModifier ? kMarkerBigStep : kMarkerStep;
    const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    int dx = 0, dy = 0;
    switch (event->key()) {
      case Qt::Key_Left:
        dx = -step;
        break;
      case Qt::Key_Right:
        dx = step;
        break;
      case Qt::Key_Up:
        dy = -step;
        break;
      case Qt::Key_Down:
        dy = step;
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (!plain) break;
        RunGuarded(&form_, [this] { form_.Explainer.ExplainMarker(); });
        return;
      default:
        break;
    }
    if ((dx != 0 || dy != 0) && plain) {
      form_.Explainer.MoveMarker(dx, dy);
      return;
    }
    QWidget::keyPressEvent(event);
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    OpenPictureMenuAtMarker(form_);
    event->accept();
  }
  void focusInEvent(QFocusEvent* event) override {
    QWidget::focusInEvent(event);
    // The marker shows where the keyboard's focus is; a click shows none. Back from a
    // menu or another window, it stays as it was (shown while a menu is open, it marks
    // the point the menu explains).
    if (!Returning(event->reason())) form_.Explainer.ShowMarker(event->reason() != Qt::MouseFocusReason);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QWidget::focusOutEvent(event);
    if (!Returning(event->reason())) form_.Explainer.ShowMarker(false);
  }
  static bool Returning(Qt::FocusReason reason) {
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
  }

 private:
  TForm1& form_;
};

}  // namespace

void OpenPictureMenuAtMarker(TForm1& form) {
  const QPoint at = form.Explainer.Marker();
  // What is on screen now is what an explanation will take apart, as after a right-click.
  form.Explainer.RememberFrame(at);
  form.PictureMenu->popup(form.Surface->mapToGlobal(at));
}

// "Ende" opens no drop-down: reached from a drop-down with Left or Right, Qt highlights
// it but leaves the keys with the widget that had the focus. Then Return, Enter or Space
// chooses it, as a click does, and Escape leaves it; a click or any other key first ends
// that, so that a highlight left behind never takes a later Return.
class TMenuBarChoice : public QObject {
 public:
  explicit TMenuBarChoice(QMenuBar* bar) : QObject(bar), bar_(bar) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      Disarm();
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
      // The key comes here before Qt moves the highlight: it is looked at once the events
      // waiting are done. A click or key among them voids that, or the highlight a click
      // on "Ende" leaves would be taken for one the keys reached.
      if (qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr)
        QTimer::singleShot(0, this,
                           [this, arming = ++arming_] { armed_ = arming == arming_ && Highlighted() != nullptr; });
      return false;
    }
    QAction* item = armed_ ? Highlighted() : nullptr;
    if (item == nullptr) {
      Disarm();
      return false;
    }
    Disarm();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      item->trigger();
      return true;
    }
    return key == Qt::Key_Escape;
  }

 private:
  // The highlighted item of the menu bar when it opens no drop-down.
  QAction* Highlighted() const {
    QAction* item = bar_->activeAction();
    return item != nullptr && item->menu() == nullptr ? item : nullptr;
  }
  void Disarm() {
    if (armed_ && Highlighted() != nullptr) bar_->setActiveAction(nullptr);
    armed_ = false;
    ++arming_;  // an arming still waiting is void
  }

  QMenuBar* bar_;
  bool armed_ = false;
  unsigned arming_ = 0;  // counts the Left and Right keys and the ends of a choice
};

QList<QWidget*> TabOrder(const TForm1& form) {
  QList<QWidget*> order{form.CheckBox1, form.SpinEdit1, form.CheckBox2};
  for (TRadioGroup* group : {form.RadioGroup1, form.RadioGroup2})
    for (int k = 0; group->Item(k) != nullptr; ++k) order << group->Item(k);
  order << form.Wert1 << form.Wert2 << form.Wert3 << form.PictureFocus;
  order << form.CallsWindow->Listing << form.CallsWindow->ResetAll << form.ExplainWindow->Text << form.NoteEdit;
  return order;
}

void CreateKeyboardWay(TForm1& form) {
  TForm1* const f = &form;
  // The picture's keys go to a widget of the focus chain, never to the native window.
  form.Surface->setFlag(Qt::WindowDoesNotAcceptFocus);
  form.PictureFocus = new TPictureFocus(form, form.ClientArea);
  form.PictureFocus->lower();
  // A click on the picture gives it the focus, as a click on any control does.
  QObject::connect(form.Surface, &GLSurface::clicked, f, [f] { f->PictureFocus->setFocus(Qt::MouseFocusReason); });
  QObject::connect(form.Surface, &GLSurface::contextMenuRequested, f,
                   [f] { f->PictureFocus->setFocus(Qt::MouseFocusReason); });

  QApplication::instance()->installEventFilter(new TMenuBarChoice(form.menuBar()));
  form.MenuBarItem =
      AddShortcut(form, "MenuBarItem", QStringLiteral("Men\u00fcleiste"), Qt::Key_F10, Qt::WindowShortcut,
                  [f] { f->menuBar()->setActiveAction(f->menuBar()->actions().value(0)); });
  form.PictureMenuItem =
      AddShortcut(form, "PictureMenuItem", QString::fromUtf8("Kontextmen\u00fc des Bildes"),
                  QKeySequence(Qt::SHIFT | Qt::Key_F10), Qt::WindowShortcut, [f] { OpenPictureMenuAtMarker(*f); });
  form.UndoItem = AddShortcut(form, "UndoItem", QString::fromUtf8("\u00c4nderung am Bild r\u00fcckg\u00e4ngig"),
                              QKeySequence(Qt::CTRL | Qt::Key_Z), Qt::WindowShortcut, [f] { f->FrameUndo->undo(); });
  form.RedoItem =
      AddShortcut(form, "RedoItem", QString::fromUtf8("\u00c4nderung am Bild wiederholen"),
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), Qt::WindowShortcut, [f] { f->FrameUndo->redo(); });
  form.ClosePaneItem =
      AddShortcut(form, "ClosePaneItem", QString::fromUtf8("Bereich mit dem Fokus schlie\u00dfen"),
                  QKeySequence(Qt::CTRL | Qt::Key_W), Qt::WindowShortcut, [f] { f->Workspace.CloseFocusedPane(); });
  form.UndoItem->setEnabled(false);
  form.RedoItem->setEnabled(false);
  QObject::connect(form.FrameUndo, &QUndoStack::canUndoChanged, form.UndoItem, &QAction::setEnabled);
  QObject::connect(form.FrameUndo, &QUndoStack::canRedoChanged, form.RedoItem, &QAction::setEnabled);

  // The note is the last stop: Tab goes on from it, round to the controls.
  form.NoteEdit->setTabChangesFocus(true);
  const QList<QWidget*> order = TabOrder(form);
  for (qsizetype k = 0; k + 1 < order.size(); ++k) QWidget::setTabOrder(order[k], order[k + 1]);
}
