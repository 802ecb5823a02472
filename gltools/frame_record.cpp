/*
 * Appends each recorded call, listing line, text or marker as one step at the end of `steps`, so
 * the order of calls is the order of the record.
 */
#include "gltools/frame_record.h"

TFrameRecord* FrameRecord = nullptr;

void TFrameRecord::Call(const char* name, std::vector<TRecordedArgument> arguments) {
  TRecordedStep step;
  step.name = name;
  step.arguments = std::move(arguments);
  steps.push_back(std::move(step));
}

void TFrameRecord::Line(TRecordedStep::Kind kind, std::string line, std::string original) {
  TRecordedStep step;
  step.kind = kind;
  step.line = std::move(line);
  step.original = std::move(original);
  steps.push_back(std::move(step));
}

void TFrameRecord::Text(GLuint font, const std::string& text, const std::vector<GlyphBitmap>* glyphs) {
  TRecordedStep step;
  step.kind = TRecordedStep::Text;
  step.line = text;
  step.font = font;
  steps.push_back(std::move(step));
  // The first glyph set given for a list base is copied in and kept; later text in that font skips
  // the copy.
  if (glyphs != nullptr && !glyphSets.count(font)) glyphSets[font] = *glyphs;
}

void TFrameRecord::Mark(TRecordedStep::Kind kind) {
  TRecordedStep step;
  step.kind = kind;
  steps.push_back(std::move(step));
}
