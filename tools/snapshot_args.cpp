/*
 * Turns the command line into a filled SnapshotOptions, or into one message that stops the run.
 * The small readers at the top each parse one kind of value and report failure by returning false.
 * ParseSnapshotArgs calls them in a loop that checks each argument by itself, and remembers in
 * flags which settings were given. After the loop it lays an opened experiment file under those
 * settings, works out the picture's size, tests what depends on several options together and fills
 * in defaults. Last it records the result as the experiment that goes into the PNG, so that step
 * must follow all the others.
 */
#include "tools/snapshot_args.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/experiment.h"
#include "examples/example_table.h"

// The limits and defaults named here are written out again in code: 8192 in ReadSize and in
// ParseSnapshotArgs, 1 to 4 in ReadScale, 1280x800 in SnapshotOptions. A change to one needs the
// same change here.
const char* const kSnapshotUsage =
    "usage: kavelmor-snapshot --out FILE.png [--example LABEL] [--values V1,V2,V3]\n"
    "                         [--axis none|x|y|z|all] [--angle DEG] [--parallel] [--axes] [--size WxH]\n"
    "                         [--scale R] [--calls FILE|-] [--explain X,Y] [--set 'N=LINE' ...]\n"
    "                         [--insert 'N=LINE' ...] [--remove N ...] [--open FILE]\n"
    "                         [--program FILE.c]\n"
    "       kavelmor-snapshot --help | --version\n"
    "Renders one frame of the viewer into a PNG file.\n"
    "  --example   7.1 to 7.10, or none (default: the title only)\n"
    "  --values    three signed 32-bit integers (default: what opening the example's menu sets)\n"
    "  --axis      the rotation axis (default none); --angle its angle in whole degrees (default 0)\n"
    "  --parallel  parallel projection instead of perspective; --axes shows the coordinate axes\n"
    "  --size      the client area in pixels, each side 1 to 8192 (default 1280x800)\n"
    "  --scale     render as on a screen of this scale, 1 to 4 (default 1): --size 1280x800\n"
    "              --scale 2 gives a picture of 2560x1600 whose text is twice as tall\n"
    "  --calls     also write the OpenGL calls the example made in this frame, one a line, to\n"
    "              FILE, or to standard output for -\n"
    "  --explain   also write, as JSON to standard output, why pixel X,Y (column and row of\n"
    "              the picture, 0,0 at the top left) has its colour: the lighting equation's\n"
    "              terms and each light's factors, at the pixel and per vertex of the\n"
    "              triangle there, summed, clamped and interpolated\n"
    "  --set       draw the frame with line N of the --calls listing changed to LINE, as a\n"
    "              student changes it in the calls pane: the same call and fixed arguments,\n"
    "              other numbers, another choice of an enum, glEnable for glDisable or back,\n"
    "              e.g. --set '10=glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 30)'; may be repeated\n"
    "  --insert    draw the frame with the call LINE put in before line N (one past the last\n"
    "              line: after it; several at one N in their order): glEnable or glDisable of\n"
    "              GL_LIGHTING, GL_LIGHT0 to 7, GL_NORMALIZE or GL_COLOR_MATERIAL, glLightfv,\n"
    "              glLightf, glMaterialfv, glMaterialf, glLightModelfv, glLightModeli,\n"
    "              glShadeModel, glColorMaterial, glFrontFace or glColor3f, its values taken\n"
    "              as --set takes them; e.g. --insert '11=glEnable(GL_NORMALIZE)'; may be repeated\n"
    "  --remove    draw the frame without the call of line N (listed commented out); not\n"
    "              glPushMatrix, glPopMatrix, a glBegin block, a body or glClear; may be repeated\n"
    "              --set, --insert and --remove all count the lines of the example's own\n"
    "              listing (--calls without them); --calls marks a line put in\n"
    "  --open      render the experiment FILE, a .kavelmor file or a PNG that KAVELMOR\n"
    "              wrote; the options given beside it override its values (--set, --insert\n"
    "              and --remove replace all of its changes); a file that cannot be taken\n"
    "              ends the run with status 2 and its reason, and nothing is written\n"
    "  --program   also write the frame as one C99 program that draws the same picture with\n"
    "              freeglut, GLU and OpenGL (bodies turning as with --axis from --angle, one\n"
    "              degree every 100 ms), changes, calls put in and left out included; build\n"
    "              and run it with\n"
    "                cc -std=c99 -Wall -Wextra -pedantic prog.c -o prog -lglut -lGLU -lGL -lm\n"
    "                ./prog [--frame N] [--ppm FILE]   (--ppm: the first, or N-th, frame as PPM)\n"
    "The PNG holds the experiment it shows as the text \"kavelmor-experiment\".\n";

