// An experiment (Versuch) of the viewer: what the file holds (platform/experiment_file.h)
// put to the viewer's state, and the changes of a frame's calls given by the lines of the
// example's own listing, as `kavelmor-snapshot --set`, `--insert` and `--remove` count
// them. The window, the snapshot tool and the tests take and make experiments here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/frame_changes.h"
#include "core/viewer_state.h"
#include "platform/experiment_file.h"

// The example code of the experiment's label (0 for none); "" or the German reason,
// after `name` (the file as the message calls it).
std::string ExperimentExample(const TExperimentFile& experiment, const std::string& name, int8_t& code);

// What the spin edits hold for the experiment: its values, or what opening its example's
// menu sets when the file gives none, and its speed.
TControlValues ExperimentControls(const TExperimentFile& experiment, int8_t code);

// A change that was not taken: its index in the list and why not (German, as the pane,
// the window's messages and the snapshot tool say it).
struct TRefusedChange {
  size_t index = 0;
  std::string why;
};

// Takes the changes against the listing `changes` holds (the example's own, without
// changes): first the lines set, then those left out, then the calls put in, each group
// in its order, so that every line number counts the same listing. Stops at the first
// change refused.
std::optional<TRefusedChange> TakeListingChanges(TFrameChanges& changes, const std::vector<TExperimentChange>& list);

// The German message for a change of the file `name` that was refused.
std::string RefusedChangeMessage(const std::string& name, const std::vector<TExperimentChange>& list,
                                 const TRefusedChange& refused);

// The changes of the latest listing of `changes`, as lines of the example's own listing:
// a changed line as set, a line left out as removed, a call put in before the own line
// that follows it (or one past the last).
std::vector<TExperimentChange> ListedChanges(const TFrameChanges& changes);
