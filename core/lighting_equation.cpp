/*
 * Evaluates the lighting equation in plain double arithmetic, first at a vertex and then for a
 * pixel. WorkOutTerms takes the list of terms from TermsOf, gets a light's factors from
 * LightFactors and fills in colour, factor and reason; FaceMaterial supplies the material with
 * tracked colours already replaced. AtPixel blends finished corners, so it has to run after their
 * terms, lights, sums, clamps and weights are filled in. Nothing is kept between calls.
 */
#include "core/lighting_equation.h"

// OpenGL's enum values only (faces and colour-material modes, as TBodyState holds them):
// nothing here calls OpenGL.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {
using Vec3 = std::array<double, 3>;

double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// A zero vector comes back unchanged instead of being divided by 0, as when a light sits exactly
// at the vertex.
Vec3 Normalised(const Vec3& v) {
  const double length = std::sqrt(Dot(v, v));
  return length > 0 ? Vec3{v[0] / length, v[1] / length, v[2] / length} : v;
}
// Rounding can carry the dot product of two unit vectors just past 1, where acos gives NaN, hence
// the clamp.
double Degrees(double cosine) { return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / M_PI; }
Vec3 Times(const float* a, const float* b) { return {a[0] * b[0], a[1] * b[1], a[2] * b[2]}; }
Vec3 Of(const float* a) { return {a[0], a[1], a[2]}; }

// Does glColorMaterial(face, mode) make the current colour this face's `colour`?
bool Tracks(const TBodyState& body, bool back, GLenum colour) {
  if (!body.colorMaterial) return false;
  const unsigned face = body.colorMaterialFace, mode = body.colorMaterialMode;
  const bool thisFace = face == GL_FRONT_AND_BACK || face == (back ? GL_BACK : GL_FRONT);
  return thisFace &&
         (mode == colour || (mode == GL_AMBIENT_AND_DIFFUSE && (colour == GL_AMBIENT || colour == GL_DIFFUSE)));
}
}  // namespace

TMaterialParameters FaceMaterial(const TBodyState& body, bool back) {
  // This is a copy, so the pointers below change m and leave the body's own material as it was.
  // Shininess is not in the table because glColorMaterial tracks colours only.
  TMaterialParameters m = body.parameters.material[back ? 1 : 0];
  const struct {
    GLenum colour;
    float* value;
  } colours[] = {
      {GL_AMBIENT, m.ambient}, {GL_DIFFUSE, m.diffuse}, {GL_SPECULAR, m.specular}, {GL_EMISSION, m.emission}};
  for (const auto& c : colours)
    if (Tracks(body, back, c.colour)) std::copy(body.currentColour, body.currentColour + 4, c.value);
  return m;
}

TExplainedLight LightFactors(const TBodyState& body, int light, const Vec3& eye, const Vec3& normal, bool back) {
  const TLightingParameters& p = body.parameters;
  const TLightParameters& l = p.lights[light];
  TExplainedLight f;
  f.light = light;
  f.on = (body.lights & (1u << light)) != 0;
  f.shininess = FaceMaterial(body, back).shininess;
  Vec3 toLight;
  // A position with w other than 0 is divided by it: (2, 4, 6, 2) is the point (1, 2, 3). With w =
  // 0 the light is directional, and distance, attenuation and spot factor keep their defaults of
  // 0, 1 and 1.
  f.positional = l.position[3] != 0;
  if (f.positional) {
    const Vec3 position{l.position[0] / l.position[3], l.position[1] / l.position[3], l.position[2] / l.position[3]};
    toLight = {position[0] - eye[0], position[1] - eye[1], position[2] - eye[2]};
    f.distance = std::sqrt(Dot(toLight, toLight));
    f.attenuationDivisor =
        l.attenuation[0] + l.attenuation[1] * f.distance + l.attenuation[2] * f.distance * f.distance;
    f.attenuation = 1 / f.attenuationDivisor;  // infinite where the divisor is 0, as in OpenGL
    toLight = Normalised(toLight);
    // A spot shines within its cut-off around its axis, the spot direction normalised.
    // (Mesa leaves a directional light without one, as without attenuation.)
    f.spot = l.spotCutoff != 180;
    f.spotCutoff = l.spotCutoff, f.spotExponent = l.spotExponent;
    if (f.spot) {
      // toLight runs from the vertex to the light and the spot axis away from the light, hence the
      // minus sign. The cut-off is tested on cosines: with a cut-off of 60 and an exponent of 2, a
      // vertex 45 degrees off the axis has along = 0.707, above cos 60 = 0.5, and a factor of 0.5.
      const double along = -Dot(toLight, Normalised(Of(l.spotDirection)));
      f.spotAngle = Degrees(along);
      f.spotFactor = along < std::cos(l.spotCutoff * M_PI / 180) ? 0 : std::pow(std::max(along, 0.0), l.spotExponent);
    }
  } else {
    toLight = Normalised(Of(l.position));
  }
  f.nDotL = Dot(normal, toLight);
  // nDotL keeps the normal's length, because the equation uses the normal as given; the angle
  // divides it out. The 1e-30 floor turns a zero normal into 90 degrees rather than NaN.
  f.angle = Degrees(f.nDotL / std::max(std::sqrt(Dot(normal, normal)), 1e-30));
  // The half vector: towards the light plus towards the eye, which is the origin for a
  // local viewer and along +z for one at infinity.
  const Vec3 toEye = p.localViewer ? Normalised({-eye[0], -eye[1], -eye[2]}) : Vec3{0, 0, 1};
  const Vec3 half = Normalised({toLight[0] + toEye[0], toLight[1] + toEye[1], toLight[2] + toEye[2]});
  f.nDotH = Dot(normal, half);
  // The gate is n.L, not n.H: the half vector can still face the normal when the light is behind
  // the surface.
  f.specularFactor = f.nDotL > 0 ? std::pow(std::max(f.nDotH, 0.0), f.shininess) : 0;
  return f;
}

