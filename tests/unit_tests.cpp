// Tests of the parts that need no display: spin-edit reading, texts, integer wrapping,
// the motion handlers' state changes and the snapshot tool's command line.
#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include "core/call_changes.h"
#include "core/call_table.h"
#include "core/german_numbers.h"
#include "core/viewer_state.h"
#include "examples/example_table.h"
#include "examples/shared.h"
#include "platform/spin_text.h"
#include "platform/text1252.h"
#include "tools/snapshot_args.h"

// A text is a number or none; none reads as 0, as does a written 0.
TEST(SpinText, ReadsTextsAsTheSpinEditsDo) {
  // An empty optional, so a row that expects no number stays distinct from one that expects 0,
  // such as "$0" or "-0".
  constexpr std::optional<int32_t> kNone;
  // The rows pin both ends of the 32-bit range in decimal and in hexadecimal. $80000000 is 2^31,
  // one past INT32_MAX, so it is no number, while -$80000000 is exactly INT32_MIN. A parser that
  // reads the digits first and negates afterwards therefore needs a wider type or a check that
  // knows the sign. Blanks and a tab may stand before the number, but a blank after it spoils the
  // text.
  const struct {
    const char* text;
    std::optional<int32_t> number;
  } cases[] = {
      {"", kNone},
      {"-5", -5},
      {"+7", 7},
      {"  12", 12},
      {"12 ", kNone},
      {"$FF", 255},
      {"$ff", 255},
      {"-$10", -16},
      {"2147483647", INT32_MAX},
      {"2147483648", kNone},
      {"-2147483648", INT32_MIN},
      {"-2147483649", kNone},
      {"1,5", kNone},
      {"1.5", kNone},
      {"abc", kNone},
      {"-", kNone},
      {"+", kNone},
      {"$", kNone},
      {"$80000000", kNone},
      {"-$80000000", INT32_MIN},
      {"0007", 7},
      {"99999999999999999999", kNone},
      {"99999999999", kNone},
      {"\t3", 3},
      {"3-", kNone},
      {"0", 0},
      {"-0", 0},
      {"000", 0},
      {"$0", 0},
      {" +0", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseSpinText(c.text), c.number) << "text \"" << c.text << "\"";
    // The second reader folds "no number" into 0: "12 " is empty for ParseSpinText and 0 here, so
    // a caller that must tell the two apart needs ParseSpinText.
    EXPECT_EQ(ReadSpinText(c.text), c.number.value_or(0)) << "text \"" << c.text << "\"";
  }
}

// INT32_MAX + 1 would be signed overflow, which is undefined in C++, so a step at either end must
// leave the value where it is. This differs from WrapAdd below, which goes round to the other end.
TEST(SpinText, StepsSaturateAtTheEndsOfTheRange) {
  EXPECT_EQ(StepSpinValue(5, 1), 6);
  EXPECT_EQ(StepSpinValue(-5, -1), -6);
  EXPECT_EQ(StepSpinValue(INT32_MAX, 1), INT32_MAX);
  EXPECT_EQ(StepSpinValue(INT32_MIN, -1), INT32_MIN);
}

TEST(Text1252, ConvertsUmlautsAndTheHighTable) {
  // A hex escape swallows all hex digits that follow it. These end in time because n and r are not
  // hex digits; an expected text with a letter from a to f after the escape would have to be split
  // into two literals.
  EXPECT_EQ(Win1252("Änderung für"), std::string("\xC4nderung f\xFCr"));
  EXPECT_EQ(Win1252("Weiß"), std::string("Wei\xDF"));
  // Between 0x80 and 0x9F the code page departs from Latin-1: the euro sign is U+20AC but byte
  // 0x80, so it needs a table. 0xC4 below equals its own code point.
  EXPECT_EQ(Win1252("€"), std::string("\x80"));
  EXPECT_EQ(UnicodeOf1252(0xC4), U'Ä');
  EXPECT_EQ(UnicodeOf1252(0x80), U'€');
  EXPECT_EQ(UnicodeOf1252(0x9F), U'Ÿ');
  // A character without a place in the code page turns into one question mark instead of vanishing
  // or failing.
  EXPECT_EQ(Win1252("→"), "?");
}

