// A student's changes to the calls of a frame, kept in one place for the window, the
// snapshot tool and the tests: the changes themselves (part of the frame's inputs,
// core/frame.h), the listing of the latest frame they were made against, and the one
// check a change passes before it is taken.
//
// A change is kept by the place of its call among the example's own calls (the n-th
// call of its branch) with the call's signature, not by the line it stands on: a line
// put in or left out before it moves nothing. A frame's listing says, per line, the
// place of its call.
//
// The recording layer reads the changes from here (each change here is at once in force
// for the next frame drawn); after a frame, TakeFrame takes its listing.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/call_changes.h"

// A frame's listing as the changes were made against it.
struct TFrameListing {
  static constexpr size_t kNoPlace = kNoCallPlace;
  std::vector<std::string> lines;
  std::vector<std::string> originals;  // per line: the example's own text where a change made it differ
  std::vector<size_t> places;          // per line: its call's place among the example's own (kNoPlace: none)
  std::vector<TLineKind> kinds{};      // per line: the example's own call, put in, or left out
  TLineKind KindOf(size_t line) const { return line < kinds.size() ? kinds[line] : TLineKind::Own; }
};

class TFrameChanges {
 public:
  // Whether the frames list their calls whether or not a change asks for it (the calls
  // pane can be seen, the tool was asked for --calls).
  void SetListed(bool listed);
  bool Listed() const { return listed_; }

  const TCallChanges& Changes() const { return changes_; }
  const TFrameListing& Listing() const { return listing_; }
  // Whether line `line` of the listing shows a change.
  bool IsChanged(size_t line) const;

  // What came of a change asked for: taken, or not, with the reason where a student can
  // be told one (German, for the pane).
  struct TResult {
    bool taken = false;
    std::string refusal;
  };
  // Changes a number of line `line` (0: the first) of the listing, an enum word among its
  // choices, or flips glEnable and glDisable. A value back at the example's own is no
  // change.
  TResult SetNumber(size_t line, size_t index, double value);
  TResult SetWord(size_t line, size_t argument, const std::string& word);
  TResult Flip(size_t line);
  // Takes back the change of one line (a line left out comes back, a line put in goes),
  // or all.
  TResult Reset(size_t line);
  void ResetAll();
  // Puts back changes as they stood before (undo and redo); the next frame lists them.
  void Restore(const TCallChanges& changes);

  // The window's: puts the call `call` in before line `line` (after those put in there
  // before), made with what OpenGL holds there until a value of it is changed, so that
  // putting it in alone changes no pixel; leaves line `line` out.
  TResult Insert(size_t line, const std::string& call);
  TResult Omit(size_t line);

  // `kavelmor-snapshot --set N=LINE`: line `line` (0: the first) as `wanted` writes it;
  // "" when taken, else why not (English, for the tool's message).
  std::string SetLine(size_t line, const std::string& wanted);
  // `--insert N=LINE`: puts the call `call` in before line `line` (0: the first; one past
  // the last: after it), after those put in there before; `--remove N`: leaves line
  // `line` out (it stays listed, commented out). "" when taken, else why not (English).
  std::string InsertLine(size_t line, const std::string& call);
  std::string RemoveLine(size_t line);

  // After a frame was drawn: takes its listing, and drops the changes whose call it no
  // longer made as the change was made for (a value changed the sequence of calls).
  // Returns the lines (0: the first, in the listing before) of the dropped changes.
  std::vector<size_t> TakeFrame();
  // The same for a listing at hand: `applied`, the places a change was made at.
  std::vector<size_t> TakeListing(TFrameListing listing, const std::vector<size_t>& applied);

 private:
  // The example's own line `line` and its place; false for a line that has neither.
  bool OwnLine(size_t line, TListedCall& call, size_t& place) const;
  // For a call put in at `line` (or one to put in there): the place it goes before, and
  // its index among the calls put in there.
  bool InsertedPlace(size_t line, size_t& place, size_t& index) const;
  TResult Edit(size_t line, const std::function<void(TLineChange&, const TListedCall&)>& edit);
  // An edit of a call put in: its text is changed, and it keeps its values from then on.
  TResult EditInserted(size_t line, const std::function<void(TLineChange&, const TListedCall&)>& edit);
  std::string Put(size_t line, const std::string& call, bool held);
  // Puts the changes where the recording layer reads them.
  void Publish() const;

  bool listed_ = false;
  TCallChanges changes_;
  TFrameListing listing_;
};
