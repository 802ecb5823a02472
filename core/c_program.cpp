// The C program of a frame. Sections: 1. texts in C (strings, comments)  2. a recorded
// step as a C statement  3. the numbers that follow the angle  4. the glyphs  5. the
// program around the frame  6. recording the frame.
#include "core/c_program.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

#include "core/call_table.h"
#include "core/example.h"
#include "core/german_numbers.h"
#include "core/number_text.h"
#include "platform/text1252.h"

namespace {
// ---- 1. Texts in C ----------------------------------------------------------------------

// A C string literal of bytes: printable ASCII as it is (a question mark escaped, as two
// of them could start a trigraph), every other byte in octal, three digits, so that no
// digit after it joins it.
std::string StringLiteral(const std::string& bytes) {
  // Bytes are taken as unsigned, so that an umlaut's byte lands in the octal branch instead of
  // comparing as a negative number.
  std::string literal = "\"";
  for (const unsigned char c : bytes) {
    if (c == '"' || c == '\\' || c == '?') {
      literal += '\\';
      literal += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      literal += static_cast<char>(c);
    } else {
      // The padding to three digits matters: byte 10 followed by the digit 1 becomes \0121, which
      // C reads as a line feed and a 1. Unpadded it would be \121, which is the letter Q. C ends
      // an octal escape after three digits at the latest.
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      literal += octal;
    }
  }
  return literal + "\"";
}

// A text that stands in a // comment: one line (a line break would end the comment, a
// backslash at its end would join the next line to it), no control characters, and no
// "??", which a trigraph could turn into a backslash.
// The window's title as X11 takes it from freeglut: Latin-1 (the captions' umlauts fit;
// anything beyond becomes '?').
std::string Latin1Of(const std::string& utf8) {
  // Decodes UTF-8 by hand. The two bytes C3 BC, for example, give (0x03 << 6) | 0x3C = 0xFC, the
  // single Latin-1 byte of a small u with umlaut.
  std::string out;
  for (size_t k = 0; k < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[k]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++k;
      continue;
    }
    // The lead byte tells how many bytes to step over, so a longer character yields one '?' and
    // not one for each of its bytes. A stray continuation byte counts as length 1, which keeps the
    // loop moving forward.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Code points from 0x80 to 0xFF take two bytes in UTF-8, so other lengths need no decoding.
    // They get 0x100, the first value outside Latin-1, and so does a two-byte character cut off at
    // the end of the string.
    unsigned point = length == 2 && k + 1 < utf8.size()
                         ? ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[k + 1]) & 0x3Fu)
                         : 0x100;
    out += point < 0x100 ? static_cast<char>(point) : '?';
    k += length;
  }
  return out;
}

