// The X display. freeglut's solids end the process unless glutInit ran, and glutInit
// opens its own connection to the display and ends the process with its own message
// when there is none; so the display is tried first and glutInit runs only then.
#pragma once

#include <string>

// True when an X display can be opened; otherwise `why` says which and how to get one.
bool CanOpenDisplay(std::string& why);

// glutInit, once per process; call only after CanOpenDisplay succeeded.
void InitGlut();

// Asks Qt for the X11 platform: the GL child window and freeglut both need X.
void PreferX11Platform();

// Loads Qt's own German translation (dialogs, buttons, the text fields' context menus)
// from Qt's translations folder into the application, as the program speaks German.
// Call once the application object exists and before the first widget. False when the
// translation is not installed: Qt's texts then stay English.
bool LoadQtTranslation();