namespace {
// Succeeds when the whole text is one number in range: "12x" fails because parsing stops before
// the end, and 2147483648 fails as out of range. std::from_chars takes no leading plus, so one is
// skipped first. On failure `value` may already be overwritten, as with "12x", so callers must not
// use it then.
bool ReadInt32(const std::string& text, int32_t& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last && first != last;
}

// The label must match exactly, and `code` is left alone when none does.
bool ReadExample(const std::string& label, int8_t& code) {
  if (label == "none") {
    code = 0;
    return true;
  }
  for (const TExample& example : Examples)
    if (label == example.Label) {
      code = example.Code;
      return true;
    }
  return false;
}

// The fixed format takes no exponent, so "1e0" stops at the 'e' and is refused. A leading plus is
// refused too.
bool ReadScale(const std::string& text, double& scale) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  // Written as a negated range so that NaN, which std::from_chars can read and which fails every
  // comparison, is refused as well.
  if (!(value >= 1 && value <= 4)) return false;
  scale = value;
  return true;
}

// Fills `controls` after all three numbers have been read, so a bad third value leaves it as it
// was.
bool ReadValues(const std::string& text, TControlValues& controls) {
  int32_t v[3];
  size_t start = 0;
  for (int k = 0; k < 3; ++k) {
    const size_t comma = text.find(',', start);
    const bool last = k == 2;
    // The first two numbers must be followed by a comma and the third must not. "1,2" fails at k =
    // 1, where no comma is found, and "1,2,3,4" fails at k = 2, where one still is.
    if (last != (comma == std::string::npos)) return false;
    const std::string part = text.substr(start, last ? std::string::npos : comma - start);
    if (!ReadInt32(part, v[k])) return false;
    start = comma + 1;
  }
  controls.Wert1 = v[0];
  controls.Wert2 = v[1];
  controls.Wert3 = v[2];
  return true;
}

bool ReadSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int32_t w, h;
  if (!ReadInt32(text.substr(0, x), w) || !ReadInt32(text.substr(x + 1), h)) return false;
  // ReadInt32 lets a plus through, but a size is plain digits. Both indexes exist here, because an
  // empty side has already failed above.
  if (text[0] == '+' || text[x + 1] == '+') return false;
  if (w < 1 || w > 8192 || h < 1 || h > 8192) return false;
  width = w;
  height = h;
  return true;
}
}  // namespace

