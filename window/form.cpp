#include "window/form.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDockWidget>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>

#include "core/lighting_inputs.h"
#include "examples/example_table.h"
#include "platform/error_box.h"
#include "platform/gl_surface.h"
#include "platform/radio_group.h"
#include "platform/spin_edit.h"
#include "window/calls_window.h"
#include "window/control_groups.h"
#include "window/experiment_io.h"
#include "window/explain_window.h"
#include "window/keyboard.h"
#include "window/lessons_menu.h"
#include "window/picture_menu.h"
#include "window/value_steps.h"

TForm1* Form1 = nullptr;

namespace {
// The timer's period: ten frames a second.
constexpr int kTickMilliseconds = 100;

// One step of a student's changes of the frame: the changes before it and after it.
class TChangeStep : public QUndoCommand {
 public:
  TChangeStep(TForm1& form, TCallChanges before, TCallChanges after, int gesture)
      : form_(form), before_(std::move(before)), after_(std::move(after)), gesture_(gesture) {}
  // Pushed once the change is made: the first redo has nothing to do.
  void redo() override {
    if (!first_) form_.RestoreChanges(after_);
    first_ = false;
  }
  void undo() override { form_.RestoreChanges(before_); }
  int id() const override { return gesture_ != 0 ? 1 : -1; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const TChangeStep*>(other);
    if (next->gesture_ != gesture_) return false;
    after_ = next->after_;
    return true;
  }

 private:
  TForm1& form_;
  TCallChanges before_, after_;
  int gesture_;
  bool first_ = true;
};
}  // namespace

TForm1::TForm1() : Resources([this] { return Surface != nullptr && Surface->MakeCurrent(); }) {
  setWindowTitle(QStringLiteral("Projekt KAVELMOR"));
  setFont(ArialPixels(19));
  setGeometry(221, 190, kDesignedWidth, kDesignedHeight);
  CreateLessonsMenu(*this);
  CreateClientArea();
  CreateControlGroups(*this);
  CreatePanes();
  FrameUndo = new QUndoStack(this);
  ValueSteps = new TValueSteps(*this);
  CreatePictureMenu(*this);
  CreateKeyboardWay(*this);
  ShowValueHelp(*this);  // once the picture and what takes the focus for it are made
  MakeExperimentParts(*this);
  Explainer.Start();

  Timer1 = new QTimer(this);
  Timer1->setInterval(kTickMilliseconds);
  connect(Timer1, &QTimer::timeout, this, [this] { RunGuarded(this, [this] { Timer1Timer(); }); });
  Timer1->start();
}

TForm1::~TForm1() {
  // The spin edits lose the focus as they go; that commits nothing any more.
  delete ValueSteps;
  ValueSteps = nullptr;
  // The panes are hidden as the window goes, and their signals must no longer reach
  // a form that is half gone.
  for (QDockWidget* pane : {CallsPane, ExplainPane, NotePane, ControlsPane})
    QObject::disconnect(pane, nullptr, this, nullptr);
  // FormDestroy: the glyph sets go in their own context, then the context.
  Timer1->stop();
  changes_.SetListed(false);
  Resources.Free();
  if (Surface != nullptr) Surface->DeleteContext();
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreatePanes() {
  Workspace.MakePanes();
  // A student's changes to the listed calls: kept by the frame's changes, drawn at once.
  connect(CallsWindow, &TCallsWindow::NumberChangeRequested, this,
          [this](int line, size_t index, double value, bool typed, int gesture) {
            Change([&] { return changes_.SetNumber(static_cast<size_t>(line), index, value); }, typed, gesture);
          });
  connect(CallsWindow, &TCallsWindow::WordChangeRequested, this,
          [this](int line, size_t argument, const QString& word) {
            Change([&] { return changes_.SetWord(static_cast<size_t>(line), argument, word.toStdString()); });
          });
  connect(CallsWindow, &TCallsWindow::FlipRequested, this,
          [this](int line) { Change([&] { return changes_.Flip(static_cast<size_t>(line)); }); });
  connect(CallsWindow, &TCallsWindow::ResetRequested, this,
          [this](int line) { Change([&] { return changes_.Reset(static_cast<size_t>(line)); }); });
  connect(CallsWindow, &TCallsWindow::InsertRequested, this, [this](int line, const QString& call) {
    const TCallChanges before = changes_.Changes();
    Change([&] { return changes_.Insert(static_cast<size_t>(line), call.toStdString()); });
    if (changes_.Changes() == before) return;
    // The line put in is listed at once, in view, and is the line the keys go on at.
    FormPaint();
    CallsWindow->ShowLine(line, false);
  });
  connect(CallsWindow, &TCallsWindow::OmitRequested, this,
          [this](int line) { Change([&] { return changes_.Omit(static_cast<size_t>(line)); }); });
  connect(ExplainWindow, &TExplainWindow::InputChosen, this,
          [this](const QString& call, int body) { RunGuarded(this, [&] { OpenInput(call.toStdString(), body); }); });
  connect(CallsWindow, &TCallsWindow::ResetAllRequested, this, [this] {
    Change([this] {
      changes_.ResetAll();
      return TFrameChanges::TResult{true, {}};
    });
  });
  // The crosshair shows while the Lichtrechnung can be seen; shown again, it catches up
  // with the picture.
  connect(ExplainPane, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    onScreen_.reset();
    Explainer.PaneVisibilityChanged(visible);
  });
  // The calls are recorded while their pane can be seen: open, and in front of its tab.
  connect(CallsPane, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    changes_.SetListed(visible);
    if (ShowCallsItem != nullptr) ShowCallsItem->setChecked(!CallsPane->isHidden());
    if (visible) QTimer::singleShot(0, this, [this] { RunGuarded(this, [this] { FormPaint(); }); });
  });
}

