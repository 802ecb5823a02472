// The OpenGL calls of the chosen example in the latest frame, one line a call, as the
// recording layer the examples are compiled with caught them (examples/recorded_gl.h).
#pragma once

#include <string>
#include <vector>

struct TCallListing {
  bool Enabled = false;  // someone wants the calls (the calls window, the snapshot tool)
  bool Active = false;   // the dispatcher is inside an example's branch of a recorded frame
  std::vector<std::string> Lines;
};

extern TCallListing CallListing;
