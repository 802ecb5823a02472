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

bool TFrameChanges::IsChanged(size_t line) const {
  return line < listing_.originals.size() && !listing_.originals[line].empty();
}

bool TFrameChanges::OwnLine(size_t line, TListedCall& call, size_t& place) const {
  if (line >= listing_.lines.size() || line >= listing_.places.size()) return false;
  place = listing_.places[line];
  // A change is made to the example's own line.
  const std::optional<TListedCall> own =
      ReadListedCall(IsChanged(line) ? listing_.originals[line] : listing_.lines[line]);
  if (!own || place == TFrameListing::kNoPlace) return false;
  call = *own;
  return true;
}

TFrameChanges::TResult TFrameChanges::Edit(size_t line,
                                           const std::function<void(TLineChange&, const TListedCall&)>& edit) {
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
  return Edit(line, [](TLineChange& change, const TListedCall&) { change = TLineChange{}; });
}

void TFrameChanges::ResetAll() {
  changes_.clear();
  Publish();
}

std::string TFrameChanges::SetLine(size_t line, const std::string& wanted) {
  TListedCall call;
  size_t place = 0;
  if (line >= listing_.lines.size()) return "the listing has " + std::to_string(listing_.lines.size()) + " lines";
  const std::string& own = IsChanged(line) ? listing_.originals[line] : listing_.lines[line];
  TLineChange change;
  if (std::string why = ChangeToLine(own, wanted, change); !why.empty()) return why;
  if (!OwnLine(line, call, place)) return "the listed line '" + own + "' cannot be changed";
  // As asked, also where the line stays as it is: the listing then marks it as set.
  changes_[place] = change;
  Publish();
  return "";
}

std::vector<size_t> TFrameChanges::TakeFrame() {
  // A frame that did not record its calls leaves the listing as it was.
  if (!CallListing.Recorded) return {};
  TFrameListing listing{CallListing.Lines, CallListing.Originals, CallListing.Places};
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
