/*
 * Keeps surfaces as display lists and spheres as vertex arrays, each in a std::list ordered by
 * use. A hit is spliced to the front and drawn; a miss is built, put in front and drawn, and the
 * entry at the back makes room once the capacity is reached.
 */
#include "core/geometry_cache.h"

TGeometryCache* ActiveGeometry = nullptr;

void TGeometryCache::DrawSurface(const TGeometryKey& key, const std::function<void()>& draw) {
  for (auto it = lists_.begin(); it != lists_.end(); ++it)
    if (it->first == key) {
      // Splicing relinks the node without copying it, so `it` still points at the same entry on
      // the next line.
      lists_.splice(lists_.begin(), lists_, it);
      glCallList(it->second);
      return;
    }
  const GLuint list = glGenLists(1);
  if (list == 0) {  // no list to be had: drawn as it is
    draw();
    return;
  }
  glNewList(list, GL_COMPILE);
  draw();
  glEndList();
  glCallList(list);
  lists_.emplace_front(key, list);
  if (lists_.size() > kListCapacity) {
    glDeleteLists(lists_.back().second, 1);
    lists_.pop_back();
  }
}

int TGeometryCache::DrawSphere(double radius, int slices, int stacks) {
  const float r = static_cast<float>(radius);
  auto it = spheres_.begin();
  while (it != spheres_.end() && !(it->radius == r && it->slices == slices && it->stacks == stacks)) ++it;
  if (it != spheres_.end()) {
    spheres_.splice(spheres_.begin(), spheres_, it);
  } else {
    // The oldest mesh's arrays are reused for the new one.
    if (spheres_.size() < kSphereCapacity)
      spheres_.emplace_front();
    else
      spheres_.splice(spheres_.begin(), spheres_, std::prev(spheres_.end()));
    BuildSphereMesh(radius, slices, stacks, spheres_.front());
  }
  return DrawSphereMesh(spheres_.front());
}

void TGeometryCache::Clear() {
  // The names go back to OpenGL before the entries that hold them are dropped.
  for (const auto& [key, list] : lists_) glDeleteLists(list, 1);
  lists_.clear();
  spheres_.clear();
}