std::vector<TExplainedTerm> TermsOf(const TBodyState& body, unsigned namedLights) {
  std::vector<TExplainedTerm> terms;
  auto add = [&](TTermKind kind, int light) {
    TExplainedTerm t;
    t.kind = kind, t.light = light;
    terms.push_back(t);
  };
  add(TTermKind::Emission, -1);
  add(TTermKind::GlobalAmbient, -1);
  // With lights = 1 and namedLights = 5 there are six terms: emission, global ambient, three for
  // light 0 and one for light 2.
  for (int light = 0; light < 8; ++light) {
    if (body.lights & (1u << light)) {
      for (TTermKind share : {TTermKind::Ambient, TTermKind::Diffuse, TTermKind::Specular}) add(share, light);
    } else if (namedLights & (1u << light)) {
      add(TTermKind::LightOff, light);
    }
  }
  return terms;
}

void WorkOutTerms(TExplainedVertex& v, const TBodyState& body, bool back, unsigned namedLights) {
  const TLightingParameters& p = body.parameters;
  const TMaterialParameters m = FaceMaterial(body, back);
  v.terms = TermsOf(body, namedLights);
  v.lights.clear();
  for (TExplainedTerm& t : v.terms) {
    // The terms of one light follow each other, so its factors are computed at the first and
    // reused. f is taken after the push_back, which may move the elements, and is not used beyond
    // this pass of the loop.
    if (t.light >= 0 && (v.lights.empty() || v.lights.back().light != t.light))
      v.lights.push_back(LightFactors(body, t.light, v.eye, v.normal, back));
    const TExplainedLight* f = t.light >= 0 ? &v.lights.back() : nullptr;
    const double share = f ? f->attenuation * f->spotFactor : 1;
    t.reason = TTermReason::None;
    switch (t.kind) {
      case TTermKind::Emission:
        t.colour = Of(m.emission), t.factor = 1;
        break;
      case TTermKind::GlobalAmbient:
        t.colour = Times(p.modelAmbient, m.ambient), t.factor = 1;
        break;
      case TTermKind::LightOff:
        t.colour = {}, t.factor = 0, t.reason = TTermReason::LightOff;
        break;
      case TTermKind::Ambient:
        t.colour = Times(p.lights[t.light].ambient, m.ambient), t.factor = share;
        break;
      case TTermKind::Diffuse:
        t.colour = Times(p.lights[t.light].diffuse, m.diffuse), t.factor = share * std::max(f->nDotL, 0.0);
        if (f->spotFactor != 0 && f->nDotL < 0) t.reason = TTermReason::LightFromBehind;
        break;
      case TTermKind::Specular:
        t.colour = Times(p.lights[t.light].specular, m.specular), t.factor = share * f->specularFactor;
        if (f->spotFactor != 0 && f->nDotL <= 0) t.reason = TTermReason::NoHighlightDirection;
        break;
      case TTermKind::CurrentColour:
        break;
    }
    // This covers all three shares of the light, the ambient one included, since share carries the
    // spot factor. Testing f->on keeps the LightOff reason of a light that is off.
    if (f && f->on && f->spot && f->spotFactor == 0) t.reason = TTermReason::OutsideTheSpot;
  }
}

