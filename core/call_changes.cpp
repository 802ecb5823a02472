// A listed call read, written, changed and checked. Its sections, in order:
// - reading a listed line (ReadListedCall) and writing one (WriteListedCall);
// - what a line offers: the choices of a word, flipping glEnable / glDisable, its
//   signature, the place of its numbers;
// - a change checked and made (RefusedNumber, Changed, ChangeToLine, ReadTypedNumber);
// - the parts of a line for the pane (SpansOf) and a drag's step (DragStep);
// - a call put in (RefusedInsertion) and one left out (OmissionOf, RefusedOmission).
#include "core/call_changes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/call_table.h"
#include "core/german_numbers.h"
#include "core/gl_text.h"

namespace {
// Newlines and carriage returns do not count as blank, so a line that still ends in one keeps it
// through Trimmed, and a number followed by one is refused.
bool Blank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, valid only as long as that text. A text of blanks
// alone comes back empty.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return text;
}

// A number as the listing writes it (and as a student may type it: 30, -0.5, 1e-3).
bool ReadNumber(std::string_view text, float& value) {
  text = Trimmed(text);
  // A word such as GL_LIGHT0 leaves at this test on the first character, and ReadArgument then
  // tries it as a word.
  if (text.empty() ||
      !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '+' || text[0] == '.'))
    return false;
  // std::from_chars takes a leading minus but no leading plus, so the plus is cut off first.
  if (text[0] == '+') text.remove_prefix(1);
  double number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be used up: "30" passes, while "30x" stops at the x and is refused.
  if (end != text.data() + text.size()) return false;
  // A double holds more than a float does. "1e39" reads well as a double but exceeds the largest
  // float, about 3.4e38, so it becomes infinity before the cast. The text still counts as a number
  // here; RefusedNumber and ReadTypedNumber are the ones that turn infinity away.
  if (ec == std::errc::result_out_of_range || std::abs(number) > std::numeric_limits<float>::max())
    number = std::copysign(std::numeric_limits<double>::infinity(), number);
  else if (ec != std::errc())
    return false;
  value = static_cast<float>(number);
  return true;
}

// An empty text is no word, which is how ReadListedCall comes to refuse a missing argument, as in
// "f(1, )". The output is written only after each character has passed.
bool ReadWord(std::string_view text, std::string& word) {
  text = Trimmed(text);
  if (text.empty()) return false;
  // Names, and masks of names as glClear's "GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT".
  for (char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '|' || c == ' ')) return false;
  word = std::string(text);
  return true;
}

// Tries the three shapes in turn: a list in braces, a number, a word. On failure the argument may
// already be partly filled, so the caller must drop it, as ReadListedCall does.
bool ReadArgument(std::string_view text, TCallArgument& argument) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '{') {
    // A lone "{" fails here, since its last character is also its first. Past this test the text
    // has at least two characters, so size() - 2 below cannot wrap around.
    if (text.back() != '}') return false;
    argument.kind = TCallArgument::Vector;
    std::string_view inner = text.substr(1, text.size() - 2);
    // "{}" is a vector without numbers, not an error.
    if (Trimmed(inner).empty()) return true;
    for (;;) {
      const size_t comma = inner.find(',');
      float value = 0;
      // Without a further comma, substr takes the rest of the list. A trailing comma as in "{1, }"
      // leaves an empty piece, which ReadNumber refuses.
      if (!ReadNumber(inner.substr(0, comma), value)) return false;
      argument.numbers.push_back(value);
      if (comma == std::string_view::npos) return true;
      inner.remove_prefix(comma + 1);
    }
  }
  float value = 0;
  // The number must be tried before the word, because ReadWord accepts digits too and would take
  // "30" as a name.
  if (ReadNumber(text, value)) {
    argument.kind = TCallArgument::Number;
    argument.numbers = {value};
    return true;
  }
  argument.kind = TCallArgument::Word;
  return ReadWord(text, argument.word);
}

