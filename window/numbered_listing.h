// The calls pane's text: a read-only plain text view with each listed line's number in a
// gutter at its left, as code editors show them. The numbers are the lines' numbers of
// `kavelmor-snapshot --calls` (the N of `--set N=LINE`), so that a student can name a
// line; they stand beside the document, never in it, so that selected and copied text
// is the calls alone. The gutter lies in the view's left margin: the viewport, and every
// position in it, is where it would be without one.
#pragma once

#include <QPlainTextEdit>
#include <vector>

class TNumberedListing : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TNumberedListing(QWidget* parent);

  // How many of the document's first lines are listed calls and get a number (the rest,
  // such as the text that says why there is no listing, gets none).
  void SetNumberedLines(int count);
  // A mark before a line's number ('+': put in, '-': left out; none where the vector ends
  // or holds a blank); the gutter makes room for it only while a line has one.
  void SetMarks(std::vector<QChar> marks);

  // A number as the gutter shows it: where (in the gutter's coordinates, which share their
  // height with the viewport's) and which.
  struct TShownNumber {
    QRect place;
    int number = 0;
    QChar mark = QLatin1Char(' ');
  };
  // The numbers of the lines that can be seen now, top to bottom: what the gutter paints.
  std::vector<TShownNumber> ShownNumbers() const;
  // The number the gutter shows beside height `y` of the viewport; 0 where it shows none.
  int NumberAt(int y) const;

  QWidget* Gutter = nullptr;
  QColor MarkColour{0, 120, 40};  // of a line put in

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class TListingGutter;
  int GutterWidth() const;
  // Makes room for the gutter beside the text (only when its width changed: every new
  // margin lays the scroll area out again) and places it.
  void FitGutter();
  // Places the gutter along the text's left edge.
  void PlaceGutter();
  void PaintGutter(QPaintEvent* event);

  int numbered_ = 0;
  std::vector<QChar> marks_;
  bool HasMarks() const;
};