TEST(IntegerOffsets, WrapIn32BitsWithoutOverflow) {
  // The first two arguments are multiplied and the third is added: 5 * 10 + 50 = 100.
  EXPECT_EQ(WrapMulAdd(5, 10, 50), 100);
  EXPECT_EQ(WrapMulAdd(5, -10, 50), 0);
  // 5 * (2^31 - 1) + 50 = 10737418285; less 3 * 2^32 = 12884901888 leaves -2147483603.
  EXPECT_EQ(WrapMulAdd(5, INT32_MAX, 50), -2147483603);
  EXPECT_EQ(WrapMulAdd(5, INT32_MIN, 50), INT32_MIN + 50);  // 5 * -2^31 = -2^31 modulo 2^32
  // 2^31 - 1 + 10 = 2^31 + 9; less 2^32 that is -2^31 + 9. The next line is the mirror image:
  // -2^31 - 10 plus 2^32 gives 2^31 - 10, which is INT32_MAX - 9.
  EXPECT_EQ(WrapAdd(INT32_MAX, 10), INT32_MIN + 9);
  EXPECT_EQ(WrapAdd(INT32_MIN, -10), INT32_MAX - 9);
}

// The motion handlers work on the global ViewerState, so a fresh record is put in before each
// test; otherwise an axis or angle left by one test would change the result of the next.
class Motion : public ::testing::Test {
 protected:
  void SetUp() override { ViewerState = TViewerState{}; }
};

TEST_F(Motion, TurnsOnlyWithAnAxisAndMotionOn) {
  // The speed is set first so that the angle staying at 0 proves the missing axis stops the
  // turning, not a speed of zero.
  ViewerState.Speed = 1;
  for (int i = 0; i < 10; ++i) AdvanceRotation();
  EXPECT_EQ(ViewerState.RotationAngle, 0.0f) << "at rest nothing turns";
  ChooseRotation(1);
  // 400 steps of 1 run past a full turn. Whole numbers of this size add exactly in a single, so
  // the comparison can be exact.
  for (int i = 0; i < 400; ++i) AdvanceRotation();
  EXPECT_EQ(ViewerState.RotationAngle, 400.0f) << "no wrap at 360";
  ViewerState.MotionEnabled = false;
  AdvanceRotation();
  EXPECT_EQ(ViewerState.RotationAngle, 400.0f);
  ViewerState.MotionEnabled = true;
  // A negative speed turns back: 400 - 5 = 395.
  ViewerState.Speed = -5;
  AdvanceRotation();
  EXPECT_EQ(ViewerState.RotationAngle, 395.0f);
}

TEST_F(Motion, AxesAndRestFollowTheChoice) {
  // The row number is the menu item: 0 is rest, 1 to 3 turn about x, y and z, and 4 about all
  // three together.
  const float axes[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  ChooseRotation(2);
  ViewerState.RotationAngle = 30;
  // Item 2 comes last on purpose of the check after the loop: the y component must still be 1 once
  // the unknown item 7 has been ignored.
  for (int item : {1, 3, 4, 2}) {
    ChooseRotation(item);
    EXPECT_TRUE(ViewerState.Rotating);
    EXPECT_EQ(ViewerState.RotationAngle, 30.0f) << "another axis keeps the angle";
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ViewerState.RotationAxis[k], axes[item][k]);
  }
  ChooseRotation(7);  // no such item: nothing changes
  EXPECT_EQ(ViewerState.RotationAxis[1], 1.0f);
  // Item 0 is the one choice here that clears the angle along with the axis; the 30 degrees kept
  // through the loop are gone.
  ChooseRotation(0);
  EXPECT_FALSE(ViewerState.Rotating);
  EXPECT_EQ(ViewerState.RotationAngle, 0.0f);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ViewerState.RotationAxis[k], 0.0f);
}