// The parameter a light, material or light-model call sets; null for another call.
const TParameterRow* ParameterOf(const TListedCall& call) {
  const TCallRow* row = FindCall(call.name);
  if (row == nullptr || row->parameter < 0) return nullptr;
  const size_t at = static_cast<size_t>(row->parameter);
  return at < call.arguments.size() ? FindParameter(call.arguments[at].word) : nullptr;
}

// A list of words in German: "A, B und C"; the lights, all of them in a row, as
// "GL_LIGHT0 bis GL_LIGHT7".
std::string WordsText(std::span<const char* const> words) {
  std::vector<std::string> items;
  const std::span<const char* const> lights = LightWords();
  const auto same = [](const char* a, const char* b) { return std::string_view(a) == b; };
  // At each position the whole row of lights is compared by content, in order. A list with only
  // some of the lights, or with them in another order, is written out word by word.
  for (size_t k = 0; k < words.size(); ++k)
    if (k + lights.size() <= words.size() && std::equal(lights.begin(), lights.end(), words.begin() + k, same)) {
      items.push_back(std::string(lights.front()) + " bis " + lights.back());
      // The loop's own ++k takes the last step: for eight lights k moves on by seven here and by
      // one there.
      k += lights.size() - 1;
    } else {
      items.push_back(words[k]);
    }
  std::string text;
  // One item stands alone, two become "A und B", three "A, B und C". The test for the first item
  // comes before the one for the last, so a single item gets no " und ".
  for (size_t k = 0; k < items.size(); ++k) text += (k == 0 ? "" : k + 1 == items.size() ? " und " : ", ") + items[k];
  return text;
}
}  // namespace

// Splits a line into name, arguments and the text behind the call, and gives nothing as soon as
// one part does not fit. It looks only at the form: whether the call is in the table is asked
// later, by those who use the result.
std::optional<TListedCall> ReadListedCall(std::string_view line) {
  TListedCall call;
  line = Trimmed(line);
  const size_t open = line.find('(');
  // ReadWord lets spaces and bars through for the sake of masks, but a call's name may hold
  // neither. The test for npos comes first, so a line without a parenthesis is not read as a name.
  if (open == std::string_view::npos || !ReadWord(line.substr(0, open), call.name) ||
      call.name.find_first_of(" |") != std::string::npos)
    return std::nullopt;
  // The closing parenthesis: the first one outside braces after the opening one.
  int braces = 0;
  size_t close = std::string_view::npos, start = open + 1;
  for (size_t i = open + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '{') ++braces;
    if (c == '}' && --braces < 0) return std::nullopt;
    // Commas inside braces belong to the vector and must not end the argument: "f(A, {1, 2})" has
    // two arguments, not three. A brace left open hides the closing parenthesis as well, so such a
    // line ends without one and is refused.
    if (braces > 0) continue;
    if (c == ',' || c == ')') {
      const std::string_view text = line.substr(start, i - start);
      // "glEnd()" has no arguments, so the empty text before its parenthesis is passed over. Once
      // there has been an argument or a comma, an empty text goes to ReadArgument and the line is
      // refused.
      if (!(c == ')' && call.arguments.empty() && Trimmed(text).empty())) {
        TCallArgument argument;
        if (!ReadArgument(text, argument)) return std::nullopt;
        call.arguments.push_back(std::move(argument));
      }
      start = i + 1;
      if (c == ')') {
        close = i;
        break;
      }
    }
  }
  if (close == std::string_view::npos) return std::nullopt;
  // Kept as it stands, with its leading spaces, so that WriteListedCall can put it back directly
  // behind the parenthesis.
  call.comment = std::string(line.substr(close + 1));
  return call;
}

namespace {
// A number argument without a value is written as 0, so the text keeps its place in the argument
// list.
std::string ArgumentText(const TCallArgument& argument) {
  if (argument.kind == TCallArgument::Word) return argument.word;
  if (argument.kind == TCallArgument::Number)
    return ShortestText(argument.numbers.empty() ? 0.0f : argument.numbers[0]);
  std::string text = "{";
  for (size_t k = 0; k < argument.numbers.size(); ++k) text += (k > 0 ? ", " : "") + ShortestText(argument.numbers[k]);
  return text + "}";
}
}  // namespace

