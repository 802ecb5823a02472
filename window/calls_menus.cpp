// The calls pane's menus: a word's choices, a line's menu and the calls to put in.
#include "window/calls_window.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <optional>
#include <vector>

#include "core/call_table.h"
#include "core/lighting_inputs.h"

#include "window/numbered_listing.h"

namespace {
// The width a menu's cascade takes at most: the menu and, beside it, its widest chain of
// submenus.
int CascadeWidth(const QMenu* menu, int own) {
  int below = 0;
  for (const QAction* item : menu->actions())
    if (item->menu() != nullptr) below = std::max(below, CascadeWidth(item->menu(), item->menu()->sizeHint().width()));
  return own + below;
}

// Keeps a submenu beside the menu it comes from, covering none of the open levels' items:
// on the side the levels before it went to (right at first), where it and the levels it
// opens have room; else on the other side, where that covers no open level; else where it
// alone fits, covering none. Qt puts each level right of its parent where it fits, so that
// a level turned left at the screen's edge had the next one back over the level before,
// and a level that fitted right with none left for the next had that one over the first.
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
    const int width = menu->width(), cascade = CascadeWidth(menu, width);
    // The levels open now, the parent first.
    std::vector<QRect> open;
    for (const QWidget* level = parent; qobject_cast<const QMenu*>(level) != nullptr && level->isVisible();
         level = level->parentWidget())
      open.push_back(level->geometry());
    const auto place = [&](bool leftwards) {
      return QRect(leftwards ? from.left() - width : from.right() + 1, menu->y(), width, menu->height());
    };
    const auto fits = [&](bool leftwards, int room) {
      return leftwards ? from.left() - room >= screen.left() : from.right() + room <= screen.right();
    };
    const auto coversNone = [&](bool leftwards) {
      return std::none_of(open.begin(), open.end(),
                          [&](const QRect& level) { return level.intersects(place(leftwards)); });
    };
    const bool before = parent->property(kLeftwards).toBool();
    std::optional<bool> leftwards;
    for (const int room : {cascade, width})
      for (const bool side : {before, !before})
        if (!leftwards && fits(side, room) && coversNone(side)) leftwards = side;
    // No room beside it that covers none: the side with more room.
    if (!leftwards) leftwards = from.left() - screen.left() > screen.right() - from.right();
    menu->setProperty(kLeftwards, *leftwards);
    menu->move(*leftwards ? std::max(from.left() - width, screen.left())
                          : std::min(from.right() + 1, screen.right() - width + 1),
               menu->y());
    return false;
  }

 private:
  static constexpr const char* kLeftwards = "opensLeftwards";
};
}  // namespace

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
    QString path = enable ? QStringLiteral("%1 / %2").arg(CallName(TCall::Enable), CallName(TCall::Disable))
                          : QString::fromStdString(call.name);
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

void TCallsWindow::OfferLineMenuAtCursor() {
  const QRect at = Listing->cursorRect();
  OfferLineMenu(Listing->textCursor().blockNumber(), at.bottomLeft());
}
