// The table of listed calls and the changes a frame keeps, without a display: where a
// number or a word stands in a line and what a student may do with it, the drag steps,
// the bounds OpenGL takes, and changes that keep to their call when the lines around
// them move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/call_changes.h"
#include "core/call_table.h"
#include "core/frame_changes.h"
#include "core/lighting_inputs.h"
#include "core/number_text.h"
#include "window/locale_number.h"

namespace {
TListedCall Call(const std::string& line) {
  const std::optional<TListedCall> call = ReadListedCall(line);
  EXPECT_TRUE(call.has_value()) << line;
  return call.value_or(TListedCall{});
}

// The text of each part of a line the pane points at, as "name", "word:<argument>" or
// "number:<index>", with its use.
std::vector<std::string> Parts(const std::string& line) {
  std::vector<std::string> parts;
  const TListedCall call = Call(line);
  for (const TLineSpan& span : SpansOf(line)) {
    const std::string text = line.substr(span.start, span.length);
    if (span.name) {
      parts.push_back(text);
      continue;
    }
    const TArgumentUse use = UseOf(call, span.argument);
    const char* kind = use == TArgumentUse::Numbers ? "n" : use == TArgumentUse::Choice ? "c" : "f";
    parts.push_back(std::string(kind) + (span.number ? "#" + std::to_string(span.index) : "") + ":" + text);
  }
  return parts;
}
}  // namespace

