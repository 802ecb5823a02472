// What the frame benchmark and the freeglut yardstick share: the examples, the sweep
// over the values, page faults and memory.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/viewer_state.h"

struct BenchExample {
  const char* label;
  int8_t code;
};

// No example, then the examples of the menu.
std::vector<BenchExample> AllExamples();

double Since(std::chrono::steady_clock::time_point start);
double Median(std::vector<double> values);

// The page faults of this process so far: memory touched for the first time, or again
// after it went back to the system.
long PageFaults();

// The memory a process holds, in MB, from /proc/<pid>/status (0 where it cannot be read).
struct Memory {
  double rss = 0, anon = 0;  // VmRSS, RssAnon
};
Memory MemoryOf(pid_t pid);

// The slowest of a sweep's frames, which it was, the page faults it took, and the same
// frame drawn once more at once (what it kept from the first time, it has then).
struct Slowest {
  double ms = 0;
  std::string frame;
  long faults = 0;
  double againMs = 0;
};

// The state a frame of `code` starts from: the viewer's, turning as a lesson runs.
void Prepare(int8_t code);

// Every example, each value of the sweep (the extremes and every boundary of the
// examples) in each spin edit in turn, both projections: one frame each through `frame`,
// the slowest kept.
Slowest Sweep(const std::function<void(const TControlValues&)>& frame);