// Bytes from 0x80 up pass unchanged, which keeps UTF-8 text whole. Leading blanks stay too, and
// Header relies on that to indent its command lines. Three question marks in a row come out as "?
// ? ?".
std::string CommentText(const std::string& text) {
  std::string line;
  for (const unsigned char c : text) {
    if (c < 0x20 || c == 0x7F)
      line += ' ';
    else if (c == '?' && !line.empty() && line.back() == '?')
      line += " ?";
    else
      line += static_cast<char>(c);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // Comes after the trailing blanks are cut, because cutting them can bring a backslash to the end
  // of the line.
  if (!line.empty() && line.back() == '\\') line += '.';
  return line;
}

// ---- 2. A recorded step as a C statement ------------------------------------------------

struct TArgument {
  // Decides what Body prints: `numbers` for a vector, `text` for anything else. FollowAngle reads
  // and rewrites `numbers`, so for a single number the two have to be kept equal.
  bool vector = false;
  std::vector<std::string> numbers;  // a vector's numbers, or the one number of a numeric argument
  std::string text;                  // a word, or the number's text
};

// One line of the C program to come, or a vector's declaration and its call. A Call uses name,
// arguments and comment; a Text uses font and text; a Comment uses text alone. FollowAngle may
// still replace numbers by expressions before Body turns the statements into C.
struct TStatement {
  enum Kind { Call, Text, Comment } kind = Call;
  std::string name;
  std::vector<TArgument> arguments{};
  std::string comment{};  // after the call
  GLuint font = 0;
  std::string text{};  // Text: the bytes; Comment: the line
};

// The whole text has to be consumed: "1.5" is a number, "1.5f" and "GL_LIGHT0" are not. The empty
// text is refused first, as strtod would stop at its start, which is also its end, and it would
// pass.
bool IsNumber(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A line as the listing writes it: name(arguments), a vector in braces. False for any
// other form (a glBegin block's line).
bool ReadLine(const std::string& line, TStatement& statement) {
  // Takes the first opening and the last closing parenthesis, and allows nothing but blanks after
  // the latter. When the function returns false, `statement` may be partly filled and must not be
  // used; Statements then gives up on the whole list.
  const size_t open = line.find('(');
  const size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open || Trimmed(line.substr(close + 1)) != "")
    return false;
  statement.name = Trimmed(line.substr(0, open));
  if (statement.name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !=
      std::string::npos)
    return false;
  const std::string inside = line.substr(open + 1, close - open - 1);
  size_t start = 0;
  int braces = 0;
  // Runs one step past the end, so that the last argument is closed by the same code as the ones a
  // comma ends. In "glLightfv(GL_LIGHT0, GL_POSITION, {1, 2, 3, 0})" the commas within the braces
  // are passed over, as `braces` is 1 there, which leaves three arguments.
  for (size_t i = 0; i <= inside.size(); ++i) {
    if (i < inside.size() && inside[i] == '{') ++braces;
    if (i < inside.size() && inside[i] == '}') --braces;
    if (i < inside.size() && (inside[i] != ',' || braces > 0)) continue;
    const std::string part = Trimmed(inside.substr(start, i - start));
    start = i + 1;
    // An empty part is accepted in one case: nothing at all between the parentheses, as in
    // "glEnd()". "f(1,)" and "f(,1)" are refused.
    if (part.empty()) {
      if (i == inside.size() && statement.arguments.empty()) break;
      return false;
    }
    TArgument argument;
    if (part.front() == '{') {
      if (part.back() != '}') return false;
      argument.vector = true;
      const std::string numbers = part.substr(1, part.size() - 2);
      size_t from = 0;
      // The comparison is <= so that the text after a last comma is looked at as well: "{1, 2,}"
      // ends in an empty number, which IsNumber refuses, and so does "{}". After the last number
      // `from` is size + 1, which ends the loop.
      while (from <= numbers.size()) {
        const size_t comma = std::min(numbers.find(',', from), numbers.size());
        const std::string number = Trimmed(numbers.substr(from, comma - from));
        if (!IsNumber(number)) return false;
        argument.numbers.push_back(number);
        from = comma + 1;
      }
    } else if (IsNumber(part)) {
      argument.numbers.push_back(part);
      argument.text = part;
    } else {
      // The blank and the bar are allowed, so a combination such as GL_COLOR_BUFFER_BIT |
      // GL_DEPTH_BUFFER_BIT stays one argument. Quotes, operators and nested calls are refused.
      if (part.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_ |") !=
          std::string::npos)
        return false;
      argument.text = part;
    }
    statement.arguments.push_back(std::move(argument));
  }
  return braces == 0;
}

// Words are used if together they cover the mask exactly, since the text has to give back the same
// value. If a bit is left over, the whole mask is written in hex, and so is a mask of 0, for which
// there is no word.
std::string BitsText(const std::string& call, unsigned bits) {
  if (call == CallName(TCall::Clear)) {
    std::string words;
    unsigned rest = bits;
    for (const char* word : ClearBitWords())
      if (bits & EnumValue(word)) {
        words += std::string(words.empty() ? "" : " | ") + word;
        rest &= ~EnumValue(word);
      }
    if (rest == 0 && !words.empty()) return words;
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", bits);
  return hex;
}

// The counterpart of ReadLine for steps recorded with typed values: nothing is parsed, so it
// cannot fail. Both give the same form, which lets Body and FollowAngle treat them alike.
TStatement StatementOfCall(const TRecordedStep& step) {
  TStatement statement;
  statement.name = step.name;
  for (const TRecordedArgument& recorded : step.arguments) {
    TArgument argument;
    switch (recorded.kind) {
      case TRecordedArgument::Enum:
        argument.text = EnumName(static_cast<unsigned>(recorded.value));
        break;
      case TRecordedArgument::Bits:
        argument.text = BitsText(step.name, static_cast<unsigned>(recorded.value));
        break;
      case TRecordedArgument::Int:
        argument.text = NumberText(static_cast<long long>(recorded.value));
        break;
      case TRecordedArgument::Float:
        argument.text = NumberText(static_cast<float>(recorded.value));
        break;
      case TRecordedArgument::Double:
        argument.text = NumberText(recorded.value);
        break;
      case TRecordedArgument::Floats:
        argument.vector = true;
        for (const float v : recorded.values) argument.numbers.push_back(NumberText(v));
        break;
    }
    // Words and bit masks leave `numbers` empty, so FollowAngle does not try to write a mask in
    // hex as an expression of the angle.
    if (!argument.vector && recorded.kind != TRecordedArgument::Enum && recorded.kind != TRecordedArgument::Bits)
      argument.numbers.push_back(argument.text);
    statement.arguments.push_back(std::move(argument));
  }
  return statement;
}

// The steps of a record as statements: the set-up's, the frame's (`branch` false) or
// the example's branch (`branch` true).
std::vector<TStatement> Statements(const TFrameRecord& record, bool branch, std::string& why) {
  // Goes through the same record for either part and leaves out the steps of the other one. The
  // markers that open and close the branch become no statements themselves. An empty result can be
  // genuine, so callers have to look at `why` to tell it from a failure.
  std::vector<TStatement> statements;
  bool inBranch = false;
  for (const TRecordedStep& step : record.steps) {
    if (step.kind == TRecordedStep::BranchBegins) {
      inBranch = true;
      if (!branch) {
        TStatement call;
        // Marks the place in the frame where the example's function is to be called; Body replaces
        // it by that call. The '@' cannot be part of a C name, and ReadLine refuses it, so no
        // listed call can be mistaken for the marker.
        call.name = "@example";
        statements.push_back(std::move(call));
      }
      continue;
    }
    if (step.kind == TRecordedStep::BranchEnds) {
      inBranch = false;
      continue;
    }
    if (inBranch != branch) continue;
    TStatement statement;
    switch (step.kind) {
      case TRecordedStep::Call:
        statement = StatementOfCall(step);
        break;
      case TRecordedStep::Text:
        statement.kind = TStatement::Text;
        statement.font = step.font;
        statement.text = step.line;
        break;
      case TRecordedStep::LeftOut:
        statement.kind = TStatement::Comment;
        // A line that is already a comment loses its marks here, as Body puts its own in front.
        statement.text = "ausgelassen: " + (step.line.rfind("// ", 0) == 0 ? step.line.substr(3) : step.line);
        break;
      default:
        // Handles listed and inserted steps, which come as text and not as typed values.
        if (!ReadLine(step.line, statement)) {
          why = "the call '" + step.line + "' cannot be written in C";
          return {};
        }
        if (step.kind == TRecordedStep::Inserted)
          statement.comment = "eingef\u00fcgt, nicht im Beispiel";
        else if (!step.original.empty())
          statement.comment = "ge\u00e4ndert, im Beispiel: " + step.original;
        break;
    }
    statements.push_back(std::move(statement));
  }
  return statements;
}

// ---- 3. The numbers that follow the angle -------------------------------------------------

// pi as the examples take it, and the angle in radians as they form it: in extended
// precision, pi * angle / 180.
constexpr long double kPi = 3.141592653589793238462643383279502884L;
// The angle is narrowed to float because the written program keeps it as a GLfloat. The product is
// formed before the division, just as in the expression AngleExpression writes, so both round the
// same way.
long double Radians(double angle) { return kPi * static_cast<long double>(static_cast<float>(angle)) / 180; }

// A number of the frames at `angles` (one sample each), as an expression of `angle` that
// gives every sample exactly as OpenGL was handed it: c + k * angle, or r times the cosine
// or sine of the angle (a light going round). Nothing where neither fits.
std::optional<std::string> AngleExpression(const std::vector<float>& samples, const std::vector<float>& angles,
                                           bool& trigonometry) {
  // Compares for equality after rounding to float, with no tolerance. A formula that misses one
  // sample by the last bit is rejected.
  const auto fits = [&](const std::function<long double(double)>& value) {
    for (size_t j = 0; j < samples.size(); ++j)
      if (static_cast<float>(value(angles[j])) != samples[j]) return false;
    return true;
  };
  // Equal angles would make the slope below a division by zero. The caller has to supply at least
  // two samples, with the angle of each at the same index.
  if (angles[1] == angles[0]) return std::nullopt;
  // The first two samples determine the line, and the remaining ones test it. With 25 at 10
  // degrees and 33 at 14 degrees, k = 8 / 4 = 2 and c = 25 - 2 * 10 = 5, which is written as "5 +
  // 2 * angle".
  const double k = (static_cast<double>(samples[1]) - samples[0]) / (static_cast<double>(angles[1]) - angles[0]);
  const double c = samples[0] - k * angles[0];
  if (fits([&](double a) { return static_cast<long double>(c + k * a); })) {
    std::string term = k == 1 ? "angle" : k == -1 ? "-angle" : NumberText(k) + " * angle";
    // The texts differed, or FollowAngle would not have asked, yet the values all compare equal,
    // as 0 and -0 do. A plain number is enough then.
    if (k == 0) return NumberText(samples[0]);
    if (c == 0) return term;
    // Draws the sign into the operator: c = 90 and k = -1 give "90 - angle" instead of "90 +
    // -angle".
    if (term.front() == '-') return NumberText(c) + " - " + term.substr(1);
    return NumberText(c) + " + " + term;
  }
  // r * cos or r * sin: the r that round to every sample lie between bounds; the
  // shortest literal of their middle (a double or a long double one) that gives every
  // sample again.
  for (const bool sine : {false, true}) {
    const auto f = [sine](double a) { return sine ? std::sin(Radians(a)) : std::cos(Radians(a)); };
    // The range of r starts unbounded on both sides, and each sample narrows it.
    long double low = -std::numeric_limits<long double>::infinity(), high = -low;
    for (size_t j = 0; j < samples.size(); ++j) {
      const long double fj = f(angles[j]);
      // Where the cosine or sine is exactly 0, the sample says nothing about r, and dividing by it
      // would spoil the bounds. Whether the sample itself fits is left to the test of the finished
      // literal.
      if (fj == 0) continue;
      const float v = samples[j];
      // The midpoints to the neighbouring floats enclose the values that round to v; divided by fj
      // they enclose r. For a sample of 2.5 at 60 degrees (cosine 0.5) the neighbours are about
      // 2.4e-7 away, so r lies within about 2.4e-7 of 5.
      long double a = (static_cast<long double>(v) + std::nextafter(v, -HUGE_VALF)) / 2 / fj;
      long double b = (static_cast<long double>(v) + std::nextafter(v, HUGE_VALF)) / 2 / fj;
      // A negative cosine or sine turns the interval round.
      if (a > b) std::swap(a, b);
      low = std::max(low, a), high = std::min(high, b);
    }
    // Crossed bounds mean that no single r suits all samples. Infinite ones mean that none of the
    // samples bounded it.
    if (!(low <= high) || std::isinf(low) || std::isinf(high)) continue;
    const long double r = (low + high) / 2;
    // Fewest digits first, and for each count the double literal before the long double one, so
    // the first hit is the shortest. 21 significant digits are enough to give back a long double
    // with a 64-bit mantissa exactly.
    for (int digits = 1; digits <= 21; ++digits)
      for (const char* suffix : {"", "L"}) {
        TNumberForm form;
        form.kind = TNumberForm::Significant, form.digits = digits;
        std::string number = NumberText(r, form);
        // Reads the digits as the C compiler will: without a suffix they are rounded to double
        // first and then widened. Testing r itself would accept literals that come out differently
        // in the program.
        const long double literal = *suffix == 'L' ? std::strtold(number.c_str(), nullptr)
                                                   : static_cast<long double>(std::strtod(number.c_str(), nullptr));
        if (!fits([&](double a) { return literal * f(a); })) continue;
        // With an L alone, "5" would become a long integer constant; "5.0L" is a long double.
        if (*suffix != 0 && number.find_first_of(".e") == std::string::npos) number += ".0";
        // Tells WriteCProgram that the program needs math.h and the constant pi.
        trigonometry = true;
        return "(GLfloat)(" + number + suffix + " * " + (sine ? "sinl" : "cosl") + "(pi * angle / 180))";
      }
  }
  return std::nullopt;
}

// Where a number differs between the frames at further angles, it becomes its expression
// of the angle. False where the frames made other calls or a number fits no expression.
bool FollowAngle(std::vector<TStatement>& first, const std::vector<std::vector<TStatement>>& further,
                 const std::vector<float>& angles, bool& trigonometry) {
  // Rewrites `first` in place as it goes, so after a false return it may hold a mixture of numbers
  // and expressions. WriteCProgram then builds its statements anew from the record.
  for (const auto& next : further)
    if (next.size() != first.size()) return false;
  for (size_t s = 0; s < first.size(); ++s) {
    TStatement& a = first[s];
    for (const auto& next : further) {
      const TStatement& b = next[s];
      // The shapes are compared across all frames before any number is touched; the indexing into
      // `next` further down depends on that.
      if (a.kind != b.kind || a.name != b.name || a.arguments.size() != b.arguments.size()) return false;
      for (size_t k = 0; k < a.arguments.size(); ++k)
        if (a.arguments[k].numbers.size() != b.arguments[k].numbers.size()) return false;
    }
    for (size_t k = 0; k < a.arguments.size(); ++k) {
      TArgument& x = a.arguments[k];
      for (size_t n = 0; n < x.numbers.size(); ++n) {
        // The first frame's number leads and the further frames follow in order, which matches the
        // order of `angles`.
        std::vector<float> samples = {std::strtof(x.numbers[n].c_str(), nullptr)};
        bool differs = false;
        for (const auto& next : further) {
          const std::string& text = next[s].arguments[k].numbers[n];
          samples.push_back(std::strtof(text.c_str(), nullptr));
          differs = differs || text != x.numbers[n];
        }
        // A number whose text is the same in all frames stays as it was written, without a detour
        // through float.
        if (!differs) continue;
        const std::optional<std::string> expression = AngleExpression(samples, angles, trigonometry);
        if (!expression) return false;
        x.numbers[n] = *expression;
        // Body prints `text` for a single number, so the expression has to go there too.
        if (!x.vector) x.text = x.numbers[n];
      }
    }
  }
  return true;
}

// ---- 4. The glyphs --------------------------------------------------------------------------

bool Blank(const GlyphBitmap& g) {
  // A glyph with no bytes at all counts as blank as well. For blank glyphs GlyphTables writes no
  // array, as C does not allow an empty one.
  for (const uint8_t b : g.bits)
    if (b != 0) return false;
  return true;
}

// GlyphTables defines the tables under these names and Body passes them to draw_text, so both have
// to ask here.
std::string FontName(GLuint font, const TProgramRecords& records) {
  if (font == records.smallFont) return "small_font";
  if (font == records.largeFont) return "large_font";
  return "font_" + std::to_string(font);
}

// The glyphs the text of the frame uses, one array each, and a table per glyph set.
std::string GlyphTables(const TProgramRecords& records, const std::vector<const std::vector<TStatement>*>& parts) {
  // Map and set are ordered, so the same frame gives the same text on each run, and a character
  // used many times is written once.
  std::map<GLuint, std::set<unsigned char>> used;
  for (const auto* part : parts)
    for (const TStatement& s : *part)
      if (s.kind == TStatement::Text)
        for (const unsigned char c : s.text) used[s.font].insert(c);
  std::string out;
  for (const auto& [font, codes] : used) {
    const auto set = records.frame.glyphSets.find(font);
    if (set == records.frame.glyphSets.end() || set->second.size() != 256) continue;
    const std::string name = FontName(font, records);
    for (const unsigned char code : codes) {
      const GlyphBitmap& g = set->second[code];
      if (Blank(g)) continue;
      // The bytes come before the table, which refers to them by name: code 65 of the small font
      // is small_font_65.
      out += "static const GLubyte " + name + "_" + std::to_string(code) + "[] = {";
      for (size_t k = 0; k < g.bits.size(); ++k) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02x", g.bits[k]);
        // Twelve bytes to a line.
        out += std::string(k == 0 ? "" : ",") + (k % 12 == 0 ? "\n  " : " ") + byte;
      }
      out += "\n};\n";
    }
    out += "static const struct glyph " + name + "[256] = {\n";
    for (const unsigned char code : codes) {
      const GlyphBitmap& g = set->second[code];
      const bool blank = Blank(g);
      // The index in brackets leaves the codes not named here at zero. A blank glyph keeps its
      // advance, since a space has to move the raster position on even though it draws nothing.
      // The values follow the order of the fields in struct glyph.
      out += "  [" + std::to_string(code) + "] = {" + std::to_string(blank ? 0 : g.width) + ", " +
             std::to_string(blank ? 0 : g.height) + ", " + NumberText(blank ? 0.0f : g.xorig) + ", " +
             NumberText(blank ? 0.0f : g.yorig) + ", " + NumberText(g.advance) + ", " +
             (blank ? std::string("NULL") : name + "_" + std::to_string(code)) + "},\n";
    }
    out += "};\n\n";
  }
  return out;
}

// ---- 5. The program around the frame ------------------------------------------------------

// A name for the vector argument of a call: its words, lower case, without GL_
// (glLightfv(GL_LIGHT2, GL_POSITION, ...) gives light2_position).
std::string ArrayName(const TStatement& s, std::map<std::string, int>& names) {
  // Numbers are left out of the name, as they could change without the array meaning something
  // else.
  std::string name;
  for (const TArgument& a : s.arguments)
    if (!a.vector && !a.text.empty() && !IsNumber(a.text)) {
      const std::string_view prefix = EnumWordPrefix();
      std::string word = a.text.starts_with(prefix) ? a.text.substr(prefix.size()) : a.text;
      for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      name += (name.empty() ? "" : "_") + word;
    }
  if (s.name == "DrawSurfaceMesh") name = "mesh_parameters";
  if (name.empty()) name = "values";
  // `names` lasts for one call of Body, that is one C function. A second array of the same name
  // gets _2, as C refuses two declarations of it in one block.
  const int n = ++names[name];
  return n == 1 ? name : name + "_" + std::to_string(n);
}

// Maps the two listed names onto the functions defined in kSurfaceMesh. It is applied to arguments
// too, because plane_point is passed to the mesh as a function pointer; numbers and expressions go
// through unchanged.
std::string CName(const std::string& word) {
  if (word == "DrawSurfaceMesh") return "draw_surface_mesh";
  if (word == "PlanePoint") return "plane_point";
  return word;
}

// The statements as C lines with two spaces' indentation; sets `usesMesh`, `usesQuadric`.
std::string Body(const std::vector<TStatement>& statements, const TProgramRecords& records, const std::string& example,
                 bool& usesMesh, bool& usesQuadric) {
  // The flags are set and not cleared here, so one pair can collect over several calls.
  std::string out;
  std::map<std::string, int> names;
  for (const TStatement& s : statements) {
    if (s.kind == TStatement::Comment) {
      out += "  // " + CommentText(s.text) + "\n";
      continue;
    }
    if (s.kind == TStatement::Text) {
      out += "  draw_text(" + FontName(s.font, records) + ", " + StringLiteral(s.text) + ");\n";
      continue;
    }
    if (s.name == "@example") {
      out += "  " + example + "();\n";
      continue;
    }
    std::vector<std::string> arguments;
    for (const TArgument& a : s.arguments) {
      if (!a.vector) {
        // The word stands for a variable that the program has to create; WriteCProgram declares it
        // at the top of the example's function.
        if (a.text == "quadric") usesQuadric = true;
        arguments.push_back(CName(a.text));
        continue;
      }
      const std::string name = ArrayName(s, names);
      std::string values;
      for (const std::string& v : a.numbers) values += (values.empty() ? "" : ", ") + v;
      // C takes no braced list as a plain argument, so each vector becomes a local array just
      // before its call. Being local, it may be initialised with expressions of `angle`, and these
      // are evaluated again in each frame.
      out += "  GLfloat " + name + "[] = {" + values + "};\n";
      arguments.push_back(name);
    }
    if (s.name == "DrawSurfaceMesh") usesMesh = true;
    std::string line = "  " + CName(s.name) + "(";
    for (size_t k = 0; k < arguments.size(); ++k) line += (k == 0 ? "" : ", ") + arguments[k];
    line += ");";
    if (!s.comment.empty()) line += "  // " + CommentText(s.comment);
    out += line + "\n";
  }
  return out;
}

// The surface mesh as the viewer draws it (gltools/surface_mesh.cpp): the grid of points,
// a normal per point from its neighbours, not normalised, one triangle strip per u step.
const char* const kSurfaceMesh = R"(typedef void (*point_function)(const float *parameters, int count, float u, float v,
                               float point[3]);