// Where each number and word of a line stands, and whether it is fixed, a number to
// change or a choice (with its words).
TEST(CallTable, ThePaneFindsNumbersAndWordsAndKnowsWhatEachIs) {
  using Parts_ = std::vector<std::string>;
  const struct {
    const char* line;
    Parts_ parts;
  } cases[] = {
      {"glLightfv(GL_LIGHT2, GL_POSITION, {0, 0.5, 3, 1})",
       {"glLightfv", "f:GL_LIGHT2", "f:GL_POSITION", "n#0:0", "n#1:0.5", "n#2:3", "n#3:1"}},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", {"glLightf", "f:GL_LIGHT2", "f:GL_SPOT_CUTOFF", "n#0:15"}},
      {"glMaterialf(GL_FRONT, GL_SHININESS, 80)", {"glMaterialf", "c:GL_FRONT", "f:GL_SHININESS", "n#0:80"}},
      {"glLightModelfv(GL_LIGHT_MODEL_AMBIENT, {0.2, 0.2, 0.2, 1})",
       {"glLightModelfv", "f:GL_LIGHT_MODEL_AMBIENT", "n#0:0.2", "n#1:0.2", "n#2:0.2", "n#3:1"}},
      {"glColorMaterial(GL_FRONT, GL_AMBIENT)", {"glColorMaterial", "c:GL_FRONT", "c:GL_AMBIENT"}},
      {"glPolygonMode(GL_FRONT_AND_BACK, GL_LINE)", {"glPolygonMode", "c:GL_FRONT_AND_BACK", "c:GL_LINE"}},
      {"glShadeModel(GL_FLAT)", {"glShadeModel", "c:GL_FLAT"}},
      {"glFrontFace(GL_CW)", {"glFrontFace", "c:GL_CW"}},
      {"glEnable(GL_LIGHT0)", {"glEnable", "f:GL_LIGHT0"}},
      {"glRotatef(30, 0, 0, 1)", {"glRotatef", "n#0:30", "n#1:0", "n#2:0", "n#3:1"}},
      {"glutSolidSphere(3, 50, 50)", {"glutSolidSphere", "f#0:3", "f#1:50", "f#2:50"}},
      {"DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)",
       {"DrawSurfaceMesh", "f#0:200", "f#1:200", "f#2:10", "f#3:5", "f#4:2", "f:PlanePoint"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parts(c.line), c.parts) << c.line;

  const std::vector<std::string> faces = {"GL_FRONT", "GL_BACK", "GL_FRONT_AND_BACK"};
  const struct {
    const char* line;
    size_t argument;
    std::vector<std::string> choices;
  } choices[] = {
      {"glMaterialfv(GL_BACK, GL_DIFFUSE, {1, 0, 0, 1})", 0, faces},
      {"glColorMaterial(GL_FRONT, GL_AMBIENT)", 0, faces},
      {"glColorMaterial(GL_FRONT, GL_AMBIENT)",
       1,
       {"GL_EMISSION", "GL_AMBIENT", "GL_DIFFUSE", "GL_SPECULAR", "GL_AMBIENT_AND_DIFFUSE"}},
      {"glPolygonMode(GL_FRONT_AND_BACK, GL_LINE)", 1, {"GL_POINT", "GL_LINE", "GL_FILL"}},
      {"glShadeModel(GL_SMOOTH)", 0, {"GL_FLAT", "GL_SMOOTH"}},
      {"glFrontFace(GL_CCW)", 0, {"GL_CW", "GL_CCW"}},
      {"glMaterialf(GL_FRONT, GL_SHININESS, 80)", 1, {}},
      {"glShadeModel(GL_LINE)", 0, {}},  // outside its choices: stays as written
  };
  for (const auto& c : choices)
    EXPECT_EQ(ChoicesOf(Call(c.line), c.argument), c.choices) << c.line << " " << c.argument;

  // Flipping: glEnable and glDisable turn into each other, nothing else turns.
  EXPECT_EQ(FlippedName(Call("glEnable(GL_LIGHT0)")), "glDisable");
  EXPECT_EQ(FlippedName(Call("glDisable(GL_LIGHTING)")), "glEnable");
  EXPECT_FALSE(CanFlip(Call("glShadeModel(GL_FLAT)")));
}

// How far a number moves for a pixel: 0.01 for colours and factors, 0.5 for angles,
// cut-offs, exponents and the shininess, 0.1 for positions, directions and moves; with
// Shift a tenth of that.
TEST(CallTable, EachKindOfNumberDragsByItsOwnStep) {
  const struct {
    const char* line;
    size_t index;
    double step;
  } cases[] = {
      {"glLightfv(GL_LIGHT0, GL_DIFFUSE, {1, 1, 1, 1})", 2, 0.01},
      {"glMaterialfv(GL_FRONT, GL_EMISSION, {0, 0, 0, 1})", 0, 0.01},
      {"glLightModelfv(GL_LIGHT_MODEL_AMBIENT, {0.2, 0.2, 0.2, 1})", 1, 0.01},
      {"glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 0)", 0, 0.01},
      {"glColor3f(1, 0, 0)", 1, 0.01},
      {"glClearColor(1, 1, 0.9, 1)", 3, 0.01},
      {"glScalef(1, 2, 1)", 1, 0.01},
      {"glRotatef(30, 0, 0, 1)", 0, 0.5},
      {"glRotatef(30, 0, 0, 1)", 3, 0.01},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", 0, 0.5},
      {"glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 0)", 0, 0.5},
      {"glMaterialf(GL_FRONT, GL_SHININESS, 80)", 0, 0.5},
      {"glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3, 1})", 1, 0.1},
      {"glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, {1, 0, -1, 1})", 2, 0.1},
      {"glTranslatef(5, 0, 0)", 0, 0.1},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(DragStep(Call(c.line), c.index), c.step) << c.line << " #" << c.index;
    EXPECT_DOUBLE_EQ(DragStep(Call(c.line), c.index, true), c.step / 10) << c.line << " #" << c.index << " with Shift";
  }
}

// OpenGL's bounds are inclusive; anything not a finite number is refused, however it is
// written.
TEST(CallTable, BoundsAreInclusiveWhereOpenGLsAreAndOnlyFiniteNumbersAreTaken) {
  const struct {
    const char* line;
    double value;
    bool taken;
  } cases[] = {
      {"glMaterialf(GL_FRONT, GL_SHININESS, 80)", 0, true},
      {"glMaterialf(GL_FRONT, GL_SHININESS, 80)", 128, true},
      {"glMaterialf(GL_FRONT, GL_SHININESS, 80)", 128.01, false},
      {"glMaterialf(GL_FRONT, GL_SHININESS, 80)", -0.01, false},
      {"glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 2)", 0, true},
      {"glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 2)", 128, true},
      {"glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 2)", 128.01, false},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", 0, true},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", 90, true},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", 180, true},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", 90.5, false},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", 179.5, false},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", -0.5, false},
      {"glLightf(GL_LIGHT1, GL_CONSTANT_ATTENUATION, 1)", 0, true},
      {"glLightf(GL_LIGHT1, GL_LINEAR_ATTENUATION, 0.5)", 0, true},
      {"glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 0.1)", 0, true},
      {"glLightf(GL_LIGHT1, GL_CONSTANT_ATTENUATION, 1)", -0.01, false},
      {"glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 0.1)", -1, false},
      {"glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3, 1})", -1000, true},
      {"glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3, 1})", std::numeric_limits<double>::quiet_NaN(), false},
      {"glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3, 1})", std::numeric_limits<double>::infinity(), false},
      {"glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3, 1})", -std::numeric_limits<double>::infinity(), false},
      {"glColor3f(1, 0, 0)", 1e39, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " = " + std::to_string(c.value));
    const std::string why = RefusedNumber(Call(c.line), 0, c.value);
    EXPECT_EQ(why.empty(), c.taken) << why;
    // The changes a frame keeps take and refuse the same, and say why.
    TFrameChanges changes;
    changes.TakeListing({{c.line}, {""}, {0}}, {});
    const TFrameChanges::TResult result = changes.SetNumber(0, 0, c.value);
    EXPECT_EQ(result.taken, c.taken);
    EXPECT_EQ(result.refusal, why);
  }

  // Typed, a number is a finite decimal; nothing else is one, however written.
  for (const char* text : {"nan", "NaN", "-nan", "inf", "-inf", "+inf", "INF", "infinity", "Infinity", "1e39", "-1e39",
                           "0x10", "", "1e", "--1"}) {
    float value = 0;
    EXPECT_FALSE(ReadTypedNumber(text, value)) << "\"" << text << "\" read as " << value;
  }
  // In a line, as --set takes it: not a call, or not a finite number.
  for (const char* written : {"nan", "NaN", "inf", "-inf", "infinity", "-infinity", "1e39", "-1e39"}) {
    TLineChange change;
    const std::string why = ChangeToLine("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)",
                                         std::string("glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, ") + written + ")", change);
    EXPECT_FALSE(why.empty()) << written;
    EXPECT_TRUE(change.empty()) << written;
  }
}