// The way back from ReadListedCall. Spacing is made uniform, with one space after each comma, so a
// line typed with other blanks does not come back character for character.
std::string WriteListedCall(const TListedCall& call) {
  std::string line = call.name + "(";
  for (size_t a = 0; a < call.arguments.size(); ++a) line += (a > 0 ? ", " : "") + ArgumentText(call.arguments[a]);
  return line + ")" + call.comment;
}

// An empty result means that the word cannot be changed. UseOf, Changed and ChangeToLine rely on
// this and need no separate test for the position, the kind or an unknown call.
std::vector<std::string> ChoicesOf(const TListedCall& call, size_t argument) {
  if (argument >= call.arguments.size() || call.arguments[argument].kind != TCallArgument::Word) return {};
  const TCallRow* row = FindCall(call.name);
  if (row == nullptr || row->Argument(argument).use != TArgumentUse::Choice) return {};
  const std::span<const char* const> words = row->Argument(argument).choices;
  // An argument the example wrote outside its choices stays as it is.
  if (std::find(words.begin(), words.end(), call.arguments[argument].word) == words.end()) return {};
  return {words.begin(), words.end()};
}

// What the table allows is narrowed by what the line really holds. A word is a choice only if it
// is among the choices now, and a number counts only where the table expects numbers; everything
// else is fixed, including a position past the end.
TArgumentUse UseOf(const TListedCall& call, size_t argument) {
  if (argument >= call.arguments.size()) return TArgumentUse::Fixed;
  if (!ChoicesOf(call, argument).empty()) return TArgumentUse::Choice;
  if (call.arguments[argument].kind == TCallArgument::Word) return TArgumentUse::Fixed;
  const TCallRow* row = FindCall(call.name);
  return row != nullptr && row->Argument(argument).use == TArgumentUse::Numbers ? TArgumentUse::Numbers
                                                                                : TArgumentUse::Fixed;
}

// A row whose flipsTo is its own call has no counterpart.
bool CanFlip(const TListedCall& call) {
  const TCallRow* row = FindCall(call.name);
  return row != nullptr && row->flipsTo != row->call;
}

std::string FlippedName(const TListedCall& call) {
  const TCallRow* row = FindCall(call.name);
  return row != nullptr ? CallName(row->flipsTo) : call.name;
}

std::string Signature(const TListedCall& call) {
  std::string signature = call.name + "(";
  for (size_t a = 0; a < call.arguments.size(); ++a)
    signature +=
        (a > 0 ? ", " : "") + (UseOf(call, a) == TArgumentUse::Fixed ? ArgumentText(call.arguments[a]) : "\u2026");
  return signature + ")";
}

// Numbers are counted across the whole line, with words passed over. In "f(A, 1, {2, 3})" index 2
// is the 3: the word counts 0 and the 1 counts 1, which leaves element 1 of argument 2. If the
// index is too high, the outputs stay untouched. ChangeToLine, SpansOf and RefusedInsertion count
// in the same way and must stay in step with this.
bool NumberPlace(const TListedCall& call, size_t index, size_t& argument, size_t& element) {
  size_t counted = 0;
  for (size_t a = 0; a < call.arguments.size(); ++a) {
    const size_t here = call.arguments[a].kind == TCallArgument::Word ? 0 : call.arguments[a].numbers.size();
    if (index < counted + here) {
      argument = a, element = index - counted;
      return true;
    }
    counted += here;
  }
  return false;
}

