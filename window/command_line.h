// The viewer's command line: it takes --help and --version, and nothing else.
#pragma once

#include <string>

struct ViewerCommandLine {
  enum Action { Run, PrintHelp, PrintVersion, Refuse } action = Run;
  std::string refused;  // the argument that made it refuse
};

ViewerCommandLine ReadViewerCommandLine(int argc, const char* const* argv);

extern const char* const kViewerUsage;
