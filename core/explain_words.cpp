/*
 * Puts the explanation of a pixel into German words, and names its terms by label and ASCII key.
 * WhySentence carries the main path: it names the colour, returns early for whatever is not a lit
 * body or has an attenuation dividing by zero, then ranks the shares, says the largest and adds
 * remarks after semicolons. ColourName judges a seen colour roughly, while ColourWords spells out
 * a light's or material's colour as a factor and a name. The functions only read their arguments
 * and keep nothing between calls, and several return an empty string to tell the caller that there
 * is nothing to say.
 */
#include "core/explain_words.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/call_table.h"
#include "core/german_numbers.h"

namespace {
// Below this a share does not move the pixel: half a step of 0..255, a little more.
constexpr double kNearlyNothing = 2.0 / 255;

double Largest(const std::array<double, 3>& c) { return std::max({c[0], c[1], c[2]}); }
double Length(const std::array<double, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
// One hundredth of slack: 0.995 still counts as length 1.
bool UnitLength(double length) { return std::abs(length - 1) <= 0.01; }

// "A", "A und B", "A, B und C".
std::string Listed(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) text += k + 1 == parts.size() ? " und " : ", ";
    text += parts[k];
  }
  return text;
}

std::string Lowered(std::string name) {
  if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

// A share as the equation makes it: its factor times its colour, "1 · Rot".
std::string FactorTimesColour(const TExplainedTerm& t) {
  return FactorText(t.factor) + " \u00b7 " + ColourWords(t.colour);
}

std::string LightName(int light) { return "Licht " + std::to_string(light); }

// Why a lit share that could give something (its colour is not black) gives nothing or
// nearly nothing, from the light's factors and the normal.
std::string WhyNearlyNothing(const TExplainedTerm& t, const TExplainedLight& f, double normalLength) {
  // The first cause that applies is returned, so the order below ranks them: the light's
  // direction, the highlight, the normal's length, grazing light, attenuation, and the colour
  // last.
  const double share = f.attenuation * f.spotFactor;
  if (t.kind == TTermKind::Diffuse) {
    if (f.nDotL < 0) return "das Licht kommt von hinten (n\u00b7L < 0)";
    if (f.nDotL == 0) return "das Licht f\u00e4llt streifend ein (n\u00b7L = 0)";
  }
  if (t.kind == TTermKind::Specular) {
    const std::string reason = SpecularZeroReason(f);
    if (!reason.empty()) return reason;
  }
  // The ambient share does not depend on the normal, so a short normal cannot explain it.
  if (t.kind != TTermKind::Ambient && normalLength < 0.99)
    return "die Normale ist nur " + FactorText(normalLength) + " lang (" + EnumName(GL_NORMALIZE) + " aus)";
  if (t.kind == TTermKind::Diffuse && f.nDotL < 0.05)
    return "das Licht f\u00e4llt fast streifend ein (" + GermanAngle(f.angle) + " zur Richtung der Normalen)";
  if (share < 0.05) return "Abschw\u00e4chung \u00b7 Spot ist nur " + FactorText(share);
  // Reached when none of the factors tested above is to blame, which leaves the colour.
  return "die Farbe ist schwach (" + ColourWords(t.colour) + ")";
}

const TExplainedLight* LightOf(const TExplainedVertex& v, int light) {
  // Searched by the light's number, which need not be its index in the list. The result points
  // into `v` and is null where the light is not listed.
  for (const TExplainedLight& f : v.lights)
    if (f.light == light) return &f;
  return nullptr;
}
}  // namespace