// A change belongs to its call, not to the line it stood on: a line put in before it,
// or one left out, moves the line and not the change; a call that is another now drops
// it, and the line it stood on is said.
TEST(FrameChanges, AChangeKeepsToItsCallWhenLinesMoveAroundIt) {
  const std::vector<std::string> own = {"glEnable(GL_LIGHTING)", "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)",
                                        "glShadeModel(GL_FLAT)", "glutSolidSphere(3, 50, 50)"};
  TFrameChanges changes;
  changes.TakeListing({own, {}, {0, 1, 2, 3}}, {});
  ASSERT_TRUE(changes.SetNumber(1, 0, 30).taken);
  ASSERT_TRUE(changes.SetWord(2, 0, "GL_SMOOTH").taken);
  ASSERT_EQ(changes.Changes().size(), 2u);
  const TCallChanges made = changes.Changes();

  // A line put in before both (a call of no place among the example's own), and the
  // frame drew the changes.
  const std::vector<std::string> inserted = {"glEnable(GL_LIGHTING)", "glEnable(GL_LIGHT1)",
                                             "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)", "glShadeModel(GL_SMOOTH)",
                                             "glutSolidSphere(3, 50, 50)"};
  EXPECT_TRUE(
      changes.TakeListing({inserted, {"", "", own[1], own[2], ""}, {0, TFrameListing::kNoPlace, 1, 2, 3}}, {1, 2})
          .empty());
  EXPECT_EQ(changes.Changes(), made) << "kept by their calls";
  EXPECT_TRUE(changes.IsChanged(2));
  EXPECT_FALSE(changes.IsChanged(1));
  // Changed again on its new line, the same change is changed; the line put in is no call to change.
  ASSERT_TRUE(changes.SetNumber(2, 0, 45).taken);
  EXPECT_EQ(changes.Changes().at(1).numbers.at(0), 45.0f);
  EXPECT_FALSE(changes.SetNumber(1, 0, 1).taken);
  EXPECT_EQ(changes.Changes().size(), 2u);
  // Taken back on its new line: the other stays.
  ASSERT_TRUE(changes.Reset(3).taken);
  EXPECT_EQ(changes.Changes().count(2), 0u);
  EXPECT_EQ(changes.Changes().count(1), 1u);

  // A line left out before it: the change is on the line before its old one.
  EXPECT_TRUE(
      changes
          .TakeListing({{"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 45)", own[2], own[3]}, {own[1], "", ""}, {1, 2, 3}}, {1})
          .empty());
  ASSERT_TRUE(changes.Flip(0).taken == false) << "glLightf does not flip";
  EXPECT_EQ(changes.Changes().count(1), 1u);

  // The call at its place is another now: dropped, and said by the line it stood on.
  const std::vector<size_t> dropped = changes.TakeListing({{own[0], own[3]}, {}, {0, 1}}, {});
  EXPECT_EQ(dropped, std::vector<size_t>{0});
  EXPECT_TRUE(changes.Changes().empty());
}

