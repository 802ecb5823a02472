#include "window/numbered_listing.h"

#include <QPainter>
#include <QTextBlock>

#include <algorithm>

// The gutter only paints; what it paints, and where, the listing works out.
class TListingGutter : public QWidget {
 public:
  explicit TListingGutter(TNumberedListing* listing) : QWidget(listing), listing_(listing) {
    setObjectName(QStringLiteral("LineNumbers"));
  }
  QSize sizeHint() const override { return {listing_->GutterWidth(), 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override { listing_->PaintGutter(event); }

 private:
  TNumberedListing* listing_;
};

namespace {
// Room on either side of a number, so that it does not touch the text.
constexpr int kGutterPadding = 4;
}  // namespace

TNumberedListing::TNumberedListing(QWidget* parent) : QPlainTextEdit(parent) {
  Gutter = new TListingGutter(this);
  // The gutter follows the view as it scrolls, and grows with the number of digits.
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    if (dy != 0)
      Gutter->scroll(0, dy);
    else
      Gutter->update(0, rect.y(), Gutter->width(), rect.height());
  });
  FitGutter();
}

void TNumberedListing::SetNumberedLines(int count) {
  if (count == numbered_) return;
  numbered_ = count;
  FitGutter();
  Gutter->update();
}

void TNumberedListing::SetMarks(std::vector<QChar> marks) {
  if (marks == marks_) return;
  const bool had = HasMarks();
  marks_ = std::move(marks);
  if (had != HasMarks()) FitGutter();
  Gutter->update();
}

bool TNumberedListing::HasMarks() const {
  return std::any_of(marks_.begin(), marks_.end(), [](QChar mark) { return mark != QLatin1Char(' '); });
}

int TNumberedListing::GutterWidth() const {
  int digits = HasMarks() ? 2 : 1;
  for (int highest = std::max(numbered_, 1); highest >= 10; highest /= 10) ++digits;
  return 2 * kGutterPadding + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void TNumberedListing::FitGutter() {
  const int width = GutterWidth();
  if (viewportMargins().left() != width) setViewportMargins(width, 0, 0, 0);
  PlaceGutter();
}

void TNumberedListing::PlaceGutter() {
  const QRect area = contentsRect();
  Gutter->setGeometry(QRect(area.left(), area.top(), GutterWidth(), area.height()));
}

// A resize only moves the gutter. Setting the margins again here laid the scroll area out
// inside its own resize: where a scroll bar came and went with the size, each layout
// resized the view again, until the stack ran out.
void TNumberedListing::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  PlaceGutter();
}

void TNumberedListing::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  // The digits are as wide as the listing's font makes them.
  if (event->type() == QEvent::FontChange) FitGutter();
}

std::vector<TNumberedListing::TShownNumber> TNumberedListing::ShownNumbers() const {
  std::vector<TShownNumber> shown;
  const int height = viewport()->height();
  for (QTextBlock block = firstVisibleBlock(); block.isValid() && block.blockNumber() < numbered_;
       block = block.next()) {
    const QRectF at = blockBoundingGeometry(block).translated(contentOffset());
    if (at.top() > height) break;
    if (!block.isVisible() || at.bottom() < 0) continue;
    // The listed call on block k is line k + 1 of `kavelmor-snapshot --calls`.
    const size_t line = static_cast<size_t>(block.blockNumber());
    shown.push_back({QRect(0, qRound(at.top()), Gutter->width() - kGutterPadding, qRound(at.height())),
                     block.blockNumber() + 1, line < marks_.size() ? marks_[line] : QLatin1Char(' ')});
  }
  return shown;
}

int TNumberedListing::NumberAt(int y) const {
  for (const TShownNumber& shown : ShownNumbers())
    if (y >= shown.place.top() && y <= shown.place.bottom()) return shown.number;
  return 0;
}

void TNumberedListing::PaintGutter(QPaintEvent* event) {
  QPainter painter(Gutter);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  painter.setFont(font());
  const QColor number = palette().color(QPalette::Disabled, QPalette::Text);
  for (const TShownNumber& shown : ShownNumbers()) {
    if (!shown.place.intersects(event->rect())) continue;
    painter.setPen(number);
    painter.drawText(shown.place, Qt::AlignRight | Qt::AlignTop, QString::number(shown.number));
    if (shown.mark == QLatin1Char(' ')) continue;
    // The mark at the gutter's left, in the colour of its line.
    painter.setPen(shown.mark == QLatin1Char('+') ? MarkColour : number);
    painter.drawText(shown.place.adjusted(kGutterPadding, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     shown.mark == QLatin1Char('-') ? QString(QChar(0x2212)) : QString(shown.mark));
  }
}
