#include "window/calls_window.h"

#include "window/copy_key.h"
#include "window/locale_number.h"
#include "window/numbered_listing.h"
#include "window/unread.h"

#include "core/lighting_inputs.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr qint64 kHighlightMilliseconds = 1000;
// A press on a number that moves no further than this (a click, a double-click) drags
// nothing.
constexpr int kStillPixels = 2;
// Bild auf / ab steps a number by this many of its steps.
constexpr int kPageSteps = 10;
const char* const kHelp =
    "Zahl ziehen oder Pfeil hoch / runter (Umschalt: feiner; Bild auf / ab: zehn Schritte); doppelt klicken "
    "oder Eingabe: tippen; GL_-Wort anklicken; Rechtsklick oder Menütaste: umschalten, zurücksetzen; "
    "Leertaste: glEnable / glDisable; Strg+Z: rückgängig. Geänderte Werte sind eine Sekunde lang hervorgehoben.";
const char* const kHeld = "Auswahl: die Anzeige ist angehalten, bis die Auswahl aufgehoben ist (Strg+C kopiert sie).";
const QColor kChangedColour(0, 70, 200);
const QColor kInsertedColour(0, 120, 40);
const QColor kLeftOutColour(128, 128, 128);
const QColor kShownColour(200, 225, 255);

// Keeps a submenu beside the menu it comes from, covering none of its items: on the side
// the levels before it went to (right at first), else on the other side. Qt puts each
// level right of its parent where it fits, so that a level turned left at the screen's
// edge had the next one back over the level before.
class TBesideParent : public QObject {
 public:
  explicit TBesideParent(QMenu* menu) : QObject(menu) { menu->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* menu = static_cast<QMenu*>(watched);
    const auto* parent = qobject_cast<QMenu*>(menu->parentWidget());
    if (parent == nullptr || !parent->isVisible()) return false;
    const QRect screen = parent->screen()->availableGeometry();
    const QRect from = parent->geometry();
    const int width = menu->width();
    const int right = from.right() + 1, left = from.left() - width;
    const bool fitsRight = right + width - 1 <= screen.right(), fitsLeft = left >= screen.left();
    bool leftwards = parent->property(kLeftwards).toBool() ? fitsLeft || !fitsRight : !fitsRight && fitsLeft;
    // Room on neither side: the side with more of it.
    if (!fitsRight && !fitsLeft) leftwards = from.left() - screen.left() > screen.right() - from.right();
    menu->setProperty(kLeftwards, leftwards);
    menu->move(leftwards ? std::max(left, screen.left()) : std::min(right, screen.right() - width + 1), menu->y());
    return false;
  }

 private:
  static constexpr const char* kLeftwards = "opensLeftwards";
};

// The number at `index` of a listed line.
double NumberIn(const std::string& line, size_t index) {
  const std::optional<TListedCall> call = ReadListedCall(line);
  size_t argument = 0, element = 0;
  if (!call || !NumberPlace(*call, index, argument, element)) return 0;
  return call->arguments[argument].numbers[element];
}
}  // namespace