TEST_F(Motion, ExtremeSpeedsAndAnglesStayFinite) {
  ChooseRotation(1);
  ViewerState.RotationAngle = 16777216.0f;  // 2^24: a single can no longer add 1
  ViewerState.Speed = 1;
  AdvanceRotation();
  EXPECT_EQ(ViewerState.RotationAngle, 16777216.0f);
  // As a single this speed is 2^31, so 1000 steps reach about 2.1e12, far below the largest single
  // of about 3.4e38.
  ViewerState.Speed = INT32_MAX;
  for (int i = 0; i < 1000; ++i) AdvanceRotation();
  EXPECT_TRUE(std::isfinite(ViewerState.RotationAngle));
  ViewerState.Speed = INT32_MIN;
  // Twice as many steps down as there were up, so the sum ends near -2.1e12 and the sign check
  // below holds.
  for (int i = 0; i < 2000; ++i) AdvanceRotation();
  EXPECT_TRUE(std::isfinite(ViewerState.RotationAngle));
  EXPECT_LT(ViewerState.RotationAngle, 0.0f);
}

// The state a fresh record holds is the one the program starts in: at rest.
TEST_F(Motion, TheDefaultStateIsAtRest) {
  // The fresh record is the yardstick. The global one is first moved away from rest, so that
  // ResetMotion has something to undo and the comparison cannot pass by itself.
  const TViewerState fresh;
  ViewerState.Rotating = true;
  ViewerState.RotationAxis[1] = 1;
  ViewerState.RotationAngle = 7;
  ResetMotion();
  EXPECT_EQ(fresh.Rotating, ViewerState.Rotating);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(fresh.RotationAxis[k], ViewerState.RotationAxis[k]);
  EXPECT_EQ(fresh.RotationAngle, ViewerState.RotationAngle);
  EXPECT_TRUE(fresh.MotionEnabled && fresh.PerspectiveProjection && !fresh.ShowAxes);
}

// The menu's ten examples with their codes, item names, labels and the values their
// drop-downs set: 0, 0, 10 for 7.1 to 7.6, 0, 0, 0 for 7.7 to 7.10.
TEST(ExampleTable, HoldsTheTenExamplesOfTheMenu) {
  // Codes are not consecutive: the tens digit is the drop-down and the units digit the place in
  // it, so label 7.6 has code 13 in drop-down 1, and 7.10 has code 31 in drop-down 3.
  const struct {
    int code;
    const char* item;
    const char* label;
    int dropDown;
    int32_t wert3;
  } expected[] = {{1, "Fall1", "7.1", 0, 10},   {2, "Fall2", "7.2", 0, 10},   {3, "Fall3", "7.3", 0, 10},
                  {11, "Fall11", "7.4", 1, 10}, {12, "Fall12", "7.5", 1, 10}, {13, "Fall13", "7.6", 1, 10},
                  {21, "Fall21", "7.7", 2, 0},  {22, "Fall22", "7.8", 2, 0},  {23, "Fall23", "7.9", 2, 0},
                  {31, "Fall31", "7.10", 3, 0}};
  // This must stop the test on failure, since the loop below runs over Examples but indexes
  // expected; a longer table would read past its end.
  ASSERT_EQ(Examples.size(), std::size(expected));
  for (size_t k = 0; k < Examples.size(); ++k) {
    const auto& e = expected[k];
    SCOPED_TRACE(e.label);
    EXPECT_EQ(Examples[k].Code, e.code);
    EXPECT_STREQ(Examples[k].ItemName, e.item);
    EXPECT_STREQ(Examples[k].Label, e.label);
    EXPECT_EQ(Examples[k].DropDown, e.dropDown);
    EXPECT_NE(Examples[k].Branch, nullptr);
    // Pointers are compared, so the lookup has to return the table's own entry and not an equal
    // copy.
    EXPECT_EQ(FindExample(static_cast<int8_t>(e.code)), &Examples[k]);
    const TControlValues defaults = DropDownDefaults(static_cast<int8_t>(e.code));
    EXPECT_EQ(defaults.Wert1, 0);
    EXPECT_EQ(defaults.Wert2, 0);
    EXPECT_EQ(defaults.Wert3, e.wert3);
  }
  // The codes just outside the groups, a negative one and the ends of int8_t. An unknown code
  // gives a null entry and a default of 0, not the 10 of the first two drop-downs.
  for (int code : {0, 4, 10, 14, 20, 24, 30, 32, -1, 127, -128}) {
    EXPECT_EQ(FindExample(static_cast<int8_t>(code)), nullptr) << code;
    EXPECT_EQ(DropDownDefaults(static_cast<int8_t>(code)).Wert3, 0) << code;
  }
}

