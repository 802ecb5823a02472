// One frame of the viewer, shared by the main window, the snapshot tool and the tests:
// everything between "clear" and "swap", drawn into whichever GL context is current.
#pragma once

#include <GL/gl.h>

#include "app/viewer_state.h"

// The two glyph sets (256 lists each) of the face "Arial" at 15 and 20 pixels.
extern GLuint FontListSmall;
extern GLuint FontListLarge;

// The viewport OpenGL reported back in the last frame.
extern GLint Viewport[4];

// FormCreate's OpenGL part once the context is current: the glyph sets and the state every frame starts from (depth test, light 0, lighting, lights 1
// and 2 configured but off, two-sided lighting).
void SetUpRenderingState();

// FormPaint without the swap: clear, viewport, projection, camera, axes, sampling of
// the spin edits into the viewer state, then DrawScene.
void DrawFrame(int clientWidth, int clientHeight, const TControlValues& controls);

// Title and chosen example inside a save and restore of all attributes.
void DrawScene();