// Returns the reason in German, or an empty string if the number may stand there.
std::string RefusedNumber(const TListedCall& call, size_t index, double value) {
  size_t argument = 0, element = 0;
  if (!NumberPlace(call, index, argument, element) || UseOf(call, argument) != TArgumentUse::Numbers)
    return "Dieser Wert ist fest.";
  // The limit is the float's, though the value arrives as a double, because the arguments are read
  // as floats.
  if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
    return GermanTyped(value) + " ist keine endliche Zahl.";
  const TParameterRow* parameter = ParameterOf(call);
  // Calls without a parameter row have no range here, so each finite number passes.
  if (parameter == nullptr || parameter->range.Takes(value)) return "";
  const TNumberRange& range = parameter->range;
  const std::string word = parameter->word;
  // This wording fits a range that starts at zero and has no upper end; a range with another lower
  // end would need its own sentence.
  if (std::isinf(range.high))
    return std::string(range.what) + " (" + word + ") kann nicht negativ sein: " + GermanTyped(value) + ".";
  // NaN in also means that there is no extra value. A range from 0 to 90 that also takes 180 would
  // read "muss zwischen 0 und 90 liegen oder 180 sein".
  return std::string(range.what) + " (" + word + ") muss zwischen " + GermanShort(range.low) + " und " +
         GermanShort(range.high) + " liegen" +
         (std::isnan(range.also) ? "" : " oder " + GermanShort(range.also) + " sein") + ", nicht " +
         GermanTyped(value) + ".";
}

// All or nothing: the edits go into a copy, and one entry that does not fit drops the whole
// change. The signature is compared first, because the positions in the change mean something only
// for a line of the same form.
std::optional<TListedCall> Changed(const TListedCall& call, const TLineChange& change) {
  if (Signature(call) != change.signature) return std::nullopt;
  TListedCall changed = call;
  for (const auto& [index, value] : change.numbers) {
    size_t argument = 0, element = 0;
    if (!NumberPlace(call, index, argument, element) || !RefusedNumber(call, index, value).empty()) return std::nullopt;
    changed.arguments[argument].numbers[element] = value;
  }
  for (const auto& [argument, word] : change.words) {
    const std::vector<std::string> choices = ChoicesOf(call, argument);
    // For an argument that is no choice, or a position past the end, the list is empty and the
    // search fails. That also keeps the index in the next statement in range.
    if (std::find(choices.begin(), choices.end(), word) == choices.end()) return std::nullopt;
    changed.arguments[argument].word = word;
  }
  if (change.flipped) {
    if (!CanFlip(call)) return std::nullopt;
    changed.name = FlippedName(call);
  }
  return changed;
}