// The plane: parameters[0] wide along x, parameters[1] high along y, about the origin.
static void plane_point(const float *parameters, int count, float u, float v, float point[3]) {
  (void)count;
  point[0] = (float)(((long double)u - 0.5f) * parameters[0]);
  point[1] = (float)(((long double)v - 0.5f) * parameters[1]);
  point[2] = 0;
}

static void difference(const float p[3], const float q[3], float d[3]) {
  d[0] = p[0] - q[0];
  d[1] = p[1] - q[1];
  d[2] = p[2] - q[2];
}

// n = (p1 - p) x (p2 - p)
static void normal_of(const float p[3], const float p1[3], const float p2[3], float n[3]) {
  float a[3], b[3];
  difference(p1, p, a);
  difference(p2, p, b);
  n[0] = a[1] * b[2] - b[1] * a[2];
  n[1] = a[2] * b[0] - b[2] * a[0];
  n[2] = a[0] * b[1] - b[0] * a[1];
}

#define MESH_MAX 200
static float mesh_points[MESH_MAX + 1][MESH_MAX + 1][3];
static float mesh_normals[MESH_MAX + 1][MESH_MAX + 1][3];

// A surface sampled on a grid of u_steps x v_steps (each at most 200), a normal per
// point from its neighbours (forward, backward at the far edges), one triangle strip
// per u step.
static void draw_surface_mesh(unsigned u_steps, unsigned v_steps, const float *parameters, int count,
                              point_function point) {
  unsigned U = u_steps < MESH_MAX ? u_steps : MESH_MAX;
  unsigned V = v_steps < MESH_MAX ? v_steps : MESH_MAX;
  unsigned i, j;
  if (U == 0 || V == 0)
    return;
  for (i = 0; i <= U; ++i)
    for (j = 0; j <= V; ++j)
      point(parameters, count, (float)((long double)i / U), (float)((long double)j / V), mesh_points[i][j]);
  for (i = 0; i < U; ++i)
    for (j = 0; j < V; ++j)
      normal_of(mesh_points[i][j], mesh_points[i + 1][j], mesh_points[i][j + 1], mesh_normals[i][j]);
  for (j = 0; j < V; ++j)
    normal_of(mesh_points[U][j], mesh_points[U][j + 1], mesh_points[U - 1][j], mesh_normals[U][j]);
  for (i = 0; i < U; ++i)
    normal_of(mesh_points[i][V], mesh_points[i][V - 1], mesh_points[i + 1][V], mesh_normals[i][V]);
  normal_of(mesh_points[U][V], mesh_points[U - 1][V], mesh_points[U][V - 1], mesh_normals[U][V]);
  for (i = 0; i < U; ++i) {
    glBegin(GL_TRIANGLE_STRIP);
    for (j = 0; j <= V; ++j) {
      glNormal3fv(mesh_normals[i][j]);
      glVertex3fv(mesh_points[i][j]);
      glNormal3fv(mesh_normals[i + 1][j]);
      glVertex3fv(mesh_points[i + 1][j]);
    }
    glEnd();
  }
}

)";

