// The "OpenGL-Aufrufe" pane: the calls the chosen example made in the latest frame,
// one a line, in a monospaced font. Lines whose text differs from the frame before are
// highlighted for a second, so a changed value shows where it lands. While the user
// has text selected, the listing holds still so that it can be copied.
//
// A student changes the calls here: a number is dragged left or right (Shift: finer) or
// typed after a double-click; an enum word offers its alternatives on a click; the
// line's context menu flips glEnable and glDisable, puts a lighting call in before the
// line ("Aufruf einfügen …", below the last line: after it), leaves the line out
// (listed commented out) and takes a change back. The pane asks the window for each
// change (the signals below); a changed value stands in a colour of its own, with the
// example's own line in its tooltip; a line put in stands in a colour of its own with
// a "+" beside its number, a line left out in grey with a "−".
//
// Its sources by role: calls_window.cpp the pane and its messages, calls_listing_view.cpp
// the lines shown and their marks, calls_gestures.cpp the mouse and the keys,
// calls_menus.cpp the menus.
#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/call_changes.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TNumberedListing;

class TCallsWindow : public QWidget {
  Q_OBJECT
 public:
  explicit TCallsWindow(QWidget* owner);

  // The listing of the latest frame; `none` stands there when it has no line. `originals`:
  // per line, the example's own text where a change made the line differ ("" elsewhere).
  // `kinds`: per line, the example's own call, one put in, or one left out.
  void ShowListing(const std::vector<std::string>& lines, const QString& none,
                   const std::vector<std::string>& originals = {}, const std::vector<TLineKind>& kinds = {});

  // Shows line `line` (0: the first) with the text cursor on it, marked until the
  // listing is clicked; with `open`, its first number is opened for typing.
  void ShowLine(int line, bool open);

  // Says in the pane's message line (a refused value, a change dropped), beside the help
  // line. The message belongs to what caused it: it stays until ClearMessage, which the
  // window calls for the next change it takes or another example.
  void Say(const QString& text);
  void ClearMessage();
  // A value refused, with the reason; one typed stays as it was, and the pane says so.
  void SayRefused(const QString& why, bool typed);

  // Where line `line`'s number `index` stands in the listing's viewport (for tests and the
  // monkey); an empty rectangle where there is none.
  QRect NumberRect(int line, size_t index) const;
  QRect WordRect(int line, size_t argument) const;

  // The lines highlighted now (for tests and the status line).
  QList<int> HighlightedLines() const;
  // The line ShowLine marked; -1 where none is.
  int ShownLine() const { return shownLine_; }

  TNumberedListing* Listing = nullptr;  // with the lines' numbers beside them
  QLabel* Status = nullptr;             // the message, hidden while there is none
  QLabel* Help = nullptr;               // what can be done in the pane
  QPushButton* ResetAll = nullptr;
  QLineEdit* Editor = nullptr;  // a number being typed, over the number

 signals:
  // `typed`: asked for in the number field, else by dragging or a key. `gesture`: the
  // drag it belongs to (its moves are one step to undo), 0 for none.
  void NumberChangeRequested(int line, size_t index, double value, bool typed = false, int gesture = 0);
  void WordChangeRequested(int line, size_t argument, const QString& word);
  void FlipRequested(int line);
  void ResetRequested(int line);
  void ResetAllRequested();
  // `call` put in before line `line` (one past the last: after it); line `line` left out.
  void InsertRequested(int line, const QString& call);
  void OmitRequested(int line);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Highlight();
  // The part of the listing under a point of the viewport, if it is one a student may change.
  struct Pointed {
    int line = -1;
    std::string text;
    TLineSpan span;
  };
  std::optional<Pointed> PartAt(QPoint at) const;
  // The number at the text cursor (`numbers`), or the line it stands on.
  std::optional<Pointed> PartAtCursor(bool numbers) const;
  // The keys of the listing: Up / Down step the number at the cursor (Shift: finer),
  // PageUp / PageDown by ten of its steps, Return opens it for typing, Space flips glEnable and glDisable, the Menu key
  // and Shift+F10 open the line's menu.
  bool ListingKey(QEvent* event);
  void OfferLineMenuAtCursor();
  QRect SpanRect(int line, const TLineSpan& span) const;
  QRect FirstSpan(int line, const std::function<bool(const TLineSpan&)>& wanted) const;
  void OpenEditor(const Pointed& part);
  void OfferChoices(const Pointed& part, QPoint at);
  void OfferLineMenu(int line, QPoint at);
  // The calls that may be put in before `line`, by call, light or face, and parameter.
  QMenu* InsertMenu(QMenu* owner, int line);
  bool Changed(int line) const;
  TLineKind KindOf(int line) const;

  struct Drag {
    Pointed part;
    int startX = 0;
    double start = 0, step = 0.01, fineStep = 0.001;  // fine: with Shift
    int gesture = 0;
    bool moved = false;  // beyond a click's wobble
  };
  int gestures_ = 0;  // drags so far
  std::optional<Drag> drag_;
  Pointed editing_;
  std::vector<std::string> originals_;
  std::vector<TLineKind> kinds_;
  int shownLine_ = -1;  // marked by ShowLine until the listing is clicked
  std::vector<std::string> shown_;
  // The latest listing, while a selection holds it back.
  struct Held {
    std::vector<std::string> lines;
    QString none;
    std::vector<std::string> originals;
    std::vector<TLineKind> kinds;
  };
  std::optional<Held> held_;
  std::vector<qint64> changedAt_;  // per line, when its text last changed
  QElapsedTimer clock_;
  QTimer fade_;  // takes a highlight away when its second is over, drawn frames or not
};