TCallsWindow::TCallsWindow(QWidget* owner) : QWidget(owner) {
  setObjectName(QStringLiteral("CallsWindow"));
  setWindowTitle(QStringLiteral("OpenGL-Aufrufe"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  // Narrow margins, as the Lichtrechnung has them: the listing keeps the room that the
  // hint lines take in a short pane.
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(3);
  Listing = new TNumberedListing(this);
  Listing->setReadOnly(true);
  Listing->setLineWrapMode(QPlainTextEdit::NoWrap);
  Listing->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Listing->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  new TKeepsCopyKey(Listing);
  // A screen reader reads the listing line by line, as the text it is.
  Listing->setAccessibleName(QStringLiteral("OpenGL-Aufrufe"));
  Listing->setAccessibleDescription(
      QString::fromUtf8("Die OpenGL-Aufrufe des Bildes auf dem Schirm, einer je Zeile, mit ihren Nummern."));
  LeaveInnerPartsUnread(Listing);
  setAccessibleName(QString::fromUtf8("Aufrufe, Hinweise und Zur\u00fccksetzen"));
  Status = new QLabel(this);
  Status->setObjectName(QStringLiteral("Message"));
  Status->setWordWrap(true);
  Status->hide();
  Help = new QLabel(QString::fromUtf8(kHelp), this);
  Help->setObjectName(QStringLiteral("Help"));
  Help->setWordWrap(true);
  ResetAll = new QPushButton(QString::fromUtf8("Alle \u00c4nderungen zur\u00fccksetzen"), this);
  ResetAll->setObjectName(QStringLiteral("ResetAll"));
  ResetAll->setEnabled(false);
  connect(ResetAll, &QPushButton::clicked, this, &TCallsWindow::ResetAllRequested);
  layout->addWidget(Listing);
  layout->addWidget(Status);
  layout->addWidget(Help);
  layout->addWidget(ResetAll);
  Listing->viewport()->installEventFilter(this);
  Listing->installEventFilter(this);
  Listing->viewport()->setMouseTracking(true);
  Editor = new QLineEdit(Listing->viewport());
  Editor->setObjectName(QStringLiteral("NumberEditor"));
  Editor->setAccessibleName(QStringLiteral("Zahl"));
  Editor->setAccessibleDescription(
      QString::fromUtf8("Die neue Zahl des Aufrufs; Eingabe \u00fcbernimmt, Escape bricht ab."));
  Editor->hide();
  connect(Editor, &QLineEdit::returnPressed, this, [this] {
    const Pointed part = editing_;
    // The keys go on in the listing, where the number was opened.
    Listing->setFocus();
    Editor->hide();
    float value = 0;
    if (!ReadTypedNumber(Editor->text().toStdString(), value)) {
      Say(QString::fromUtf8("\u201e%1\u201c ist keine Zahl; der Wert bleibt.").arg(Editor->text()));
      return;
    }
    // Only a number that was opened for typing is changed (Return can reach the editor
    // when no number was opened, and then there is nothing to change).
    if (!ReadListedCall(part.text)) return;
    emit NumberChangeRequested(part.line, part.span.index, value, true);
  });
  connect(Editor, &QLineEdit::editingFinished, Editor, &QLineEdit::hide);
  Editor->installEventFilter(this);
  clock_.start();
  fade_.setSingleShot(true);
  connect(&fade_, &QTimer::timeout, this, &TCallsWindow::Highlight);
  // Let go, the selection shows what the frames drew meanwhile, though no frame may come.
  connect(Listing, &QPlainTextEdit::selectionChanged, this, [this] {
    if (!held_ || Listing->textCursor().hasSelection()) return;
    // With what marks the changes of the listing held back.
    const Held held = std::move(*held_);
    held_.reset();
    ShowListing(held.lines, held.none, held.originals, held.kinds);
  });
}

void TCallsWindow::ShowListing(const std::vector<std::string>& lines, const QString& none,
                               const std::vector<std::string>& originals, const std::vector<TLineKind>& kinds) {
  const qint64 now = clock_.elapsed();
  // Whether there is a change to take back, drawn yet or not.
  ResetAll->setEnabled(
      std::any_of(originals.begin(), originals.end(), [](const std::string& o) { return !o.empty(); }) ||
      std::any_of(kinds.begin(), kinds.end(), [](TLineKind kind) { return kind != TLineKind::Own; }));
  // A selection is kept: the listing, and what marks its changes, waits until the user
  // lets it go.
  if (Listing->textCursor().hasSelection()) {
    held_ = Held{lines, none, originals, kinds};
    Say(QString::fromUtf8(kHeld));
    return;
  }
  originals_ = originals;
  kinds_ = kinds;
  // Let go, the selection's note goes with it; a message of an action stays.
  if (Status->text() == QString::fromUtf8(kHeld)) ClearMessage();
  held_.reset();
  changedAt_.resize(lines.size(), -kHighlightMilliseconds);
  // An empty listing says why: no example chosen, or one that makes no call of its own.
  bool changed = lines.size() != shown_.size() || (lines.empty() && Listing->toPlainText() != none);
  for (size_t i = 0; i < lines.size(); ++i)
    if (i >= shown_.size() || lines[i] != shown_[i]) {
      changedAt_[i] = now;
      changed = true;
    }
  if (changed) {
    // Another listing: the line marked for an input is another line now.
    if (lines.size() != shown_.size()) shownLine_ = -1;
    QString text;
    for (const std::string& line : lines) text += QString::fromUtf8(line) + QLatin1Char('\n');
    if (text.isEmpty()) text = none;
    // Where the reader has scrolled to stays in view.
    const int scrolled = Listing->verticalScrollBar()->value();
    // So does the text cursor, which the keys step numbers at.
    const QTextCursor was = Listing->textCursor();
    const int cursorLine = was.blockNumber(), cursorColumn = was.positionInBlock();
    Listing->setPlainText(text);
    if (const QTextBlock block = Listing->document()->findBlockByNumber(cursorLine); block.isValid()) {
      QTextCursor cursor(block);
      cursor.setPosition(block.position() + std::min(cursorColumn, block.length() - 1));
      Listing->setTextCursor(cursor);
    }
    Listing->SetNumberedLines(static_cast<int>(lines.size()));
    Listing->verticalScrollBar()->setValue(scrolled);
    shown_ = lines;
  }
  std::vector<QChar> marks;
  for (TLineKind kind : kinds)
    marks.push_back(kind == TLineKind::Inserted  ? QLatin1Char('+')
                    : kind == TLineKind::LeftOut ? QLatin1Char('-')
                                                 : QLatin1Char(' '));
  Listing->SetMarks(std::move(marks));
  Highlight();
}

void TCallsWindow::ShowLine(int line, bool open) {
  const QTextBlock block = Listing->document()->findBlockByNumber(line);
  if (!block.isValid() || static_cast<size_t>(line) >= shown_.size()) return;
  Listing->setTextCursor(QTextCursor(block));
  Listing->ensureCursorVisible();
  // Again once the scroll bars have settled: a longer line put in brings the sideways
  // bar, which takes its height from the view later.
  QTimer::singleShot(0, Listing, [this] { Listing->ensureCursorVisible(); });
  Listing->setFocus();
  shownLine_ = line;
  Highlight();
  if (!open) return;
  const std::string& text = shown_[static_cast<size_t>(line)];
  const std::optional<TListedCall> call = ReadListedCall(text);
  if (!call) return;
  for (const TLineSpan& span : SpansOf(text))
    if (span.number && UseOf(*call, span.argument) == TArgumentUse::Numbers) {
      OpenEditor(Pointed{line, text, span});
      return;
    }
}

void TCallsWindow::Say(const QString& text) {
  Status->setText(text);
  Status->setVisible(!text.isEmpty());
  // The message takes its room from the listing at once, and the line the student is at
  // stays in view above it.
  layout()->activate();
  Listing->ensureCursorVisible();
}

void TCallsWindow::ClearMessage() { Say(QString()); }

void TCallsWindow::SayRefused(const QString& why, bool typed) {
  Say(typed ? why + QString::fromUtf8(" Der Wert bleibt.") : why);
}

bool TCallsWindow::Changed(int line) const {
  return (line >= 0 && static_cast<size_t>(line) < originals_.size() &&
          !originals_[static_cast<size_t>(line)].empty()) ||
         KindOf(line) != TLineKind::Own;
}

TLineKind TCallsWindow::KindOf(int line) const {
  return line >= 0 && static_cast<size_t>(line) < kinds_.size() ? kinds_[static_cast<size_t>(line)] : TLineKind::Own;
}

QMenu* TCallsWindow::InsertMenu(QMenu* owner, int line) {
  QMenu* menu = owner->addMenu(QString::fromUtf8("Aufruf einf\u00fcgen \u2026"));
  menu->setObjectName(QStringLiteral("InsertMenu"));
  new TBesideParent(menu);
  // By call, then by light or face (a parameter call's words before its parameter), then
  // by parameter; calls without such words are items of their own.
  for (const std::string& text : InsertableCalls()) {
    const TListedCall call = *ReadListedCall(text);
    const TCallRow* row = FindCall(call.name);
    // A capability comes in as OpenGL holds it, on or off, and is then flipped: one menu.
    if (row->call == TCall::Disable) continue;
    const bool enable = row->call == TCall::Enable;
    const size_t levels = enable ? 1 : row->parameter >= 0 ? static_cast<size_t>(row->parameter) + 1 : 0;
    QMenu* at = menu;
    QString path = enable ? QStringLiteral("glEnable / glDisable") : QString::fromStdString(call.name);
    for (size_t k = 0; k < levels; ++k) {
      QMenu* next = nullptr;
      for (QAction* item : at->actions())
        if (item->menu() != nullptr && item->text() == path) next = item->menu();
      if (next == nullptr) {
        next = at->addMenu(path);
        new TBesideParent(next);
      }
      at = next;
      path = QString::fromStdString(call.arguments[k].word);
    }
    QAction* item = at->addAction(path);
    item->setData(QString::fromStdString(text));
    connect(item, &QAction::triggered, this,
            [this, line, text] { emit InsertRequested(line, QString::fromStdString(text)); });
  }
  return menu;
}

QRect TCallsWindow::SpanRect(int line, const TLineSpan& span) const {
  const QTextBlock block = Listing->document()->findBlockByNumber(line);
  if (!block.isValid()) return {};
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + static_cast<int>(span.start));
  const QRect first = Listing->cursorRect(cursor);
  cursor.setPosition(block.position() + static_cast<int>(span.start + span.length));
  const QRect last = Listing->cursorRect(cursor);
  return QRect(first.topLeft(), QPoint(last.left(), first.bottom()));
}

QRect TCallsWindow::FirstSpan(int line, const std::function<bool(const TLineSpan&)>& wanted) const {
  if (line < 0 || static_cast<size_t>(line) >= shown_.size()) return {};
  for (const TLineSpan& span : SpansOf(shown_[static_cast<size_t>(line)]))
    if (wanted(span)) return SpanRect(line, span);
  return {};
}

QRect TCallsWindow::NumberRect(int line, size_t index) const {
  return FirstSpan(line, [&](const TLineSpan& span) { return span.number && span.index == index; });
}

QRect TCallsWindow::WordRect(int line, size_t argument) const {
  return FirstSpan(line,
                   [&](const TLineSpan& span) { return !span.name && !span.number && span.argument == argument; });
}

std::optional<TCallsWindow::Pointed> TCallsWindow::PartAt(QPoint at) const {
  const int line = Listing->cursorForPosition(at).blockNumber();
  if (line < 0 || static_cast<size_t>(line) >= shown_.size()) return std::nullopt;
  const std::string& text = shown_[static_cast<size_t>(line)];
  const std::optional<TListedCall> call = ReadListedCall(text);
  if (!call) return std::nullopt;
  // A number is hit up to half a character beside it: a one-digit number is narrow, and
  // what stands beside it (a comma, a space) is nothing to change.
  const int beside = Listing->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2;
  for (const TLineSpan& span : SpansOf(text)) {
    const int reach = span.number ? beside : 1;
    if (!SpanRect(line, span).adjusted(-reach, 0, reach, 0).contains(at)) continue;
    const TArgumentUse use = span.name ? TArgumentUse::Fixed : UseOf(*call, span.argument);
    if ((span.number && use == TArgumentUse::Numbers) || (!span.number && !span.name && use == TArgumentUse::Choice))
      return Pointed{line, text, span};
  }
  return std::nullopt;
}

void TCallsWindow::OpenEditor(const Pointed& part) {
  editing_ = part;
  Editor->setText(
      QString::fromStdString(NumberText(NumberIn(part.text, part.span.index), LocaleNumberForm(QLocale::system()))));
  const QRect at = SpanRect(part.line, part.span);
  Editor->setGeometry(at.left() - 3, at.top() - 3, std::max(at.width() + 60, 90), at.height() + 6);
  Editor->show();
  Editor->setFocus();
  Editor->selectAll();
}

void TCallsWindow::OfferChoices(const Pointed& part, QPoint at) {
  const std::optional<TListedCall> call = ReadListedCall(part.text);
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("ChoiceMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const std::string& word : ChoicesOf(*call, part.span.argument)) {
    QAction* choice = menu->addAction(QString::fromStdString(word));
    choice->setCheckable(true);
    choice->setChecked(word == call->arguments[part.span.argument].word);
    connect(choice, &QAction::triggered, this, [this, part, word] {
      emit WordChangeRequested(part.line, part.span.argument, QString::fromStdString(word));
    });
  }
  menu->popup(Listing->viewport()->mapToGlobal(at));
}

void TCallsWindow::OfferLineMenu(int line, QPoint at) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("LineMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (line >= 0 && static_cast<size_t>(line) < shown_.size()) {
    const std::optional<TListedCall> call = ReadListedCall(shown_[static_cast<size_t>(line)]);
    if (call && CanFlip(*call)) {
      connect(menu->addAction(QStringLiteral("%1 statt %2")
                                  .arg(QString::fromStdString(FlippedName(*call)), QString::fromStdString(call->name))),
              &QAction::triggered, this, [this, line] { emit FlipRequested(line); });
    }
    QAction* reset = menu->addAction(QString::fromUtf8("Zur\u00fccksetzen"));
    reset->setEnabled(Changed(line));
    connect(reset, &QAction::triggered, this, [this, line] { emit ResetRequested(line); });
    menu->addSeparator();
    InsertMenu(menu, line);
    QAction* omit = menu->addAction(QStringLiteral("Aufruf weglassen"));
    omit->setObjectName(QStringLiteral("OmitItem"));
    omit->setEnabled(call && KindOf(line) == TLineKind::Own);
    connect(omit, &QAction::triggered, this, [this, line] { emit OmitRequested(line); });
  } else if (!shown_.empty() && line >= 0) {
    // Below the last line: a call put in goes after it.
    InsertMenu(menu, static_cast<int>(shown_.size()));
  }
  menu->addSeparator();
  QAction* all = menu->addAction(QString::fromUtf8("Alle \u00c4nderungen zur\u00fccksetzen"));
  all->setEnabled(ResetAll->isEnabled());
  connect(all, &QAction::triggered, this, &TCallsWindow::ResetAllRequested);
  menu->addSeparator();
  QAction* copy = menu->addAction(QStringLiteral("Kopieren"));
  copy->setEnabled(Listing->textCursor().hasSelection());
  connect(copy, &QAction::triggered, Listing, &QPlainTextEdit::copy);
  menu->popup(Listing->viewport()->mapToGlobal(at));
}