// A value back at the example's own is no change; all taken back leaves none.
TEST(FrameChanges, AValueBackAtTheExamplesOwnIsNoChange) {
  TFrameChanges changes;
  changes.TakeListing({{"glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3, 1})", "glEnable(GL_LIGHT0)"}, {}, {0, 1}}, {});
  ASSERT_TRUE(changes.SetNumber(0, 2, 4).taken);
  ASSERT_TRUE(changes.Flip(1).taken);
  EXPECT_EQ(changes.Changes().size(), 2u);
  ASSERT_TRUE(changes.SetNumber(0, 2, 3).taken);
  EXPECT_EQ(changes.Changes().count(0), 0u);
  changes.ResetAll();
  EXPECT_TRUE(changes.Changes().empty());
  // --set reads the line as written, and says why it refuses in the tool's words.
  EXPECT_EQ(changes.SetLine(0, "glLightfv(GL_LIGHT2, GL_POSITION, {0, 1, 3, 1})"), "");
  EXPECT_EQ(changes.Changes().at(0).numbers.at(1), 1.0f);
  EXPECT_EQ(changes.SetLine(5, "glEnable(GL_LIGHT0)"), "die Liste hat 2 Zeilen");
  EXPECT_NE(changes.SetLine(1, "glEnable(GL_LIGHT1)").find("ist fest"), std::string::npos);
}

// One writer for every number shown, in the forms the listing, the German texts and the
// number field use.
// What a student may put into a listing: the lighting state calls of the table, with
// their words and as many values as they take, each value as a change takes it; and
// what may be left out: no half of a pair, no block, no body.
TEST(CallTable, OnlyLightingStateCallsArePutInAndOnlyStateIsLeftOut) {
  const struct {
    const char* line;
    bool taken;
  } insertions[] = {
      {"glEnable(GL_NORMALIZE)", true},
      {"glDisable(GL_LIGHT7)", true},
      {"glEnable(GL_COLOR_MATERIAL)", true},
      {"glEnable(GL_DEPTH_TEST)", false},
      {"glLightfv(GL_LIGHT5, GL_SPECULAR, {1, 1, 1, 1})", true},
      {"glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, {0, 0, -1, 1})", true},
      {"glLightfv(GL_LIGHT2, GL_SPECULAR, {1, 1, 1})", false},
      {"glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 2)", true},
      {"glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, -1)", false},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 95)", false},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 180)", true},
      {"glLightf(GL_LIGHT2, GL_POSITION, 1)", false},
      {"glLightf(GL_LIGHT8, GL_SPOT_EXPONENT, 1)", false},
      {"glLightf(GL_LIGHT2, GL_SHININESS, 1)", false},
      {"glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, {0.5, 0, 0, 1})", true},
      {"glMaterialf(GL_BACK, GL_SHININESS, 128)", true},
      {"glMaterialf(GL_BACK, GL_SHININESS, 129)", false},
      {"glMaterialfv(GL_FRONT, GL_POSITION, {0, 0, 0, 1})", false},
      {"glLightModelfv(GL_LIGHT_MODEL_AMBIENT, {0, 0, 0, 1})", true},
      {"glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1)", true},
      {"glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1)", true},
      {"glLightModeli(GL_SPOT_CUTOFF, 1)", false},
      {"glShadeModel(GL_FLAT)", true},
      {"glShadeModel(GL_LINE)", false},
      {"glColorMaterial(GL_FRONT, GL_DIFFUSE)", true},
      {"glFrontFace(GL_CW)", true},
      {"glColor3f(1, 0.5, 0)", true},
      {"glColor3f(1, 0.5)", false},
      {"glColor3f(1, 0.5, 0, 1)", false},
      {"glShadeModel(GL_FLAT, GL_SMOOTH)", false},
      {"glColor3f(1, 0.5, inf)", false},
      {"glColor4f(1, 0.5, 0, 1)", false},
      {"glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1)", false},
      {"glPolygonMode(GL_FRONT_AND_BACK, GL_LINE)", false},
      {"glTranslatef(0, 0, 1)", false},
      {"glPushMatrix()", false},
      {"glutSolidSphere(3, 50, 50)", false},
      {"glBegin(GL_QUADS) \u2026 glEnd()  // 4 Eckpunkte", false},
      {"glEnable(GL_LIGHT0)  // eingef\u00fcgt, nicht im Beispiel", true},
      {"glEnable(GL_LIGHT0) x", false},
      {"", false},
  };
  for (const auto& c : insertions) {
    const std::string why = RefusedInsertion(c.line);
    EXPECT_EQ(why.empty(), c.taken) << c.line << ": " << why;
  }
  const struct {
    const char* line;
    bool taken;
  } omissions[] = {
      {"glEnable(GL_LIGHT2)", true},
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)", true},
      {"glRotatef(30, 0, 0, 1)", true},
      {"glPolygonMode(GL_FRONT_AND_BACK, GL_FILL)", true},
      {"glPushMatrix()", false},
      {"glPopMatrix()", false},
      {"glutSolidSphere(3, 50, 50)", false},
      {"glClear(GL_COLOR_BUFFER_BIT)", false},
      {"glBegin(GL_QUADS) \u2026 glEnd()  // 4 Eckpunkte", false},
      {"DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)", false},
  };
  for (const auto& c : omissions) {
    const std::string why = RefusedOmission(*ReadListedCall(c.line));
    EXPECT_EQ(why.empty(), c.taken) << c.line << ": " << why;
  }
}

