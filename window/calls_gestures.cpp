// The calls pane's gestures: a number dragged, typed or stepped with the keys, a word
// clicked, a line's keys.
#include "window/calls_window.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QToolTip>
#include <cmath>

#include "window/locale_number.h"

#include "window/numbered_listing.h"

namespace {
// A press on a number that moves no further than this (a click, a double-click) drags
// nothing.
constexpr int kStillPixels = 2;
// Bild auf / ab steps a number by this many of its steps.
constexpr int kPageSteps = 10;
// The number at `index` of a listed line.
double NumberIn(const std::string& line, size_t index) {
  const std::optional<TListedCall> call = ReadListedCall(line);
  size_t argument = 0, element = 0;
  // A line that does not read as a call, or an index that names none of its numbers, gives 0
  // before the arguments are touched.
  if (!call || !NumberPlace(*call, index, argument, element)) return 0;
  return call->arguments[argument].numbers[element];
}
}  // namespace

// Keeps a copy of the part in editing_, because the handler of Return in the constructor takes the
// line and the index from there once the typing is done.
void TCallsWindow::OpenEditor(const Pointed& part) {
  editing_ = part;
  Editor->setText(
      QString::fromStdString(NumberText(NumberIn(part.text, part.span.index), LocaleNumberForm(QLocale::system()))));
  const QRect at = SpanRect(part.line, part.span);
  // The editor is a child of the viewport, so the span's rectangle serves without mapping. A
  // number 20 pixels wide gets the least width of 90, one of 50 gets 110.
  Editor->setGeometry(at.left() - 3, at.top() - 3, std::max(at.width() + 60, 90), at.height() + 6);
  Editor->show();
  Editor->setFocus();
  Editor->selectAll();
}

// Serves three watched objects: the number field, the listing for its keys and the listing's
// viewport for the mouse. True ends an event here, false lets the widget handle it as usual.
bool TCallsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Editor) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      // The focus moves before the field is hidden, since Qt hands the focus of a hidden widget to
      // the next one in its tab order.
      Listing->setFocus();
      Editor->hide();
      return true;
    }
    // Return is the number field's alone: it would go on to the listing, which opens the
    // number at its cursor for typing again.
    if (event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)) {
      // Called directly, event() does not pass through this filter again, and the field emits
      // returnPressed from it. The key must also be accepted, as Qt passes an ignored key on to
      // the parent.
      Editor->event(event);
      event->accept();
      return true;
    }
    return false;
  }
  if (watched == Listing) return ListingKey(event);
  if (watched != Listing->viewport()) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (shownLine_ >= 0) {
        shownLine_ = -1;
        Highlight();
      }
      if (mouse->button() != Qt::LeftButton) return false;
      const std::optional<Pointed> part = PartAt(mouse->position().toPoint());
      if (!part) return false;
      if (!part->span.number) {
        OfferChoices(*part, mouse->position().toPoint());
        return true;
      }
      // PartAt returns parts only of lines that read as a call, so the result is used unchecked.
      const TListedCall call = *ReadListedCall(part->text);
      // The value and both steps are those at the press: each move counts from them and not from
      // the number now shown, so rounding does not add up. The gesture number is the same for all
      // changes of one drag.
      drag_ = Drag{*part,
                   mouse->position().toPoint().x(),
                   NumberIn(part->text, part->span.index),
                   DragStep(call, part->span.index),
                   DragStep(call, part->span.index, true),
                   ++gestures_};
      // Taking the press keeps the listing from starting a text selection, which would make
      // ShowListing hold back the new lines during the drag.
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!drag_) {
        const std::optional<Pointed> part = PartAt(mouse->position().toPoint());
        Listing->viewport()->setCursor(!part               ? Qt::IBeamCursor
                                       : part->span.number ? Qt::SizeHorCursor
                                                           : Qt::PointingHandCursor);
        return false;
      }
      const int dx = mouse->position().toPoint().x() - drag_->startX;
      // A hand's click moves the pointer a pixel or two: that is no drag yet.
      if (!drag_->moved && std::abs(dx) <= kStillPixels) return true;
      // Once set, this stays until the release, so moving back to the start sends the starting
      // value again.
      drag_->moved = true;
      const double step = mouse->modifiers() & Qt::ShiftModifier ? drag_->fineStep : drag_->step;
      // The whole distance counts, rounded to four decimals: from 1.5 with a step of 0.1, 7 pixels
      // to the right give 2.2.
      const double value = std::round((drag_->start + dx * step) * 1e4) / 1e4;
      emit NumberChangeRequested(drag_->part.line, drag_->part.span.index, value, false, drag_->gesture);
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (!drag_) return false;
      drag_.reset();
      return true;
    case QEvent::MouseButtonDblClick: {
      const std::optional<Pointed> part = PartAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      if (!part || !part->span.number) return false;
      // Qt sends the second press of a double-click as this event, so no new drag begins with it.
      drag_.reset();
      OpenEditor(*part);
      return true;
    }
    case QEvent::ContextMenu: {
      const QPoint at = static_cast<QContextMenuEvent*>(event)->pos();
      // The shown text ends in a line break, so a click below the last call finds the empty block
      // after it, for which OfferLineMenu offers only inserting.
      OfferLineMenu(Listing->cursorForPosition(at).blockNumber(), at);
      return true;
    }
    case QEvent::ToolTip: {
      auto* help = static_cast<QHelpEvent*>(event);
      const int line = Listing->cursorForPosition(help->pos()).blockNumber();
      // The kinds are asked first because Changed is true for them as well. In its own branch the
      // line is then known to have an entry in originals_.
      if (KindOf(line) == TLineKind::Inserted)
        QToolTip::showText(help->globalPos(), QString::fromUtf8("Eingef\u00fcgt, nicht im Beispiel"),
                           Listing->viewport());
      else if (KindOf(line) == TLineKind::LeftOut)
        QToolTip::showText(help->globalPos(), QString::fromUtf8("Weggelassen: im Beispiel steht dieser Aufruf hier"),
                           Listing->viewport());
      else if (Changed(line))
        QToolTip::showText(
            help->globalPos(),
            QStringLiteral("Im Beispiel: %1").arg(QString::fromStdString(originals_[static_cast<size_t>(line)])),
            Listing->viewport());
      else
        QToolTip::hideText();
      return true;
    }
    default:
      return false;
  }
}