// Sorts by brightness, then saturation, then hue. (0.8, 0.2, 0.2) has saturation 0.75 and hue 0
// and is "Rot"; (0.4, 0.1, 0.1) has the same two values but is under 0.5, so "Dunkelrot".
std::string ColourName(const std::array<double, 3>& rgb) {
  const double most = Largest(rgb), least = std::min({rgb[0], rgb[1], rgb[2]});
  // Must come before the saturation, which divides by the largest channel.
  if (most < 0.06) return "Schwarz";
  const double saturation = (most - least) / most;
  // Greys leave here, so the span the hue divides by cannot be zero further down.
  if (saturation < 0.15) {
    if (most >= 0.9) return "Wei\u00df";
    if (most >= 0.65) return "Hellgrau";
    if (most >= 0.35) return "Grau";
    return "Dunkelgrau";
  }
  // The hue, in degrees from red over yellow and green to blue.
  const double span = most - least;
  // Where red is largest the quotient can be negative; adding 6 and taking the remainder wraps it
  // round. (1, 0, 0.5) gives 5.5 and so 330 degrees, "Magenta".
  double hue = 0;
  if (most == rgb[0])
    hue = 60 * std::fmod((rgb[1] - rgb[2]) / span + 6, 6.0);
  else if (most == rgb[1])
    hue = 60 * ((rgb[2] - rgb[0]) / span + 2);
  else
    hue = 60 * ((rgb[0] - rgb[1]) / span + 4);
  const struct {
    double below;
    const char* name;
  } hues[] = {{15, "Rot"},   {45, "Orange"},   {70, "Gelb"},     {165, "Gr\u00fcn"}, {195, "Cyan"},
              {255, "Blau"}, {290, "Violett"}, {340, "Magenta"}, {361, "Rot"}};
  std::string name = "Rot";
  // The first bound above the hue wins, so the table must stay in rising order. Red stands at both
  // ends because the hue is a circle.
  for (const auto& h : hues)
    if (hue < h.below) {
      name = h.name;
      break;
    }
  // Dark is tested before pale, so a colour that is both is called dark only.
  if (most < 0.5) return "Dunkel" + Lowered(name);
  if (saturation < 0.5) return "Hell" + Lowered(name);
  return name;
}

std::string ColourWords(const std::array<double, 3>& colour) {
  const double most = Largest(colour);
  // Also keeps the division by the largest channel below away from zero.
  if (most < 5e-4) return "Schwarz";
  const struct {
    std::array<double, 3> unit;
    const char* name;
  } named[] = {{{1, 0, 0}, "Rot"},  {{0, 1, 0}, "Gr\u00fcn"}, {{0, 0, 1}, "Blau"},     {{1, 1, 0}, "Gelb"},
               {{0, 1, 1}, "Cyan"}, {{1, 0, 1}, "Magenta"},   {{1, 1, 1}, "Wei\u00df"}};
  // The colour is scaled to a largest channel of 1 and compared with the pure ones: (0.8, 0, 0)
  // becomes (1, 0, 0), hence the factor 0.8 before "Rot". (0.8, 0.4, 0) matches none and is given
  // as a tuple.
  for (const auto& n : named) {
    bool same = true;
    for (int ch = 0; ch < 3; ++ch) same = same && std::abs(colour[ch] / most - n.unit[ch]) < 1e-3;
    if (!same) continue;
    // A factor of 1 is left out; one above 1, as a bright light may have, is kept.
    if (std::abs(most - 1) < 5e-4) return n.name;
    return FactorText(most) + " \u00b7 " + n.name;
  }
  return GermanTuple(colour, 3, true);
}

std::string FactorText(double value) {
  const double size = std::abs(value);
  // Zero and NaN must leave here, since the logarithm below gives no usable number of decimals for
  // them.
  if (size >= 0.01 || size == 0 || std::isnan(size)) return GermanShort(value, 3);
  // Three significant digits, at most twelve decimals.
  const int decimals = std::min(12, 2 - static_cast<int>(std::floor(std::log10(size))));
  // For 0.00123 the logarithm rounds down to -3, which gives 2 + 3 = 5 decimals and keeps all
  // three digits.
  return GermanShort(value, decimals);
}