// GlyphTables fills these fields by position, so a change of their order has to be made there as
// well.
const char* const kText = R"(// A glyph as glBitmap takes it: rows bottom to top, each padded to whole bytes.
struct glyph {
  GLsizei width, height;
  GLfloat xorig, yorig, advance;
  const GLubyte *bits;
};

)";

// The set-up function's first statement: the glyphs' rows are padded to whole bytes.
const char* const kSetUpStart = R"(  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
)";

// The cast to unsigned char keeps umlauts, which are negative where char is signed, from indexing
// before the table. glBitmap moves the raster position on by the advance, so the loop keeps no
// position of its own.
const char* const kDrawText = R"(// Text at the current raster position, glyph by glyph, as the viewer's bitmap font.
static void draw_text(const struct glyph *font, const char *text) {
  for (; *text != '\0'; ++text) {
    const struct glyph *g = &font[(unsigned char)*text];
    glBitmap(g->width, g->height, g->xorig, g->yorig, g->advance, 0, g->bits);
  }
}

)";

// Puts together the end of the program, which calls draw_frame and set_up and therefore has to
// follow them.
std::string Main(const TProgramFacts& facts, const std::string& title) {
  // display saves the picture before any swap, as save_ppm reads the back buffer, whose contents
  // are undefined after one. OpenGL delivers the bottom row first and PPM wants the top row first,
  // so the rows are written from HEIGHT - 1 down.
  std::string out = R"(// The picture as a binary PPM file.
static int save_ppm(const char *file) {
  static unsigned char pixels[HEIGHT][WIDTH][3];
  FILE *out;
  int row;
  int ok;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  out = fopen(file, "wb");
  if (out == NULL)
    return 0;
  ok = fprintf(out, "P6\n%d %d\n255\n", WIDTH, HEIGHT) > 0;
  for (row = HEIGHT - 1; ok && row >= 0; --row)
    ok = fwrite(pixels[row], 3, WIDTH, out) == WIDTH;
  return fclose(out) == 0 && ok;
}

static const char *ppm_file = NULL;

static void display(void) {
  draw_frame();
  if (ppm_file != NULL)
    exit(save_ppm(ppm_file) ? EXIT_SUCCESS : EXIT_FAILURE);
  glutSwapBuffers();
}

static void keyboard(unsigned char key, int x, int y) {
  (void)x;
  (void)y;
  if (key == 27)
    exit(EXIT_SUCCESS);
}

)";
  // These functions use `angle` and `speed`, which WriteCProgram defines under the same condition.
  if (facts.turning)
    out += R"(// The bodies turn on by `speed` degrees: the sum formed exactly, kept as a GLfloat.