// Calls put in and left out are kept by the place of the example's own call they stand
// before, as changes are: a change survives a call put in before it, calls put in at one
// place keep their order, one past the last line appends, and a refusal changes nothing.
TEST(FrameChanges, CallsPutInAndLeftOutKeepToTheirPlaces) {
  const std::vector<std::string> own = {"glEnable(GL_LIGHT2)", "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)",
                                        "glPushMatrix()", "glutSolidSphere(3, 50, 50)"};
  const std::vector<TLineKind> owns(own.size(), TLineKind::Own);
  TFrameChanges changes;
  changes.TakeListing({own, {}, {0, 1, 2, 3}, owns}, {});
  ASSERT_TRUE(changes.SetNumber(1, 0, 30).taken);
  ASSERT_EQ(changes.InsertLine(1, "glEnable(GL_NORMALIZE)"), "");
  ASSERT_EQ(changes.InsertLine(1, "glLightf(GL_LIGHT2,GL_CONSTANT_ATTENUATION,2)  // eingef\u00fcgt"), "");
  ASSERT_EQ(changes.InsertLine(4, "glShadeModel(GL_FLAT)"), "") << "one past the last line appends";
  ASSERT_EQ(changes.RemoveLine(0), "");
  EXPECT_EQ(changes.Changes().at(1).numbers.at(0), 30.0f) << "the change survives the calls put in before it";
  EXPECT_EQ(changes.Changes().at(1).before,
            (std::vector<std::string>{"glEnable(GL_NORMALIZE)", "glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 2)"}))
      << "in the order asked, as the listing writes them";
  EXPECT_EQ(changes.Changes().at(4).before, std::vector<std::string>{"glShadeModel(GL_FLAT)"});
  EXPECT_TRUE(changes.Changes().at(0).omitted);
  EXPECT_FALSE(changes.Changes().at(0).signature.empty()) << "left out while it is the same call";

  // Refused: nothing changes.
  const TCallChanges made = changes.Changes();
  for (const auto& [line, call] : std::vector<std::pair<size_t, std::string>>{
           {6, "glEnable(GL_NORMALIZE)"}, {1, "glTranslatef(0, 0, 1)"}, {1, "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 91)"}})
    EXPECT_NE(changes.InsertLine(line, call), "") << line << " " << call;
  for (const size_t line : {2u, 3u, 4u}) EXPECT_NE(changes.RemoveLine(line), "") << line;
  EXPECT_EQ(changes.Changes(), made);

  // The frame made them: the calls put in are lines of no place, the line left out is
  // listed commented out; the change still holds on its moved line.
  const std::vector<std::string> drawn = {"// glEnable(GL_LIGHT2)",
                                          "glEnable(GL_NORMALIZE)",
                                          "glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 2)",
                                          "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)",
                                          own[2],
                                          own[3],
                                          "glShadeModel(GL_FLAT)"};
  const size_t none = TFrameListing::kNoPlace;
  const TLineKind in = TLineKind::Inserted;
  EXPECT_TRUE(changes
                  .TakeListing({drawn,
                                {own[0], "", "", own[1], "", "", ""},
                                {0, none, none, 1, 2, 3, none},
                                {TLineKind::LeftOut, in, in, TLineKind::Own, TLineKind::Own, TLineKind::Own, in}},
                               {0, 1, 4})
                  .empty());
  EXPECT_EQ(changes.Changes(), made);
  ASSERT_TRUE(changes.SetNumber(3, 0, 40).taken) << "the changed call, on its new line";
  EXPECT_EQ(changes.Changes().at(1).numbers.at(0), 40.0f);
  // A line put in is changed in its own text, as listed.
  ASSERT_TRUE(changes.SetNumber(2, 0, 3).taken);
  EXPECT_EQ(changes.Changes().at(1).before.at(1), "glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 3)");
  const TFrameChanges::TResult negative = changes.SetNumber(2, 0, -1);
  EXPECT_FALSE(negative.taken);
  EXPECT_NE(negative.refusal.find("GL_CONSTANT_ATTENUATION"), std::string::npos) << negative.refusal;
  EXPECT_EQ(changes.Changes().at(1).before.at(1), "glLightf(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 3)");
  // Put in before a line put in: before it, at the same place.
  ASSERT_EQ(changes.InsertLine(2, "glEnable(GL_LIGHT1)"), "");
  EXPECT_EQ(changes.Changes().at(1).before.at(1), "glEnable(GL_LIGHT1)");
  // Taken back: the second call put in goes, the first stays; the line left out comes
  // back, the calls put in before it stay.
  ASSERT_TRUE(changes.Reset(2).taken);
  EXPECT_EQ(changes.Changes().at(1).before,
            (std::vector<std::string>{"glEnable(GL_NORMALIZE)", "glEnable(GL_LIGHT1)"}));
  ASSERT_TRUE(changes.Reset(0).taken);
  EXPECT_EQ(changes.Changes().count(0), 0u);
  ASSERT_TRUE(changes.Reset(3).taken);
  EXPECT_EQ(changes.Changes().at(1).before.size(), 2u) << "the value taken back, the calls put in before it stay";
  EXPECT_TRUE(changes.Changes().at(1).numbers.empty());
  ASSERT_TRUE(changes.Reset(6).taken);
  EXPECT_EQ(changes.Changes().count(4), 0u);
  changes.ResetAll();
  EXPECT_TRUE(changes.Changes().empty());
}

