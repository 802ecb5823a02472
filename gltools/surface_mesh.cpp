#include <algorithm>

#include "gltools/gltools.h"

namespace {
constexpr uint32_t kMaxSteps = 200;

struct Vec3 {
  float x, y, z;
};

Vec3 Minus(const Vec3& p, const Vec3& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - b.x * a.y};
}

// Working storage of fixed capacity (about 947 KB together): the frame thread is the
// only caller, so one static pair serves and no call allocates.
Vec3 PointGrid[kMaxSteps + 1][kMaxSteps + 1];
Vec3 NormalGrid[kMaxSteps + 1][kMaxSteps + 1];
}  // namespace

void DrawSurfaceMesh(uint32_t USteps, uint32_t VSteps, const float* Params, int ParamCount,
                     SurfacePointProc PointProc) {
  const uint32_t U = std::min(USteps, kMaxSteps);
  const uint32_t V = std::min(VSteps, kMaxSteps);
  // No steps give no grid cell, and u = i / 0 would divide by zero: nothing to draw.
  if (U == 0 || V == 0) return;
  auto& P = PointGrid;
  auto& N = NormalGrid;

  for (uint32_t i = 0; i <= U; ++i)
    for (uint32_t j = 0; j <= V; ++j) {
      const float u = static_cast<float>(static_cast<long double>(i) / U);
      const float v = static_cast<float>(static_cast<long double>(j) / V);
      PointProc(Params, ParamCount, u, v, P[i][j].x, P[i][j].y, P[i][j].z);
    }

  // Forward edges where a next grid point exists, backward at the far edges; each pair
  // keeps the orientation (step along u) x (step along v). Not normalised.
  for (uint32_t i = 0; i < U; ++i)
    for (uint32_t j = 0; j < V; ++j) N[i][j] = Cross(Minus(P[i + 1][j], P[i][j]), Minus(P[i][j + 1], P[i][j]));
  for (uint32_t j = 0; j < V; ++j) N[U][j] = Cross(Minus(P[U][j + 1], P[U][j]), Minus(P[U - 1][j], P[U][j]));
  for (uint32_t i = 0; i < U; ++i) N[i][V] = Cross(Minus(P[i][V - 1], P[i][V]), Minus(P[i + 1][V], P[i][V]));
  N[U][V] = Cross(Minus(P[U - 1][V], P[U][V]), Minus(P[U][V - 1], P[U][V]));

  for (uint32_t i = 0; i < U; ++i) {
    glBegin(GL_TRIANGLE_STRIP);
    for (uint32_t j = 0; j <= V; ++j) {
      glNormal3fv(&N[i][j].x);
      glVertex3fv(&P[i][j].x);
      glNormal3fv(&N[i + 1][j].x);
      glVertex3fv(&P[i + 1][j].x);
    }
    glEnd();
  }
}
