// The workspace around the picture: the panes (Qt dock widgets at the right of the
// picture), full screen, the control groups shown or hidden, and the layout remembered
// in the settings from one start to the next.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <map>

class QDockWidget;
class TForm1;

class TWorkspace {
 public:
  explicit TWorkspace(TForm1& form) : form_(form) {}

  // Makes the panes "OpenGL-Aufrufe" and "Lichtrechnung" with their windows, hidden,
  // docked at the right of the picture.
  void MakePanes();
  // Shows a pane at the right of the picture, in front of its tab, leaving the picture
  // at least the control groups' width where the screen allows. Two panes one above the
  // other share the height so that the listing shows at least kListedLines whole lines
  // and the Lichtrechnung the rest. In full screen the picture stands alone: the pane
  // opens when full screen is left.
  void OpenPane(QDockWidget* pane);
  static constexpr int kListedLines = 12;
  // Closes the pane that holds the keyboard's focus (docked or floating); the picture
  // takes the focus. Nothing where the focus is in no pane.
  void CloseFocusedPane();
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
  // Writes the layout to the settings (the layout before full screen, while in it; the
  // last one of a window large enough to use, while it is smaller).
  void SaveLayout();
  // Whether the window is large enough to use: not smaller than the control groups'
  // design. A smaller window squeezes the panes; grown again, they get back the widths
  // and the heights they had, and its layout is never remembered.
  bool Usable() const;

 private:
  // Every pane that docks: the calls pane, the Lichtrechnung, the note and the controls.
  std::array<QDockWidget*, 4> DockingPanes() const;
  void ShowControlGroups();
  void SetControlsBeside(bool beside);
  // The panes' widths and the window's usable layout, followed through its events.
  friend class TLayoutWatch;
  void WindowResized(QSize before);
  void PaneResized(QDockWidget* pane);
  void RememberUsableLayout();
  void GiveBackPaneWidths();
  void GiveBackPaneHeights();
  // The height the calls pane needs to show kListedLines whole lines at `width`.
  int CallsPaneHeight(int width) const;

  TForm1& form_;
  // The layout full screen left, to come back to, and the widget that had the focus.
  struct {
    bool on = false;
    QByteArray geometry, state;
    QPointer<QWidget> focus;
    QList<QDockWidget*> toOpen;  // asked for while in full screen
  } fullScreen_;
  // The width each docked pane had when last set by the user (or on opening) in a window
  // large enough to use; what the window's own resizing does to it is not taken.
  std::map<QDockWidget*, int> wantedWidths_;
  // And the height each had in the last usable layout, given back when a window squeezed
  // below a usable size grows again (the squeeze takes it from one pane for the other).
  std::map<QDockWidget*, int> wantedHeights_;
  bool squeezed_ = false;  // below a usable size since the last usable layout
  int resizing_ = 0;       // inside the window's resizing, or giving widths back
  QSize settledSize_;      // the window's size once its last resizing was seen through
  // The last layout of a window large enough to use.
  struct {
    QByteArray geometry, state;
  } usable_;
  bool controlsShown_ = true;
  bool controlsBeside_ = false;
};
