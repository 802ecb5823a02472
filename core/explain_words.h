// The explanation in words, for the Lichtrechnung and the snapshot tool's JSON: why a
// pixel has its colour in one German sentence, built from the shares that make it and
// the reasons where a share is zero or nearly so; the colours in words; and the terms'
// names for machines (ASCII keys) beside their German labels. Qt-free, so that every
// sentence can be checked without a window. Numbers as core/german_numbers.h writes them.
#pragma once

#include <array>
#include <string>

#include "core/explain.h"
#include "core/lighting_equation.h"

// "Rot", "Dunkelrot", "Hellgrau", "Schwarz": the colour of a pixel (0..1 a channel), in
// words a student uses.
std::string ColourName(const std::array<double, 3>& rgb);

// A share's colour (the light's times the material's) in words: "Rot" for (1; 0; 0),
// "0,2 · Rot" for (0,2; 0; 0), "Schwarz" for none, else the tuple "(0,8; 0,4; 0,1)".
std::string ColourWords(const std::array<double, 3>& colour);

// A factor: three decimals, or three significant digits where it is below 0,01, so that
// n·L of a short normal (0,00114) is not said as 0.
std::string FactorText(double value);

// Why (n·H)^s is zero or nearly so (below half a step of 255) where n·L > 0 or not:
// "n·L ≤ 0", "n·H ≤ 0", or the exponent that makes it vanish. "" where it is not.
std::string SpecularZeroReason(const TExplainedLight& light);

// What a normal that is not of length 1 does to n·L (and n·H): "" for a unit normal.
std::string NormalLengthWords(const std::array<double, 3>& normal);

// Why the pixel has its colour, in one sentence: the colour in words, the shares that
// make most of it, and the reasons for those of the lit body's lights that give nothing
// or nearly nothing. "" for an empty explanation.
std::string WhySentence(const TExplanation& explanation);

// Where a light that is on divides by zero for its attenuation (constant, linear and
// quadratic attenuation giving 0), what OpenGL makes of it: the attenuation 1 / 0,
// infinity times zero no number, and what the clamp makes of the sums; "" where no
// light divides by zero. Part of WhySentence, after "…, weil ".
std::string DivisionByZeroWords(const TExplanation& explanation, const TExplainedVertex& vertex);

// A term's key in the JSON, an ASCII identifier: "emission", "globalAmbient",
// "light2.ambient", "light2.diffuse", "light2.specular", "light0" (off), "currentColour".
std::string TermKey(const TExplainedTerm& term);

// A term's label, as the pane and the JSON show it: "Emission", "globale Umgebung",
// "Licht 2: Umgebung", "Licht 2: diffus", "Licht 2: spiegelnd", "Licht 0" (off),
// "aktuelle Farbe".
std::string TermLabel(const TExplainedTerm& term);

// Why a term is zero, in plain words ("" where it has no reason), with the numbers of
// the vertex (or the pixel) it stands at: "außerhalb des Spotkegels (24,5° > 15°)",
// "Licht von hinten (n·L < 0)", "keine Glanzlicht-Richtung (n·L ≤ 0)", "Licht 1 aus".
std::string ReasonWords(const TExplainedTerm& term, const TExplainedVertex& vertex);

// "außerhalb des Spotkegels (24,5° > 15°)": the angle to the spot's axis beyond its cut-off.
std::string OutsideTheSpotWords(double angle, double cutoff);