// Empty means that the highlight needs no explaining here: the light is off or the factor is large
// enough to show.
std::string SpecularZeroReason(const TExplainedLight& f) {
  if (!f.on) return "";
  // Tested before the factor, because without light from the front the power is not the cause.
  if (f.nDotL <= 0) return "n\u00b7L \u2264 0: von hinten gibt es kein Glanzlicht";
  // Half a step of 0..255, about 0.002.
  if (f.specularFactor >= 0.5 / 255) return "";
  if (f.nDotH <= 0) return "n\u00b7H \u2264 0: der Halbvektor liegt hinter der Fl\u00e4che";
  // A power far below the last decimal said is nearly, not exactly, zero.
  const std::string value = FactorText(f.specularFactor);
  const std::string power = "(n\u00b7H)^s = " + FactorText(f.nDotH) + "^" + GermanShort(f.shininess, 1) +
                            (value == "0" && f.specularFactor > 0 ? " \u2248 0" : " = " + value);
  if (f.shininess >= 10 && f.nDotH > 0.5) return power + ": der gro\u00dfe Exponent l\u00e4sst es verschwinden";
  return power + ": n\u00b7H ist zu klein";
}

std::string NormalLengthWords(const std::array<double, 3>& normal) {
  const double length = Length(normal);
  // A normal of nearly unit length needs no remark.
  if (UnitLength(length)) return "";
  return "Die Normale ist nicht normiert: |n| = " + FactorText(length) +
         ", und n\u00b7L = |n| \u00b7 cos(Winkel) ist darum " + (length < 1 ? "nur " : "") + FactorText(length) +
         "-mal so gro\u00df wie bei einer Normalen der L\u00e4nge 1, n\u00b7H ebenso (" + EnumName(GL_NORMALIZE) +
         " aus).";
}

// Empty unless a light divides by zero; WhySentence relies on that to go on with the ordinary
// sentence.
std::string DivisionByZeroWords(const TExplanation& e, const TExplainedVertex& v) {
  std::vector<std::string> lights, off;
  for (const TExplainedLight& f : v.lights) {
    if (!f.on) off.push_back(LightName(f.light));
    if (!DividesByZero(f)) continue;
    // Indexed by the light's number, not by its place in `v.lights`, since the parameters hold a
    // slot for each light.
    const float* a = e.body.parameters.lights[f.light].attenuation;
    lights.push_back(LightName(f.light) + " (1 / (" + GermanShortest(a[0]) + " + " + GermanShortest(a[1]) +
                     " \u00b7 d + " + GermanShortest(a[2]) + " \u00b7 d\u00b2) = 1 / 0)");
  }
  if (lights.empty()) return "";
  const char* const channels[3] = {"Rot", "Gr\u00fcn", "Blau"};
  // The sums that are infinite or no number, by what the clamp made of them.
  std::vector<std::string> toOne, toZero, toOther;
  for (int ch = 0; ch < 3; ++ch) {
    // Channels with a finite sum are not mentioned.
    if (std::isfinite(v.sum[ch])) continue;
    // The clamped value is looked up rather than worked out from the sum, because a NaN does not
    // tell what a clamp makes of it.
    if (v.clamped[ch] == 1)
      toOne.push_back(channels[ch]);
    else if (v.clamped[ch] == 0)
      toZero.push_back(channels[ch]);
    else
      toOther.push_back(std::string(channels[ch]) + " " + FactorText(v.clamped[ch]));
  }
  std::vector<std::string> made;
  if (!toOne.empty()) made.push_back("in " + Listed(toOne) + " eine 1");
  if (!toZero.empty()) made.push_back("in " + Listed(toZero) + " eine 0");
  for (const std::string& other : toOther) made.push_back("in " + other);
  std::string words = "die Abschw\u00e4chung von " + Listed(lights) +
                      " durch 0 teilt: OpenGL (Mesa) rechnet mit unendlich weiter, jeder Anteil des Lichts ist "
                      "unendlich mal seine Farbe, und wo ein Faktor oder eine Farbe 0 ist, ist unendlich \u00b7 0 "
                      "keine Zahl (NaN)";
  if (!made.empty())
    words += "; die Begrenzung auf 0 bis 1 macht aus den Summen, die unendlich oder keine Zahl sind, " + Listed(made);
  if (!off.empty()) words += "; " + Listed(off) + (off.size() == 1 ? " ist aus" : " sind aus");
  return words;
}

