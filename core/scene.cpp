// The scene dispatcher: title, then the branch of the chosen example, all inside one
// save and restore of every attribute so that no branch reaches the next frame.
#include "core/call_listing.h"
#include "core/example.h"
#include "core/explain_passes.h"
#include "core/frame.h"
#include "core/geometry_cache.h"
#include "gltools/gltools.h"
#include "platform/text1252.h"

// Last: the frame's own calls are recorded with it (gltools/frame_record.h).
#include "gltools/recorded_frame_gl.h"

TCallListing CallListing;
void (*MakeCallsAfterBranch)() = nullptr;

void DrawScene(const TGlyphSets& Glyphs, TGeometryCache* Geometry) {
  static const std::string title = Win1252("Projekt KAVELMOR");
  glPushAttrib(kAllAttributeGroups);
  ActiveTextLines = Glyphs.Lines.get();
  glColor4f(0, 0, 0, 1);
  PrintText(Glyphs.FontListLarge, title, -6, 10);
  // Codes without a menu item (any other int8) draw the title only. Only the branch's
  // own calls are listed, not the title's or the frame's.
  const bool record = CallListing.Enabled || !CallListing.Changes.empty() || FrameRecord != nullptr;
  CallListing.Recorded = record;
  if (record) {
    CallListing.Lines.clear();
    CallListing.Originals.clear();
    CallListing.Places.clear();
    CallListing.Applied.clear();
    CallListing.Kinds.clear();
    CallListing.NextPlace = CallListing.InsertedUpTo = 0;
    CallListing.LeftOut = CallListing.Inserting = false;
  }
  if (const TExample* example = ExampleLookup.find(ViewerState.CurrentExample)) {
    CallListing.Active = record;
    if (CallListing.Active) StartRecordedBranch();
    ActiveGeometry = Geometry;
    if (FrameRecord) FrameRecord->Mark(TRecordedStep::BranchBegins);
    example->Branch(Glyphs);
    // What a student put in after the branch's last call.
    if (CallListing.Active && MakeCallsAfterBranch != nullptr) MakeCallsAfterBranch();
    if (FrameRecord) FrameRecord->Mark(TRecordedStep::BranchEnds);
    ActiveGeometry = nullptr;
    CallListing.Active = false;
  }
  ActiveTextLines = nullptr;
  glPopAttrib();
}
