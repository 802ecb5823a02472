// The context menu of the picture (right button) and its keys, which work wherever the
// focus is: the calls pane (F2), explaining a point, saving (Ctrl+S) and copying (Ctrl+C)
// the picture, the frame as a C program (Ctrl+Shift+P), full screen (F11, Esc), the
// control groups (Ctrl+B) and the list of keys
// (F1), shown in a window of its own.
#pragma once

#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class TForm1;

// An action of the form named `name` with its key, working in `context`; `handler` runs
// guarded (an error becomes a message box).
QAction* AddShortcut(TForm1& form, const char* name, const QString& text, const QKeySequence& key,
                     Qt::ShortcutContext context, std::function<void()> handler);

// Makes the menu's items with their keys as actions of the form and the menu that the
// picture opens; the menu keeps the frame on screen for an explanation.
void CreatePictureMenu(TForm1& form);

// The keys list: every item of the picture's menu with its key, and what the mouse does.
void ShowKeys(TForm1& form);
