#include "gltools/sphere_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {
// freeglut's table of sines and cosines: n samples of a full circle (negative n: turning
// the other way) or of a half circle, in singles, the last entry closing the circle.
void CircleTable(int n, bool halfCircle, std::vector<float>& sint, std::vector<float>& cost) {
  const int size = std::abs(n);
  const float angle = (halfCircle ? 1 : 2) * static_cast<float>(M_PI) / static_cast<float>(n == 0 ? 1 : n);
  sint.assign(static_cast<size_t>(size) + 1, 0.0f);
  cost.assign(static_cast<size_t>(size) + 1, 0.0f);
  sint[0] = 0.0f;
  cost[0] = 1.0f;
  for (int i = 1; i < size; ++i) {
    const float a = angle * static_cast<float>(i);
    sint[static_cast<size_t>(i)] = static_cast<float>(std::sin(static_cast<double>(a)));
    cost[static_cast<size_t>(i)] = static_cast<float>(std::cos(static_cast<double>(a)));
  }
  sint[static_cast<size_t>(size)] = halfCircle ? 0.0f : sint[0];
  cost[static_cast<size_t>(size)] = halfCircle ? -1.0f : cost[0];
}

using Vec = std::array<double, 3>;
Vec At(const std::vector<GLfloat>& xyz, GLushort index) {
  const size_t i = 3u * index;
  return {xyz[i], xyz[i + 1], xyz[i + 2]};
}
Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The k-th triangle of a strip, in the order OpenGL takes it (odd ones swap the first two).
std::array<GLushort, 3> StripTriangle(const GLushort* strip, int k) {
  if (k % 2 == 0) return {strip[k], strip[k + 1], strip[k + 2]};
  return {strip[k + 1], strip[k], strip[k + 2]};
}

// A triangle with an index twice has no area and makes no pixel.
bool NoArea(const std::array<GLushort, 3>& t) { return t[0] == t[1] || t[1] == t[2] || t[0] == t[2]; }

int StripLength(const TSphereMesh& mesh) { return (mesh.slices + 1) * 2; }

// Draws from the mesh's arrays as freeglut does: client arrays on, drawn, off again.
template <class Draw>
void FromArrays(const TSphereMesh& mesh, Draw draw) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, mesh.vertices.data());
  glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
  draw();
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
}
}  // namespace

void BuildSphereMesh(double radius, int slices, int stacks, TSphereMesh& mesh) {
  const float r = static_cast<float>(radius);
  mesh.radius = r;
  mesh.slices = slices;
  mesh.stacks = stacks;

  std::vector<float> sint1, cost1, sint2, cost2;
  CircleTable(-slices, false, sint1, cost1);
  CircleTable(stacks, true, sint2, cost2);

  // The top, the rings of the stacks between, the bottom.
  const int count = slices * (stacks - 1) + 2;
  mesh.vertices.assign(3u * static_cast<size_t>(count), 0.0f);
  mesh.normals.assign(3u * static_cast<size_t>(count), 0.0f);
  float* v = mesh.vertices.data();
  float* n = mesh.normals.data();
  v[2] = r;
  n[2] = 1.0f;
  size_t at = 3;
  for (int i = 1; i < stacks; ++i)
    for (int j = 0; j < slices; ++j, at += 3) {
      const float x = cost1[static_cast<size_t>(j)] * sint2[static_cast<size_t>(i)];
      const float y = sint1[static_cast<size_t>(j)] * sint2[static_cast<size_t>(i)];
      const float z = cost2[static_cast<size_t>(i)];
      v[at] = x * r, v[at + 1] = y * r, v[at + 2] = z * r;
      n[at] = x, n[at + 1] = y, n[at + 2] = z;
    }
  v[at + 2] = -r;
  n[at + 2] = -1.0f;

  // One strip a stack: the top around its pole, the middle ones between two rings, the
  // bottom around its pole; each closes on its first pair.
  mesh.strips.clear();
  mesh.strips.reserve(static_cast<size_t>(StripLength(mesh) * stacks));
  auto pair = [&](int a, int b) {
    mesh.strips.push_back(static_cast<GLushort>(a));
    mesh.strips.push_back(static_cast<GLushort>(b));
  };
  for (int j = 0; j < slices; ++j) pair(j + 1, 0);
  pair(1, 0);
  for (int i = 0; i < stacks - 2; ++i) {
    const int offset = 1 + i * slices;
    for (int j = 0; j < slices; ++j) pair(offset + j + slices, offset + j);
    pair(offset + slices, offset);
  }
  const int offset = 1 + (stacks - 2) * slices;
  for (int j = 0; j < slices; ++j) pair(count - 1, offset + j);
  pair(count - 1, offset);

  // Each triangle's outward plane; the nearest of them bounds the ball inside the mesh.
  const int length = StripLength(mesh);
  mesh.planes.assign(4u * static_cast<size_t>(stacks) * static_cast<size_t>(length - 2), 0.0f);
  mesh.innerRadius = r;
  for (int s = 0; s < stacks; ++s)
    for (int k = 0; k + 2 < length; ++k) {
      const auto t = StripTriangle(&mesh.strips[static_cast<size_t>(s * length)], k);
      if (NoArea(t)) continue;  // never drawn
      const Vec a = At(mesh.vertices, t[0]), b = At(mesh.vertices, t[1]), c = At(mesh.vertices, t[2]);
      Vec normal = Cross(Sub(b, a), Sub(c, a));
      const double area = std::sqrt(Dot(normal, normal));
      float* plane = &mesh.planes[4u * static_cast<size_t>(s * (length - 2) + k)];
      if (!(area > 1e-9 * r * r)) {  // a sliver whose plane cannot be trusted: leave nothing out
        mesh.innerRadius = 0;
        continue;
      }
      for (double& x : normal) x /= area;
      double d = Dot(normal, a);
      if (d < 0) {
        for (double& x : normal) x = -x;
        d = -d;
      }
      plane[0] = static_cast<float>(normal[0]), plane[1] = static_cast<float>(normal[1]);
      plane[2] = static_cast<float>(normal[2]), plane[3] = static_cast<float>(d);
      mesh.innerRadius = std::min(mesh.innerRadius, d);
    }
}