bool TCallsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Editor) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      Listing->setFocus();
      Editor->hide();
      return true;
    }
    // Return is the number field's alone: it would go on to the listing, which opens the
    // number at its cursor for typing again.
    if (event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)) {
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
      const TListedCall call = *ReadListedCall(part->text);
      drag_ = Drag{*part,
                   mouse->position().toPoint().x(),
                   NumberIn(part->text, part->span.index),
                   DragStep(call, part->span.index),
                   DragStep(call, part->span.index, true),
                   ++gestures_};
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
      drag_->moved = true;
      const double step = mouse->modifiers() & Qt::ShiftModifier ? drag_->fineStep : drag_->step;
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
      drag_.reset();
      OpenEditor(*part);
      return true;
    }
    case QEvent::ContextMenu: {
      const QPoint at = static_cast<QContextMenuEvent*>(event)->pos();
      OfferLineMenu(Listing->cursorForPosition(at).blockNumber(), at);
      return true;
    }
    case QEvent::ToolTip: {
      auto* help = static_cast<QHelpEvent*>(event);
      const int line = Listing->cursorForPosition(help->pos()).blockNumber();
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

std::optional<TCallsWindow::Pointed> TCallsWindow::PartAtCursor(bool numbers) const {
  const QTextCursor cursor = Listing->textCursor();
  const int line = cursor.blockNumber();
  if (line < 0 || static_cast<size_t>(line) >= shown_.size()) return std::nullopt;
  const std::string& text = shown_[static_cast<size_t>(line)];
  const std::optional<TListedCall> call = ReadListedCall(text);
  if (!call) return std::nullopt;
  if (!numbers) return Pointed{line, text, {}};
  // The cursor stands in the number or just after it.
  const size_t column = static_cast<size_t>(cursor.positionInBlock());
  for (const TLineSpan& span : SpansOf(text))
    if (span.number && UseOf(*call, span.argument) == TArgumentUse::Numbers && span.start <= column &&
        column <= span.start + span.length)
      return Pointed{line, text, span};
  return std::nullopt;
}

bool TCallsWindow::ListingKey(QEvent* event) {
  const auto menuKey = [](const QKeyEvent* key) {
    return (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) || key->key() == Qt::Key_Menu;
  };
  if (event->type() == QEvent::ShortcutOverride) {
    // Shift+F10 opens the line's menu here, not the picture's.
    auto* key = static_cast<QKeyEvent*>(event);
    if (menuKey(key)) key->accept();
    return false;
  }
  if (event->type() == QEvent::ContextMenu) {
    if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard) return false;
    OfferLineMenuAtCursor();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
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
      if (!line || modifiers != 0 || !CanFlip(*ReadListedCall(line->text))) return false;
      emit FlipRequested(line->line);
      return true;
    }
    default:
      return false;
  }
}

