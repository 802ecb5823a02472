// What a frame may keep of its bodies between frames: only geometry that depends on
// nothing but its own arguments, in the context that drew it, a few at a time, the
// least recently used out first.
//
// - Spheres: freeglut's sphere as arrays of our own (gltools/sphere_mesh.h), drawn
//   without the back faces that its front hides (about half the triangles, the same
//   pixels).
// - Surfaces: a surface of given steps and parameters as a display list. It is drawn
//   vertex by vertex otherwise, and the list saves those calls.
//
// Other bodies gain nothing from a list in measurement and are drawn as they are.
//
// The examples' body calls reach it through the recording layer (examples/recorded_gl.h)
// while a frame is drawn with a cache (ActiveGeometry); without one they are drawn
// immediately, as the lessons draw them. Both give the same pixels, byte for byte.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <functional>
#include <list>

#include "gltools/sphere_mesh.h"

// What a surface's geometry depends on.
struct TGeometryKey {
  std::array<float, 4> params{};  // the surface's parameters
  int paramCount = 0;
  std::array<long, 2> steps{};     // u and v steps
  const void* function = nullptr;  // its point function
  bool operator==(const TGeometryKey&) const = default;
};

class TGeometryCache {
 public:
  static constexpr size_t kListCapacity = 4;
  static constexpr size_t kSphereCapacity = 3;

  TGeometryCache() = default;
  TGeometryCache(const TGeometryCache&) = delete;
  TGeometryCache& operator=(const TGeometryCache&) = delete;

  // Draws the surface from its list, made first with `draw` when it is not kept yet.
  void DrawSurface(const TGeometryKey& key, const std::function<void()>& draw);

  // Draws freeglut's sphere from kept arrays, hidden back faces left out; 2 <= slices,
  // stacks <= 256. Returns how many triangles went to OpenGL.
  int DrawSphere(double radius, int slices, int stacks);

  // Deletes the lists (the context that made them must be current) and the arrays.
  void Clear();

  size_t Lists() const { return lists_.size(); }
  size_t Spheres() const { return spheres_.size(); }

 private:
  std::list<std::pair<TGeometryKey, GLuint>> lists_;  // most recently used first
  std::list<TSphereMesh> spheres_;                    // most recently used first
};

// The cache of the frame being drawn, while an example draws; nullptr: drawn immediately.
extern TGeometryCache* ActiveGeometry;