TEST(SnapshotArgs, GoodCommandLines) {
  // An empty string from the parser means success; the options then hold what was given, with
  // defaults for the rest.
  SnapshotOptions o;
  ASSERT_EQ(ParseSnapshotArgs({"--out", "a.png"}, o), "");
  EXPECT_EQ(o.example, 0);
  EXPECT_EQ(o.controls.Wert3, 0);
  EXPECT_EQ(o.width, 1280);
  EXPECT_EQ(o.height, 800);

  SnapshotOptions p;
  // The label is turned into the code (7.6 becomes 13) and the axis word into the menu item (all
  // becomes 4). 8192 is the largest side taken: 8193 is refused in the test below.
  ASSERT_EQ(ParseSnapshotArgs({"--example", "7.6", "--out", "b.png", "--axis", "all", "--angle", "-45", "--parallel",
                               "--axes", "--size", "1x8192"},
                              p),
            "");
  EXPECT_EQ(p.example, 13);
  EXPECT_EQ(p.controls.Wert3, 10) << "7.6's drop-down sets 0,0,10";
  EXPECT_EQ(p.axisItem, 4);
  EXPECT_EQ(p.angle, -45);
  EXPECT_TRUE(p.parallel && p.axes);
  EXPECT_EQ(p.width, 1);
  EXPECT_EQ(p.height, 8192);

  // Without --scale the picture has as many pixels as the client area.
  EXPECT_EQ(p.pixelWidth, 1);
  EXPECT_EQ(p.pixelHeight, 8192);

  // The picture is the client area times the scale, rounded.
  const struct {
    const char* scale;
    int width, height;
  } scales[] = {{"1", 1280, 800},  {"1.25", 1600, 1000}, {"1.5", 1920, 1200}, {"2", 2560, 1600},
                {"3", 3840, 2400}, {"4", 5120, 3200},    {"1.001", 1281, 801}};
  // The last row tells rounding from cutting off: 800 * 1.001 = 800.8 must give 801, while 1280 *
  // 1.001 = 1281.28 gives 1281.
  for (const auto& c : scales) {
    SnapshotOptions r;
    ASSERT_EQ(ParseSnapshotArgs({"--out", "s.png", "--scale", c.scale}, r), "") << c.scale;
    EXPECT_EQ(r.pixelWidth, c.width) << c.scale;
    EXPECT_EQ(r.pixelHeight, c.height) << c.scale;
  }

  SnapshotOptions q;
  // Both ends of the 32-bit range and a leading plus sign are accepted in --values.
  ASSERT_EQ(ParseSnapshotArgs({"--out", "c.png", "--example", "7.10", "--values", "-2147483648,+5,2147483647"}, q), "");
  EXPECT_EQ(q.example, 31);
  EXPECT_EQ(q.controls.Wert1, INT32_MIN);
  EXPECT_EQ(q.controls.Wert2, 5);
  EXPECT_EQ(q.controls.Wert3, INT32_MAX);
}