static void turn(void) {
  angle = (GLfloat)((double)angle + speed);
}

// Every 100 ms the bodies turn on.
static void tick(int value) {
  turn();
  glutPostRedisplay();
  glutTimerFunc(100, tick, value);
}

)";
  // glutInit runs before the loop because it takes its own options out of argv; the loop would
  // answer them with the usage line.
  out += R"(int main(int argc, char **argv) {
  long frame = 1;
  int i;
  glutInit(&argc, argv);
  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--frame") == 0 && i + 1 < argc && atol(argv[i + 1]) >= 1) {
      frame = atol(argv[++i]);
    } else if (strcmp(argv[i], "--ppm") == 0 && i + 1 < argc) {
      ppm_file = argv[++i];
    } else {
      fprintf(stderr, "usage: %s [--frame N] [--ppm FILE]\n", argv[0]);
      return 2;
    }
  }
)";
  // Frame 1 is the recorded one, so --frame 3 turns twice. In a program that stands still the
  // option is accepted and `frame` merely marked as used.
  out += facts.turning ? "  for (; frame > 1; --frame)\n    turn();\n" : "  (void)frame;\n";
  out += "  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);\n";
  out += "  glutInitWindowSize(WIDTH, HEIGHT);\n";
  out += "  glutCreateWindow(" + StringLiteral(title) + ");\n";
  // Has to follow glutCreateWindow, as OpenGL calls need the context that comes with the window.
  out += "  set_up();\n";
  out += "  glutDisplayFunc(display);\n";
  out += "  glutKeyboardFunc(keyboard);\n";
  // With --ppm the first display ends the program, so it gets no timer.
  if (facts.turning) out += "  if (ppm_file == NULL)\n    glutTimerFunc(100, tick, 0);\n";
  out += "  glutMainLoop();\n  return 0;\n}\n";
  return out;
}

