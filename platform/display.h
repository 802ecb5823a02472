// The X display. freeglut's solids end the process unless glutInit ran, and glutInit
// opens its own connection to the display and ends the process with its own message
// when there is none; so the display is tried first and glutInit runs only then.
#pragma once

#include <string>

// True when an X display can be opened; otherwise `why` says which and how to get one.
bool CanOpenDisplay(std::string& why);

// glutInit, once per process (later calls return at once); call only after
// CanOpenDisplay succeeded.
void InitGlut();

// Asks Qt for the X11 platform: the GL child window and freeglut both need X.
void PreferX11Platform();

// Keeps the memory a frame frees for the next frame. Mesa's software rasteriser takes
// and frees megabytes in every large draw (7.2's spheres of 255 slices), and glibc hands
// the top of its heap back to the system as soon as 128 kB lie free there, so the next
// frame faulted the same pages in again, which was much of such a frame's time
// (docs/benchmarks.md). Up to 160 MB free at the heap's top are now kept.
//
// Where the kernel gives 2 MB pages on request, the heap is also grown by 96 MB of
// address space on such pages, untouched: what start-up and the frames allocate there
// (the window's colour and depth buffers, the rasteriser's bins for a large body) costs
// one page fault for 2 MB instead of 512, and a fault is dear on a virtual machine. Nothing
// is faulted in ahead: memory is taken as a frame touches it.
void KeepFreedMemoryForFrames();

// Loads Qt's own German translation (dialogs, buttons, the text fields' context menus)
// from Qt's translations folder into the application, as the program speaks German.
// Call once the application object exists and before the first widget. False when the
// translation is not installed: Qt's texts then stay English.
bool LoadQtTranslation();