std::string WhySentence(const TExplanation& e) {
  // Without a kind of pixel there is no sentence. The kinds that are not a filled body come next
  // and need neither terms nor lights.
  if (e.what.empty()) return "";
  const std::string colour = ColourName({e.pixel[0] / 255.0, e.pixel[1] / 255.0, e.pixel[2] / 255.0});
  if (e.what == "text")
    return colour + ", weil hier Text steht: ein Bitmap-Zeichen in der aktuellen Farbe, ohne Beleuchtung.";
  if (e.what == "axis") return colour + ", weil hier eine Koordinatenachse liegt: eine Linie ohne Beleuchtung.";
  if (e.what == "edge")
    return colour +
           ", weil hier eine Kante oder Ecke eines K\u00f6rpers liegt, der als Linien oder Punkte gezeichnet wird (" +
           CallName(TCall::PolygonMode) + "); zerlegt werden nur gef\u00fcllte Fl\u00e4chen.";
  if (e.what == "background")
    return colour + ", weil hier kein K\u00f6rper liegt: der Hintergrund, gel\u00f6scht mit " + e.call + ".";
  // Returns before `atPixel` is used: an unlit body is explained by its current colour alone.
  if (!e.lit)
    return colour + ", weil der K\u00f6rper ohne Beleuchtung gezeichnet wird: er tr\u00e4gt die aktuelle Farbe " +
           GermanTuple(std::array<double, 3>{e.currentColour[0], e.currentColour[1], e.currentColour[2]}, 3, true) +
           ".";

  const TExplainedVertex& v = e.atPixel;
  // Has to precede the ranking: infinite or NaN shares have no meaningful total, and a NaN would
  // break the ordering the sort requires.
  const std::string division = DivisionByZeroWords(e, v);
  if (!division.empty()) return colour + ", weil " + division + ".";
  // The shares that make most of the colour: the largest first, until nine tenths of the
  // sum are said, at most four.
  std::vector<const TExplainedTerm*> shares;
  double total = 0;
  for (const TExplainedTerm& t : v.terms) {
    if (t.kind == TTermKind::LightOff) continue;
    // Pointers into `v.terms`, which stays unchanged throughout, so they hold and can serve as
    // identities.
    shares.push_back(&t);
    total += t.rgb[0] + t.rgb[1] + t.rgb[2];
  }
  // Stable, so shares of equal size keep the order of the terms.
  std::stable_sort(shares.begin(), shares.end(), [](const TExplainedTerm* a, const TExplainedTerm* b) {
    return a->rgb[0] + a->rgb[1] + a->rgb[2] > b->rgb[0] + b->rgb[1] + b->rgb[2];
  });
  std::vector<const TExplainedTerm*> said;
  double told = 0;
  for (const TExplainedTerm* t : shares) {
    const double size = t->rgb[0] + t->rgb[1] + t->rgb[2];
    // With sizes 1.3, 0.6, 0.07 and 0.03 the total is 2, and after two shares 1.9 is past 1.8, so
    // the rest go unsaid. If all shares are zero, 0 >= 0 stops at once and nothing is said.
    if (said.size() == 4 || told >= 0.9 * total || Largest(t->rgb) < kNearlyNothing) break;
    said.push_back(t);
    told += size;
  }
  // Compares addresses: the argument must be the element of `v.terms` itself, not a copy.
  auto isSaid = [&](const TExplainedTerm& t) { return std::find(said.begin(), said.end(), &t) != said.end(); };

  // One clause for each light said (its shares together), one for the emission and one
  // for the global ambient, in the order of their largest share.
  std::vector<std::string> clauses;
  std::vector<int> lightsSaid;
  for (const TExplainedTerm* t : said) {
    if (t->kind == TTermKind::Emission) {
      clauses.push_back("das Material selbst leuchtet (Emission " + ColourWords(t->colour) + ")");
    } else if (t->kind == TTermKind::GlobalAmbient) {
      // "nur" is added where other shares exist but none of them was large enough to be said.
      clauses.push_back(std::string(said.size() == 1 && shares.size() > 1 ? "nur " : "") +
                        "das globale Umgebungslicht (" + ColourWords(t->colour) + ") beitr\u00e4gt");
    } else if (std::find(lightsSaid.begin(), lightsSaid.end(), t->light) == lightsSaid.end()) {
      // The light's largest share opens its clause and the loop gathers the others, so its later
      // shares in `said` find it listed and add no second clause.
      lightsSaid.push_back(t->light);
      std::vector<std::string> ways;
      for (const TExplainedTerm* u : said) {
        if (u->light != t->light) continue;
        if (u->kind == TTermKind::Ambient) ways.push_back("mit seinem Umgebungslicht (" + FactorTimesColour(*u) + ")");
        if (u->kind == TTermKind::Diffuse) ways.push_back("diffus (" + FactorTimesColour(*u) + ")");
        if (u->kind == TTermKind::Specular) ways.push_back("mit seinem Glanzlicht (" + FactorTimesColour(*u) + ")");
      }
      clauses.push_back(LightName(t->light) + " die Stelle " + Listed(ways) + " trifft");
    }
  }
  std::string sentence = colour + ", weil ";
  // Nothing said still has to give a whole sentence.
  sentence += clauses.empty() ? "kein Anteil etwas beitr\u00e4gt" : Listed(clauses);

  // Remarks in the order they are read: clamped sums, lights that give little, lights that are
  // off.
  std::vector<std::string> after;
  std::vector<std::string> clamped;
  // The small slack keeps a sum of 1 with a rounding error from being reported as clamped.
  for (int ch = 0; ch < 3; ++ch)
    if (v.sum[ch] > 1 + 1e-6)
      clamped.push_back(std::string(ch == 0   ? "Rot"
                                    : ch == 1 ? "Gr\u00fcn"
                                              : "Blau") +
                        " (" + FactorText(v.sum[ch]) + ")");
  if (clamped.size() == 1) after.push_back("die Summe in " + clamped[0] + " wird auf 1 begrenzt");
  if (clamped.size() > 1) after.push_back("die Summen in " + Listed(clamped) + " werden auf 1 begrenzt");

  // The lights that give nothing or nearly nothing, and why.
  const double normalLength = Length(v.normal);
  int lightsOn = 0;
  // Counted beforehand, since whether a remark names its light depends on how many are on.
  for (const TExplainedLight& f : v.lights) lightsOn += f.on ? 1 : 0;
  std::vector<std::string> off;
  for (const TExplainedLight& f : v.lights) {
    if (!f.on) {
      off.push_back(LightName(f.light));
      continue;
    }
    // Outside the cone the spot factor wipes out every share of the light, so one remark replaces
    // one for each share.
    if (f.spot && f.spotFactor == 0) {
      // Used as it stands unless a term carries the reason, whose words add the angle and the
      // cutoff.
      std::string where = "au\u00dferhalb des Spotkegels";
      for (const TExplainedTerm& t : v.terms)
        if (t.light == f.light && t.reason == TTermReason::OutsideTheSpot) where = ReasonWords(t, v);
      after.push_back(LightName(f.light) + " tr\u00e4gt nichts bei, denn die Stelle liegt " + where);
      continue;
    }
    // Named where another light is on too, or where it has not been named yet.
    const bool named = lightsOn > 1 || std::find(lightsSaid.begin(), lightsSaid.end(), f.light) == lightsSaid.end();
    for (const TExplainedTerm& t : v.terms) {
      // Shares already said are skipped, and so are those with a black colour, where no factor
      // could have made a difference.
      if (t.light != f.light || t.kind == TTermKind::LightOff || isSaid(t) || Largest(t.colour) < 5e-4) continue;
      // A share that is visible but was cut by the limits above is passed over, as it is not
      // nearly nothing.
      if (Largest(t.rgb) >= kNearlyNothing) continue;
      const char* way = t.kind == TTermKind::Ambient   ? "Umgebungslicht"
                        : t.kind == TTermKind::Diffuse ? "diffus"
                                                       : "spiegelnd";
      // "nichts" is kept for a factor of exactly 0; a tiny one is "fast nichts".
      after.push_back((named ? LightName(f.light) + " " : std::string()) + way +
                      (t.factor == 0 ? " nichts" : " fast nichts") + ", denn " + WhyNearlyNothing(t, f, normalLength));
    }
  }
  // Gathered into a single remark, with the verb in the singular or plural.
  if (!off.empty()) after.push_back(Listed(off) + (off.size() == 1 ? " ist aus" : " sind aus"));
  for (const std::string& part : after) sentence += "; " + part;
  return sentence + ".";
}