bool DividesByZero(const TExplainedLight& light) {
  return light.on && light.positional && light.attenuationDivisor == 0;
}

std::array<double, 3> ShareOf(const TExplainedTerm& term) {
  return {term.factor * term.colour[0], term.factor * term.colour[1], term.factor * term.colour[2]};
}

TExplainedVertex AtPixel(const std::vector<TExplainedVertex>& corners) {
  // There must be at least one corner, and the corners need the same terms and lights in the same
  // order, since they are read by index below. The heaviest corner, the first on a tie, supplies
  // what is not blended, such as a light's number and flags, and the starting reasons.
  const TExplainedVertex* heaviest = &corners.front();
  for (const TExplainedVertex& v : corners)
    if (v.weight > heaviest->weight) heaviest = &v;
  TExplainedVertex at = *heaviest;
  at.weight = 1;
  // A corner of weight 0 adds nothing, also where its value is infinite or no number.
  auto mix = [&](auto member) {
    // The sum is not divided by the total weight, so the weights are expected to add up to 1.
    double value = 0;
    for (const TExplainedVertex& v : corners)
      if (v.weight != 0) value += v.weight * member(v);
    return value;
  };
  for (int ch = 0; ch < 3; ++ch) {
    at.window[ch] = mix([&](const TExplainedVertex& v) { return v.window[ch]; });
    at.eye[ch] = mix([&](const TExplainedVertex& v) { return v.eye[ch]; });
    at.normal[ch] = mix([&](const TExplainedVertex& v) { return v.normal[ch]; });
  }
  for (size_t t = 0; t < at.terms.size(); ++t) {
    for (int ch = 0; ch < 3; ++ch) {
      at.terms[t].rgb[ch] = mix([&](const TExplainedVertex& v) { return v.terms[t].rgb[ch]; });
      at.terms[t].colour[ch] = mix([&](const TExplainedVertex& v) { return v.terms[t].colour[ch]; });
    }
    at.terms[t].factor = mix([&](const TExplainedVertex& v) { return v.terms[t].factor; });
    // A reason holds at the pixel where it holds at every corner that counts; a corner
    // of weight 0 counts neither for it nor against it.
    for (const TExplainedVertex& v : corners)
      if (v.weight > 0 && v.terms[t].reason != at.terms[t].reason) at.terms[t].reason = TTermReason::None;
  }
  // Factors are blended one by one, not recomputed from the blended position: divisors 1 and 2 at
  // half weight each give 1.5, while attenuations 1 and 0.5 give 0.75, not 1 / 1.5.
  for (size_t k = 0; k < at.lights.size(); ++k) {
    TExplainedLight& f = at.lights[k];
    f.distance = mix([&](const TExplainedVertex& v) { return v.lights[k].distance; });
    f.attenuationDivisor = mix([&](const TExplainedVertex& v) { return v.lights[k].attenuationDivisor; });
    f.attenuation = mix([&](const TExplainedVertex& v) { return v.lights[k].attenuation; });
    f.spotAngle = mix([&](const TExplainedVertex& v) { return v.lights[k].spotAngle; });
    f.spotFactor = mix([&](const TExplainedVertex& v) { return v.lights[k].spotFactor; });
    f.nDotL = mix([&](const TExplainedVertex& v) { return v.lights[k].nDotL; });
    f.angle = mix([&](const TExplainedVertex& v) { return v.lights[k].angle; });
    f.nDotH = mix([&](const TExplainedVertex& v) { return v.lights[k].nDotH; });
    f.specularFactor = mix([&](const TExplainedVertex& v) { return v.lights[k].specularFactor; });
  }
  for (int ch = 0; ch < 3; ++ch) {
    at.sum[ch] = mix([&](const TExplainedVertex& v) { return v.sum[ch]; });
    // The clamp follows the blending: sums of 1.4 and 0.2 at half weight each give 0.8. The
    // fallback reads the corners' own clamped values, which WorkOutTerms does not set.
    at.clamped[ch] = std::isfinite(at.sum[ch]) ? std::clamp(at.sum[ch], 0.0, 1.0)
                                               : mix([&](const TExplainedVertex& v) { return v.clamped[ch]; });
  }
  at.onEdge = false;
  return at;
}