void DrawSphereStrips(const TSphereMesh& mesh) {
  const int length = StripLength(mesh);
  FromArrays(mesh, [&] {
    for (int s = 0; s < mesh.stacks; ++s)
      glDrawElements(GL_TRIANGLE_STRIP, length, GL_UNSIGNED_SHORT, &mesh.strips[static_cast<size_t>(s * length)]);
  });
}

namespace {
// Where the viewer stands, in the sphere's own coordinates, and how far behind the
// front a back face must lie, in those units, to be out of reach of any depth rounding.
struct TEyeInObject {
  bool perspective = true;
  Vec point{};      // the eye (perspective)
  Vec direction{};  // towards the viewer, unit length (parallel)
  double margin = 0;
};

// A depth difference of 2^-12 of the depth range: thousands of steps of a 24-bit depth
// buffer, far beyond any rounding of depth across a triangle.
constexpr double kDepthMargin = 1.0 / 4096;
// Only back faces whose every ray passes well inside the inner ball are left out: the
// front faces in front of them are then never seen edge-on.
constexpr double kInnerShare = 0.98;

bool AllOff(std::initializer_list<GLenum> caps) {
  for (GLenum cap : caps)
    if (glIsEnabled(cap)) return false;
  return true;
}

bool StateHidesBackFaces() {
  if (!glIsEnabled(GL_DEPTH_TEST)) return false;
  GLint func = 0, renderMode = 0, polygonMode[2] = {0, 0}, clipPlanes = 0;
  GLboolean depthWrites = GL_FALSE;
  glGetIntegerv(GL_DEPTH_FUNC, &func);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  glGetIntegerv(GL_RENDER_MODE, &renderMode);
  glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  if ((func != GL_LESS && func != GL_LEQUAL) || !depthWrites || renderMode != GL_RENDER) return false;
  if (polygonMode[0] != GL_FILL || polygonMode[1] != GL_FILL) return false;
  if (!AllOff({GL_CULL_FACE, GL_BLEND, GL_COLOR_LOGIC_OP, GL_ALPHA_TEST, GL_STENCIL_TEST, GL_POLYGON_OFFSET_FILL}))
    return false;
  glGetIntegerv(GL_MAX_CLIP_PLANES, &clipPlanes);
  for (GLint i = 0; i < clipPlanes; ++i)
    if (glIsEnabled(static_cast<GLenum>(GL_CLIP_PLANE0 + i))) return false;
  return true;
}

// The eye and the margin under the current matrices, or false when they are not of a
// form this reasoning covers.
bool EyeInObject(const TSphereMesh& mesh, TEyeInObject& eye) {
  GLdouble m[16], p[16], range[2];
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  glGetDoublev(GL_PROJECTION_MATRIX, p);
  glGetDoublev(GL_DEPTH_RANGE, range);
  if (!(range[1] > range[0])) return false;

  // The modelview: a turn, a move and one scale s (a mirror is fine).
  if (m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1) return false;
  const Vec columns[3] = {{m[0], m[1], m[2]}, {m[4], m[5], m[6]}, {m[8], m[9], m[10]}};
  const double s2 = Dot(columns[0], columns[0]);
  if (!(s2 > 0)) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::abs(Dot(columns[i], columns[j]) - (i == j ? s2 : 0)) > 1e-6 * s2) return false;
  const double s = std::sqrt(s2);
  const Vec move{m[12], m[13], m[14]};
  // In the eye's coordinates the sphere's centre is `move`, and the viewer looks down -z.
  const double centreDistance = -move[2], reach = mesh.radius * s;