void TForm1::Change(const std::function<TFrameChanges::TResult()>& change, bool typed, int gesture) {
  // A value typed before is a step of its own, before this one.
  ValueSteps->Commit();
  const TCallChanges before = changes_.Changes();
  const TFrameChanges::TResult result = change();
  if (result.taken && changes_.Changes() != before)
    FrameUndo->push(new TChangeStep(*this, before, changes_.Changes(), gesture));
  Took(result, typed);
}

void TForm1::RestoreChanges(const TCallChanges& changes) {
  changes_.Restore(changes);
  CallsWindow->ClearMessage();
  DrawChangeSoon();
}

void TForm1::Took(const TFrameChanges::TResult& result, bool typed) {
  if (!result.taken) {
    if (!result.refusal.empty()) CallsWindow->SayRefused(QString::fromStdString(result.refusal), typed);
    return;
  }
  // Taken: whatever the pane said of an earlier try is over.
  CallsWindow->ClearMessage();
  DrawChangeSoon();
}

void TForm1::DrawChangeSoon() {
  // A student dragging a value watches the picture and the Lichtrechnung, not the tick:
  // the change is drawn as soon as the events of the moment are handled (a drag's many
  // moves make one frame), and the explanation follows from there. A change is one of
  // the frame's inputs; where the crosshair stands is not.
  if (changeToDraw_) return;
  changeToDraw_ = true;
  QTimer::singleShot(0, this, [this] {
    changeToDraw_ = false;
    if (!onScreen_ || *onScreen_ != CurrentInputs(SampleControls()) || Explainer.CrosshairMustMove())
      RunGuarded(this, [this] { FormPaint(); });
  });
}

void TForm1::OpenInput(const std::string& call, int body) {
  // The listing of the frame on screen is where the line is looked for and a call put in.
  Workspace.ShowCallsPane();
  const std::vector<std::string>& lines = changes_.Listing().lines;
  // The listing must be the explained frame's, with the body on that line.
  if (body < 0 || static_cast<size_t>(body) >= lines.size() ||
      lines[static_cast<size_t>(body)] != ExplainWindow->Explanation().call)
    return;
  if (const std::optional<size_t> line = LineSetting(lines, static_cast<size_t>(body), call)) {
    CallsWindow->ShowLine(static_cast<int>(*line), false);
    return;
  }
  // Left at what OpenGL starts with: the call that sets it goes in just before the body's,
  // made with what OpenGL holds there, and is opened for changing.
  const TCallChanges before = changes_.Changes();
  Change([&] { return changes_.Insert(static_cast<size_t>(body), call); });
  if (changes_.Changes() == before) return;
  FormPaint();
  CallsWindow->ShowLine(body, true);
}

void TForm1::DropChanges() {
  changes_.ResetAll();
  // The steps belong to the example they were made in.
  ClearFrameHistory();
  // All taken back, or another example: a message about a change is over with it.
  CallsWindow->ClearMessage();
}

void TForm1::ClearFrameHistory() {
  FrameUndo->clear();
  ValueSteps->Forget();
}

void TForm1::CreateClientArea() {
  ClientArea = new QWidget(this);
  ClientArea->setAccessibleName(QStringLiteral("Bild und Bedienelemente"));
  setCentralWidget(ClientArea);
  auto* layout = new QVBoxLayout(ClientArea);
  layout->setContentsMargins(0, 0, 0, 0);
  Surface = new GLSurface;
  QWidget* container = Picture = QWidget::createWindowContainer(Surface, ClientArea);
  container->setObjectName(QStringLiteral("Picture"));
  container->setFocusPolicy(Qt::NoFocus);
  // The GL window covers all of its container, so the window's own background is not
  // filled in behind it: that fill touched a window's worth of shared memory at start-up,
  // faulting it in for nothing (docs/benchmarks.md).
  container->setAttribute(Qt::WA_OpaquePaintEvent);
  layout->addWidget(container);
  connect(Surface, &GLSurface::exposed, this, [this] { RunGuarded(this, [this] { FormPaint(); }); });
}

