// The calls pane: its widgets, its messages and what it tells of a line. The listing
// view is in calls_listing_view.cpp, the gestures on it in calls_gestures.cpp, its menus
// in calls_menus.cpp.
#include "window/calls_window.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/call_table.h"
#include "window/copy_key.h"
#include "window/numbered_listing.h"
#include "window/unread.h"

namespace {
// The calls and words it names come from the table of calls.
QString HelpText() {
  return QString::fromUtf8(
             "Zahl ziehen oder Pfeil hoch / runter (Umschalt: feiner; Bild auf / ab: zehn Schritte); "
             "doppelt klicken oder Eingabe: tippen; %1-Wort anklicken; Rechtsklick oder Menütaste: "
             "umschalten, zur\u00fccksetzen; Leertaste: %2 / %3; Strg+Z: r\u00fcckg\u00e4ngig. "
             "Ge\u00e4nderte Werte sind eine Sekunde lang hervorgehoben.")
      .arg(QString::fromUtf8(EnumWordPrefix()), CallName(TCall::Enable), CallName(TCall::Disable));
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
  Help = new QLabel(HelpText(), this);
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

void TCallsWindow::Say(const QString& text) {
  Status->setText(text);
  // An empty text hides the label and gives its room back to the listing, which is how
  // ClearMessage works.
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

// A line counts as changed when it has an original to return to, or when it was put in or left
// out. Lines outside the listing are unchanged, so callers may pass the number of a block without
// a call.
bool TCallsWindow::Changed(int line) const {
  return (line >= 0 && static_cast<size_t>(line) < originals_.size() &&
          !originals_[static_cast<size_t>(line)].empty()) ||
         KindOf(line) != TLineKind::Own;
}

TLineKind TCallsWindow::KindOf(int line) const {
  return line >= 0 && static_cast<size_t>(line) < kinds_.size() ? kinds_[static_cast<size_t>(line)] : TLineKind::Own;
}
