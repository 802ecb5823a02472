// The passes the recording layer serves the explanation of a pixel: what was in force for
// each body is read from OpenGL as it starts (ReadBodyState, core/call_listing.h), and a
// frame drawn for one term of the lighting equation alone has every other term handed to
// OpenGL as zero. Lighting is linear before the clamp and the polygons come in the same
// order in every pass, so per vertex the terms' passes add up to the unclamped colour.
// Two more passes read the normal as the lighting used it, with three lights of unit
// colour along the eye's axes.
#pragma once

#include "core/call_listing.h"
#include "core/lighting_equation.h"

// Called by the dispatcher as a recorded branch starts: the state the recording layer
// tracks is read from OpenGL, and in a pass of one term, every light colour, the global
// ambient and the emission of another term are made zero.
void StartRecordedBranch();

// The pass that draws a term of the lighting equation alone (core/lighting_equation.h).
TLightingTerm PassOf(const TExplainedTerm& term);