namespace {
// A term's names, for machines and for people; a light's share's follow the light's
// ("light2" + ".diffuse", "Licht 2" + ": diffus").
struct TermNames {
  const char* key;
  const char* label;
};
// A light that is off has empty names, so its key is the bare "light2" and its label "Licht 2".
// CurrentColour leaves the switch and takes the names at the end.
TermNames NamesOf(TTermKind kind) {
  switch (kind) {
    case TTermKind::Emission:
      return {"emission", "Emission"};
    case TTermKind::GlobalAmbient:
      return {"globalAmbient", "globale Umgebung"};
    case TTermKind::Ambient:
      return {".ambient", ": Umgebung"};
    case TTermKind::Diffuse:
      return {".diffuse", ": diffus"};
    case TTermKind::Specular:
      return {".specular", ": spiegelnd"};
    case TTermKind::LightOff:
      return {"", ""};
    case TTermKind::CurrentColour:
      break;
  }
  return {"currentColour", "aktuelle Farbe"};
}
}  // namespace

std::string TermKey(const TExplainedTerm& t) {
  const TermNames names = NamesOf(t.kind);
  // A light number of 0 or more decides on the prefix, so terms that belong to no light must carry
  // a negative one.
  return t.light >= 0 ? "light" + std::to_string(t.light) + names.key : names.key;
}

