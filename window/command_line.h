// The viewer's command line: --help, --version, or one experiment to open at start.
#pragma once

#include <string>

struct ViewerCommandLine {
  enum Action { Run, PrintHelp, PrintVersion, Refuse } action = Run;
  std::string refused;  // the argument that made it refuse
  std::string file;     // a .kavelmor file or a PNG to open at start, "" for none
};

ViewerCommandLine ReadViewerCommandLine(int argc, const char* const* argv);

extern const char* const kViewerUsage;
