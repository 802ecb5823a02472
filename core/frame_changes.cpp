#include "core/frame_changes.h"

#include <algorithm>

#include "core/call_listing.h"

void TFrameChanges::SetListed(bool listed) {
  listed_ = listed;
  Publish();
}

void TFrameChanges::Publish() const {
  CallListing.Enabled = listed_;
  CallListing.Changes = changes_;
}

void TFrameChanges::Restore(const TCallChanges& changes) {
  changes_ = changes;
  Publish();
}

bool TFrameChanges::IsChanged(size_t line) const {
  return line < listing_.originals.size() && !listing_.originals[line].empty();
}

bool TFrameChanges::OwnLine(size_t line, TListedCall& call, size_t& place) const {
  if (line >= listing_.lines.size() || line >= listing_.places.size()) return false;
  place = listing_.places[line];
  // A change is made to the example's own line (a line put in has none).
  if (listing_.KindOf(line) == TLineKind::Inserted) return false;
  const std::optional<TListedCall> own =
      ReadListedCall(IsChanged(line) ? listing_.originals[line] : listing_.lines[line]);
  if (!own || place == TFrameListing::kNoPlace) return false;
  call = *own;
  return true;
}

TFrameChanges::TResult TFrameChanges::EditInserted(size_t line,
                                                   const std::function<void(TLineChange&, const TListedCall&)>& edit) {
  size_t place = 0, index = 0;
  const auto kept = InsertedPlace(line, place, index) ? changes_.find(place) : changes_.end();
  if (kept == changes_.end() || index >= kept->second.before.size()) return {};
  // As listed: with the values OpenGL held there, where it is made with them.
  std::optional<TListedCall> call = ReadListedCall(listing_.lines[line]);
  if (!call) return {};
  call->comment.clear();
  TLineChange change;
  edit(change, *call);
  change.signature = Signature(*call);
  const std::optional<TListedCall> changed = Changed(*call, change);
  if (!changed) {
    for (const auto& [index, value] : change.numbers)
      if (std::string why = RefusedNumber(*call, index, value); !why.empty()) return {false, why};
    return {};
  }
  const std::string written = WriteListedCall(*changed);
  if (!RefusedInsertion(written).empty()) return {};
  TLineChange& at = kept->second;
  at.before[index] = written;
  at.held.resize(at.before.size());
  at.held[index] = false;
  Publish();
  return {true, ""};
}

TFrameChanges::TResult TFrameChanges::Edit(size_t line,
                                           const std::function<void(TLineChange&, const TListedCall&)>& edit) {
  if (listing_.KindOf(line) == TLineKind::Inserted) return EditInserted(line, edit);
  TListedCall call;
  size_t place = 0;
  if (!OwnLine(line, call, place)) return {};
  const auto kept = changes_.find(place);
  TLineChange change = kept != changes_.end() ? kept->second : TLineChange{};
  edit(change, call);
  // Set after the edit: an edit that starts the line afresh ("Zurücksetzen") leaves no
  // signature, and a change without one would be refused.
  change.signature = Signature(call);
  // A value back at the example's own is no change.
  std::erase_if(change.numbers, [&](const auto& number) {
    size_t argument = 0, element = 0;
    return NumberPlace(call, number.first, argument, element) &&
           call.arguments[argument].numbers[element] == number.second;
  });
  std::erase_if(change.words, [&](const auto& word) {
    return word.first < call.arguments.size() && call.arguments[word.first].word == word.second;
  });
  // The one check: what the recording layer would not make is not taken. The reason a
  // student can be given is a number's.
  if (!Changed(call, change)) {
    for (const auto& [index, value] : change.numbers)
      if (std::string why = RefusedNumber(call, index, value); !why.empty()) return {false, why};
    return {};
  }
  if (change.empty())
    changes_.erase(place);
  else
    changes_[place] = change;
  Publish();
  return {true, ""};
}

TFrameChanges::TResult TFrameChanges::SetNumber(size_t line, size_t index, double value) {
  TResult result =
      Edit(line, [&](TLineChange& change, const TListedCall&) { change.numbers[index] = static_cast<float>(value); });
  // Refused, the value is said as it was asked for (1e+39, not the float's infinity).
  TListedCall call;
  size_t place = 0;
  if (!result.refusal.empty() && OwnLine(line, call, place))
    if (std::string why = RefusedNumber(call, index, value); !why.empty()) result.refusal = why;
  return result;
}

TFrameChanges::TResult TFrameChanges::SetWord(size_t line, size_t argument, const std::string& word) {
  return Edit(line, [&](TLineChange& change, const TListedCall&) { change.words[argument] = word; });
}

TFrameChanges::TResult TFrameChanges::Flip(size_t line) {
  return Edit(line, [](TLineChange& change, const TListedCall&) { change.flipped = !change.flipped; });
}

TFrameChanges::TResult TFrameChanges::Reset(size_t line) {
  if (listing_.KindOf(line) == TLineKind::Inserted) {
    // The call put in goes: it is the n-th of those before the next own call.
    size_t place = 0, index = 0;
    if (!InsertedPlace(line, place, index)) return {};
    const auto kept = changes_.find(place);
    if (kept == changes_.end() || index >= kept->second.before.size()) return {};
    kept->second.before.erase(kept->second.before.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < kept->second.held.size())
      kept->second.held.erase(kept->second.held.begin() + static_cast<std::ptrdiff_t>(index));
    if (kept->second.empty()) changes_.erase(kept);
    Publish();
    return {true, ""};
  }
  // The calls put in before the line stay.
  return Edit(line, [](TLineChange& change, const TListedCall&) {
    TLineChange afresh;
    afresh.before = std::move(change.before);
    change = std::move(afresh);
  });
}

