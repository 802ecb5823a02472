// The record of a whole frame, for writing it out as a program of its own: the set-up
// OpenGL starts with, the frame's calls (clear, projection, camera, axes, text) and the
// example's calls as the listing has them, in the order they were made.
//
// The frame's own code (core/frame.cpp, core/scene.cpp, the axes and the text here)
// is compiled with gltools/recorded_frame_gl.h, whose wrappers make each call and, while
// FrameRecord is set, append it with its arguments. The example's calls come from the
// recording layer of the examples (examples/recorded_gl.cpp), line by line as listed,
// with what a student changed, put in or left out.
#pragma once

#include <GL/gl.h>

#include <map>
#include <string>
#include <vector>

#include "platform/glyphs.h"

// One argument of a frame's call, as the type OpenGL takes it.
struct TRecordedArgument {
  enum Kind { Enum, Bits, Int, Float, Double, Floats } kind = Int;
  double value = 0;
  std::vector<float> values{};  // Floats: a vector
};

struct TRecordedStep {
  enum Kind {
    Call,          // a call of the frame's own code: name and arguments
    Listed,        // a line of the example's listing, as listed (a changed line: `original` its own)
    Inserted,      // a line a student put in
    LeftOut,       // a line left out, listed commented out
    Text,          // `line` (Windows-1252) in glyph set `font` at the current raster position
    BranchBegins,  // the example's branch
    BranchEnds
  } kind = Call;
  std::string name{};
  std::vector<TRecordedArgument> arguments{};
  std::string line{};
  std::string original{};
  GLuint font = 0;
};

struct TFrameRecord {
  std::vector<TRecordedStep> steps;
  std::map<GLuint, std::vector<GlyphBitmap>> glyphSets;  // by list base: the glyphs text was drawn with

  void Call(const char* name, std::vector<TRecordedArgument> arguments);
  void Line(TRecordedStep::Kind kind, std::string line, std::string original = {});
  void Text(GLuint font, const std::string& text, const std::vector<GlyphBitmap>* glyphs);
  void Mark(TRecordedStep::Kind kind);
};

// Set while a frame is recorded; null otherwise (recording off costs one test per call).
extern TFrameRecord* FrameRecord;
