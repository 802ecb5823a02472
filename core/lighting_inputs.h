// The inputs of the lighting equation as calls a student can put into a listing: which
// calls may be put in at all, which line of a listing set an input a body was lit with,
// and the inputs at an explained pixel, each with the call that sets it. Nothing here
// calls OpenGL.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct TExplanation;

// Every call a student may put into a listing, once for each light, face and parameter it
// may name, in the order a menu offers them; numbers as zeros (the window has a call put
// in made with what OpenGL holds where it stands).
std::vector<std::string> InsertableCalls();

// The line among the first `before` lines of a listing that sets what `call` sets (the
// last one, as OpenGL keeps the last value): the same light and parameter, a material's
// face and parameter (GL_FRONT_AND_BACK and GL_AMBIENT_AND_DIFFUSE set two), the same
// capability, light-model parameter or current colour. Nothing where no line does.
std::optional<size_t> LineSetting(const std::vector<std::string>& lines, size_t before, const std::string& call);

// One input of the lighting equation at an explained pixel.
struct TLightingInput {
  int light = -1;     // the light it belongs to; -1: the material's or the light model's
  std::string what;   // in German: "L_d (diffus)", "Öffnungswinkel", "GL_NORMALIZE"
  std::string value;  // in German numbers, or "an" / "aus"
  std::string call;   // the call that sets it, with its value
};

// The inputs the lit body under an explained pixel was drawn with: the material of the
// face seen (the current colour where glColorMaterial tracks it), the light model, the
// normalisation, and each light that is on. Nothing for an unlit body or no body.
std::vector<TLightingInput> InputsOf(const TExplanation& explanation);