// Describes the facts as WriteCProgram leaves them: if the rotation could not be written,
// `turning` is false by now and `stillBecause` gives the reason.
std::string Header(const TProgramFacts& facts, const TExample* example, size_t changed, size_t inserted,
                   size_t leftOut) {
  std::vector<std::string> lines;
  lines.push_back(std::string("KAVELMOR: ") + (example ? example->Caption : "nur der Titel, kein Beispiel"));
  lines.push_back("Value1 = " + std::to_string(facts.controls.Wert1) + ", Value2 = " +
                  std::to_string(facts.controls.Wert2) + ", Value3 = " + std::to_string(facts.controls.Wert3) + "; " +
                  (facts.perspective ? "Zentralprojektion" : "Parallelprojektion") +
                  (facts.axes ? ", mit Achsen" : ", ohne Achsen") + "; " + std::to_string(facts.width) + " x " +
                  std::to_string(facts.height) + " Pixel");
  const std::string axis =
      "(" + NumberText(facts.axis[0]) + ", " + NumberText(facts.axis[1]) + ", " + NumberText(facts.axis[2]) + ")";
  if (facts.turning)
    lines.push_back("Drehung um die Achse " + axis + ", " + std::to_string(facts.controls.Speed) +
                    " Grad je 100 ms, ab " + NumberText(AngleWithinCircle(facts.angle)) + " Grad");
  else
    lines.push_back("Die K\u00f6rper stehen still (Winkel " + NumberText(AngleWithinCircle(facts.angle)) + " Grad)" +
                    (facts.stillBecause.empty() ? "." : ": " + facts.stillBecause + "."));
  if (changed + inserted + leftOut > 0)
    lines.push_back("Aufrufe: " + std::to_string(changed) + " ge\u00e4ndert, " + std::to_string(inserted) +
                    " eingef\u00fcgt, " + std::to_string(leftOut) + " ausgelassen (siehe die Kommentare).");
  if (!facts.note.empty()) lines.push_back("Notiz: " + facts.note);
  lines.push_back("");
  lines.push_back("\u00dcbersetzen und starten:");
  lines.push_back(std::string("  ") + kCompileCommand);
  lines.push_back("  ./prog                  das Bild im Fenster; Esc oder Schlie\u00dfen beendet");
  lines.push_back("  ./prog --ppm bild.ppm   das erste Bild als PPM-Datei");
  lines.push_back("  ./prog --frame 3 --ppm bild.ppm   das dritte Bild");
  std::string out;
  // Each line passes through CommentText, so a note or caption with line breaks cannot run out of
  // its comment into the code.
  for (const std::string& line : lines) out += line.empty() ? "//\n" : "// " + CommentText(line) + "\n";
  return out + "\n";
}
}  // namespace

