// The four control groups over the picture (motion, projection, the panel with the axes,
// speed and motion switches, the panel with Value1 to Value3), as the lessons' form
// places them: native windows of their own standing over the GL surface.
#pragma once

#include <QFont>
#include <array>

class QWidget;
class TForm1;

// The designed outer size: the control groups are placed from it once, before the
// window is shown and maximised, and never moved after.
constexpr int kDesignedWidth = 642;
constexpr int kDesignedHeight = 453;

// The face "Arial" at a height in pixels, as the form's fonts are given.
QFont ArialPixels(int pixels);

// Creates the groups and their controls in the form's client area and connects them to
// the form's handlers (RadioGroup1Click, ...).
void CreateControlGroups(TForm1& form);

// Places the groups from the designed size: 25 from the left or right edge, the lowest
// 70 above the bottom edge, 10 between two stacked groups.
void PlaceControlGroups(TForm1& form);

// RadioGroup1, RadioGroup2, Panel1, Panel2.
std::array<QWidget*, 4> ControlGroups(const TForm1& form);

// Moves the groups, as they are, into `holder` (a pane beside the picture), one under
// the other as they stand over the picture (Panel1, RadioGroup1, RadioGroup2, then
// Panel2); with no holder, back over the picture at their designed places.
void PutControlGroups(TForm1& form, QWidget* holder);

// Each of Wert1 to Wert3 explains itself with the chosen example's lines that name it,
// in its tooltip and to a screen reader; the picture is named by the chosen example's
// title and described by its lines under the picture.
void ShowValueHelp(TForm1& form);
