// The explanation of a pixel as JSON, for the snapshot tool's --explain.
#pragma once

#include <string>

#include "core/explain.h"

// Every position counted from the top left, every number rounded to six decimals (and
// never a negative zero): pixel, reconstructed (0..255), what, why (the sentence of
// core/explain_words.h), call, shading, face, the pixel's terms and factors, and per
// vertex its terms by ASCII key ("light2.diffuse", with the German label beside), each
// light's factors with its shares, sum, clamped and weight.
std::string ExplanationJson(const TExplanation& explanation);