void TCallsWindow::OfferLineMenuAtCursor() {
  const QRect at = Listing->cursorRect();
  OfferLineMenu(Listing->textCursor().blockNumber(), at.bottomLeft());
}

QList<int> TCallsWindow::HighlightedLines() const {
  QList<int> lines;
  const qint64 now = clock_.elapsed();
  for (size_t i = 0; i < shown_.size() && i < changedAt_.size(); ++i)
    if (now - changedAt_[i] < kHighlightMilliseconds) lines << static_cast<int>(i);
  return lines;
}

void TCallsWindow::Highlight() {
  QList<QTextEdit::ExtraSelection> marks;
  // The next highlight to go goes on this window's own timer: a still picture is not
  // drawn again, so no frame would take it away.
  qint64 next = -1;
  const qint64 now = clock_.elapsed();
  for (int line : HighlightedLines()) {
    const qint64 left = kHighlightMilliseconds - (now - changedAt_[static_cast<size_t>(line)]);
    if (next < 0 || left < next) next = left;
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(Listing->document()->findBlockByNumber(line));
    mark.format.setBackground(QColor(255, 236, 140));
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks << mark;
  }
  // The line shown for an input of the Lichtrechnung, until the listing is clicked.
  if (shownLine_ >= 0 && static_cast<size_t>(shownLine_) < shown_.size()) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(Listing->document()->findBlockByNumber(shownLine_));
    mark.format.setBackground(kShownColour);
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks.prepend(mark);
  }
  // A line put in, in a colour of its own; one left out, grey.
  for (size_t line = 0; line < kinds_.size() && line < shown_.size(); ++line) {
    if (kinds_[line] == TLineKind::Own) continue;
    QTextEdit::ExtraSelection mark;
    const QTextBlock block = Listing->document()->findBlockByNumber(static_cast<int>(line));
    mark.cursor = QTextCursor(block);
    mark.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    const bool inserted = kinds_[line] == TLineKind::Inserted;
    mark.format.setForeground(inserted ? kInsertedColour : kLeftOutColour);
    if (inserted) mark.format.setFontWeight(QFont::Bold);
    marks << mark;
  }
  // A changed value in a colour of its own: each part of a changed line that differs from
  // the example's own.
  for (size_t line = 0; line < originals_.size() && line < shown_.size(); ++line) {
    if (originals_[line].empty()) continue;
    const std::vector<TLineSpan> now = SpansOf(shown_[line]), own = SpansOf(originals_[line]);
    for (size_t k = 0; k < now.size() && k < own.size(); ++k) {
      if (shown_[line].substr(now[k].start, now[k].length) == originals_[line].substr(own[k].start, own[k].length))
        continue;
      QTextEdit::ExtraSelection mark;
      const QTextBlock block = Listing->document()->findBlockByNumber(static_cast<int>(line));
      mark.cursor = QTextCursor(block);
      mark.cursor.setPosition(block.position() + static_cast<int>(now[k].start));
      mark.cursor.setPosition(block.position() + static_cast<int>(now[k].start + now[k].length),
                              QTextCursor::KeepAnchor);
      mark.format.setForeground(kChangedColour);
      mark.format.setFontWeight(QFont::Bold);
      marks << mark;
    }
  }
  Listing->setExtraSelections(marks);
  if (next >= 0)
    fade_.start(static_cast<int>(next) + 1);
  else
    fade_.stop();
}