bool TCallsWindow::ListingKey(QEvent* event) {
  const auto menuKey = [](const QKeyEvent* key) {
    return (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) || key->key() == Qt::Key_Menu;
  };
  if (event->type() == QEvent::ShortcutOverride) {
    // Shift+F10 opens the line's menu here, not the picture's.
    auto* key = static_cast<QKeyEvent*>(event);
    // An accepted override makes Qt deliver the key as a normal key press instead of firing a
    // shortcut; the menu opens when that press arrives.
    if (menuKey(key)) key->accept();
    return false;
  }
  if (event->type() == QEvent::ContextMenu) {
    // A menu asked for with the mouse is left to the viewport's branch, which knows the pointer's
    // place.
    if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard) return false;
    OfferLineMenuAtCursor();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Qt marks the Enter of the number pad with this modifier, which would otherwise make it count
  // as a combination.
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  if (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
    OfferLineMenuAtCursor();
    return true;
  }
  if ((modifiers & ~Qt::ShiftModifier) != 0) return false;
  switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      // The number at the cursor steps by its drag step (Shift: finer), a page key by ten
      // of them, as in a spin box; elsewhere the cursor moves as in any text.
      const std::optional<Pointed> part = PartAtCursor(true);
      if (!part) return false;
      const TListedCall call = *ReadListedCall(part->text);
      const bool page = key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
      const bool up = key->key() == Qt::Key_Up || key->key() == Qt::Key_PageUp;
      // With a step of 0.1, Bild ab takes 2.5 to 1.5.
      const double step = DragStep(call, part->span.index, modifiers == Qt::ShiftModifier) * (page ? kPageSteps : 1);
      const double value = std::round((NumberIn(part->text, part->span.index) + (up ? step : -step)) * 1e4) / 1e4;
      emit NumberChangeRequested(part->line, part->span.index, value);
      return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      const std::optional<Pointed> part = PartAtCursor(true);
      if (!part || modifiers != 0) return false;
      OpenEditor(*part);
      return true;
    }
    case Qt::Key_Space: {
      const std::optional<Pointed> line = PartAtCursor(false);
      // The part for a whole line has an empty span, so only its line and text count here. The
      // test for a line must come first, as it vouches for the call read after it.
      if (!line || modifiers != 0 || !CanFlip(*ReadListedCall(line->text))) return false;
      emit FlipRequested(line->line);
      return true;
    }
    default:
      return false;
  }
}
