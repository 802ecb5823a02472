// The "OpenGL-Aufrufe" pane: the calls the chosen example made in the latest frame,
// one a line, in a monospaced font. Lines whose text differs from the frame before are
// highlighted for a second, so a changed value shows where it lands. While the user
// has text selected, the listing holds still so that it can be copied.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;

class TCallsWindow : public QWidget {
  Q_OBJECT
 public:
  explicit TCallsWindow(QWidget* owner);

  // The listing of the latest frame; `none` stands there when it has no line.
  void ShowListing(const std::vector<std::string>& lines, const QString& none);

  // The lines highlighted now (for tests and the status line).
  QList<int> HighlightedLines() const;

  QPlainTextEdit* Listing = nullptr;
  QLabel* Status = nullptr;

 private:
  void Highlight();

  std::vector<std::string> shown_;
  std::optional<std::vector<std::string>> held_;  // the latest listing, while a selection holds it back
  QString heldNone_;
  std::vector<qint64> changedAt_;  // per line, when its text last changed
  QElapsedTimer clock_;
  QTimer fade_;  // takes a highlight away when its second is over, drawn frames or not
};
