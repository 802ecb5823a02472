/*
 * Replays a drawing in OpenGL's feedback mode and searches the returned polygons for one seen at a
 * point and depth. Feedback walks the token stream and calls one callback per polygon;
 * TPixelHit::Try and TPolygonMatch each keep their best candidate across such calls. RegionAround
 * turns a polygon into the centre and size that TPolygonMatch later uses to undo the narrowing.
 * EyeOf stands apart and takes a single vertex back through the projection.
 */
#include "core/explain_hit.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/matrix4.h"

void Feedback(const std::function<void()>& draw, const TPolygonSeen& polygon) {
  // Static, so a size once grown to serves later calls too. The callback gets pointers into this
  // buffer and must copy what it keeps.
  static std::vector<GLfloat> buffer(1 << 22);
  for (;;) {
    // Set before feedback mode is entered, and again on each round, since a resize may move the
    // data.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint count = glRenderMode(GL_RENDER);
    if (count < 0) {  // the buffer was too small: again with a larger one
      // The sizes run 2^22, 2^24, 2^26, 2^28, so `draw` may run up to four times and must give the
      // same frame each time.
      if (buffer.size() >= (size_t{1} << 28)) throw std::runtime_error("the frame has too many polygons to explain");
      buffer.resize(buffer.size() * 4);
      continue;
    }
    int body = -1;
    for (GLint i = 0; i < count;) {
      const GLint token = static_cast<GLint>(buffer[i++]);
      if (token == GL_PASS_THROUGH_TOKEN) {
        body = static_cast<int>(buffer[i++]);
      } else if (token == GL_POLYGON_TOKEN) {
        const GLint n = static_cast<GLint>(buffer[i++]);
        // Checked before the callback reads: a triangle needs 3 * 7 = 21 values after its count.
        if (n < 0 || i + 7 * n > count) throw std::runtime_error("a polygon runs past the feedback buffer");
        polygon(body, &buffer[static_cast<size_t>(i)], n);
        i += 7 * n;
      } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
        // Two vertices of 7 values. A wrong skip would read a coordinate as the next token.
        i += 14;
      } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                 token == GL_COPY_PIXEL_TOKEN) {
        i += 7;
      } else {
        throw std::runtime_error("unknown token in the feedback buffer");
      }
    }
    return;
  }
}

void TPixelHit::Try(int body, const float* vertices, int n, double cx, double cy, double depth) {
  if (body < 0) return;
  TPixelHit& best = *this;
  auto at = [&](int k) { return vertices + 7 * k; };
  bool better = false;
  // Four corners give the triangles (0, 1, 2) and (0, 2, 3); fewer than three give none.
  for (int k = 1; k + 1 < n; ++k) {
    const GLfloat* a = at(0);
    const GLfloat* b = at(k);
    const GLfloat* c = at(k + 1);
    // Twice the signed area. Its sign cancels in the weights, so both windings work; slivers near
    // zero are skipped before the division.
    const double d = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1]);
    if (std::abs(d) < 1e-12) continue;
    // For a = (0, 0), b = (4, 0), c = (0, 4) and the point (1, 1), d is 16 and the weights are
    // 0.5, 0.25 and 0.25.
    const double wa = ((b[1] - c[1]) * (cx - c[0]) + (c[0] - b[0]) * (cy - c[1])) / d;
    const double wb = ((c[1] - a[1]) * (cx - c[0]) + (a[0] - c[0]) * (cy - c[1])) / d;
    const double wc = 1 - wa - wb;
    if (std::min({wa, wb, wc}) < -1e-7) continue;
    const double z = wa * a[2] + wb * b[2] + wc * c[2];
    const double error = std::abs(z - depth);
    // Strictly less: at equal depth errors the earlier polygon stays.
    if (error < best.depthError) {
      best.corners[0] = 0, best.corners[1] = k, best.corners[2] = k + 1;
      best.weights[0] = wa, best.weights[1] = wb, best.weights[2] = wc;
      best.depthError = error;
      better = true;
    }
  }
  if (!better) return;
  best.polygon.body = body;
  best.polygon.vertices.resize(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) std::copy(at(k), at(k) + 7, best.polygon.vertices[static_cast<size_t>(k)].begin());
}

TPolygonMatch::TPolygonMatch(const TFeedbackPolygon& wanted, const TPickRegion& pick, const int viewport[4])
    : wanted_(wanted),
      pick_(pick),
      viewport_{static_cast<double>(viewport[0]), static_cast<double>(viewport[1]), static_cast<double>(viewport[2]),
                static_cast<double>(viewport[3])} {}

void TPolygonMatch::operator()(int body, const float* vertices, int n) {
  if (body != wanted_.body || static_cast<size_t>(n) != wanted_.vertices.size()) return;
  double error = 0;
  std::vector<std::array<float, 7>> seen(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    auto& v = seen[static_cast<size_t>(k)];
    std::copy(vertices + 7 * k, vertices + 7 * k + 7, v.begin());
    // gluPickMatrix scales the region around its centre up to the viewport.
    v[0] = static_cast<float>(pick_.x + pick_.width * ((v[0] - viewport_[0]) / viewport_[2] - 0.5));
    // With a viewport 400 high from 0 and a region 40 high around y = 100, 300 becomes 100 + 40 *
    // (0.75 - 0.5) = 110.
    v[1] = static_cast<float>(pick_.y + pick_.height * ((v[1] - viewport_[1]) / viewport_[3] - 0.5));
    const auto& w = wanted_.vertices[static_cast<size_t>(k)];
    // Errors are counted in tolerances: 0.005 pixels off is 0.5. Colours are not compared.
    error = std::max({error, std::abs(v[0] - w[0]) / 1e-2, std::abs(v[1] - w[1]) / 1e-2, std::abs(v[2] - w[2]) / 1e-5});
  }
  if (error < best) best = error, found.vertices = std::move(seen), found.body = body;
}

TPickRegion RegionAround(const TFeedbackPolygon& polygon, int width, int height) {
  double left = width, right = 0, bottom = height, top = 0;
  for (const auto& v : polygon.vertices) {
    left = std::min<double>(left, v[0]), right = std::max<double>(right, v[0]);
    bottom = std::min<double>(bottom, v[1]), top = std::max<double>(top, v[1]);
  }
  left = std::max(0.0, left - 2), right = std::min<double>(width, right + 2);
  bottom = std::max(0.0, bottom - 2), top = std::min<double>(height, top + 2);
  TPickRegion region;
  // At least one pixel each way, then stored by its centre: x from 10 to 20 widens to 8..22, so
  // width 14 around 15.
  region.width = std::max(right - left, 1.0), region.height = std::max(top - bottom, 1.0);
  region.x = left + region.width / 2, region.y = bottom + region.height / 2;
  return region;
}

std::array<double, 3> EyeOf(const TLightingParameters& p, const std::array<float, 7>& window) {
  double inverse[16];
  // A projection without an inverse yields the origin.
  if (!Inverted(p.projection, inverse)) return {0, 0, 0};
  const std::array<double, 4> ndc{2 * (window[0] - p.viewport[0]) / p.viewport[2] - 1,
                                  2 * (window[1] - p.viewport[1]) / p.viewport[3] - 1,
                                  2 * (window[2] - p.depthRange[0]) / (p.depthRange[1] - p.depthRange[0]) - 1, 1};
  const std::array<double, 4> eye = Times(inverse, ndc);
  return {eye[0] / eye[3], eye[1] / eye[3], eye[2] / eye[3]};
}