// Fills `options` as it goes, so after an error they are partly set and not to be used.
// `fileRefused` is set to true but never to false: the caller has to start it at false.
std::string ParseSnapshotArgs(const std::vector<std::string>& args, SnapshotOptions& options, bool* fileRefused) {
  bool valuesGiven = false, exampleGiven = false, axisGiven = false, angleGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Ends the parsing at once, so nothing after it is checked and --out may be missing. A bad
    // argument standing before it is still reported first.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return "";
    }
    if (arg == "--version") {
      options.version = true;
      return "";
    }
    if (arg == "--parallel") {
      options.parallel = true;
      continue;
    }
    if (arg == "--axes") {
      options.axes = true;
      continue;
    }
    // Each name in this list needs its branch below. One without a branch would have its value
    // consumed and silently dropped.
    const bool takesValue = arg == "--out" || arg == "--example" || arg == "--values" || arg == "--axis" ||
                            arg == "--angle" || arg == "--size" || arg == "--scale" || arg == "--calls" ||
                            arg == "--explain" || arg == "--set" || arg == "--insert" || arg == "--remove" ||
                            arg == "--open" || arg == "--program";
    if (!takesValue) return "unknown argument '" + arg + "'";
    if (i + 1 >= args.size()) return arg + " needs a value";
    // The next argument is taken as the value whatever it looks like, even if it starts with two
    // dashes. For options that hold a single value, a repeat replaces the earlier one.
    const std::string& value = args[++i];
    if (arg == "--out") {
      if (value.empty()) return "--out needs a file name";
      options.out = value;
    } else if (arg == "--example") {
      if (!ReadExample(value, options.example)) return "--example '" + value + "': expected 7.1 to 7.10 or none";
      exampleGiven = true;
    } else if (arg == "--values") {
      if (!ReadValues(value, options.controls))
        return "--values '" + value + "': expected three signed 32-bit integers V1,V2,V3";
      valuesGiven = true;
    } else if (arg == "--axis") {
      // The position in this table is the item number kept in axisItem, so the order matters: "y"
      // gives 2.
      static const char* const kAxes[5] = {"none", "x", "y", "z", "all"};
      int item = -1;
      for (int k = 0; k < 5; ++k)
        if (value == kAxes[k]) item = k;
      if (item < 0) return "--axis '" + value + "': expected none, x, y, z or all";
      options.axisItem = item;
      axisGiven = true;
    } else if (arg == "--angle") {
      int32_t angle = 0;
      if (!ReadInt32(value, angle)) return "--angle '" + value + "': expected a whole number of degrees";
      options.angle = static_cast<float>(angle);
      angleGiven = true;
    } else if (arg == "--size") {
      if (!ReadSize(value, options.width, options.height))
        return "--size '" + value + "': expected WxH with each side 1 to 8192";
    } else if (arg == "--explain") {
      // Negative numbers are refused because -1 in explainX means that no pixel was asked for. The
      // upper bound has to wait until the loop is done, since --size or --scale may still follow.
      const size_t comma = value.find(',');
      int32_t x = -1, y = -1;
      if (comma == std::string::npos || !ReadInt32(value.substr(0, comma), x) ||
          !ReadInt32(value.substr(comma + 1), y) || x < 0 || y < 0)
        return "--explain '" + value + "': expected X,Y, a pixel's column and row";
      options.explainX = x, options.explainY = y;
    } else if (arg == "--set") {
      // Splits at the first '=', so the call itself may contain more of them. The digit test
      // refuses "+3=...", which ReadInt32 alone would take: in "10=glEnable(GL_LIGHTING)" the
      // first non-digit is the '=' itself at 2, which is not before `equals`, so it passes.
      const size_t equals = value.find('=');
      int32_t line = 0;
      if (equals == std::string::npos || !ReadInt32(value.substr(0, equals), line) || line < 1 ||
          value.find_first_not_of("0123456789") < equals)
        return "--set '" + value + "': expected N=LINE, N the line's number in the --calls listing (from 1)";
      // One line can't be changed into two different things. Whether the line exists and the call
      // is acceptable is not known here; that shows once the frame has been listed.
      for (const auto& [other, text] : options.sets)
        if (other == line) return "--set names line " + std::to_string(line) + " twice";
      options.sets.emplace_back(line, value.substr(equals + 1));
    } else if (arg == "--insert") {
      const size_t equals = value.find('=');
      int32_t line = 0;
      if (equals == std::string::npos || !ReadInt32(value.substr(0, equals), line) || line < 1 ||
          value.find_first_not_of("0123456789") < equals)
        return "--insert '" + value +
               "': expected N=LINE, N the number of the line to put it before in the --calls listing (from 1)";
      // Unlike --set and --remove, the same line may be named again: the calls are kept in the
      // order given.
      options.inserts.emplace_back(line, value.substr(equals + 1));
    } else if (arg == "--remove") {
      int32_t line = 0;
      if (!ReadInt32(value, line) || line < 1 || value.find_first_not_of("0123456789") != std::string::npos)
        return "--remove '" + value + "': expected N, the line's number in the --calls listing (from 1)";
      if (std::find(options.removes.begin(), options.removes.end(), line) != options.removes.end())
        return "--remove names line " + std::to_string(line) + " twice";
      options.removes.push_back(line);
    } else if (arg == "--open") {
      if (value.empty()) return "--open needs a file name";
      options.open = value;
    } else if (arg == "--program") {
      if (value.empty() || value == "-") return "--program needs a file name";
      options.program = value;
    } else if (arg == "--calls") {
      if (value.empty()) return "--calls needs a file name, or - for standard output";
      options.calls = value;
    } else if (arg == "--scale") {
      if (!ReadScale(value, options.scale)) return "--scale '" + value + "': expected a number from 1 to 4";
    }
  }
  if (options.out.empty()) return "--out FILE.png is missing";
  // The command line's changes, in the order they are taken.
  for (const auto& [line, call] : options.sets) options.changes.push_back({TExperimentChange::Kind::Set, line, call});
  for (const auto& [line, call] : options.inserts)
    options.changes.push_back({TExperimentChange::Kind::Insert, line, call});
  for (const int line : options.removes) options.changes.push_back({TExperimentChange::Kind::Remove, line, ""});
  // Handled after the loop, so options override the file whether they stand before or after
  // --open.
  if (!options.open.empty()) {
    TExperimentFile file;
    std::string why = ReadExperimentFile(options.open, file);
    // Set before the checks because ExperimentExample is given it, and messages about refused
    // changes from the file use it later.
    options.openName = "Die Datei \u201e" + options.open + "\u201c";
    int8_t code = 0;
    if (why.empty()) why = ExperimentExample(file, options.openName, code);
    if (!why.empty()) {
      if (fileRefused) *fileRefused = true;
      return why;
    }
    if (!exampleGiven) options.example = code;
    if (!valuesGiven) {
      // Asked for the example settled just above, which may be the one from --example instead of
      // the file's. Setting valuesGiven then keeps the defaults further down from replacing these
      // values.
      const TControlValues controls = ExperimentControls(file, options.example);
      options.controls.Wert1 = controls.Wert1, options.controls.Wert2 = controls.Wert2;
      options.controls.Wert3 = controls.Wert3;
      valuesGiven = true;
    }
    options.controls.Speed = file.speed;  // the frame samples it as the viewer's spin edit holds it
    if (!axisGiven) options.axisItem = file.axisItem;
    // With --axis none over a file turned by 30 degrees, the angle becomes 0; keeping 30 would
    // fail the angle check below. With --axis x the file's 30 stays and applies to x.
    if (!angleGiven) options.angle = axisGiven && options.axisItem == 0 ? 0 : file.angle;
    // The two switches can only turn something on, so a file that has them on can't be overridden
    // here.
    options.parallel = options.parallel || file.parallel;
    options.axes = options.axes || file.axes;
    // The changes are not merged: a single --set, --insert or --remove drops all of the file's.
    if (options.changes.empty()) {
      options.changes = file.changes;
      options.changesFromFile = true;
    }
    // Copied whole so that what no option covers, such as the note, is kept. The fields that
    // options can change are overwritten at the end.
    options.experiment = file;
  }
  // Rounded to the nearest pixel: a side of 801 at scale 1.25 is 1001.25 and becomes 1001. The
  // largest product, 8192 times 4, fits an int easily and is refused below.
  options.pixelWidth = static_cast<int>(std::lround(options.width * options.scale));
  options.pixelHeight = static_cast<int>(std::lround(options.height * options.scale));
  // Columns and rows count from 0, so in a picture 1280 wide the last column is 1279. The unset -1
  // passes.
  if (options.explainX >= options.pixelWidth || options.explainY >= options.pixelHeight)
    return "--explain " + std::to_string(options.explainX) + "," + std::to_string(options.explainY) +
           " is outside the picture of " + std::to_string(options.pixelWidth) + "x" +
           std::to_string(options.pixelHeight);
  if (options.explainX >= 0 && options.calls == "-")
    return "--explain and --calls - would both write to standard output: give --calls a file";
  if (options.pixelWidth > 8192 || options.pixelHeight > 8192)
    return "--size and --scale give a picture of " + std::to_string(options.pixelWidth) + "x" +
           std::to_string(options.pixelHeight) + ", more than 8192 on a side";
  // Tested after the file is merged, as axis and angle may come from different places. The cast to
  // 64 bits matters because a float near the top of the 32-bit range can round up to 2147483648.
  if (options.angle != 0 && options.axisItem == 0)
    return "--angle " + std::to_string(static_cast<int64_t>(options.angle)) +
           " needs --axis x, y, z or all (the viewer turns only about an axis)";
  // Needs the final example, so it can't run before the loop and the file are done.
  if (!valuesGiven) {
    const TControlValues defaults = DropDownDefaults(options.example);
    options.controls.Wert1 = defaults.Wert1;
    options.controls.Wert2 = defaults.Wert2;
    options.controls.Wert3 = defaults.Wert3;
  }
  // What the picture shows, as the file that goes into it.
  TExperimentFile& shown = options.experiment;
  const TExample* example = FindExample(options.example);
  shown.example = example ? example->Label : "";
  shown.valuesGiven = true;
  shown.values[0] = options.controls.Wert1, shown.values[1] = options.controls.Wert2;
  shown.values[2] = options.controls.Wert3;
  shown.parallel = options.parallel;
  shown.axes = options.axes;
  shown.axisItem = options.axisItem;
  shown.angle = options.angle;
  // Holds the changes as requested. The caller ends the run if one of them is refused, so a PNG
  // that gets written shows what this lists.
  shown.changes = options.changes;
  return "";
}