void TForm1::FormCreate() {
  RunGuarded(this, [this] {
    PlaceControlGroups(*this);
    // The motion starts at rest even when OpenGL fails below, so that the state keeps
    // matching the selected "keine Bewegung".
    ResetMotion();
    Surface->CreateContext();
    Resources.Make(Surface->PixelRatio());
  });
}

TControlValues TForm1::SampleControls() const {
  TControlValues values;
  values.Speed = SpinEdit1->Value();
  values.Wert1 = Wert1->Value();
  values.Wert2 = Wert2->Value();
  values.Wert3 = Wert3->Value();
  return values;
}

TFrameInputs TForm1::CurrentInputs(const TControlValues& controls) const {
  const QSize size = Surface->PixelSize();
  return {ViewerState, controls, size.width(), size.height(), Surface->PixelRatio(), changes_.Changes()};
}

void TForm1::FormPaint() {
  onScreen_.reset();
  if (!Surface->HasContext()) return;
  const TControlValues controls = SampleControls();
  const bool shown = Surface->RenderFrame([&](int width, int height, double ratio) {
    // Text keeps its size beside the controls on a screen of any scale.
    Resources.Update(ratio);
    DrawFrame(Resources.Glyphs(), width, height, controls, Resources.KeptGeometry());
    // On screen only: where the Lichtrechnung looks.
    Explainer.DrawCrosshair(width, height, ratio);
  });
  ++FrameNumber;
  // A change whose call is no longer the same (a value changed the sequence of calls) is
  // dropped, and the pane says so.
  QStringList dropped;
  for (size_t line : changes_.TakeFrame()) dropped << QString::number(line + 1);
  // Only a picture that reached the screen counts as shown; it shows no dropped change.
  if (shown) onScreen_ = CurrentInputs(controls);
  if (!dropped.isEmpty())
    CallsWindow->Say(
        QString::fromUtf8("Die \u00c4nderung in Zeile %1 entf\u00e4llt: dort steht jetzt ein anderer Aufruf.")
            .arg(dropped.join(QStringLiteral(", "))));
  if (CallsWindow->isVisible()) {
    const TExample* example = FindExample(ViewerState.CurrentExample);
    CallsWindow->ShowListing(changes_.Listing().lines,
                             example ? QStringLiteral("(Beispiel %1 macht keinen eigenen OpenGL-Aufruf)")
                                           .arg(QString::fromLatin1(example->Label))
                                     : QString::fromUtf8("(kein Beispiel gew\u00e4hlt)"),
                             changes_.Listing().originals, changes_.Listing().kinds);
  }
  if (shown) Explainer.KeepCurrent();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Work not saved is asked for first; the window stays when the student says so.
  if (!MayLetGoOfChanges(*this)) {
    event->ignore();
    return;
  }
  Workspace.SaveLayout();
  QMainWindow::closeEvent(event);
}

void TForm1::Timer1Timer() {
  Timer1->setInterval(kTickMilliseconds);
  ShowExperimentInTitle(*this);  // a changed value or example marks the file's name
  AdvanceRotation();
  // The spin edits are read on every tick; a picture that cannot differ from the one on
  // screen is not drawn again.
  if (SkipUnchangedFrames && onScreen_ && *onScreen_ == CurrentInputs(SampleControls())) return;
  FormPaint();
}

void TForm1::RadioGroup1Click() { ChooseRotation(RadioGroup1->ItemIndex()); }

void TForm1::RadioGroup2Click() {
  const int item = RadioGroup2->ItemIndex();
  if (item == 0) ViewerState.PerspectiveProjection = true;
  if (item == 1) ViewerState.PerspectiveProjection = false;
}

void TForm1::CheckBox1Click() {
  ViewerState.ShowAxes = !ViewerState.ShowAxes;
  CheckBox1->setChecked(ViewerState.ShowAxes);
}

void TForm1::CheckBox2Click() { ViewerState.MotionEnabled = !ViewerState.MotionEnabled; }

void TForm1::Fall1Click(QObject* Sender) {
  const auto* item = qobject_cast<const QAction*>(Sender);
  if (item == nullptr || !item->data().isValid()) return;  // not an example's item
  ViewerState.CurrentExample = static_cast<int8_t>(item->data().toInt());
  DropChanges();  // a student's changes belong to the example as it was chosen
  ShowValueHelp(*this);
}

void TForm1::ResetValues(int dropDown) {
  const TDropDown& menu = DropDowns[static_cast<size_t>(dropDown)];
  // Opening a drop-down sets the values: a step of its own, after the value typed before.
  ValueSteps->Commit();
  Wert1->SetValue(menu.Wert1);
  Wert2->SetValue(menu.Wert2);
  Wert3->SetValue(menu.Wert3);
  ValueSteps->Commit();
}

void TForm1::Fall1bisClick() { ResetValues(0); }
void TForm1::Fall11bisClick() { ResetValues(1); }
void TForm1::Fall21bisClick() { ResetValues(2); }
void TForm1::Fall31bisClick() { ResetValues(3); }

void TForm1::Ende1Click() { close(); }