TEST(SnapshotArgs, BadCommandLinesNameTheArgument) {
  // In the last row both arguments are acceptable alone, but 5000 * 2 = 10000 pixels is too wide,
  // and the error names the scale. The row with angle 90 has no --axis, whereas the accepted -45
  // above comes with one.
  const struct {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{}, "--out"},
      {{"--out"}, "--out"},
      {{"--out", "x.png", "--example", "7.11"}, "--example"},
      {{"--out", "x.png", "--values", "1,2"}, "--values"},
      {{"--out", "x.png", "--values", "1,2,3,4"}, "--values"},
      {{"--out", "x.png", "--values", "1,2,2147483648"}, "--values"},
      {{"--out", "x.png", "--values", "1,,3"}, "--values"},
      {{"--out", "x.png", "--axis", "w"}, "--axis"},
      {{"--out", "x.png", "--angle", "1.5"}, "--angle"},
      {{"--out", "x.png", "--angle", "90"}, "--angle"},
      {{"--out", "x.png", "--size", "0x10"}, "--size"},
      {{"--out", "x.png", "--size", "8193x10"}, "--size"},
      {{"--out", "x.png", "--size", "100"}, "--size"},
      {{"--out", "x.png", "--bogus"}, "--bogus"},
      {{"--out", "x.png", "--scale", "0.5"}, "--scale"},
      {{"--out", "x.png", "--scale", "4.01"}, "--scale"},
      {{"--out", "x.png", "--scale", "2x"}, "--scale"},
      {{"--out", "x.png", "--scale", "nan"}, "--scale"},
      {{"--out", "x.png", "--scale", ""}, "--scale"},
      {{"--out", "x.png", "--scale", "1,5"}, "--scale"},
      {{"--out", "x.png", "--size", "5000x100", "--scale", "2"}, "--scale"},
  };
  for (const auto& c : cases) {
    SnapshotOptions o;
    const std::string error = ParseSnapshotArgs(c.args, o);
    // Searching for the name leaves the wording of the message free. A command line accepted by
    // mistake fails here too, since an empty string contains no name.
    EXPECT_NE(error.find(c.named), std::string::npos) << "error \"" << error << "\" should name " << c.named;
  }
}

TEST(NumberFormat, TwoDecimalsWithTheSeparatorAndNoNegativeZero) {
  // The half axes of the ellipse example: A = 6 + 0.1 * Value1 in extended precision.
  const struct {
    int32_t value1;
    const char* point;
    const char* comma;
  } cases[] = {{0, "6.00", "6,00"},
               {5, "6.50", "6,50"},
               {-60, "0.00", "0,00"},
               {-70, "-1.00", "-1,00"},
               {-63, "-0.30", "-0,30"},
               {1000, "106.00", "106,00"},
               {INT32_MIN, "-214748358.80", "-214748358,80"}};
  for (const auto& c : cases) {
    // The L suffix keeps the factor in long double; a plain 0.1 would bring the coarser rounding
    // of a double into the sum. Traced for -63: 6 - 6.3 = -0.3, printed as -0.30.
    const long double a = 6 + 0.1L * c.value1;
    EXPECT_EQ(FormatTwoDecimals(a, "."), c.point) << "Value1 = " << c.value1;
    EXPECT_EQ(FormatTwoDecimals(a, ","), c.comma) << "Value1 = " << c.value1;
  }
  EXPECT_EQ(FormatTwoDecimals(4 + 0.1L * -3, "."), "3.70");
  // Rounding to two places leaves zero, and the minus sign must go with the lost digits.
  EXPECT_EQ(FormatTwoDecimals(-0.004L, "."), "0.00");
}

