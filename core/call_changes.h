// What a student changed in the listed calls of a frame: a number, an enum among its
// alternatives, glEnable turned into glDisable or back. A change belongs to one call of
// the example's branch (the n-th it makes) and holds while that is the same call with
// the same fixed arguments; the recording layer hands OpenGL the changed values
// (examples/recorded_gl.h). core/frame_changes.h keeps a frame's changes.
//
// The listing's text is the one form: a line is read back into its call and arguments,
// a change is checked against what OpenGL and the lessons take, and the line as changed
// is written as the listing writes it. Nothing here calls OpenGL.
#pragma once

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/call_table.h"

// One argument as the listing writes it: a word (GL_LIGHT2, quadric, PlanePoint), a
// number, or a vector of numbers in braces.
struct TCallArgument {
  enum Kind { Word, Number, Vector } kind = Word;
  std::string word;
  std::vector<float> numbers;  // one for a number
  bool operator==(const TCallArgument&) const = default;
};

struct TListedCall {
  std::string name;
  std::vector<TCallArgument> arguments;
  std::string comment;  // what follows the call, as "  // 4 Eckpunkte"
  bool operator==(const TListedCall&) const = default;
};

// Reads a line as the listing writes it; nothing for a line it cannot read.
std::optional<TListedCall> ReadListedCall(std::string_view line);

// The line as the listing writes it.
std::string WriteListedCall(const TListedCall& call);

// What an argument of a call is to a student (core/call_table.h).
TArgumentUse UseOf(const TListedCall& call, size_t argument);

// The words an argument may take (its own among them); empty where it is no choice.
std::vector<std::string> ChoicesOf(const TListedCall& call, size_t argument);

// glEnable and glDisable turn into each other.
bool CanFlip(const TListedCall& call);
// The name it turns into (its own where it cannot flip).
std::string FlippedName(const TListedCall& call);

// The call's name (the example's own) and its fixed arguments: a change applies to a
// line only while this stays the same.
std::string Signature(const TListedCall& call);

// "" when OpenGL and the lessons take this value for the number at `index` (counted over
// all the line's numbers), else why not, in a sentence.
std::string RefusedNumber(const TListedCall& call, size_t index, double value);

// The change to a line: numbers by their place among the line's numbers, words by their
// argument's place, and the call's name flipped.
struct TLineChange {
  std::string signature;
  std::map<size_t, float> numbers;
  std::map<size_t, std::string> words;
  bool flipped = false;
  bool omitted = false;               // left out: listed commented out, not made
  std::vector<std::string> before{};  // calls put in before this one, in order, as the listing writes them
  // Per call put in: made with what OpenGL holds there (its own values only once a value
  // of it is changed), so that putting it in alone changes nothing. Missing ones: false.
  std::vector<bool> held{};
  bool Held(size_t k) const { return k < held.size() && held[k]; }
  // The part that belongs to the call at this place (and holds while it has the signature).
  bool ChangesCall() const { return !numbers.empty() || !words.empty() || flipped || omitted; }
  bool empty() const { return !ChangesCall() && before.empty(); }
  bool operator==(const TLineChange&) const = default;
};

// The listed call with the change made: what OpenGL is handed and the listing shows.
// Nothing where the change is not for this call (its signature differs).
std::optional<TListedCall> Changed(const TListedCall& call, const TLineChange& change);

// How the number at `index` of a call is counted: which argument, and which of its numbers.
bool NumberPlace(const TListedCall& call, size_t index, size_t& argument, size_t& element);

// The change that turns the listed line into `wanted`, for `kavelmor-snapshot --set`:
// "" and the change, or why not (the call or a fixed argument differs, a value is
// refused); `change` is left as it was then.
std::string ChangeToLine(const std::string& listed, const std::string& wanted, TLineChange& change);

// Where the parts of a listed line stand in its text, for pointing at them: the call's
// name, and each argument's word or number (a vector's numbers one by one). Nothing
// for a line that cannot be read or whose text the reading does not account for.
struct TLineSpan {
  size_t start = 0, length = 0;
  bool name = false;    // the call's name
  size_t argument = 0;  // the argument it belongs to
  bool number = false;  // a number, the `index`-th of the line
  size_t index = 0;
};
std::vector<TLineSpan> SpansOf(std::string_view line);

// How far a number moves for a pixel of dragging: 0.01 for colours and factors, 0.5
// for angles, cut-offs, exponents and the shininess, 0.1 for positions and moves (the
// table's steps); `fine` (Shift held) a tenth of that.
double DragStep(const TListedCall& call, size_t index, bool fine = false);

// A number as a student types it: digits with a decimal point or a decimal comma (either,
// in any locale; no group separators), an optional sign and exponent. False for anything
// else, and for a value beyond a float's range.
bool ReadTypedNumber(std::string_view text, float& value);

// The changes of a frame, by the place of their call among the example's own calls in
// the frame (0: the branch's first call), never by the line it stands on: a line put in
// or left out before it moves nothing. Each change carries its call's signature, and
// holds while the call at that place has it.
// A change's `before` stands at the place of the call it goes before; calls put in after
// the branch's last stand at the place one past it.
using TCallChanges = std::map<size_t, TLineChange>;

// The place of a line that has no call of the example's own (a call put in).
inline constexpr size_t kNoCallPlace = std::numeric_limits<size_t>::max();

// What a line of a frame's listing is: the example's own call, a call a student put in,
// or the example's own call left out (listed commented out).
enum class TLineKind : char { Own, Inserted, LeftOut };

// "" when `line` is a call a student may put into a listing (a lighting state call of
// the table's insertable ones, with its values taken as a change's are), else why not.
std::string RefusedInsertion(const std::string& line);
// "" when the listed call may be left out, else why not: the matrix stack and glBegin
// blocks keep their pairs, and a body or glClear is no state to leave out.
std::string RefusedOmission(const TListedCall& call);
// Why a call cannot be left out, for a message in the pane's words or the tool's.
enum class TOmission { Allowed, MatrixPair, Block, NoState };
TOmission OmissionOf(const TListedCall& call);