// What the pane offers to put in: each lighting state call for every light, face and
// parameter it may name, each one a call that would be taken, none twice, and nothing
// else (no matrix call, no body, no capability beyond the lighting's).
TEST(CallTable, ThePaneOffersEveryLightingStateCallToPutIn) {
  const std::vector<std::string> offered = InsertableCalls();
  std::set<std::string> seen;
  for (const std::string& call : offered) {
    EXPECT_EQ(RefusedInsertion(call), "") << call;
    EXPECT_TRUE(seen.insert(call).second) << call << " twice";
  }
  const auto offers = [&](const std::string& start) {
    return std::any_of(offered.begin(), offered.end(), [&](const std::string& c) { return c.rfind(start, 0) == 0; });
  };
  for (const char* call :
       {"glEnable(GL_LIGHTING)", "glDisable(GL_LIGHT7)", "glEnable(GL_NORMALIZE)", "glDisable(GL_COLOR_MATERIAL)",
        "glLightfv(GL_LIGHT0, GL_AMBIENT, {", "glLightfv(GL_LIGHT7, GL_SPOT_DIRECTION, {",
        "glLightfv(GL_LIGHT3, GL_POSITION, {", "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, ",
        "glLightf(GL_LIGHT5, GL_QUADRATIC_ATTENUATION, ", "glMaterialfv(GL_BACK, GL_EMISSION, {",
        "glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, {", "glMaterialf(GL_FRONT, GL_SHININESS, ",
        "glLightModelfv(GL_LIGHT_MODEL_AMBIENT, {", "glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, ",
        "glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, ", "glShadeModel(", "glColorMaterial(", "glFrontFace(", "glColor3f("})
    EXPECT_TRUE(offers(call)) << call;
  for (const char* call :
       {"glLightf(GL_LIGHT0, GL_AMBIENT", "glLightfv(GL_LIGHT0, GL_SPOT_CUTOFF", "glEnable(GL_DEPTH_TEST)",
        "glTranslatef", "glPushMatrix", "glutSolidSphere", "glLightModelf(", "glColor4f", "glClear"})
    EXPECT_FALSE(offers(call)) << call;
}

