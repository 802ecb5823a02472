// The frame on screen as one C99 program that needs only freeglut, GLU, OpenGL and the C
// library, and draws the same picture: written from a record of the whole frame
// (gltools/frame_record.h) and the table of calls (core/call_table.h), never from a
// second copy of the frame routine.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/viewer_state.h"
#include "gltools/frame_record.h"

// How the program is built and run, as its header, the tool's help and the manual say.
inline constexpr const char* kCompileCommand =
    "cc -std=c99 -Wall -Wextra -pedantic prog.c -o prog -lglut -lGLU -lGL -lm";

// What the header of the program names beside the calls.
struct TProgramFacts {
  int8_t example = 0;  // the example's code (0: the title only)
  TControlValues controls;
  bool perspective = true;
  bool axes = false;
  int width = 0, height = 0;  // the picture, in pixels
  float angle = 0;            // degrees, the first frame's
  float axis[3] = {0, 0, 0};
  bool turning = false;        // the bodies turn by controls.Speed every tick
  std::string note;            // a note on the frame ("" for none)
  std::string stillBecause{};  // why bodies that turn in the viewer stand in the program ("" for none)
};

// The records a program is written from: the set-up, the first frame and, for bodies that
// turn, the frames of the next ticks (the numbers that differ follow the angle).
struct TProgramRecords {
  TFrameRecord setUp, frame;
  std::vector<TFrameRecord> further;
  std::vector<float> furtherAngles;     // the angle of each
  GLuint smallFont = 0, largeFont = 0;  // the glyph sets' list bases, for their names
};

// The program, or nothing and why not in `why` (a line of the record that it cannot write).
std::optional<std::string> WriteCProgram(const TProgramRecords& records, const TProgramFacts& facts, std::string& why);

// Records the frame as DrawFrame draws it now (the context that owns `Glyphs` must be
// current; the viewer state and a student's changes as they are) and writes it. The
// viewer state is left as it was; the frame's picture in the context is the frame's. With
// a geometry cache (of the current context) the bodies are drawn from what it keeps.
std::optional<std::string> FrameAsCProgram(const TGlyphSets& Glyphs, int width, int height,
                                           const TControlValues& controls, std::string& why,
                                           const std::string& note = {}, TGeometryCache* Geometry = nullptr);
