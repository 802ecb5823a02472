// The experiment (Versuch) of the window: saved to a .kavelmor file, carried in every
// PNG "Bild speichern" writes, opened from a file (the menu, the command line, a drop on
// the window) as if the student had set every control and made every change by hand. A
// file that cannot be taken leaves the window showing what it showed; the reason is
// shown in a message box (the handlers throw it).
#pragma once

#include <QString>

#include "core/call_changes.h"
#include "platform/experiment_file.h"

class TForm1;

// The file the window's experiment was last opened from or saved to, and the state it
// held then: what the window shows is that file's experiment, or a changed state of it.
struct TExperimentInPlay {
  QString fileName;       // empty while no file is in play
  bool picture = false;   // a PNG carrying the experiment: saved again as a picture
  TExperimentFile state;  // as ExperimentState gives it
  TCallChanges changes;
};

// What the window shows: the example, the controls, the changes of the listed calls (as
// lines of the example's own listing) and the note.
TExperimentFile CurrentExperiment(TForm1& form);

// What counts as a change of the experiment: the example, the controls, the changes of
// the listed calls and the note. The angle the motion turns on is none, nor are the
// listed changes (`changes` stays empty: the form's own changes stand for them).
TExperimentFile ExperimentState(TForm1& form);

// Whether the window holds an experiment file and shows a changed state of it.
bool HasUnsavedChanges(TForm1& form);

// The title names the file in play, with "*" after it while its state is changed.
void ShowExperimentInTitle(TForm1& form);

// Before the window ends or another experiment is opened: with unsaved changes, asks
// "Änderungen am Versuch „…“ speichern?" (Speichern, Verwerfen, Abbrechen; Escape
// cancels). Returns whether the window may go on: Speichern saves to the file in play
// first (a save that fails is shown, and the window keeps its state), Verwerfen goes on
// without, Abbrechen keeps everything as it is.
bool MayLetGoOfChanges(TForm1& form);

// A picture saved to the PNG in play holds the experiment as it is now.
void PictureSaved(TForm1& form, const QString& fileName);

// Writes the experiment to `fileName`, whole or not at all. Throws with the reason.
void SaveExperiment(TForm1& form, const QString& fileName);
// Asks for a file name ("Versuch speichern …") and saves there.
void SaveExperimentAs(TForm1& form);

// Opens the experiment of a .kavelmor file or of a PNG holding one. Throws with the
// German reason, naming the file, when it cannot be taken; the window is then unchanged.
void OpenExperiment(TForm1& form, const QString& fileName);
// Asks for a file ("Versuch öffnen …") and opens it.
void OpenExperimentAs(TForm1& form);

// The pane "Notiz" (hidden until a note or the student asks for it), the items of the
// picture's menu, and files dropped on the window.
void MakeExperimentParts(TForm1& form);
