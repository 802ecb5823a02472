// The experiment (Versuch) of the window: saved to a .kavelmor file, carried in every
// PNG "Bild speichern" writes, opened from a file (the menu, the command line, a drop on
// the window) as if the student had set every control and made every change by hand. A
// file that cannot be taken leaves the window showing what it showed; the reason is
// shown in a message box (the handlers throw it).
#pragma once

#include <QString>

#include "platform/experiment_file.h"

class TForm1;

// What the window shows: the example, the controls, the changes of the listed calls (as
// lines of the example's own listing) and the note.
TExperimentFile CurrentExperiment(TForm1& form);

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
