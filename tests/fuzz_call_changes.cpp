// libFuzzer target for reading a changed line (kavelmor-snapshot --set, the calls pane),
// a call put in (--insert) and a typed number. The first byte picks a listed line, the
// rest is what a student typed. Whatever it is: no crash and no hang; a refused line
// leaves the change as it was; a taken line, written as the listing writes it, reads
// back as the same change; a call taken to be put in is taken again as the listing
// writes it, and each of its values as a change's.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/call_changes.h"
#include "core/call_listing.h"
#include "core/frame_changes.h"
#include "core/german_numbers.h"
#include "core/gl_text.h"

namespace {
const char* const kListed[] = {
    "glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 15)",
    "glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 0)",
    "glLightfv(GL_LIGHT2, GL_POSITION, {0, 0, 3, 1})",
    "glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 80)",
    "glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, {0, 0.5, 0, 1})",
    "glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1)",
    "glColorMaterial(GL_FRONT, GL_AMBIENT)",
    "glShadeModel(GL_FLAT)",
    "glFrontFace(GL_CW)",
    "glPolygonMode(GL_FRONT_AND_BACK, GL_FILL)",
    "glEnable(GL_LIGHT0)",
    "glRotatef(30, 0, 0, 1)",
    "glColor3f(1, 0.5, 0.2)",
    "glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)",
    "glutSolidSphere(3, 50, 50)",
    "glBegin(GL_QUADS) \xe2\x80\xa6 glEnd()  // 4 Eckpunkte",
};

void Require(bool ok, const char* what, const std::string& listed, const std::string& typed) {
  if (ok) return;
  std::fprintf(stderr, "%s: listed '%s', typed '%s'\n", what, listed.c_str(), typed.c_str());
  std::abort();
}
}  // namespace

// What the changes hand the recording layer, which is not linked here.
TCallListing CallListing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string listed = kListed[data[0] % (sizeof kListed / sizeof kListed[0])];
  const std::string typed(reinterpret_cast<const char*>(data + 1), size - 1);

  TLineChange change;
  change.numbers[99] = 1;  // a mark: a refused line must leave it
  const std::string why = ChangeToLine(listed, typed, change);
  if (!why.empty()) {
    Require(change.numbers.size() == 1 && change.numbers.count(99) == 1, "a refused line changed the change", listed,
            typed);
  } else {
    const std::optional<TListedCall> changed = Changed(*ReadListedCall(listed), change);
    Require(changed.has_value(), "a taken change does not apply", listed, typed);
    const std::string written = WriteListedCall(*changed);
    TLineChange again;
    Require(ChangeToLine(listed, written, again).empty() && again == change, "the line does not read back", listed,
            typed);
    Require(ReadListedCall(written).has_value() && WriteListedCall(*ReadListedCall(written)) == written,
            "the written line is not as the listing writes it", listed, typed);
    for (const auto& [index, value] : change.numbers)
      Require(std::isfinite(value), "an infinite value taken", listed, typed);
  }

  // The typed text as a call put in.
  if (RefusedInsertion(typed).empty()) {
    TListedCall inserted = *ReadListedCall(typed);
    inserted.comment.clear();
    const std::string written = WriteListedCall(inserted);
    Require(RefusedInsertion(written).empty(), "a call put in is refused as the listing writes it", listed, written);
    Require(ReadListedCall(written) == inserted, "a call put in does not read back", listed, written);
    size_t index = 0;
    for (const TCallArgument& argument : inserted.arguments)
      for (size_t k = 0; argument.kind != TCallArgument::Word && k < argument.numbers.size(); ++k)
        Require(RefusedNumber(inserted, index++, argument.numbers[k]).empty(), "a call put in has a refused value",
                listed, typed);
    // The call at its place can be changed as the example's own: to itself.
    TLineChange again;
    Require(ChangeToLine(written, written, again).empty() && again.empty(), "a call put in cannot be changed", listed,
            written);
  }

  // Put in by the window before the listed line (with what OpenGL holds there, listed
  // here as written), then its first value changed as a student drags it: taken, it keeps
  // a call that may be put in, with its own values from then on; refused, nothing changed.
  if (TFrameChanges changes; RefusedInsertion(typed).empty()) {
    changes.TakeListing({{listed}, {}, {0}, {TLineKind::Own}}, {});
    Require(changes.Insert(0, typed).taken, "a call that may be put in is refused by the window", listed, typed);
    const std::string written = changes.Changes().at(0).before.at(0);
    changes.TakeListing({{written, listed}, {}, {TFrameListing::kNoPlace, 0}, {TLineKind::Inserted, TLineKind::Own}},
                        {0});
    const TCallChanges before = changes.Changes();
    const double value = (static_cast<int>(data[0]) - 100) / 4.0;
    if (changes.SetNumber(0, 0, value).taken) {
      const TLineChange& now = changes.Changes().at(0);
      Require(RefusedInsertion(now.before.at(0)).empty() && !now.Held(0), "a changed call put in is not kept", listed,
              now.before.at(0));
    } else {
      Require(changes.Changes() == before, "a refused change of a call put in changed it", listed, typed);
    }
  }

  // A typed number, with a point or a comma: written as the listing writes it and as a
  // message says it, it reads back as itself.
  float value = 0;
  if (ReadTypedNumber(typed, value)) {
    Require(std::isfinite(value), "an infinite typed number", listed, typed);
    for (const std::string& written : {ShortestText(value), GermanShortest(value)}) {
      float back = 0;
      Require(ReadTypedNumber(written, back) && back == value, "a typed number does not read back", listed, written);
    }
  }
  return 0;
}
