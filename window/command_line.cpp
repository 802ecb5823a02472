/*
 * Turns the viewer's arguments into one ViewerCommandLine and leaves acting on it to the caller.
 * ReadViewerCommandLine goes through them from the left; a request for help or the version, or the
 * first argument it cannot take, ends the reading at once. NamesExperiment lets a file name
 * through by its ending alone, so a missing experiment is still passed on as a file.
 */
#include "window/command_line.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string_view>

const char* const kViewerUsage =
    "usage: kavelmor [FILE | --help | --version]\n"
    "A teaching viewer for OpenGL's fixed-function lighting: one window with the examples\n"
    "7.1 to 7.10 in its menu. It needs an X display. To render an example into a PNG file,\n"
    "use kavelmor-snapshot.\n"
    "FILE, an experiment (.kavelmor) or a PNG that KAVELMOR saved, opens at start as if\n"
    "every control had been set by hand; one that cannot be taken is said in a message box\n"
    "and the viewer starts as usual.\n";

namespace {
bool NamesExperiment(std::string_view arg) {
  // Only the argument is lower-cased, so an ending has to be given here in lower case: "BILD.PNG"
  // then matches ".png".
  const auto endsWith = [arg](std::string_view end) {
    if (arg.size() < end.size()) return false;
    for (size_t k = 0; k < end.size(); ++k)
      if (std::tolower(static_cast<unsigned char>(arg[arg.size() - end.size() + k])) != end[k]) return false;
    return true;
  };
  return endsWith(".kavelmor") || endsWith(".png");
}
}  // namespace

ViewerCommandLine ReadViewerCommandLine(int argc, const char* const* argv) {
  ViewerCommandLine line;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      line.action = ViewerCommandLine::PrintHelp;
      return line;
    }
    if (std::strcmp(arg, "--version") == 0) {
      line.action = ViewerCommandLine::PrintVersion;
      return line;
    }
    // A file: one that is there, or one named as an experiment or a picture is (its
    // message then says what is wrong with it); anything else is a mistyped option.
    if (arg[0] != '-' && line.file.empty() && (NamesExperiment(arg) || ::access(arg, F_OK) == 0)) {
      // Taken once: at a second file name line.file is no longer empty, and that name is refused.
      line.file = arg;
      continue;
    }
    line.action = ViewerCommandLine::Refuse;
    line.refused = arg;
    return line;
  }
  return line;
}