  // The projection: glFrustum's or glOrtho's form, depth a function of eye z alone.
  if (p[2] != 0 || p[6] != 0 || p[3] != 0 || p[7] != 0) return false;
  // slope: the least d(depth in range units)/d(eye distance) over the sphere; along: the
  // least share of a ray's length that goes into eye distance.
  double nearPlane = 0, slope = 0, along = 1;
  if (p[11] == -1 && p[15] == 0) {
    eye.perspective = true;
    nearPlane = p[14] / (p[10] - 1);
    const double farthest = centreDistance + reach, nearest = centreDistance - reach;
    slope = -p[14] / (farthest * farthest);
    along = nearest / (std::sqrt(Dot(move, move)) + reach);
    // The eye at the origin of eye space, taken back into the sphere's coordinates.
    for (int i = 0; i < 3; ++i) eye.point[static_cast<size_t>(i)] = -Dot(columns[i], move) / s2;
  } else if (p[11] == 0 && p[15] == 1 && p[8] == 0 && p[9] == 0) {
    eye.perspective = false;
    nearPlane = (p[14] + 1) / p[10];
    slope = -p[10];
    for (int i = 0; i < 3; ++i) eye.direction[static_cast<size_t>(i)] = columns[i][2] / s;
  } else {
    return false;
  }
  if (!(nearPlane > 0) || !(centreDistance - reach > nearPlane) || !(slope > 0) || !(along > 0)) return false;
  eye.margin = kDepthMargin / (slope * (range[1] - range[0]) / 2 * s * along);
  return std::isfinite(eye.margin);
}
}  // namespace

int DrawSphereMesh(TSphereMesh& mesh) {
  const int length = StripLength(mesh), perStrip = length - 2;
  TEyeInObject eye;
  if (!StateHidesBackFaces() || !EyeInObject(mesh, eye)) {
    DrawSphereStrips(mesh);
    return mesh.stacks * perStrip;
  }

  // A back face can go when every ray through it passes within `reach` of the centre:
  // the ray then crosses the inner ball, so the front face it met first lies at least
  // the ball's chord, more than the margin, nearer.
  const double halfMargin = eye.margin / 2;
  const double reach2 = std::min(kInnerShare * kInnerShare * mesh.innerRadius * mesh.innerRadius,
                                 mesh.innerRadius * mesh.innerRadius - halfMargin * halfMargin);
  const size_t count = mesh.vertices.size() / 3;
  std::vector<char>& inside = mesh.inside;
  inside.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const Vec v{mesh.vertices[3 * i], mesh.vertices[3 * i + 1], mesh.vertices[3 * i + 2]};
    double distance2;  // of the ray through v from the centre, squared
    if (eye.perspective) {
      const Vec c = Cross(eye.point, v), ray = Sub(v, eye.point);
      distance2 = Dot(c, c) / Dot(ray, ray);
    } else {
      const Vec c = Cross(eye.direction, v);
      distance2 = Dot(c, c);
    }
    inside[i] = distance2 <= reach2;
  }

  mesh.drawn.clear();
  for (int s = 0; s < mesh.stacks; ++s) {
    const GLushort* strip = &mesh.strips[static_cast<size_t>(s * length)];
    for (int k = 0; k < perStrip; ++k) {
      const auto t = StripTriangle(strip, k);
      if (NoArea(t)) continue;
      const float* plane = &mesh.planes[4u * static_cast<size_t>(s * perStrip + k)];
      const Vec normal{plane[0], plane[1], plane[2]};
      const bool leaving = eye.perspective ? Dot(normal, eye.point) < plane[3] : Dot(normal, eye.direction) < 0;
      if (leaving && inside[t[0]] && inside[t[1]] && inside[t[2]]) continue;
      mesh.drawn.insert(mesh.drawn.end(), t.begin(), t.end());
    }
  }
  FromArrays(mesh, [&] {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.drawn.size()), GL_UNSIGNED_SHORT, mesh.drawn.data());
  });
  return static_cast<int>(mesh.drawn.size() / 3);
}