// German text (the Lichtrechnung, the refusals) says a number with a decimal comma, and a
// tuple with "; " between its parts, whatever the locale: under C, where printf writes
// points, and under de_DE, where it writes commas and Qt's default locale is German too.
// A typed number takes either separator in both.
TEST(GermanNumbers, TheSameTextAndTheSameReadingInEveryLocale) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const char* name : {"C", "de_DE.UTF-8"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << "locale missing: bash scripts/install-deps.sh generates it";
    // Qt keeps a default locale of its own, apart from the C library's, so both are switched to
    // put either way of formatting under test.
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    // The locale took: printf follows it (so the helper must not).
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    EXPECT_STREQ(printed, std::string(name) == "C" ? "0.5" : "0,5");

    // This table has to be built inside the loop: its texts are formatted as it is initialised,
    // under the locale just set. Moved out, they would all come from the starting locale.
    const struct {
      std::string text;
      const char* expected;
    } cases[] = {
        {GermanNumber(0.84, 3), "0,840"},
        {GermanNumber(1234567.25, 2), "1234567,25"},  // no group separators
        {GermanNumber(-0.0004, 3), "0,000"},          // no "-0,000"
        {GermanNumber(-2.5, 1), "-2,5"},
        {GermanNumber(0.00125, 5), "0,00125"},
        {GermanNumber(2.5, 0), "2"},  // to the even neighbour, as printf rounds
        {GermanNumber(nan, 3), "keine Zahl"},
        {GermanNumber(-inf, 3), "minus unendlich"},
        {GermanShort(0.8, 3), "0,8"},
        {GermanShort(1.0004, 3), "1"},
        {GermanShort(-0.0001, 3), "0"},
        {GermanShort(0.001138, 5), "0,00114"},
        {GermanShortest(0.1f), "0,1"},
        {GermanShortest(-90.5f), "-90,5"},
        {GermanShortest(130.0f), "130"},
        {GermanShortest(-1.5e10f), "-1,5e+10"},
        {GermanShortest(1e39), "1e+39"},
        {GermanAngle(24.45581), "24,5\u00b0"},
        {GermanAngle(0.04), "0,0\u00b0"},
        {GermanAngle(15, 0), "15\u00b0"},
        {GermanTuple(std::array<double, 3>{1, 0, 0}, 3), "(1,000; 0,000; 0,000)"},
        {GermanTuple(std::array<double, 3>{0.2, -0.5, 1}, 3, true), "(0,2; -0,5; 1)"},
        {GermanTuple(std::array<double, 4>{0, 0, 3, 1}, 1), "(0,0; 0,0; 3,0; 1,0)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);

    // Either separator may mark the decimals, but a text with both is refused rather than guessed
    // at, and so is a blank inside the number. 1e39 is well formed yet exceeds the largest float.
    const struct {
      const char* typed;
      bool taken;
      float value;
    } typed[] = {{"0,75", true, 0.75f}, {"0.75", true, 0.75f}, {"-12,5", true, -12.5f}, {" 30 ", true, 30},
                 {"1,5e2", true, 150},  {",5", true, 0.5f},    {"1.000,5", false, 0},   {"1,000.5", false, 0},
                 {"1,,5", false, 0},    {"1 000", false, 0},   {"", false, 0},          {"1e39", false, 0}};
    for (const auto& t : typed) {
      // None of the expected values is -99, so a reader that reports success without storing a
      // number is caught. After a refusal the content is not checked.
      float value = -99;
      EXPECT_EQ(ReadTypedNumber(t.typed, value), t.taken) << t.typed;
      if (t.taken) {
        EXPECT_EQ(value, t.value) << t.typed;
      }
    }
  }
  // Both locales belong to the whole process, so they are put back for the tests that run
  // afterwards.
  std::setlocale(LC_ALL, "C");
  QLocale::setDefault(QLocale::c());
}

// The usage text and the manual page list in prose which calls --insert takes: the calls
// the table lets be put in, and the capabilities glEnable and glDisable of them may
// switch (the lights as a range), no more and no fewer. The manual page also names the
// light model's parameters.
TEST(SnapshotUsage, ListsTheCallsTheTableLetsBePutIn) {
  std::ifstream page(MANUAL_PAGE);
  ASSERT_TRUE(page) << MANUAL_PAGE;
  std::stringstream manual;
  manual << page.rdbuf();
  const std::string usage = kSnapshotUsage;
  // Cuts out the text from the first marker up to, but without, the second. If either marker is
  // missing the result is empty, which the assertion in the loop below reports, so rewording a
  // marker in the prose shows up as a failure.
  const auto between = [](const std::string& text, const std::string& from, const std::string& to) {
    const size_t start = text.find(from);
    const size_t end = start == std::string::npos ? start : text.find(to, start);
    return end == std::string::npos ? std::string() : text.substr(start, end - start);
  };
  const std::span<const char* const> lights = LightWords();
  const std::string lastLight = lights.back();
  // The two texts write the range of lights differently. The usage gives the last light by its
  // number alone, so a last word GL_LIGHT7 is cut to 7 at its first digit; the manual page writes
  // it out in full.
  const struct {
    const char* what;
    std::string paragraph;
    std::string lightRange;
    bool modelParameters;
  } cases[] = {
      {"usage", between(usage, "  --insert", "  --remove"),
       std::string(lights.front()) + " to " + lastLight.substr(lastLight.find_first_of("0123456789")), false},
      {"manual page", between(manual.str(), "Only lighting state calls", "Its values"),
       std::string(lights.front()) + " to " + lastLight, true},
  };
  std::set<std::string> insertable;
  // Walks the enumeration by number up to and including End, so the calls must stay numbered
  // without gaps from 0, with End last.
  for (int call = 0; call <= static_cast<int>(TCall::End); ++call)
    if (RowOf(static_cast<TCall>(call)).insertable) insertable.insert(CallName(static_cast<TCall>(call)));
  ASSERT_FALSE(insertable.empty());
  for (const auto& c : cases) {
    ASSERT_FALSE(c.paragraph.empty()) << c.what;
    std::set<std::string> calls, words;
    // Qt's expressions: libstdc++'s regex draws GCC 12's warnings in the sanitizer build.
    static const QRegularExpression name(QStringLiteral("\\b(gl[A-Z]\\w*|GL_\\w+)"));
    // The first letters sort the names found: gl marks a call, GL_ a constant. Sets drop repeated
    // mentions, so the prose may name a call twice.
    for (const QRegularExpressionMatch& m : name.globalMatch(QString::fromStdString(c.paragraph))) {
      const std::string found = m.captured(1).toStdString();
      (found.starts_with("gl") ? calls : words).insert(found);
    }
    // Comparing whole sets fails in both directions, for a call the prose forgets and for one the
    // table does not allow.
    EXPECT_EQ(calls, insertable) << c.what << ": " << c.paragraph;
    EXPECT_NE(c.paragraph.find(c.lightRange), std::string::npos) << c.what << ": " << c.lightRange;
    // The lights and the light model's parameters are taken out of the constants found; what
    // remains must be exactly the capabilities. erase returns how many it removed, so a parameter
    // has to appear in the manual page and must not appear in the usage.
    std::set<std::string> switched(words);
    for (const char* light : lights) switched.erase(light);
    for (const char* parameter : LightModelParameters())
      EXPECT_EQ(switched.erase(parameter), c.modelParameters ? 1u : 0u) << c.what << ": " << parameter;
    // The lights go from this side as well: the prose gives them as a range and names just its
    // ends, so they could not match one by one. The range itself is checked above.
    std::set<std::string> capabilities(InsertableCapabilities().begin(), InsertableCapabilities().end());
    for (const char* light : lights) capabilities.erase(light);
    EXPECT_EQ(switched, capabilities) << c.what;
  }
}
