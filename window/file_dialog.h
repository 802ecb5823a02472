// The window's file dialogs: opening and saving an experiment, saving the picture and
// the C program. Each starts in the folder where the last file was opened or saved,
// remembered across starts as desktop programs do; before any, in its own usual place.
#pragma once

#include <QStandardPaths>
#include <QString>

class QWidget;

struct TFileQuestion {
  QString title;       // the dialog's title, e.g. "Versuch speichern"
  QString objectName;  // for tests and screen readers
  QString name;        // the file name offered (saving), without a folder
  QString filter;      // e.g. "PNG-Bilder (*.png)"
  QString suffix;      // added to a name typed without one (saving)
  bool save = true;    // false: an existing file is opened
  // Where the dialog starts while no file has been opened or saved yet.
  QStandardPaths::StandardLocation usualPlace = QStandardPaths::DocumentsLocation;
};

// Asks for a file; empty when the dialog was cancelled.
QString AskForFile(QWidget* parent, const TFileQuestion& question);

// Where the next dialog starts: the folder of the last file opened or saved, while it
// exists; else `usualPlace`, else the home folder.
QString StartFolder(QStandardPaths::StandardLocation usualPlace);

// Remembers the folder of a file just opened or saved.
void RememberFolderOf(const QString& fileName);
