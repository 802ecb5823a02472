// The viewer's state: the handlers write it, the frame, the dispatcher and the
// examples read it. One record of program-wide variables.
#pragma once

#include <cstdint>

struct TViewerState {
  bool MotionEnabled = true;          // mirrors CheckBox2
  bool Rotating = false;              // an axis is chosen
  bool PerspectiveProjection = true;  // mirrors RadioGroup2
  bool ShowAxes = false;              // mirrors CheckBox1
  float RotationAngle = 0.0f;         // degrees, whole numbers, no wrap at 360
  int32_t Speed = 1;                  // degrees per tick, sampled from SpinEdit1
  float RotationAxis[3] = {0.0f, 0.0f, 0.0f};
  int32_t Value1 = 0;
  int32_t Value2 = 0;
  int32_t Value3 = 0;
  int8_t CurrentExample = 0;  // 0: none; else a code of the example table
  bool operator==(const TViewerState&) const = default;
};

extern TViewerState ViewerState;

// What the frame samples from the four spin edits.
struct TControlValues {
  int32_t Speed = 1;
  int32_t Wert1 = 0;
  int32_t Wert2 = 0;
  int32_t Wert3 = 10;
  bool operator==(const TControlValues&) const = default;
};

// FormCreate's reset of the motion: at rest, no axis, angle 0.
void ResetMotion();

// Timer1Timer's step 2: while motion is on and an axis is chosen, the angle moves by
// Speed degrees; the sum is formed exactly and stored as a single.
void AdvanceRotation();

// RadioGroup1Click for the selected item: 0 rests and zeroes the angle, 1..4 choose
// the x, y, z or all axes and keep the angle. Any other index changes nothing.
void ChooseRotation(int itemIndex);
