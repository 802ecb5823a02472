// libFuzzer target for reading an experiment file (a .kavelmor file or a PNG holding
// one): whatever the bytes, no crash and no hang; an experiment read and written again
// reads as the same experiment, and writes as the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/experiment_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TExperimentFile first;
  if (!ReadExperimentBytes(bytes, "f", first).empty()) return 0;
  const std::string text = ExperimentText(first);
  TExperimentFile second;
  const std::string why = ReadExperimentBytes(text, "f", second);
  if (!why.empty() || !(second == first) || ExperimentText(second) != text) {
    std::fprintf(stderr, "written again it reads otherwise (%s):\n%s\n", why.c_str(), text.c_str());
    std::abort();
  }
  return 0;
}