std::optional<std::string> WriteCProgram(const TProgramRecords& records, const TProgramFacts& asked, std::string& why) {
  // `why` doubles as the sign of failure below, so text from an earlier call must not remain. The
  // Statements calls leave it alone when they succeed, which is why one test after several of them
  // is enough.
  why.clear();
  // A copy, as `turning` may have to be withdrawn further down.
  TProgramFacts facts = asked;
  const TExample* example = ExampleLookup.find(facts.example);
  std::vector<TStatement> setUp = Statements(records.setUp, false, why);
  std::vector<TStatement> frame = Statements(records.frame, false, why);
  std::vector<TStatement> branch = Statements(records.frame, true, why);
  if (!why.empty()) return std::nullopt;
  bool trigonometry = false;
  if (facts.turning) {
    std::vector<std::vector<TStatement>> furtherFrames, furtherBranches;
    for (const TFrameRecord& record : records.further) {
      furtherFrames.push_back(Statements(record, false, why));
      furtherBranches.push_back(Statements(record, true, why));
    }
    if (!why.empty()) return std::nullopt;
    // The recorded frame's angle comes first, as its statements are the `first` that FollowAngle
    // compares the others with.
    std::vector<float> angles = {facts.angle};
    angles.insert(angles.end(), records.furtherAngles.begin(), records.furtherAngles.end());
    // Two further frames are the least that will do: two samples always lie on some line, so it
    // takes a third to show whether the number really follows it.
    if (records.further.size() < 2 || angles.size() != records.further.size() + 1 ||
        !FollowAngle(frame, furtherFrames, angles, trigonometry) ||
        !FollowAngle(branch, furtherBranches, angles, trigonometry)) {
      // Rather the first frame, standing and said so, than a program that turns wrongly.
      frame = Statements(records.frame, false, why);
      branch = Statements(records.frame, true, why);
      // This one flag takes the variables `angle` and `speed`, the functions that turn, the timer
      // and the header's line about the rotation out of the program together.
      facts.turning = false;
      facts.stillBecause = "ihre Drehung l\u00e4sst sich hier nicht als Ausdruck des Winkels schreiben";
      trigonometry = false;
    }
  }
  // Counted over the frame's own record, so a call that was changed is not counted again for the
  // further angles.
  size_t changed = 0, inserted = 0, leftOut = 0;
  for (const TRecordedStep& step : records.frame.steps) {
    changed += step.kind == TRecordedStep::Listed && !step.original.empty();
    inserted += step.kind == TRecordedStep::Inserted;
    leftOut += step.kind == TRecordedStep::LeftOut;
  }

  // A C name cannot contain a dot: example 7.2 becomes example_7_2.
  std::string name = "example";
  if (example != nullptr) {
    name = std::string("example_") + example->Label;
    for (char& c : name)
      if (c == '.') c = '_';
  }
  bool usesMesh = false, usesQuadric = false;
  const std::string setUpBody = Body(setUp, records, name, usesMesh, usesQuadric);
  const std::string frameBody = Body(frame, records, name, usesMesh, usesQuadric);
  // The branch has flags of its own because the quadric is local to the example's function.
  bool branchMesh = false, branchQuadric = false;
  std::string branchBody = Body(branch, records, name, branchMesh, branchQuadric);
  // Created before the first statement and deleted after the last, so that drawing frame after
  // frame does not pile up quadrics.
  if (branchQuadric)
    branchBody = "  GLUquadric *quadric = gluNewQuadric();\n" + branchBody + "  gluDeleteQuadric(quadric);\n";

  std::string out = Header(facts, example, changed, inserted, leftOut);
  out += "#include <GL/freeglut.h>\n";
  if (trigonometry) out += "#include <math.h>\n";
  out += "#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n\n";
  out += "#define WIDTH " + std::to_string(facts.width) + "\n#define HEIGHT " + std::to_string(facts.height) + "\n\n";
  if (facts.turning) {
    out += "// The bodies' angle in degrees, and how far they turn every 100 ms.\n";
    // Starts at the angle exactly as recorded; the expressions were tested against that value, not
    // against the one the header shows.
    out += "static GLfloat angle = " + NumberText(facts.angle) + ";\n";
    out += "static const int speed = " + std::to_string(facts.controls.Speed) + ";\n";
    if (trigonometry) out += "static const long double pi = 3.141592653589793238462643383279502884L;\n";
    out += "\n";
  }
  // The order from here on is the one C needs, each thing defined before its use: struct glyph,
  // the tables, draw_text, the mesh, set_up, the example's function, draw_frame and at last main.
  out += kText;
  out += GlyphTables(records, {&frame, &branch});
  out += kDrawText;
  if (branchMesh) out += kSurfaceMesh;
  out += "// The state every frame starts from.\nstatic void set_up(void) {\n";
  // The alignment is set ahead of the recorded set-up calls. OpenGL's default of 4 would make
  // glBitmap read the rows as padded to four bytes.
  out += kSetUpStart + setUpBody + "}\n\n";
  if (example != nullptr) {
    out += "// " + CommentText(example->Caption) + "\n";
    for (const TTextLine& line : example->Lines) out += "// " + CommentText(Utf8Of1252(line.Text)) + "\n";
    out += "static void " + name + "(void) {\n" + branchBody + "}\n\n";
  }
  out += "static void draw_frame(void) {\n" + frameBody + "}\n\n";
  out += Main(facts, Latin1Of(std::string("KAVELMOR - ") + (example ? example->Caption : "Projekt KAVELMOR")));
  return out;
}

