#include "core/viewer_state.h"

#include <cmath>

TViewerState ViewerState;

void ResetMotion() {
  ViewerState.Rotating = false;
  ViewerState.RotationAxis[0] = ViewerState.RotationAxis[1] = ViewerState.RotationAxis[2] = 0.0f;
  ViewerState.RotationAngle = 0.0f;
}

void AdvanceRotation() {
  if (!(ViewerState.MotionEnabled && ViewerState.Rotating)) return;
  // The sum of an int32 and a single is exact in 80-bit precision; round it to a whole
  // number (halves to even, the default rounding) and store it as the nearest single.
  long double sum = static_cast<long double>(ViewerState.Speed) + static_cast<long double>(ViewerState.RotationAngle);
  ViewerState.RotationAngle = static_cast<float>(std::nearbyint(sum));
}

void ChooseRotation(int itemIndex) {
  static const float kAxes[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  if (itemIndex < 0 || itemIndex > 4) return;
  ViewerState.Rotating = itemIndex != 0;
  for (int k = 0; k < 3; ++k) ViewerState.RotationAxis[k] = kAxes[itemIndex][k];
  if (itemIndex == 0) ViewerState.RotationAngle = 0.0f;
}
