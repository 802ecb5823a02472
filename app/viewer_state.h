// The viewer's state: the handlers write it, the frame, the dispatcher and the
// examples read it. One record of module-level variables, as the lesson's code keeps it.
#pragma once

#include <cstdint>

struct TViewerState {
  bool MotionEnabled = true;          // mirrors CheckBox2
  bool Rotating = true;               // an axis is chosen; FormCreate sets it false
  bool PerspectiveProjection = true;  // mirrors RadioGroup2
  bool ShowAxes = false;              // mirrors CheckBox1
  float RotationAngle = 0.0f;         // degrees, whole numbers, no wrap at 360
  int32_t Speed = 1;                  // degrees per tick, sampled from SpinEdit1
  float RotationAxis[3] = {0.0f, 0.0f, 0.0f};
  int32_t Value1 = 0;
  int32_t Value2 = 0;
  int32_t Value3 = 0;
  int8_t CurrentExample = 0;          // 0: none; else 1, 2, 3, 11, 12, 13, 21, 22, 23, 31
};

extern TViewerState ViewerState;

// What the frame samples from the four spin edits.
struct TControlValues {
  int32_t Speed = 1;
  int32_t Wert1 = 0;
  int32_t Wert2 = 0;
  int32_t Wert3 = 10;
};

// FormCreate's reset of the motion: at rest, no axis, angle 0.
void ResetMotion();

// Timer1Timer's step 2: while motion is on and an axis is chosen, the angle moves by
// Speed degrees; the sum is formed exactly and stored as a single.
void AdvanceRotation();

// RadioGroup1Click for the selected item: 0 rests and zeroes the angle, 1..4 choose
// the x, y, z or all axes and keep the angle. Any other index changes nothing.
void ChooseRotation(int itemIndex);

// The example code of a menu item named FallN (N = 1, 2, 3, 11, 12, 13, 21, 22, 23, 31),
// or -1 for anything else.
int ExampleCodeOfItem(const char* itemName);

// The values opening a drop-down writes into the spin edits: 0, 0, 10 for the
// menus of examples 7.1 to 7.6, 0, 0, 0 for 7.7 to 7.10.
TControlValues DropDownDefaults(int8_t exampleCode);

// Fills a vector of four singles.
void SetVector4(float Target[4], float V0, float V1, float V2, float V3);
