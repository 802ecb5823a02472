// The main window: menu, control groups over the picture, the 100 ms timer and the
// handlers that change the viewer state. It knows nothing of lighting: a frame is
// drawn by the shared frame routine into the native GL child window.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <array>
#include <functional>
#include <optional>

#include "core/frame_changes.h"
#include "core/frame.h"
#include "core/geometry_cache.h"
#include "core/viewer_state.h"

class QAction;
class QCheckBox;
class QDialog;
class QDockWidget;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class GLSurface;
class TCallsWindow;
class TExplainWindow;
class TRadioGroup;
class TSpinEdit;

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  TForm1();
  ~TForm1() override;

  // Places the control groups, creates the rendering context and sets the state every
  // frame starts from. An error is shown in a message box; the window stays usable.
  void FormCreate();

  // Draws one frame synchronously (nothing without a context).
  void FormPaint();

  // Shows the window maximised, filling the screen's work area (also where no window
  // manager maximises it).
  void ShowMaximisedAtStart();

  // Shows the window as the user left it: geometry, panes open or closed, docked or
  // floating, their sizes, from the settings; maximised where there is nothing to
  // restore or what is there cannot be read.
  void ShowAsLeft();
  // Writes the layout to the settings (the layout before full screen, while in it).
  void SaveLayout();

  // The controls, named as the form designer numbers them.
  TRadioGroup* RadioGroup1 = nullptr;
  TRadioGroup* RadioGroup2 = nullptr;
  QFrame* Panel1 = nullptr;
  QLabel* Label1 = nullptr;
  TSpinEdit* SpinEdit1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QFrame* Panel2 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label3 = nullptr;
  TSpinEdit* Wert1 = nullptr;
  TSpinEdit* Wert2 = nullptr;
  TSpinEdit* Wert3 = nullptr;
  QLabel* Panel = nullptr;
  QTimer* Timer1 = nullptr;
  QMenu* Fall1bis = nullptr;
  QMenu* Fall11bis = nullptr;
  QMenu* Fall21bis = nullptr;
  QMenu* Fall31bis = nullptr;
  std::array<QAction*, 10> ExampleItems{};  // Fall1, Fall2, Fall3, Fall11 ... Fall31, as the example table
  QAction* Ende1 = nullptr;
  GLSurface* Surface = nullptr;
  QWidget* ClientArea = nullptr;

  // The glyph sets of Surface's context, made with it and freed before it goes.
  TGlyphSets Glyphs;
  // The bodies kept as display lists in Surface's context, freed before it goes; with
  // KeepGeometry off every body is drawn immediately (for tests and the benchmark).
  TGeometryCache Geometry;
  bool KeepGeometry = true;
  TGeometryCache* KeptGeometry() { return KeepGeometry ? &Geometry : nullptr; }
  // Whether the tick leaves out a picture that cannot differ from the one on screen (the
  // benchmark compares with drawing every tick).
  bool SkipUnchangedFrames = true;

  // Beyond the menu bar: the context menu on the picture and its shortcuts.
  QMenu* PictureMenu = nullptr;
  QAction* ShowCallsItem = nullptr;    // "OpenGL-Aufrufe anzeigen", F2
  QAction* SavePictureItem = nullptr;  // "Bild speichern …", Ctrl+S
  QAction* ExplainItem = nullptr;      // "Farbe an dieser Stelle erklären"
  QAction* CopyPictureItem = nullptr;  // "Bild kopieren", Ctrl+C
  QAction* FullScreenItem = nullptr;   // "Vollbild", F11
  QAction* LeaveFullScreenItem = nullptr;  // Esc, in full screen only
  QAction* ControlsItem = nullptr;     // "Bedienelemente aus / ein", Ctrl+B
  QAction* KeysItem = nullptr;         // "Tastenkürzel", F1
  // The panes at the right of the picture: dock widgets, tabbed together at first.
  QDockWidget* CallsPane = nullptr;    // "OpenGL-Aufrufe"
  QDockWidget* ExplainPane = nullptr;  // "Lichtrechnung"
  TCallsWindow* CallsWindow = nullptr;
  TExplainWindow* ExplainWindow = nullptr;
  QDialog* KeysWindow = nullptr;
  int FrameNumber = 0;                 // frames drawn so far

  // Explains the pixel at a point of the picture (in the surface's own coordinates),
  // in the state of the frame on screen when the menu was asked for, and shows it. From
  // then on the Lichtrechnung follows that point: whenever the frame on screen is made of
  // something else (a changed value, the motion, another example, the window's size), it
  // is explained again, at most every kFollowMilliseconds while changes keep coming and
  // once more when they stop, and only while the pane can be seen. A crosshair marks the
  // point in the picture on screen (never in a saved one); a click on the picture moves it.
  void ExplainPoint(QPoint local);
  static constexpr int kFollowMilliseconds = 250;
  QTimer* FollowTimer = nullptr;
  // Where the explained point is (surface coordinates); nothing before the first.
  std::optional<QPoint> ExplainedPoint() const;
  // Whether the frame on screen is the one the Lichtrechnung explains.
  bool ExplanationIsCurrent() const;

  // Draws a frame of the current state and returns it: the picture alone, at the
  // surface's size in device pixels. Throws when there is no context.
  QImage RenderPicture();

  // Writes the picture as PNG, all or nothing. Throws with the reason when it cannot.
  void SavePicture(const QString& fileName);

 public slots:
  void Timer1Timer();
  void RadioGroup1Click();
  void RadioGroup2Click();
  void CheckBox1Click();
  void CheckBox2Click();
  // Sender is a menu item of an example; its data holds the example's code.
  void Fall1Click(QObject* Sender);
  void Fall1bisClick();
  void Fall11bisClick();
  void Fall21bisClick();
  void Fall31bisClick();
  void Ende1Click();
  void ShowCallsClick();
  void SavePictureClick();
  void ExplainClick();
  void CopyPictureClick();
  void FullScreenClick();
  void ControlsClick();
  void KeysClick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void CreateMenu();
  void CreatePictureMenu();
  void CreatePanes();
  QAction* AddShortcut(const char* name, const QString& text, const QKeySequence& key, Qt::ShortcutContext context,
                       void (TForm1::*handler)());
  // Shows a pane at the right of the picture, in front of its tab, leaving the picture
  // at least the control groups' width where the screen allows.
  void OpenPane(QDockWidget* pane);
  void ShowControlGroups();
  // Each of Wert1 to Wert3 explains itself with the chosen example's lines that name it.
  void ShowValueHelp();

  // The layout full screen left, to come back to.
  struct {
    bool on = false;
    QByteArray geometry, state;
  } fullScreen_;
  bool controlsShown_ = true;

  // What the picture on screen was drawn from; the tick draws only when that differs.
  // Empty when the surface must be drawn anyway (exposed, resized, a new context).
  std::optional<TFrameInputs> onScreen_;
  TFrameInputs CurrentInputs(const TControlValues& controls) const;

  // The frame on screen when the context menu was asked for, and where.
  struct ShownFrame {
    TViewerState state;
    TControlValues controls;
    int number = 0;
    QPoint at;
  } menuFrame_;

  // The point the Lichtrechnung explains and the frame it was explained in.
  struct {
    bool on = false;
    QPoint at;
    TFrameInputs inputs;
    QString frame;  // which frame, as its header says it
    qint64 when = 0;  // clock_'s milliseconds
  } explained_;
  QElapsedTimer clock_;
  // Where the picture on screen has its crosshair (nowhere without one); a frame draws it
  // anew wherever the point has gone, also when following moved it.
  std::optional<QPoint> markedAt_;
  // Explains the point again in the frame on screen; says so in the header if it cannot.
  void FollowExplanation();
  // After a frame: says whether the explanation is of it, and if not, has it follow.
  void KeepExplanationCurrent();
  void PlaceControlGroups();
  void ResetValues(int dropDown);
  // A student's changes to the listed calls, and what the pane says of one asked for;
  // DropChanges takes back all.
  TFrameChanges changes_;
  void Took(const TFrameChanges::TResult& result, bool typed = false);
  void DropChanges();
  // Has a change made in a pane drawn right away instead of at the next tick.
  void DrawChangeSoon();
  bool changeToDraw_ = false;
  TControlValues SampleControls() const;
};

extern TForm1* Form1;
