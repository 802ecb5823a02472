#include "core/explain_json.h"

#include <cmath>
#include <type_traits>

#include "core/explain_words.h"
#include "core/number_text.h"
#include "platform/json_text.h"

namespace {
// Rounded to six decimals, in the shortest form that reads back as that: 0.84, 1, 0.123457.
// JSON has no infinity and no NaN: a number that is neither finite is null.
std::string Rounded(double value) {
  if (!std::isfinite(value)) return "null";
  TNumberForm form;
  form.unsignedZero = true;                              // no "-0"
  const double rounded = std::round(value * 1e6) / 1e6;  // beyond 1e302 the product overflows
  return NumberText(std::isfinite(rounded) ? rounded : value, form);
}

std::string Json(const std::string& text) { return JsonString(text); }

std::string Json(double value) { return Rounded(value); }

// Integer arrays such as a window position or a 0..255 colour are printed exactly, the others go
// through Rounded. The branch is chosen at compile time.
template <size_t N, class T>
std::string Json(const std::array<T, N>& values) {
  std::string out = "[";
  for (size_t k = 0; k < N; ++k) {
    if (k > 0) out += ", ";
    if constexpr (std::is_integral_v<T>)
      out += std::to_string(values[k]);
    else
      out += Rounded(values[k]);
  }
  return out + "]";
}

// A light's share by the name the JSON gives it under the light: "ambient", "diffuse",
// "specular", "off".
const char* ShareName(TTermKind kind) {
  switch (kind) {
    case TTermKind::Ambient:
      return "ambient";
    case TTermKind::Diffuse:
      return "diffuse";
    case TTermKind::Specular:
      return "specular";
    default:
      return "off";
  }
}

// A term as the equation builds it: its label, colour (light x material), factor and reason.
std::string TermJson(const TExplainedTerm& t, const TExplainedVertex& v) {
  std::string out = "{\"label\": " + Json(TermLabel(t)) + ", \"rgb\": " + Json(t.rgb) +
                    ", \"colour\": " + Json(t.colour) + ", \"factor\": " + Json(t.factor);
  if (t.reason != TTermReason::None) out += ", \"reason\": " + Json(ReasonWords(t, v));
  return out + "}";
}

// Declared ahead because LightsJson calls it before its definition.
std::string FactorsJson(const TExplainedLight& f);

// Each light's factors, with its shares beneath them.
std::string LightsJson(const TExplainedVertex& v, const std::string& indent) {
  std::string out = "[";
  for (size_t k = 0; k < v.lights.size(); ++k) {
    const TExplainedLight& f = v.lights[k];
    out += k > 0 ? ",\n" + indent + " " : "";
    out += "{\"light\": " + std::to_string(f.light) + ", \"on\": " + JsonBool(f.on);
    if (f.on) out += FactorsJson(f);
    out += ", \"terms\": {";
    bool first = true;
    for (const TExplainedTerm& t : v.terms) {
      if (t.light != f.light) continue;
      out += (first ? "" : ", ") + Json(std::string(ShareName(t.kind))) + ": " + TermJson(t, v);
      first = false;
    }
    out += "}}";
  }
  return out + "]";
}

std::string FactorsJson(const TExplainedLight& f) {
  std::string out = ", \"positional\": " + std::string(JsonBool(f.positional));
  if (f.positional) out += ", \"distance\": " + Json(f.distance);
  out += ", \"attenuation\": " + Json(f.attenuation);
  // Divided by zero: the attenuation is infinite (null), its shares infinite or no number.
  if (DividesByZero(f)) out += ", \"divisionByZero\": true";
  if (f.spot)
    out += ", \"spot\": {\"angle\": " + Json(f.spotAngle) + ", \"cutoff\": " + Json(f.spotCutoff) +
           ", \"exponent\": " + Json(f.spotExponent) + ", \"factor\": " + Json(f.spotFactor) + "}";
  out += ", \"nDotL\": " + Json(f.nDotL) + ", \"angle\": " + Json(f.angle) + ", \"nDotH\": " + Json(f.nDotH) +
         ", \"shininess\": " + Json(f.shininess) + ", \"specularFactor\": " + Json(f.specularFactor);
  return out;
}

// corner is true for a polygon's vertices and false for the pixel itself. A corner always gets its
// eye position and normal; the pixel gets them only if it has lights.
std::string VertexJson(const TExplainedVertex& v, const std::string& indent, bool corner) {
  std::string out = "{\"window\": " + Json(v.window);
  if (corner && v.onEdge) out += ", \"onEdge\": true";
  if (!v.lights.empty() || corner) out += ", \"eye\": " + Json(v.eye) + ", \"normal\": " + Json(v.normal);
  // Keyed by an ASCII name a program can rely on; the German label is for people.
  out += ",\n" + indent + " \"terms\": {";
  for (size_t t = 0; t < v.terms.size(); ++t)
    out += (t > 0 ? ", " : "") + Json(TermKey(v.terms[t])) + ": {\"label\": " + Json(TermLabel(v.terms[t])) +
           ", \"rgb\": " + Json(v.terms[t].rgb) + "}";
  out += "},\n" + indent + " \"emission\": ";
  // Both members are always written, as null where the vertex has no such term, so a reader can
  // rely on the keys.
  std::string emission = "null", global = "null";
  for (const TExplainedTerm& t : v.terms) {
    if (t.kind == TTermKind::Emission) emission = TermJson(t, v);
    if (t.kind == TTermKind::GlobalAmbient) global = TermJson(t, v);
  }
  out += emission + ", \"globalAmbient\": " + global + ",\n" + indent + " \"lights\": " + LightsJson(v, indent + " ");
  out += ",\n" + indent + " \"sum\": " + Json(v.sum) + ", \"clamped\": " + Json(v.clamped) +
         ", \"weight\": " + Json(v.weight) + "}";
  return out;
}
}  // namespace

std::string ExplanationJson(const TExplanation& e) {
  std::string out = "{\n";
  out += "  \"x\": " + std::to_string(e.x) + ",\n  \"y\": " + std::to_string(e.y) + ",\n";
  out += "  \"pixel\": " + Json(e.pixel) + ",\n";
  out += "  \"what\": " + Json(e.what) + ",\n";
  out += "  \"why\": " + Json(WhySentence(e)) + ",\n";
  out += "  \"call\": " + Json(e.call) + ",\n";
  if (e.what == "body") {
    out += "  \"lit\": " + std::string(JsonBool(e.lit)) + ",\n";
    out += "  \"shading\": " + Json(std::string(e.smooth ? "smooth" : "flat")) + ",\n";
    out += "  \"face\": " + Json(std::string(e.backFace ? "back" : "front")) + ",\n";
    if (!e.colorMaterial.empty()) out += "  \"colorMaterial\": " + Json(e.colorMaterial) + ",\n";
    out += "  \"reconstructed\": " + Json(e.colour255) + ",\n";
    out += "  \"atPixel\": " + VertexJson(e.atPixel, "  ", false) + ",\n";
    out += "  \"vertices\": [\n";
    for (size_t k = 0; k < e.vertices.size(); ++k)
      out += "    " + VertexJson(e.vertices[k], "    ", true) + (k + 1 < e.vertices.size() ? ",\n" : "\n");
    out += "  ]\n";
  } else {
    out += "  \"reconstructed\": " + Json(e.pixel) + "\n";
  }
  return out + "}\n";
}