// The line that set what a call sets, as the Lichtrechnung's inputs find it: the last
// one before the body, of the same light and parameter; a material's both faces and
// both colours count for each; a call left out or after the body does not.
TEST(LightingInputs, TheLineThatSetAnInputIsTheLastBeforeTheBody) {
  const std::vector<std::string> lines = {
      "glEnable(GL_LIGHT2)",                                                    // 0
      "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)",                                // 1
      "glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, {1, 0, 0, 1})",  // 2
      "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)",                                // 3
      "// glEnable(GL_NORMALIZE)",                                              // 4
      "glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1)",                              // 5
      "glColor4f(1, 1, 0, 1)",                                                  // 6
      "glMaterialfv(GL_FRONT, GL_DIFFUSE, {0, 1, 0, 1})",                       // 7
      "DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)",                      // 8
      "glDisable(GL_LIGHT2)",                                                   // 9
  };
  const size_t body = 8;
  const std::optional<size_t> none;
  const struct {
    const char* call;
    std::optional<size_t> line;
  } cases[] = {
      {"glDisable(GL_LIGHT2)", 0},  // the body's, not the one after it
      {"glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 45)", 3},
      {"glLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, {45})", 3},
      {"glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 45)", none},
      {"glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 0)", none},
      {"glMaterialfv(GL_BACK, GL_AMBIENT, {0, 0, 0, 1})", 2},
      {"glMaterialfv(GL_FRONT, GL_DIFFUSE, {0, 0, 0, 1})", 7},
      {"glMaterialfv(GL_BACK, GL_DIFFUSE, {0, 0, 0, 1})", 2},
      {"glMaterialfv(GL_FRONT, GL_SPECULAR, {0, 0, 0, 1})", none},
      {"glEnable(GL_NORMALIZE)", none},  // left out
      {"glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0)", 5},
      {"glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0)", none},
      {"glColor3f(0, 0, 0)", 6},
  };
  for (const auto& c : cases) EXPECT_EQ(LineSetting(lines, body, c.call), c.line) << c.call;
  EXPECT_EQ(LineSetting(lines, 2, "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 45)"), 1u) << "only lines before the body";
  EXPECT_EQ(LineSetting(lines, body, "not a call"), none);
}

