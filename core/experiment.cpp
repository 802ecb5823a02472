/*
 * Translates between an experiment's data and the viewer's state, in both directions. On the way
 * in, the label is looked up to give a code, the code picks the starting control values, and the
 * listed changes are put to a TFrameChanges. On the way out, the latest listing is walked to get
 * such a list back. Failures travel as German text, and an empty string means success.
 */
#include "core/experiment.h"

#include "core/example.h"

std::string ExperimentExample(const TExperimentFile& experiment, const std::string& name, int8_t& code) {
  // Zeroed first, so an empty label succeeds with 0 and an unknown one is refused with 0.
  code = 0;
  if (experiment.example.empty()) return "";
  for (const TExample& example : ExampleLookup.examples)
    if (experiment.example == example.Label) {
      code = example.Code;
      return "";
    }
  const int line = experiment.exampleLine.line;
  return name + " nennt" + (line > 0 ? " in Zeile " + std::to_string(line) : "") + " das Beispiel \u201e" +
         experiment.example + "\u201c, das es nicht gibt (\"example\": \"7.1\" bis \"7.10\" oder null).";
}

TControlValues ExperimentControls(const TExperimentFile& experiment, int8_t code) {
  TControlValues controls = ExampleLookup.dropDownDefaults(code);
  if (experiment.valuesGiven) {
    controls.Wert1 = experiment.values[0];
    controls.Wert2 = experiment.values[1];
    controls.Wert3 = experiment.values[2];
  }
  // The speed comes from the file even when its values don't.
  controls.Speed = experiment.speed;
  return controls;
}

std::optional<TRefusedChange> TakeListingChanges(TFrameChanges& changes, const std::vector<TExperimentChange>& list) {
  // One pass over the whole list per kind, so k stays the index in the caller's list whatever the
  // order there.
  for (const TExperimentChange::Kind kind :
       {TExperimentChange::Kind::Set, TExperimentChange::Kind::Remove, TExperimentChange::Kind::Insert})
    for (size_t k = 0; k < list.size(); ++k) {
      if (list[k].kind != kind) continue;
      const size_t line = static_cast<size_t>(list[k].line) - 1;
      std::string why;
      switch (kind) {
        case TExperimentChange::Kind::Set:
          why = changes.SetLine(line, list[k].call);
          break;
        case TExperimentChange::Kind::Remove:
          why = changes.RemoveLine(line);
          break;
        case TExperimentChange::Kind::Insert:
          why = changes.InsertLine(line, list[k].call);
          break;
      }
      // Changes taken before the refused one stay in `changes`; nothing is rolled back here.
      if (!why.empty()) return TRefusedChange{k, why};
    }
  return std::nullopt;
}

std::string RefusedChangeMessage(const std::string& name, const std::vector<TExperimentChange>& list,
                                 const TRefusedChange& refused) {
  // Needs the same list that gave the refusal, since the index is not checked.
  const TExperimentChange& change = list[refused.index];
  std::string what;
  switch (change.kind) {
    case TExperimentChange::Kind::Set:
      what = "Zeile " + std::to_string(change.line) + " als \u201e" + change.call + "\u201c";
      break;
    case TExperimentChange::Kind::Insert:
      what = "\u201e" + change.call + "\u201c vor Zeile " + std::to_string(change.line) + " eingef\u00fcgt";
      break;
    case TExperimentChange::Kind::Remove:
      what = "Zeile " + std::to_string(change.line) + " weggelassen";
      break;
  }
  return name + ": die \u00c4nderung " + std::to_string(refused.index + 1) + " (" + what +
         ") passt nicht zum Beispiel: " + refused.why + ".";
}

std::vector<TExperimentChange> ListedChanges(const TFrameChanges& changes) {
  const TFrameListing& listing = changes.Listing();
  std::vector<TExperimentChange> sets, removes, inserts;
  int32_t own = 0;  // the number of the example's own lines so far
  for (size_t k = 0; k < listing.lines.size(); ++k) {
    switch (listing.KindOf(k)) {
      case TLineKind::Inserted:
        // An inserted line doesn't advance `own`: with own lines A and B, a call X between them
        // and B left out, X is insert 2 and B is remove 2.
        inserts.push_back({TExperimentChange::Kind::Insert, own + 1, listing.lines[k]});
        break;
      case TLineKind::LeftOut:
        ++own;
        removes.push_back({TExperimentChange::Kind::Remove, own, ""});
        break;
      default:
        ++own;
        if (changes.IsChanged(k)) sets.push_back({TExperimentChange::Kind::Set, own, listing.lines[k]});
        break;
    }
  }
  // TakeListingChanges regroups by kind, so only the order within each group matters to it.
  sets.insert(sets.end(), inserts.begin(), inserts.end());
  sets.insert(sets.end(), removes.begin(), removes.end());
  return sets;
}