// Compares the two lines argument by argument and collects what differs into a TLineChange, the
// form that Changed applies. An empty string means success; otherwise the text says why not, and
// result is left as it was.
std::string ChangeToLine(const std::string& listed, const std::string& wanted, TLineChange& result) {
  TLineChange change;  // handed out only when the whole line is taken
  const std::optional<TListedCall> own = ReadListedCall(listed);
  const std::optional<TListedCall> asked = ReadListedCall(wanted);
  if (!own) return "die Zeile \u201e" + listed + "\u201c kann nicht ge\u00e4ndert werden";
  if (!asked)
    return "\u201e" + wanted + "\u201c ist kein Aufruf, wie die Liste ihn schreibt (in der Liste: \u201e" + listed +
           "\u201c)";
  change.signature = Signature(*own);
  const bool flipped = asked->name != own->name;
  // A comment after the call (as --calls marks a changed line) is the listing's, not the call's.
  const bool sameComment =
      asked->comment == own->comment || (own->comment.empty() && Trimmed(asked->comment).rfind("//", 0) == 0);
  // Another name is accepted only between calls that can be flipped. The equal argument count is
  // needed by the loop below, which reads both lists with one index.
  if ((flipped && !(CanFlip(*own) && CanFlip(*asked))) || asked->arguments.size() != own->arguments.size() ||
      !sameComment)
    return "\u201e" + wanted + "\u201c ist ein anderer Aufruf als \u201e" + listed + "\u201c in der Liste";
  change.flipped = flipped;
  // The running index over all numbers of the line, as NumberPlace counts them.
  size_t numbers = 0;
  for (size_t a = 0; a < own->arguments.size(); ++a) {
    const TCallArgument& mine = own->arguments[a];
    const TCallArgument& theirs = asked->arguments[a];
    const TArgumentUse use = UseOf(*own, a);
    const bool sameShape = mine.kind == theirs.kind && mine.numbers.size() == theirs.numbers.size();
    // Fixed arguments are compared first, so that a changed one is reported as fixed and not as
    // one of the wrong kind.
    if (use == TArgumentUse::Fixed && !(sameShape && mine == theirs))
      return "Argument " + std::to_string(a + 1) + " von \u201e" + wanted + "\u201c weicht von \u201e" + listed +
             "\u201c in der Liste ab und ist fest";
    if (!sameShape)
      return "Argument " + std::to_string(a + 1) + " von \u201e" + wanted +
             "\u201c ist nicht von der Art wie in \u201e" + listed + "\u201c";
    if (use == TArgumentUse::Choice && theirs.word != mine.word) {
      const std::vector<std::string> choices = ChoicesOf(*own, a);
      if (std::find(choices.begin(), choices.end(), theirs.word) == choices.end())
        return theirs.word + " ist keine der M\u00f6glichkeiten f\u00fcr Argument " + std::to_string(a + 1) +
               " von \u201e" + listed + "\u201c";
      change.words[a] = theirs.word;
    }
    // The index advances in the loop header, so numbers passed over by continue are counted too.
    // From "f({1, 2, 3})" to "f({1, 5, 3})" the change holds a single entry, 5 at index 1.
    for (size_t k = 0; k < theirs.numbers.size(); ++k, ++numbers) {
      // NaN is unequal to itself, so without the second test an untouched NaN would count as a
      // change and be refused. Unchanged numbers skip the range check, so a listed value outside
      // its range does not block a change elsewhere in the line.
      if (theirs.numbers[k] == mine.numbers[k] || (std::isnan(theirs.numbers[k]) && std::isnan(mine.numbers[k])))
        continue;
      const std::string refused = RefusedNumber(*own, numbers, theirs.numbers[k]);
      if (!refused.empty()) return "\u201e" + wanted + "\u201c: " + refused;
      change.numbers[numbers] = theirs.numbers[k];
    }
  }
  result = change;
  return "";
}

bool ReadTypedNumber(std::string_view text, float& value) {
  std::string plain(Trimmed(text));
  if (plain.size() > 64) return false;
  // Either separator is the decimal one, whatever the locale: a student copies 0.5 from
  // the listing or writes 0,5 as at school. Two of them would be a group separator, which
  // no one types into a single value and which would read as another number in another
  // language.
  if (std::count_if(plain.begin(), plain.end(), [](char c) { return c == '.' || c == ','; }) > 1) return false;
  std::replace(plain.begin(), plain.end(), ',', '.');
  // "1e39" reads as infinity and is refused here. The value may have been written by then, so the
  // caller must go by the result.
  return ReadNumber(plain, value) && std::isfinite(value);
}

// Pairs the runs of text in the line with the parts of the parsed call, name first and then the
// arguments in order. Positions count in the line as passed in. If the two do not match up one to
// one, there are no spans at all, rather than some that point at the wrong text.
std::vector<TLineSpan> SpansOf(std::string_view line) {
  const std::optional<TListedCall> call = ReadListedCall(line);
  if (!call) return {};
  // The first parenthesis is the closing one: one inside braces would have made ReadNumber fail,
  // and the line would not have been read.
  const size_t close = line.find(')');
  // The runs of text between the call's punctuation, in order.
  std::vector<std::pair<size_t, size_t>> runs;
  const std::string_view separators = "(){}, ";
  for (size_t i = 0; i < close;) {
    if (separators.find(line[i]) != std::string_view::npos) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < close && separators.find(line[i]) == std::string_view::npos) ++i;
    runs.emplace_back(start, i - start);
  }
  std::vector<TLineSpan> spans;
  size_t run = 0, number = 0;
  // Hands the next run to a span, and fails when the runs are used up before the arguments.
  auto take = [&](TLineSpan span) {
    if (run >= runs.size()) return false;
    span.start = runs[run].first, span.length = runs[run].second;
    spans.push_back(span);
    ++run;
    return true;
  };
  if (!take({0, 0, true, 0, false, 0})) return {};
  for (size_t a = 0; a < call->arguments.size(); ++a) {
    const TCallArgument& argument = call->arguments[a];
    if (argument.kind == TCallArgument::Word) {
      if (!take({0, 0, false, a, false, 0})) return {};
      continue;
    }
    for (size_t k = 0; k < argument.numbers.size(); ++k)
      if (!take({0, 0, false, a, true, number++})) return {};
  }
  // "GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT" is one argument but three runs, the bar included,
  // so two are left over at the end.
  if (run != runs.size()) return {};  // words of several parts, as a mask: not pointed at
  return spans;
}

