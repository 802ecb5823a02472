/*
 * Holds the one shared ViewerState and the rules for changing its motion, along with the lookups
 * from menu names to example codes and default values. Nothing here touches OpenGL or the window,
 * and no access is locked, so callers have to stay on one thread.
 */
#include "app/viewer_state.h"

#include <cmath>
#include <cstring>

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
  long double sum = static_cast<long double>(ViewerState.Speed) +
                    static_cast<long double>(ViewerState.RotationAngle);
  // Angle 10 with Speed 1 gives 11. From 16777216 on, singles are 2 apart, so there a Speed of 1
  // rounds back and the angle stands still.
  ViewerState.RotationAngle = static_cast<float>(std::nearbyint(sum));
}

void ChooseRotation(int itemIndex) {
  static const float kAxes[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  if (itemIndex < 0 || itemIndex > 4) return;
  ViewerState.Rotating = itemIndex != 0;
  for (int k = 0; k < 3; ++k) ViewerState.RotationAxis[k] = kAxes[itemIndex][k];
  if (itemIndex == 0) ViewerState.RotationAngle = 0.0f;
}

int ExampleCodeOfItem(const char* itemName) {
  static const struct {
    const char* name;
    int code;
  } kItems[] = {{"Fall1", 1},   {"Fall2", 2},   {"Fall3", 3},   {"Fall11", 11}, {"Fall12", 12},
                {"Fall13", 13}, {"Fall21", 21}, {"Fall22", 22}, {"Fall23", 23}, {"Fall31", 31}};
  if (itemName == nullptr) return -1;
  for (const auto& item : kItems)
    if (std::strcmp(item.name, itemName) == 0) return item.code;
  return -1;
}

TControlValues DropDownDefaults(int8_t exampleCode) {
  TControlValues v;
  v.Wert1 = 0;
  v.Wert2 = 0;
  // The form passes 1, 11, 21 or 31: the first two give 10, the others 0. Speed keeps its default
  // of 1.
  v.Wert3 = (exampleCode >= 1 && exampleCode <= 13) ? 10 : 0;
  return v;
}

void SetVector4(float Target[4], float V0, float V1, float V2, float V3) {
  Target[0] = V0;
  Target[1] = V1;
  Target[2] = V2;
  Target[3] = V3;
}
