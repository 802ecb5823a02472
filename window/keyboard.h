// The window without a mouse: F10 opens the menu bar's first drop-down (the arrows move
// on from there); Shift+F10, and the Menu key on the picture, open the picture's context
// menu at the marker; the picture takes the keyboard focus in the Tab order, its arrows
// move the marker (Shift: ten pixels) and Return explains the pixel under it; Tab goes
// through the control groups top left to bottom right, then the picture, then the panes;
// Ctrl+Z and Ctrl+Shift+Z undo and redo the changes of the frame; Ctrl+W closes the pane
// that has the focus.
#pragma once

#include <QList>

class QWidget;
class TForm1;

// Makes the keys' actions, the picture's focus and the Tab order.
void CreateKeyboardWay(TForm1& form);

// Opens the picture's context menu at the explanation's marker (or the picture's centre),
// keeping the frame on screen for an explanation as a right-click does.
void OpenPictureMenuAtMarker(TForm1& form);

// The widgets Tab visits, in their order (those of hidden panes included).
QList<QWidget*> TabOrder(const TForm1& form);
