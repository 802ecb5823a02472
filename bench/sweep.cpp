/*
 * Times a caller's draw function over a grid of frames and keeps the slowest one, with the page
 * faults it took and the time of an immediate second drawing. Sweep goes through the examples,
 * both projections and the values in kSweep, and before each combination has Prepare rebuild the
 * shared ViewerState, so that settings don't carry over from the combination before. The median
 * and /proc readers work without that state.
 */
#include "bench/sweep.h"

#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>

#include "examples/example_table.h"

std::vector<BenchExample> AllExamples() {
  std::vector<BenchExample> all{{"none", 0}};
  for (const TExample& example : Examples) all.push_back({example.Label, example.Code});
  return all;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, since sorting reorders the values. For 1, 2, 3, 10 it gives (2 + 3) / 2 = 2.5, for
// no values 0.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

long PageFaults() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

Memory MemoryOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  Memory memory;
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream fields(line);
    std::string key;
    double kB = 0;
    fields >> key >> kB;
    if (key == "VmRSS:") memory.rss = kB / 1024;
    if (key == "RssAnon:") memory.anon = kB / 1024;
  }
  return memory;
}

void Prepare(int8_t code) {
  ViewerState = TViewerState{};
  ChooseRotation(4);  // turning, as a lesson runs
  ViewerState.CurrentExample = code;
}

namespace {
const int32_t kSweep[] = {INT32_MIN, -1000000000, -71, -70, -61, -60, -41,  -40,        -31,
                          -30,       -11,         -10, -9,  -1,  0,   1,    3,          4,
                          6,         7,           10,  41,  42,  255, 1000, 1000000000, INT32_MAX};
}  // namespace

Slowest Sweep(const std::function<void(const TControlValues&)>& frame) {
  Slowest slowest;
  for (bool perspective : {true, false})
    for (const BenchExample& example : AllExamples())
      for (int32_t v : kSweep)
        for (int which = 0; which < 3; ++which) {
          // Prepare replaces the whole ViewerState, so the projection has to be set after it.
          Prepare(example.code);
          ViewerState.PerspectiveProjection = perspective;
          TControlValues controls = DropDownDefaults(example.code);
          (which == 0 ? controls.Wert1 : which == 1 ? controls.Wert2 : controls.Wert3) = v;
          const long faults = PageFaults();
          const auto start = std::chrono::steady_clock::now();
          frame(controls);
          const double ms = Since(start);
          // On a tie the earlier frame stays.
          if (ms <= slowest.ms) continue;
          slowest = {ms,
                     std::string(example.label) + " with Value" + std::to_string(which + 1) + " = " +
                         std::to_string(v) + (perspective ? " (perspective)" : " (parallel)"),
                     PageFaults() - faults};
          // Drawn again without Prepare and with the same controls, so whatever the first drawing
          // left cached is still there.
          const auto again = std::chrono::steady_clock::now();
          frame(controls);
          slowest.againMs = Since(again);
        }
  return slowest;
}
