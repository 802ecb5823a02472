// The workspace around the picture: the panes (Qt dock widgets at the right of the
// picture), full screen, the control groups shown or hidden, and the layout remembered
// in the settings from one start to the next.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>

class QDockWidget;
class TForm1;

class TWorkspace {
 public:
  explicit TWorkspace(TForm1& form) : form_(form) {}

  // Makes the panes "OpenGL-Aufrufe" and "Lichtrechnung" with their windows, hidden,
  // docked at the right of the picture.
  void MakePanes();
  // Shows a pane at the right of the picture, in front of its tab, leaving the picture
  // at least the control groups' width where the screen allows.
  void OpenPane(QDockWidget* pane);
  // Opens the calls pane with the listing of the frame at once, or closes it where it
  // can be seen.
  void ToggleCallsPane();
  // Opens it (in front of its tab) where it cannot be seen, with the listing at once.
  void ShowCallsPane();

  // The picture alone on the whole screen, and back to the layout before.
  void ToggleFullScreen();
  bool FullScreen() const { return fullScreen_.on; }
  // Hides or shows the control groups, changing no value.
  void ToggleControlGroups();
  // Moves the control groups into the pane "Bedienelemente" at the left of the picture,
  // where they cover nothing of it, or back over the picture at their designed places;
  // they keep their texts, order and values. Remembered with the layout.
  void ToggleControlsBeside();
  bool ControlsBeside() const { return controlsBeside_; }

  // Shows the window maximised, filling the screen's work area (also where no window
  // manager maximises it).
  void ShowMaximisedAtStart();
  // Shows the window as the user left it: geometry, panes open or closed, docked or
  // floating, their sizes, from the settings; maximised where there is nothing to
  // restore or what is there cannot be read.
  void ShowAsLeft();
  // Writes the layout to the settings (the layout before full screen, while in it).
  void SaveLayout();

 private:
  void ShowControlGroups();
  void SetControlsBeside(bool beside);

  TForm1& form_;
  // The layout full screen left, to come back to, and the widget that had the focus.
  struct {
    bool on = false;
    QByteArray geometry, state;
    QPointer<QWidget> focus;
  } fullScreen_;
  bool controlsShown_ = true;
  bool controlsBeside_ = false;
};