std::string TermLabel(const TExplainedTerm& t) {
  const TermNames names = NamesOf(t.kind);
  return t.light >= 0 ? LightName(t.light) + names.label : names.label;
}

// A whole cutoff such as 30 is asked for without decimals, 22.5 with one.
std::string OutsideTheSpotWords(double angle, double cutoff) {
  return "au\u00dferhalb des Spotkegels (" + GermanAngle(angle) + " > " +
         GermanAngle(cutoff, cutoff == std::round(cutoff) ? 0 : 1) + ")";
}

// Gives an empty string for a term without a reason.
std::string ReasonWords(const TExplainedTerm& t, const TExplainedVertex& v) {
  switch (t.reason) {
    case TTermReason::None:
      break;
    case TTermReason::OutsideTheSpot:
      // The angles are in the light's factors, not in the term; where the light is not listed, the
      // words go without them.
      if (const TExplainedLight* f = LightOf(v, t.light)) return OutsideTheSpotWords(f->spotAngle, f->spotCutoff);
      return "au\u00dferhalb des Spotkegels";
    case TTermReason::LightFromBehind:
      return "Licht von hinten (n\u00b7L < 0)";
    case TTermReason::NoHighlightDirection:
      return "keine Glanzlicht-Richtung (n\u00b7L \u2264 0)";
    case TTermReason::LightOff:
      return LightName(t.light) + " aus";
  }
  return "";
}
