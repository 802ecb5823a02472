// Where a scene point lands in the picture, from the camera and view the viewer is
// built to have: the eye at (0, 0, 30) looking at the origin with y up; a perspective
// of 50 degrees vertical field of view, or a parallel view with x from -20 to 20 and y
// in proportion to the client area. Written out here rather than read from the
// product, so that a change of the product's camera shows in the tests.
#pragma once

#include <QPoint>
#include <cmath>

namespace scene_view {
constexpr double kEyeDistance = 30;
constexpr double kFieldOfViewDegrees = 50;
constexpr double kParallelHalfWidth = 20;

// The pixel (column, row from the top) of scene point (x, y, z) in a picture of
// width x height drawn under the camera alone.
inline QPoint Project(double x, double y, double z, int width, int height, bool perspective) {
  double ndcX, ndcY;
  if (perspective) {
    const double f = 1 / std::tan(kFieldOfViewDegrees / 2 * M_PI / 180);
    const double depth = kEyeDistance - z;  // distance in front of the eye
    ndcX = f * height / width * x / depth;
    ndcY = f * y / depth;
  } else {
    ndcX = x / kParallelHalfWidth;
    ndcY = y / (kParallelHalfWidth * height / width);
  }
  const double windowX = (ndcX + 1) / 2 * width;
  const double windowY = (ndcY + 1) / 2 * height;
  return QPoint(static_cast<int>(std::floor(windowX)), height - 1 - static_cast<int>(std::floor(windowY)));
}
}  // namespace scene_view
