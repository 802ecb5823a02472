#include "window/calls_window.h"

#include "window/copy_key.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {
constexpr qint64 kHighlightMilliseconds = 1000;
const char* const kHelp =
    "Die Aufrufe des gewählten Beispiels im letzten Bild; geänderte Werte sind eine Sekunde lang hervorgehoben.";
}

TCallsWindow::TCallsWindow(QWidget* owner) : QWidget(owner) {
  setObjectName(QStringLiteral("CallsWindow"));
  setWindowTitle(QStringLiteral("OpenGL-Aufrufe"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  Listing = new QPlainTextEdit(this);
  Listing->setReadOnly(true);
  Listing->setLineWrapMode(QPlainTextEdit::NoWrap);
  Listing->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Listing->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  new TKeepsCopyKey(Listing);
  Status = new QLabel(this);
  Status->setWordWrap(true);
  layout->addWidget(Listing);
  layout->addWidget(Status);
  clock_.start();
  Status->setText(QString::fromUtf8(kHelp));
  fade_.setSingleShot(true);
  connect(&fade_, &QTimer::timeout, this, &TCallsWindow::Highlight);
  // Let go, the selection shows what the frames drew meanwhile, though no frame may come.
  connect(Listing, &QPlainTextEdit::selectionChanged, this, [this] {
    if (held_ && !Listing->textCursor().hasSelection()) ShowListing(std::vector<std::string>(*held_), heldNone_);
  });
}

void TCallsWindow::ShowListing(const std::vector<std::string>& lines, const QString& none) {
  const qint64 now = clock_.elapsed();
  // A selection is kept: the listing waits until the user lets it go.
  if (Listing->textCursor().hasSelection()) {
    held_ = lines;
    heldNone_ = none;
    Status->setText(QStringLiteral("Auswahl: die Anzeige ist angehalten, bis die Auswahl aufgehoben ist "
                                   "(Strg+C kopiert sie)."));
    return;
  }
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
    QString text;
    for (const std::string& line : lines) text += QString::fromUtf8(line) + QLatin1Char('\n');
    if (text.isEmpty()) text = none;
    // Where the reader has scrolled to stays in view.
    const int scrolled = Listing->verticalScrollBar()->value();
    Listing->setPlainText(text);
    Listing->verticalScrollBar()->setValue(scrolled);
    shown_ = lines;
    Status->setText(QString::fromUtf8(kHelp));
  }
  Highlight();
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
  Listing->setExtraSelections(marks);
  if (next >= 0)
    fade_.start(static_cast<int>(next) + 1);
  else
    fade_.stop();
}
