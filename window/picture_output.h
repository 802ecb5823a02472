// The picture as output: drawn again for a file or the clipboard, byte for byte what the
// snapshot tool writes for the same state (never with the crosshair).
#pragma once

#include <QImage>
#include <QString>

class GLSurface;
class TForm1;

// The picture is drawn again for saving and explaining: that needs the window's context.
// Throws when there is none.
void RequireContext(GLSurface* surface);

// Draws a frame of the form's current state and returns it: the picture alone, at the
// surface's size in device pixels. Throws when there is no context.
QImage RenderPicture(TForm1& form);

// Writes the picture as PNG, all or nothing. Throws with the reason when it cannot.
void SavePicture(TForm1& form, const QString& fileName);

// Asks for a file name ("Bild speichern …", in the pictures folder) and saves the picture there.
void SavePictureAs(TForm1& form);

// The frame on screen as one C program (core/c_program.h), written all or nothing through
// the same writer as the picture. Throws with the reason when it cannot.
void SaveProgram(TForm1& form, const QString& fileName);

// Asks for a file name ("Als C-Programm speichern …") and writes the program there.
void SaveProgramAs(TForm1& form);

// Puts the picture into the clipboard.
void CopyPicture(TForm1& form);
