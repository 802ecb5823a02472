// Finding the polygon under a pixel: OpenGL's feedback mode hands back every polygon of
// a frame with its vertices in window coordinates and their lit colours; the recording
// layer's marks (glPassThrough) tell them by body. The front-most polygon covering the
// pixel centre whose depth matches the depth buffer is the one seen, and a pass narrowed
// to it (a pick region) finds it again among a handful.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "core/call_listing.h"
#include "core/frame.h"

// One polygon of a feedback pass: the body whose mark came before it, and per vertex
// x, y, z (window, rows from the bottom) and r, g, b, a.
struct TFeedbackPolygon {
  int body = -1;
  std::vector<std::array<float, 7>> vertices;
};

// Runs `draw` in feedback mode and hands each polygon (its body, its vertices: 7 floats
// each, and their count) to `polygon`.
using TPolygonSeen = std::function<void(int body, const float* vertices, int n)>;
void Feedback(const std::function<void()>& draw, const TPolygonSeen& polygon);

// The triangle of a polygon (as a fan from its first vertex) that covers a point, with
// the point's weights, where its depth matches best.
struct TPixelHit {
  TFeedbackPolygon polygon;
  int corners[3] = {0, 0, 0};
  double weights[3] = {0, 0, 0};
  double depthError = 1e9;

  // Takes the polygon where one of its triangles covers (cx, cy) at a depth nearer
  // `depth` than the best so far.
  void Try(int body, const float* vertices, int n, double cx, double cy, double depth);
};

// The polygon of a narrowed pass that is the one found in the whole frame: the same
// body, the same number of corners, in the same places once the narrowing is undone.
class TPolygonMatch {
 public:
  TPolygonMatch(const TFeedbackPolygon& wanted, const TPickRegion& pick, const int viewport[4]);
  void operator()(int body, const float* vertices, int n);

  double best = 1;  // within a hundredth of a pixel and 1e-5 of depth
  TFeedbackPolygon found;

 private:
  const TFeedbackPolygon& wanted_;
  TPickRegion pick_;
  double viewport_[4];
};

// The region around a polygon (and a margin of two pixels) inside the viewport: a pass
// narrowed to it hands the polygon back whole, as the whole frame's pass did.
TPickRegion RegionAround(const TFeedbackPolygon& polygon, int width, int height);

// A window position (rows from the bottom) back in eye coordinates, through the
// projection, viewport and depth range the body was drawn with.
std::array<double, 3> EyeOf(const TLightingParameters& p, const std::array<float, 7>& window);
