// The main window: its construction, the frame cycle (the 100 ms timer, FormPaint) and
// the lessons' handlers that change the viewer state. It knows nothing of lighting: a
// frame is drawn by the shared frame routine into the native GL child window. Its roles
// stand in files of their own: the control groups, the lessons' menu, the picture's
// context menu and keys, the workspace (panes, full screen, layout), the picture as
// output, and explaining a point.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <optional>

#include "core/context_resources.h"
#include "core/frame.h"
#include "core/frame_changes.h"
#include "core/viewer_state.h"
#include "window/experiment_io.h"
#include "window/picture_output.h"
#include "window/point_explainer.h"
#include "window/workspace.h"

class QAction;
class QCheckBox;
class QDialog;
class QDockWidget;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QMenu;
class QTimer;
class QUndoStack;
class GLSurface;
class TCallsWindow;
class TExplainWindow;
class TRadioGroup;
class TSpinEdit;
class TValueSteps;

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

  // The window as it starts and as it was left (see TWorkspace).
  void ShowMaximisedAtStart() { Workspace.ShowMaximisedAtStart(); }
  void ShowAsLeft() { Workspace.ShowAsLeft(); }
  void SaveLayout() { Workspace.SaveLayout(); }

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
  QWidget* Picture = nullptr;  // Surface's container: the picture as a screen reader sees it
  QWidget* ClientArea = nullptr;

  // The glyph sets, text lines and kept bodies of Surface's context, made with it and
  // freed before it goes; with Resources.KeepGeometry off every body is drawn
  // immediately (for tests and the benchmark).
  TContextResources Resources;
  // Whether the tick leaves out a picture that cannot differ from the one on screen (the
  // benchmark compares with drawing every tick).
  bool SkipUnchangedFrames = true;

  // Beyond the menu bar: the context menu on the picture and its shortcuts.
  QMenu* PictureMenu = nullptr;
  QAction* ShowCallsItem = nullptr;        // "OpenGL-Aufrufe anzeigen", F2
  QAction* SavePictureItem = nullptr;      // "Bild speichern …", Ctrl+S
  QAction* SaveProgramItem = nullptr;      // "Als C-Programm speichern …", Ctrl+Shift+P
  QAction* ExplainItem = nullptr;          // "Farbe an dieser Stelle erklären"
  QAction* CopyPictureItem = nullptr;      // "Bild kopieren", Ctrl+C
  QAction* FullScreenItem = nullptr;       // "Vollbild", F11
  QAction* LeaveFullScreenItem = nullptr;  // Esc, in full screen only
  QAction* ControlsItem = nullptr;         // "Bedienelemente aus / ein", Ctrl+B
  QAction* ControlsBesideItem = nullptr;   // "Bedienelemente neben dem Bild"
  QAction* KeysItem = nullptr;             // "Tastenkürzel", F1
  QAction* SaveExperimentItem = nullptr;   // "Versuch speichern …", Ctrl+Shift+S
  QAction* OpenExperimentItem = nullptr;   // "Versuch öffnen …", Ctrl+O
  QAction* ShowNoteItem = nullptr;         // "Notiz anzeigen"
  // The keyboard's way through the window (window/keyboard.h).
  QAction* MenuBarItem = nullptr;      // F10: the first drop-down of the menu bar
  QAction* PictureMenuItem = nullptr;  // Shift+F10 (and the Menu key on the picture)
  QAction* UndoItem = nullptr;         // "Rückgängig", Ctrl+Z
  QAction* RedoItem = nullptr;         // "Wiederholen", Ctrl+Shift+Z
  QAction* ClosePaneItem = nullptr;    // Ctrl+W: closes the pane with the keyboard's focus
  QWidget* PictureFocus = nullptr;     // takes the keyboard focus for the picture
  // The student's changes of the frame, one step each (a drag is one), undone and redone.
  QUndoStack* FrameUndo = nullptr;
  // Value1 to Value3 committed as steps of it.
  TValueSteps* ValueSteps = nullptr;
  // Another example or an experiment opened: no step left to undo or redo.
  void ClearFrameHistory();
  // The panes at the right of the picture: dock widgets, tabbed together at first.
  QDockWidget* CallsPane = nullptr;    // "OpenGL-Aufrufe"
  QDockWidget* ExplainPane = nullptr;  // "Lichtrechnung"
  TCallsWindow* CallsWindow = nullptr;
  TExplainWindow* ExplainWindow = nullptr;
  QDockWidget* NotePane = nullptr;  // "Notiz": the experiment's note, saved with it
  // "Bedienelemente": the control groups beside the picture, at its left, when asked for.
  QDockWidget* ControlsPane = nullptr;
  QPlainTextEdit* NoteEdit = nullptr;
  // The experiment file opened or saved last, and its state then.
  TExperimentInPlay ExperimentInPlay;
  QDialog* KeysWindow = nullptr;
  int FrameNumber = 0;  // frames drawn so far

  // Explains the pixel at a point of the picture (in the surface's own coordinates),
  // in the state of the frame on screen when the menu was asked for, and shows it. From
  // then on the Lichtrechnung follows that point: whenever the frame on screen is made of
  // something else (a changed value, the motion, another example, the window's size), it
  // is explained again, at most every kFollowMilliseconds while changes keep coming and
  // once more when they stop, and only while the pane can be seen. A crosshair marks the
  // point in the picture on screen (never in a saved one); a click on the picture moves it.
  void ExplainPoint(QPoint local) { Explainer.ExplainPoint(local); }
  static constexpr int kFollowMilliseconds = TPointExplainer::kFollowMilliseconds;
  // Where the explained point is (surface coordinates); nothing before the first.
  std::optional<QPoint> ExplainedPoint() const { return Explainer.ExplainedPoint(); }
  // Whether the frame on screen is the one the Lichtrechnung explains.
  bool ExplanationIsCurrent() const { return Explainer.IsCurrent(); }

  // The picture as a file or in the clipboard (see window/picture_output.h).
  QImage RenderPicture() { return ::RenderPicture(*this); }
  void SavePicture(const QString& fileName) { ::SavePicture(*this, fileName); }
  void SaveProgram(const QString& fileName) { ::SaveProgram(*this, fileName); }

  // The roles the window is made of, beside the frame cycle and the lessons' handlers.
  TWorkspace Workspace{*this};
  TPointExplainer Explainer{*this};

  // What the picture on screen was drawn from; empty when the surface must be drawn anyway.
  const std::optional<TFrameInputs>& OnScreen() const { return onScreen_; }
  // The controls as the tick reads them.
  TControlValues SampleControls() const;
  // Has a change made in a pane drawn right away instead of at the next tick.
  void DrawChangeSoon();
  // A student's changes to the listed calls, as the next frame is made with them.
  const TCallChanges& Changes() const { return changes_.Changes(); }
  // Whether the frames' calls are listed (their pane can be seen).
  void ListCalls(bool listed) { changes_.SetListed(listed); }
  // The changes themselves, for saving and opening an experiment (window/experiment_io.h).
  TFrameChanges& FrameChanges() { return changes_; }
  // Puts back the changes as they stood before or after a step (undo and redo).
  void RestoreChanges(const TCallChanges& changes);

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
  // Our own: named by what they do.
  void ToggleCallsPane() { Workspace.ToggleCallsPane(); }
  void SavePictureAs() { ::SavePictureAs(*this); }
  void ToggleFullScreen() { Workspace.ToggleFullScreen(); }
  void ToggleControlGroups() { Workspace.ToggleControlGroups(); }
  void ToggleControlsBeside() { Workspace.ToggleControlsBeside(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateClientArea();
  void CreatePanes();

  // What the picture on screen was drawn from; the tick draws only when that differs.
  // Empty when the surface must be drawn anyway (exposed, resized, a new context).
  std::optional<TFrameInputs> onScreen_;
  TFrameInputs CurrentInputs(const TControlValues& controls) const;

  void ResetValues(int dropDown);
  // A student's changes to the listed calls, and what the pane says of one asked for;
  // DropChanges takes back all.
  TFrameChanges changes_;
  // Makes a change asked for in a pane; one taken becomes a step that can be undone.
  // Steps of one `gesture` (a drag, not 0) make one step.
  void Change(const std::function<TFrameChanges::TResult()>& change, bool typed = false, int gesture = 0);
  void Took(const TFrameChanges::TResult& result, bool typed = false);
  // An input of the lighting equation chosen in the Lichtrechnung: `call` sets it for the
  // body on line `body`; the line that sets it is shown, or the call put in before the body.
  void OpenInput(const std::string& call, int body);
  void DropChanges();
  bool changeToDraw_ = false;
};

extern TForm1* Form1;
