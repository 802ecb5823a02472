// The lessons' menu bar: the four drop-downs "Beispiele 7.1 bis 7.3" to "Beispiel 7.10..",
// each example's item, and "Ende", read from the example table and connected to the
// form's handlers (Fall1bisClick as a drop-down opens, Fall1Click, Ende1Click).
#pragma once

class TForm1;

void CreateLessonsMenu(TForm1& form);