std::optional<std::string> FrameAsCProgram(const TGlyphSets& Glyphs, int width, int height,
                                           const TControlValues& controls, std::string& why, const std::string& note,
                                           TGeometryCache* Geometry) {
  // The whole state is kept, since drawing the further frames moves it on; the viewer has to find
  // it unchanged afterwards.
  const TViewerState start = ViewerState;
  TProgramFacts facts;
  facts.example = start.CurrentExample;
  facts.controls = controls;
  facts.perspective = start.PerspectiveProjection;
  facts.axes = start.ShowAxes;
  facts.width = width;
  facts.height = height;
  facts.angle = start.RotationAngle;
  for (int k = 0; k < 3; ++k) facts.axis[k] = start.RotationAxis[k];
  // All three conditions have to hold. With a speed of 0 the further frames would have the same
  // angle, and no expression could be formed.
  facts.turning = start.MotionEnabled && start.Rotating && controls.Speed != 0;
  facts.note = note;

  TProgramRecords records;
  records.smallFont = Glyphs.FontListSmall;
  records.largeFont = Glyphs.FontListLarge;
  // From here on the calls are recorded into whatever FrameRecord points to. It is moved for each
  // part, so that set-up, further frames and the frame itself end up in separate records.
  FrameRecord = &records.setUp;
  SetUpStartingState();
  // Turning bodies: the frames of the next few ticks, for the numbers that follow the angle.
  if (facts.turning) {
    // AdvanceRotation takes no argument, so the speed asked for goes into the state, which may
    // hold a different one.
    ViewerState.Speed = controls.Speed;
    // Four ticks and the frame itself make five samples per number: two to determine a line and
    // three to test it.
    for (int tick = 1; tick <= 4; ++tick) {
      AdvanceRotation();
      records.furtherAngles.push_back(ViewerState.RotationAngle);
      // The record is added right after its angle, which keeps `further` and `furtherAngles` in
      // step; AngleExpression pairs them by index.
      FrameRecord = &records.further.emplace_back();
      DrawFrame(Glyphs, width, height, controls, Geometry);
    }
    // Back to the starting angle, as the frame drawn next has to be the one `facts` describes.
    ViewerState = start;
  }
  // The frame itself last: the listing the recording layer leaves is the frame's.
  FrameRecord = &records.frame;
  DrawFrame(Glyphs, width, height, controls, Geometry);
  // `records` is local, so the global pointer must be cleared before the function returns;
  // otherwise later frames would be recorded into memory that is gone.
  FrameRecord = nullptr;
  ViewerState = start;
  return WriteCProgram(records, facts, why);
}