// The window puts a call in made with what OpenGL holds, until a value of it is changed;
// it leaves a line out, or says in German why not, and then nothing changes.
TEST(FrameChanges, TheWindowsCallsPutInHoldOpenGLsValuesUntilChanged) {
  const std::vector<std::string> own = {"glPushMatrix()", "glEnable(GL_LIGHT2)", "glutSolidSphere(3, 50, 50)",
                                        "glPopMatrix()", "DrawSurfaceMesh(200, 200, {10, 5}, 2, PlanePoint)"};
  TFrameChanges changes;
  changes.TakeListing({own, {}, {0, 1, 2, 3, 4}, std::vector<TLineKind>(own.size(), TLineKind::Own)}, {});
  ASSERT_TRUE(changes.Insert(2, "glLightfv(GL_LIGHT2, GL_SPECULAR, {0, 0, 0, 0})").taken);
  ASSERT_TRUE(changes.Insert(2, "glEnable(GL_NORMALIZE)").taken);
  EXPECT_EQ(changes.Changes().at(2).held, (std::vector<bool>{true, true}));
  EXPECT_FALSE(changes.Insert(2, "glTranslatef(0, 0, 1)").taken);
  // The frame lists them with OpenGL's values.
  const size_t none = TFrameListing::kNoPlace;
  const TLineKind in = TLineKind::Inserted, mine = TLineKind::Own;
  changes.TakeListing({{own[0], own[1], "glLightfv(GL_LIGHT2, GL_SPECULAR, {0, 0, 0, 1})", "glDisable(GL_NORMALIZE)",
                        own[2], own[3], own[4]},
                       {},
                       {0, 1, none, none, 2, 3, 4},
                       {mine, mine, in, in, mine, mine, mine}},
                      {2});
  // Changed, a call put in keeps the values it was listed with, the one changed too.
  ASSERT_TRUE(changes.SetNumber(2, 0, 1).taken);
  EXPECT_EQ(changes.Changes().at(2).before.at(0), "glLightfv(GL_LIGHT2, GL_SPECULAR, {1, 0, 0, 1})");
  EXPECT_EQ(changes.Changes().at(2).held, (std::vector<bool>{false, true}));
  ASSERT_TRUE(changes.Flip(3).taken);
  EXPECT_EQ(changes.Changes().at(2).before.at(1), "glEnable(GL_NORMALIZE)");
  EXPECT_EQ(changes.Changes().at(2).held, (std::vector<bool>{false, false}));

  const struct {
    size_t line;
    bool taken;
    const char* says;
  } omissions[] = {
      {0, false, "glPushMatrix kann nicht weggelassen werden"},
      {5, false, "glPopMatrix kann nicht weggelassen werden"},
      {4, false, "glutSolidSphere kann nicht weggelassen werden"},
      {6, false, "DrawSurfaceMesh kann nicht weggelassen werden"},
      {2, false, ""},  // put in: taken back, not left out
      {1, true, ""},
  };
  for (const auto& c : omissions) {
    const TCallChanges before = changes.Changes();
    const TFrameChanges::TResult result = changes.Omit(c.line);
    EXPECT_EQ(result.taken, c.taken) << c.line;
    EXPECT_NE(result.refusal.find(c.says), std::string::npos) << c.line << ": " << result.refusal;
    if (!c.taken) {
      EXPECT_EQ(changes.Changes(), before) << c.line;
    }
  }
  EXPECT_TRUE(changes.Changes().at(1).omitted);
  // Taken back, a call put in goes with its held mark.
  ASSERT_TRUE(changes.Reset(2).taken);
  EXPECT_EQ(changes.Changes().at(2).before, std::vector<std::string>{"glEnable(GL_NORMALIZE)"});
  EXPECT_EQ(changes.Changes().at(2).held, std::vector<bool>{false});
}

TEST(NumberText, WritesEachFormAsItsPlaceShowsIt) {
  const struct {
    double value;
    const char* listed;  // the listing (C's form, as a float)
    const char* german;  // German text, shortest
    const char* fixed;   // German text, three places
  } cases[] = {
      {0.2, "0.2", "0,2", "0,200"},
      {128, "128", "128", "128,000"},
      {-0.5, "-0.5", "-0,5", "-0,500"},
      {-0.0, "-0", "0", "0,000"},
      {-0.0001, "-1e-04", "-1e-04", "0,000"},
      {1e10, "1e+10", "1e+10", "10000000000,000"},
      {std::numeric_limits<double>::infinity(), "inf", "unendlich", "unendlich"},
      {-std::numeric_limits<double>::infinity(), "-inf", "minus unendlich", "minus unendlich"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(static_cast<float>(c.value)), c.listed) << c.value;
    EXPECT_EQ(NumberText(static_cast<float>(c.value), kGermanNumber), c.german) << c.value;
    TNumberForm fixed = kGermanNumber;
    fixed.kind = TNumberForm::Fixed;
    fixed.digits = 3;
    EXPECT_EQ(NumberText(c.value, fixed), c.fixed) << c.value;
  }
  EXPECT_EQ(NumberText(std::numeric_limits<double>::quiet_NaN(), kGermanNumber), "keine Zahl");
  EXPECT_EQ(NumberText(200LL), "200");
  EXPECT_EQ(NumberText(1000000LL), "1000000") << "counts stay whole numbers";

  // The number field writes as QLocale writes seven significant digits, in every locale.
  for (const char* name : {"C", "en_US", "de_DE", "fr_FR", "sv_SE", "de_CH", "pt_BR", "ru_RU"}) {
    const QLocale locale(QString::fromLatin1(name));
    for (double value : {0.0, 0.1f * 1.0, 0.5, -0.75, 15.0, 30.5, 128.0, 1234.5, -98765.4321, 1234567.0, 12345678.0,
                         0.0001, 0.00001234, -1e-7, 3.0e20}) {
      EXPECT_EQ(NumberText(value, LocaleNumberForm(locale)), locale.toString(value, 'g', 7).toStdString())
          << name << " " << value;
    }
  }
}
