// The calls pane's listing view: the lines shown, their marks (changed, put in, left
// out, highlighted) and where each part of a line stands.
#include "window/calls_window.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

#include "window/numbered_listing.h"

namespace {
constexpr qint64 kHighlightMilliseconds = 1000;
const char* const kHeld = "Auswahl: die Anzeige ist angehalten, bis die Auswahl aufgehoben ist (Strg+C kopiert sie).";
const QColor kChangedColour(0, 70, 200);
const QColor kInsertedColour(0, 120, 40);
const QColor kLeftOutColour(128, 128, 128);
const QColor kShownColour(200, 225, 255);
}  // namespace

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
