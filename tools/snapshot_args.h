// The command line of kavelmor-snapshot.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/viewer_state.h"
#include "platform/experiment_file.h"

struct SnapshotOptions {
  std::string out;
  std::string program;      // --program: the frame as a C program, "" for none
  std::string calls;        // where the listing of the frame's calls goes ("-": standard output), "" for nowhere
  int8_t example = 0;       // the viewer's example code, 0 for none
  TControlValues controls;  // what the spin edits hold
  int axisItem = 0;         // the item of "Bewegungen": 0 none, 1 x, 2 y, 3 z, 4 all
  float angle = 0;          // whole degrees
  bool parallel = false;
  bool axes = false;
  int width = 1280;  // the client area, as --size gives it
  int height = 800;
  double scale = 1;       // the device pixel ratio to render at (--scale)
  int pixelWidth = 1280;  // the picture: the client area times the scale, rounded
  int pixelHeight = 800;
  int explainX = -1, explainY = -1;                  // --explain: the pixel to explain, -1 for none
  std::vector<std::pair<int, std::string>> sets;     // --set N=LINE: line N (from 1) of the listing as changed
  std::vector<std::pair<int, std::string>> inserts;  // --insert N=LINE: LINE put in before line N (from 1)
  std::vector<int> removes;                          // --remove N: line N (from 1) left out
  std::string open;                                  // --open FILE: the experiment (or a PNG holding one)
  TExperimentFile experiment;                        // what the frame is made of, as a file holds it
  std::vector<TExperimentChange> changes;            // the changes taken: the file's, or those given here
  bool changesFromFile = false;
  std::string openName;  // the file as messages call it
  bool help = false;
  bool version = false;
};

extern const char* const kSnapshotUsage;

// Reads the arguments (without the program name), and the file of --open, whose values
// those given beside it override. Returns "" when they are good, or one line naming the
// bad argument (for a refused file, the file's German message, and `fileRefused`).
std::string ParseSnapshotArgs(const std::vector<std::string>& args, SnapshotOptions& options,
                              bool* fileRefused = nullptr);