bool TFrameChanges::InsertedPlace(size_t line, size_t& place, size_t& index) const {
  // The place of the next own call below (or one past the last), and how many calls put
  // in stand between.
  size_t between = 0, next = line;
  for (; next < listing_.lines.size() && next < listing_.places.size(); ++next) {
    if (listing_.places[next] != TFrameListing::kNoPlace) break;
    ++between;
  }
  if (next < listing_.places.size() && next < listing_.lines.size()) {
    place = listing_.places[next];
  } else {
    place = 0;
    for (size_t own : listing_.places)
      if (own != TFrameListing::kNoPlace) place = std::max(place, own + 1);
  }
  const auto kept = changes_.find(place);
  const size_t before = kept != changes_.end() ? kept->second.before.size() : 0;
  if (between > before) return false;
  index = before - between;
  return true;
}

std::string TFrameChanges::InsertLine(size_t line, const std::string& call) { return Put(line, call, false); }

TFrameChanges::TResult TFrameChanges::Insert(size_t line, const std::string& call) {
  if (Put(line, call, true).empty()) return {true, ""};
  return {false, "Hier kann \u201e" + call + "\u201c nicht eingef\u00fcgt werden."};
}

TFrameChanges::TResult TFrameChanges::Omit(size_t line) {
  if (line >= listing_.lines.size() || listing_.KindOf(line) != TLineKind::Own) return {};
  TListedCall call;
  size_t place = 0;
  if (!OwnLine(line, call, place)) return {false, "Diese Zeile kann nicht weggelassen werden."};
  if (std::string why = RefusedOmission(call); !why.empty()) return {false, why + "."};
  RemoveLine(line);
  return {true, ""};
}

std::string TFrameChanges::Put(size_t line, const std::string& call, bool held) {
  if (line > listing_.lines.size())
    return "die Liste hat " + std::to_string(listing_.lines.size()) +
           " Zeilen (eine Zeile nach der letzten h\u00e4ngt an)";
  if (std::string why = RefusedInsertion(call); !why.empty()) return why;
  size_t place = 0, index = 0;
  if (!InsertedPlace(line, place, index))
    return "vor Zeile " + std::to_string(line + 1) + " kann kein Aufruf eingef\u00fcgt werden";
  // As the listing writes it, so that the listing and the change read alike.
  TListedCall read = *ReadListedCall(call);
  read.comment.clear();
  const std::string written = WriteListedCall(read);
  TLineChange& at = changes_[place];
  at.held.resize(at.before.size());
  at.before.insert(at.before.begin() + static_cast<std::ptrdiff_t>(index), written);
  at.held.insert(at.held.begin() + static_cast<std::ptrdiff_t>(index), held);
  Publish();
  return "";
}

std::string TFrameChanges::RemoveLine(size_t line) {
  if (line >= listing_.lines.size()) return "die Liste hat " + std::to_string(listing_.lines.size()) + " Zeilen";
  if (listing_.KindOf(line) == TLineKind::Inserted)
    return "Zeile " + std::to_string(line + 1) + " ist eingef\u00fcgt, nicht aus dem Beispiel";
  TListedCall call;
  size_t place = 0;
  if (!OwnLine(line, call, place))
    return "die Zeile \u201e" + listing_.lines[line] + "\u201c kann nicht weggelassen werden";
  if (std::string why = RefusedOmission(call); !why.empty()) return why;
  TLineChange& change = changes_[place];
  if (!change.ChangesCall()) change.signature = Signature(call);
  change.omitted = true;
  Publish();
  return "";
}

void TFrameChanges::ResetAll() {
  changes_.clear();
  Publish();
}

std::string TFrameChanges::SetLine(size_t line, const std::string& wanted) {
  TListedCall call;
  size_t place = 0;
  if (line >= listing_.lines.size()) return "die Liste hat " + std::to_string(listing_.lines.size()) + " Zeilen";
  const std::string& own = IsChanged(line) ? listing_.originals[line] : listing_.lines[line];
  TLineChange change;
  if (std::string why = ChangeToLine(own, wanted, change); !why.empty()) return why;
  if (!OwnLine(line, call, place)) return "die Zeile \u201e" + own + "\u201c kann nicht ge\u00e4ndert werden";
  // As asked, also where the line stays as it is: the listing then marks it as set. The
  // calls put in before it, and its leaving out, stay.
  change.before = changes_[place].before;
  change.omitted = changes_[place].omitted;
  changes_[place] = change;
  Publish();
  return "";
}

std::vector<size_t> TFrameChanges::TakeFrame() {
  // A frame that did not record its calls leaves the listing as it was.
  if (!CallListing.Recorded) return {};
  TFrameListing listing{CallListing.Lines, CallListing.Originals, CallListing.Places, CallListing.Kinds};
  listing.originals.resize(listing.lines.size());
  return TakeListing(std::move(listing), CallListing.Applied);
}

std::vector<size_t> TFrameChanges::TakeListing(TFrameListing listing, const std::vector<size_t>& applied) {
  std::vector<size_t> dropped;
  for (auto change = changes_.begin(); change != changes_.end();) {
    if (std::find(applied.begin(), applied.end(), change->first) != applied.end()) {
      ++change;
      continue;
    }
    // Said by the line it stood on in the listing the student saw.
    const auto at = std::find(listing_.places.begin(), listing_.places.end(), change->first);
    dropped.push_back(at != listing_.places.end() ? static_cast<size_t>(at - listing_.places.begin()) : change->first);
    change = changes_.erase(change);
  }
  listing_ = std::move(listing);
  if (!dropped.empty()) Publish();
  return dropped;
}