// The parameter's step goes before that of the argument's row, since one call can set parameters
// of different scale. An unknown call or index gets the default step of a TArgumentRow. The fine
// mode divides by ten: 5 becomes 0.5.
double DragStep(const TListedCall& call, size_t index, bool fine) {
  const double scale = fine ? 0.1 : 1;
  size_t argument = 0, element = 0;
  const TCallRow* row = FindCall(call.name);
  if (row == nullptr || !NumberPlace(call, index, argument, element)) return TArgumentRow{}.step * scale;
  const TParameterRow* parameter = ParameterOf(call);
  if (parameter != nullptr && row->Argument(argument).use == TArgumentUse::Numbers) return parameter->step * scale;
  return row->Argument(argument).step * scale;
}

namespace {
// Compares the text, not the pointers, because one side is a std::string.
bool Among(std::span<const char* const> words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}
bool IsWord(const TListedCall& call, size_t argument) {
  return argument < call.arguments.size() && call.arguments[argument].kind == TCallArgument::Word;
}
}  // namespace

// Checks in order the form of the line, whether the table lets the call be put in, its arguments,
// and at last each number. An empty string means that it may be put in.
std::string RefusedInsertion(const std::string& line) {
  const std::optional<TListedCall> call = ReadListedCall(line);
  // A comment after the call (as --calls marks a line put in) is the listing's.
  if (!call || !(Trimmed(call->comment).empty() || Trimmed(call->comment).rfind("//", 0) == 0))
    return "\u201e" + line + "\u201c ist kein Aufruf, wie die Liste ihn schreibt";
  const TCallRow* row = FindCall(call->name);
  if (row == nullptr || !row->insertable)
    return call->name + " kann nicht eingef\u00fcgt werden (nur Aufrufe, die einen Zustand der Beleuchtung setzen)";
  const std::string text = "\u201e" + line + "\u201c";
  const auto arguments = [&](size_t count) { return call->arguments.size() == count; };
  // The value of a parameter call: as many numbers as the listing writes for it, one
  // number for the calls of a single value.
  const auto value = [&](size_t argument, const char* word) {
    const TParameterRow* parameter = FindParameter(word);
    const TCallArgument& given = call->arguments[argument];
    // The call's last letter decides: a name ending in v needs a list in braces, another one a
    // bare number and a parameter that reads a single value.
    const bool vector = row->name[std::char_traits<char>::length(row->name) - 1] == 'v';
    if (vector) return given.kind == TCallArgument::Vector && given.numbers.size() == parameter->shows;
    return given.kind == TCallArgument::Number && parameter->reads == 1;
  };
  switch (row->call) {
    case TCall::Enable:
    case TCall::Disable:
      // The count is tested first, so that the accesses to the arguments behind it stay in range.
      // The cases below keep the same order.
      if (!arguments(1) || !IsWord(*call, 0) || !Among(InsertableCapabilities(), call->arguments[0].word))
        return text + ": nur " + WordsText(InsertableCapabilities()) + " k\u00f6nnen geschaltet werden";
      break;
    case TCall::Lightf:
    case TCall::Lightfv:
      if (!arguments(3) || !IsWord(*call, 0) || !Among(LightWords(), call->arguments[0].word) || !IsWord(*call, 1) ||
          !Among(LightParameters(), call->arguments[1].word) || !value(2, call->arguments[1].word.c_str()))
        return text + ": erwartet werden ein Licht, einer seiner Parameter und so viele Werte, wie er nimmt";
      break;
    case TCall::Materialf:
    case TCall::Materialfv:
      if (!arguments(3) || !IsWord(*call, 0) || !Among(FaceWords(), call->arguments[0].word) || !IsWord(*call, 1) ||
          !Among(MaterialParameters(), call->arguments[1].word) || !value(2, call->arguments[1].word.c_str()))
        return text + ": erwartet werden eine Seite, ein Materialparameter und so viele Werte, wie er nimmt";
      break;
    case TCall::LightModelfv:
    case TCall::LightModeli:
      if (!arguments(2) || !IsWord(*call, 0) || !Among(LightModelParameters(), call->arguments[0].word) ||
          !value(1, call->arguments[0].word.c_str()))
        return text + ": erwartet werden ein Parameter des Lichtmodells und so viele Werte, wie er nimmt";
      break;
    default:
      // Choices and plain numbers: the arguments the table says, each of its kind.
      for (size_t a = 0; a < row->arguments.size(); ++a) {
        const TArgumentRow& argument = row->arguments[a];
        // The first fixed entry marks the end of what the call takes. With a choice, a number and
        // then a fixed entry, the line must have exactly two arguments.
        if (argument.use == TArgumentUse::Fixed) {
          if (a != call->arguments.size()) return text + ": erwartet werden andere Argumente";
          break;
        }
        if (a >= call->arguments.size() || (argument.use == TArgumentUse::Choice
                                                ? !IsWord(*call, a) || !Among(argument.choices, call->arguments[a].word)
                                                : call->arguments[a].kind != TCallArgument::Number))
          return text + ": Argument " + std::to_string(a + 1) + " ist keins, das " + call->name + " nimmt";
      }
  }
  // Its values as a change's: a number OpenGL and the lessons take.
  size_t index = 0;
  // Words give no numbers and do not move the index, so it agrees with the one RefusedNumber looks
  // up through NumberPlace.
  for (const TCallArgument& argument : call->arguments)
    for (float number : argument.kind == TCallArgument::Word ? std::vector<float>{} : argument.numbers)
      if (std::string why = RefusedNumber(*call, index++, number); !why.empty()) return text + ": " + why;
  return "";
}

