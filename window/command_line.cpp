#include "window/command_line.h"

#include <cstring>

const char* const kViewerUsage =
    "usage: kavelmor [--help | --version]\n"
    "A teaching viewer for OpenGL's fixed-function lighting: one window with the examples\n"
    "7.1 to 7.10 in its menu. It needs an X display. To render an example into a PNG file,\n"
    "use kavelmor-snapshot.\n";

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
    line.action = ViewerCommandLine::Refuse;
    line.refused = arg;
    return line;
  }
  return line;
}