// Sorts calls by what leaving one out would do to the rest of the frame; RefusedOmission turns the
// answer into a sentence.
TOmission OmissionOf(const TListedCall& call) {
  const TCallRow* row = FindCall(call.name);
  if (row == nullptr) return TOmission::NoState;
  switch (row->call) {
    case TCall::PushMatrix:
    case TCall::PopMatrix:
      return TOmission::MatrixPair;
    case TCall::Begin:
    case TCall::End:
      return TOmission::Block;
    case TCall::Clear:
    case TCall::SolidSphere:
    case TCall::SolidCube:
    case TCall::SolidTorus:
    case TCall::SolidTeapot:
    case TCall::Cylinder:
      return TOmission::NoState;
    // A call newly added to the table may be left out unless it gets a case above. One that draws,
    // or that belongs to a pair, needs its own.
    default:
      return TOmission::Allowed;
  }
}

std::string RefusedOmission(const TListedCall& call) {
  switch (OmissionOf(call)) {
    case TOmission::Allowed:
      return "";
    case TOmission::MatrixPair:
      return call.name + " kann nicht weggelassen werden: " + CallName(TCall::PushMatrix) + " und " +
             CallName(TCall::PopMatrix) + " bleiben ein Paar";
    case TOmission::Block:
      return std::string(CallName(TCall::Begin)) + " bis " + CallName(TCall::End) +
             " sind ein Block, der nicht weggelassen werden kann";
    case TOmission::NoState:
      break;
  }
  // OmissionOf gives NoState both for calls missing from the table and for those that draw or
  // clear. They are told apart here, since the longer reason fits only the known ones.
  if (FindCall(call.name) == nullptr) return call.name + " kann nicht weggelassen werden";
  return call.name +
         " kann nicht weggelassen werden: nur Aufrufe, die einen Zustand setzen oder das Koordinatensystem bewegen, "
         "k\u00f6nnen es";
}
