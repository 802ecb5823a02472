#include "window/form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QHeaderView>
#include <QScopeGuard>
#include <QSettings>
#include <QTableWidget>
#include <QStandardPaths>
#include <stdexcept>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <QMenu>
#include <QDir>
#include <QMenuBar>
#include <QOpenGLFramebufferObject>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/example_table.h"
#include "core/explain.h"
#include "core/frame.h"
#include "core/german_numbers.h"
#include "gltools/gltools.h"
#include "platform/error_box.h"
#include "platform/gl_surface.h"
#include "platform/offscreen.h"
#include "platform/save_file.h"
#include "platform/radio_group.h"
#include "platform/spin_edit.h"
#include "window/calls_window.h"
#include "window/explain_window.h"

TForm1* Form1 = nullptr;

namespace {
// The device pixel under a point of the picture given in the surface's own coordinates.
QPoint DevicePixel(QPoint local, QSize size, double ratio) {
  return {std::clamp(static_cast<int>(local.x() * ratio), 0, size.width() - 1),
          std::clamp(static_cast<int>(local.y() * ratio), 0, size.height() - 1)};
}

// The picture is drawn again for saving and explaining: that needs the window's context.
void RequireContext(GLSurface* surface) {
  if (!surface->MakeCurrent()) throw std::runtime_error("Es gibt kein Bild: OpenGL steht nicht zur Verf\u00fcgung.");
}

// The designed outer size: the control groups are placed from it once, before the
// window is shown and maximised, and never moved after.
constexpr int kDesignedWidth = 642;
constexpr int kDesignedHeight = 453;
// Where the groups stand within that size: 25 from the left or right edge, the lowest
// 70 above the bottom edge, 10 between two stacked groups.
constexpr int kSideMargin = 25;
constexpr int kBottomMargin = 70;
constexpr int kGap = 10;

// The timer's period: ten frames a second.
constexpr int kTickMilliseconds = 100;

QFont ArialPixels(int pixels) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixels);
  return font;
}

// A control group stands over the picture as a native window of its own with its
// background filled, as windowed controls stand over a drawing surface.
template <class Widget>
Widget* OverPicture(Widget* widget) {
  widget->setAttribute(Qt::WA_NativeWindow);
  widget->setAutoFillBackground(true);
  return widget;
}

QFrame* MakePanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setFont(ArialPixels(13));
  return panel;
}

QLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top, int width, int height) {
  auto* label = new QLabel(caption, parent);
  label->setGeometry(left, top, width, height);
  return label;
}

TSpinEdit* MakeSpinEdit(QWidget* parent, int32_t value, int left, int top) {
  auto* edit = new TSpinEdit(parent, value);
  edit->setGeometry(left, top, 65, 26);
  return edit;
}
}  // namespace

TForm1::TForm1() {
  setWindowTitle(QStringLiteral("Projekt KAVELMOR"));
  setFont(ArialPixels(19));
  setGeometry(221, 190, kDesignedWidth, kDesignedHeight);
  CreateMenu();
  CreateControls();
  CreatePanes();
  CreatePictureMenu();

  clock_.start();
  FollowTimer = new QTimer(this);
  FollowTimer->setSingleShot(true);
  connect(FollowTimer, &QTimer::timeout, this, [this] { FollowExplanation(); });

  Timer1 = new QTimer(this);
  Timer1->setInterval(kTickMilliseconds);
  connect(Timer1, &QTimer::timeout, this, [this] { RunGuarded(this, [this] { Timer1Timer(); }); });
  Timer1->start();
}

TForm1::~TForm1() {
  // The panes are hidden as the window goes, and their signals must no longer reach
  // a form that is half gone.
  for (QDockWidget* pane : {CallsPane, ExplainPane}) QObject::disconnect(pane, nullptr, this, nullptr);
  // FormDestroy: the glyph sets go in their own context, then the context.
  Timer1->stop();
  changes_.SetListed(false);
  if (Surface != nullptr && Surface->MakeCurrent()) {
    DeleteGlyphSets(Glyphs);
    Geometry.Clear();
  }
  if (Surface != nullptr) Surface->DeleteContext();
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreateMenu() {
  QMenuBar* bar = menuBar();
  // The menus keep the system's menu font, not the form's 19-pixel Arial.
  QFont menuFont = QApplication::font(bar);
  menuFont.setResolveMask(QFont::AllPropertiesResolved);
  bar->setFont(menuFont);
  // Fires as a drop-down is about to open, by mouse or keyboard, chosen or not.
  void (TForm1::*const onOpen[4])() = {&TForm1::Fall1bisClick, &TForm1::Fall11bisClick, &TForm1::Fall21bisClick,
                                       &TForm1::Fall31bisClick};
  QMenu** const menus[4] = {&Fall1bis, &Fall11bis, &Fall21bis, &Fall31bis};
  for (size_t d = 0; d < DropDowns.size(); ++d) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(DropDowns[d].Caption));
    menu->setObjectName(QString::fromLatin1(DropDowns[d].Name));
    *menus[d] = menu;
    const auto open = onOpen[d];
    connect(menu, &QMenu::aboutToShow, this, [this, open] { RunGuarded(this, [&] { (this->*open)(); }); });
  }
  for (size_t k = 0; k < Examples.size(); ++k) {
    const TExample& example = Examples[k];
    QAction* action = (*menus[example.DropDown])->addAction(QString::fromUtf8(example.Caption));
    action->setObjectName(QString::fromLatin1(example.ItemName));
    action->setData(static_cast<int>(example.Code));
    connect(action, &QAction::triggered, this, [this, action] { RunGuarded(this, [&] { Fall1Click(action); }); });
    ExampleItems[k] = action;
  }
  Ende1 = bar->addAction(QStringLiteral("Ende"));
  Ende1->setObjectName(QStringLiteral("Ende1"));
  connect(Ende1, &QAction::triggered, this, [this] { RunGuarded(this, [this] { Ende1Click(); }); });
}

QAction* TForm1::AddShortcut(const char* name, const QString& text, const QKeySequence& key,
                             Qt::ShortcutContext context, void (TForm1::*handler)()) {
  auto* action = new QAction(text, this);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(key);
  action->setShortcutContext(context);
  connect(action, &QAction::triggered, this, [this, handler] { RunGuarded(this, [&] { (this->*handler)(); }); });
  addAction(action);
  return action;
}

void TForm1::CreatePictureMenu() {
  // Shortcuts that work wherever the focus is in the program, the picture included.
  ShowCallsItem = AddShortcut("ShowCallsItem", QStringLiteral("OpenGL-Aufrufe anzeigen"), Qt::Key_F2,
                              Qt::ApplicationShortcut, &TForm1::ShowCallsClick);
  ShowCallsItem->setCheckable(true);
  SavePictureItem = AddShortcut("SavePictureItem", QString::fromUtf8("Bild speichern \u2026"),
                                QKeySequence(Qt::CTRL | Qt::Key_S), Qt::ApplicationShortcut, &TForm1::SavePictureClick);
  // Ctrl+C copies the picture unless a text field with the focus copies its text.
  CopyPictureItem = AddShortcut("CopyPictureItem", QStringLiteral("Bild kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C),
                                Qt::WindowShortcut, &TForm1::CopyPictureClick);
  FullScreenItem = AddShortcut("FullScreenItem", QStringLiteral("Vollbild"), Qt::Key_F11, Qt::ApplicationShortcut,
                               &TForm1::FullScreenClick);
  FullScreenItem->setCheckable(true);
  LeaveFullScreenItem = AddShortcut("LeaveFullScreenItem", QStringLiteral("Vollbild verlassen"), Qt::Key_Escape,
                                    Qt::WindowShortcut, &TForm1::FullScreenClick);
  LeaveFullScreenItem->setEnabled(false);
  ControlsItem = AddShortcut("ControlsItem", QStringLiteral("Bedienelemente aus / ein"),
                             QKeySequence(Qt::CTRL | Qt::Key_B), Qt::ApplicationShortcut, &TForm1::ControlsClick);
  ControlsItem->setCheckable(true);
  ControlsItem->setChecked(true);
  KeysItem = AddShortcut("KeysItem", QString::fromUtf8("Tastenk\u00fcrzel"), Qt::Key_F1, Qt::ApplicationShortcut,
                         &TForm1::KeysClick);

  ExplainItem = new QAction(QString::fromUtf8("Farbe an dieser Stelle erkl\u00e4ren"), this);
  ExplainItem->setObjectName(QStringLiteral("ExplainItem"));
  connect(ExplainItem, &QAction::triggered, this, [this] { RunGuarded(this, [this] { ExplainClick(); }); });

  PictureMenu = new QMenu(this);
  PictureMenu->setObjectName(QStringLiteral("PictureMenu"));
  PictureMenu->addAction(ShowCallsItem);
  PictureMenu->addAction(ExplainItem);
  PictureMenu->addSeparator();
  PictureMenu->addAction(SavePictureItem);
  PictureMenu->addAction(CopyPictureItem);
  PictureMenu->addSeparator();
  PictureMenu->addAction(FullScreenItem);
  PictureMenu->addAction(ControlsItem);
  PictureMenu->addSeparator();
  PictureMenu->addAction(KeysItem);
  connect(Surface, &GLSurface::contextMenuRequested, this, [this](QPoint global, QPoint local) {
    // What is on screen now is what an explanation will take apart, however long the
    // menu stays open while the motion goes on.
    menuFrame_ = {ViewerState, SampleControls(), FrameNumber, local};
    PictureMenu->popup(global);
  });
  // With the Lichtrechnung open, a click on the picture explains the point clicked.
  connect(Surface, &GLSurface::clicked, this, [this](QPoint local) {
    if (!ExplainPane->isVisible()) return;
    RunGuarded(this, [&] {
      menuFrame_ = {ViewerState, SampleControls(), FrameNumber, local};
      ExplainPoint(local);
    });
  });
}

void TForm1::CreatePanes() {
  // Docked at the right of the picture, one above the other (they can be tabbed); floating, a pane is a tool
  // window of the main window and stays above it.
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  auto makePane = [this](const char* name, const QString& title, QWidget* content) {
    auto* pane = new QDockWidget(title, this);
    pane->setObjectName(QString::fromLatin1(name));
    // The panes read in the desktop's font, not in the lesson's large one.
    pane->setFont(QApplication::font());
    pane->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    content->setWindowTitle(title);
    pane->setWidget(content);
    addDockWidget(Qt::RightDockWidgetArea, pane);
    pane->hide();
    return pane;
  };
  CallsWindow = new TCallsWindow(nullptr);
  CallsPane = makePane("CallsPane", QStringLiteral("OpenGL-Aufrufe"), CallsWindow);
  ExplainWindow = new TExplainWindow(nullptr);
  ExplainPane = makePane("ExplainPane", QStringLiteral("Lichtrechnung"), ExplainWindow);
  // A student's changes to the listed calls: kept by the frame's changes, drawn at once.
  connect(CallsWindow, &TCallsWindow::NumberChangeRequested, this, [this](int line, size_t index, double value, bool typed) {
    Took(changes_.SetNumber(static_cast<size_t>(line), index, value), typed);
  });
  connect(CallsWindow, &TCallsWindow::WordChangeRequested, this, [this](int line, size_t argument, const QString& word) {
    Took(changes_.SetWord(static_cast<size_t>(line), argument, word.toStdString()));
  });
  connect(CallsWindow, &TCallsWindow::FlipRequested, this, [this](int line) { Took(changes_.Flip(static_cast<size_t>(line))); });
  connect(CallsWindow, &TCallsWindow::ResetRequested, this, [this](int line) { Took(changes_.Reset(static_cast<size_t>(line))); });
  connect(CallsWindow, &TCallsWindow::ResetAllRequested, this, [this] {
    DropChanges();
    DrawChangeSoon();
  });
  // The crosshair shows while the Lichtrechnung can be seen; shown again, it catches up
  // with the picture.
  connect(ExplainPane, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    onScreen_.reset();
    QTimer::singleShot(0, this, [this, visible] {
      if (visible) KeepExplanationCurrent();
      if (ExplainPane->isHidden()) FollowTimer->stop();
    });
  });
  // The calls are recorded while their pane can be seen: open, and in front of its tab.
  connect(CallsPane, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    changes_.SetListed(visible);
    if (ShowCallsItem != nullptr) ShowCallsItem->setChecked(!CallsPane->isHidden());
    if (visible) QTimer::singleShot(0, this, [this] { RunGuarded(this, [this] { FormPaint(); }); });
  });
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
    const bool marked = explained_.on && ExplainPane->isVisible();
    if (!onScreen_ || *onScreen_ != CurrentInputs(SampleControls()) || (marked && markedAt_ != explained_.at))
      RunGuarded(this, [this] { FormPaint(); });
  });
}

void TForm1::DropChanges() {
  changes_.ResetAll();
  // All taken back, or another example: a message about a change is over with it.
  CallsWindow->ClearMessage();
}

void TForm1::OpenPane(QDockWidget* pane) {
  const bool wasHidden = pane->isHidden();
  pane->show();
  pane->raise();
  if (wasHidden && !pane->isFloating()) {
    // The picture keeps at least the width of the control groups' design where it can.
    const int width = std::clamp(this->width() - kDesignedWidth - 16, 260, 520);
    resizeDocks({pane}, {width}, Qt::Horizontal);
    // One above the other, the Lichtrechnung takes two thirds of the height: it has more to say.
    if (CallsPane->isVisible() && ExplainPane->isVisible() && !CallsPane->isFloating() && !ExplainPane->isFloating())
      resizeDocks({CallsPane, ExplainPane}, {height() / 3, height() * 2 / 3}, Qt::Vertical);
  }
}

void TForm1::CreateControls() {
  ClientArea = new QWidget(this);
  setCentralWidget(ClientArea);
  auto* layout = new QVBoxLayout(ClientArea);
  layout->setContentsMargins(0, 0, 0, 0);
  Surface = new GLSurface;
  QWidget* container = QWidget::createWindowContainer(Surface, ClientArea);
  container->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(container);
  connect(Surface, &GLSurface::exposed, this, [this] { RunGuarded(this, [this] { FormPaint(); }); });

  RadioGroup1 = OverPicture(new TRadioGroup(
      ClientArea, QStringLiteral("Bewegungen"),
      {QStringLiteral("keine Bewegung"), QStringLiteral("Bewegung, x-Achse"), QStringLiteral("Bewegung, y-Achse"),
       QStringLiteral("Bewegung, z-Achse"), QStringLiteral("Bewegung, alle Achsen")},
      0));
  RadioGroup1->setFont(ArialPixels(13));
  RadioGroup1->setGeometry(24, 496, 201, 105);
  RadioGroup2 = OverPicture(new TRadioGroup(ClientArea, QStringLiteral("Projektionsart"),
                                            {QStringLiteral("Perspektivprojektion"), QStringLiteral("Parallelprojektion")},
                                            0));
  RadioGroup2->setFont(ArialPixels(13));
  RadioGroup2->setGeometry(24, 608, 201, 57);

  Panel1 = OverPicture(MakePanel(ClientArea));
  Panel1->setGeometry(24, 400, 201, 89);
  Label1 = MakeLabel(Panel1, QStringLiteral("Geschwindigkeit"), 80, 33, 95, 16);
  SpinEdit1 = MakeSpinEdit(Panel1, 1, 8, 31);
  CheckBox1 = new QCheckBox(QStringLiteral("Koordinatenachsen ein / aus"), Panel1);
  CheckBox1->setGeometry(8, 8, 185, 17);
  CheckBox1->setChecked(false);
  CheckBox2 = new QCheckBox(QStringLiteral("Bewegung aus / ein"), Panel1);
  CheckBox2->setGeometry(8, 64, 169, 17);
  CheckBox2->setChecked(true);

  Panel2 = OverPicture(MakePanel(ClientArea));
  Panel2->setGeometry(800, 528, 193, 145);
  Label2 = MakeLabel(Panel2, QStringLiteral("Value1 = "), 16, 48, 56, 16);
  Label4 = MakeLabel(Panel2, QStringLiteral("Value3 ="), 16, 112, 52, 16);
  Label3 = MakeLabel(Panel2, QStringLiteral("Value2 ="), 16, 80, 52, 16);
  Wert1 = MakeSpinEdit(Panel2, 0, 120, 48);
  Wert2 = MakeSpinEdit(Panel2, 0, 120, 80);
  Wert3 = MakeSpinEdit(Panel2, 10, 120, 112);
  Panel = new QLabel(QStringLiteral("Panel"), Panel2);
  Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel->setAlignment(Qt::AlignCenter);
  Panel->setGeometry(16, 16, 169, 25);

  // Only a change of selection fires a radio group; check boxes fire on the user's
  // click, after the mark has flipped, and not when the program sets the mark.
  connect(RadioGroup1, &TRadioGroup::Click, this, [this] { RunGuarded(this, [this] { RadioGroup1Click(); }); });
  connect(RadioGroup2, &TRadioGroup::Click, this, [this] { RunGuarded(this, [this] { RadioGroup2Click(); }); });
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { RunGuarded(this, [this] { CheckBox1Click(); }); });
  connect(CheckBox2, &QCheckBox::clicked, this, [this] { RunGuarded(this, [this] { CheckBox2Click(); }); });

  for (QWidget* group : {static_cast<QWidget*>(RadioGroup1), static_cast<QWidget*>(RadioGroup2),
                         static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2)})
    group->raise();
}

void TForm1::PlaceControlGroups() {
  const int H = kDesignedHeight;
  const int W = kDesignedWidth;
  Panel1->resize(201, 89);
  Panel2->resize(193, 145);
  RadioGroup1->resize(201, 105);
  RadioGroup2->resize(201, 57);
  Panel1->move(kSideMargin, H - (RadioGroup2->height() + kBottomMargin + kGap + RadioGroup1->height() + kGap +
                                 Panel1->height()));
  Panel2->move(W - (Panel2->width() + kSideMargin), H - (Panel2->height() + kBottomMargin));
  RadioGroup1->move(kSideMargin, H - (RadioGroup2->height() + kBottomMargin + kGap + RadioGroup1->height()));
  RadioGroup2->move(kSideMargin, H - (RadioGroup2->height() + kBottomMargin));
}

void TForm1::FormCreate() {
  RunGuarded(this, [this] {
    PlaceControlGroups();
    // The motion starts at rest even when OpenGL fails below, so that the state keeps
    // matching the selected "keine Bewegung".
    ResetMotion();
    Surface->CreateContext();
    SetUpRenderingState(Glyphs, Surface->PixelRatio());
  });
}

void TForm1::ShowMaximisedAtStart() {
  setGeometry(screen()->availableGeometry());
  showMaximized();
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
  const bool marked = explained_.on && ExplainPane->isVisible();
  const bool shown = Surface->RenderFrame([&](int width, int height, double ratio) {
    // Text keeps its size beside the controls on a screen of any scale.
    UpdateGlyphSets(Glyphs, ratio);
    DrawFrame(Glyphs, width, height, controls, KeptGeometry());
    // On screen only: where the Lichtrechnung looks.
    markedAt_.reset();
    if (marked) {
      const QPoint pixel = DevicePixel(explained_.at, QSize(width, height), ratio);
      DrawPixelMarker(width, height, pixel.x(), pixel.y(), ratio);
      markedAt_ = explained_.at;
    }
  });
  ++FrameNumber;
  // A change whose call is no longer the same (a value changed the sequence of calls) is
  // dropped, and the pane says so.
  QStringList dropped;
  for (size_t line : changes_.TakeFrame()) dropped << QString::number(line + 1);
  // Only a picture that reached the screen counts as shown; it shows no dropped change.
  if (shown) onScreen_ = CurrentInputs(controls);
  if (!dropped.isEmpty())
    CallsWindow->Say(QString::fromUtf8("Die \u00c4nderung in Zeile %1 entf\u00e4llt: dort steht jetzt ein anderer Aufruf.")
                         .arg(dropped.join(QStringLiteral(", "))));
  if (CallsWindow->isVisible()) {
    const TExample* example = FindExample(ViewerState.CurrentExample);
    CallsWindow->ShowListing(changes_.Listing().lines,
                             example ? QStringLiteral("(Beispiel %1 macht keinen eigenen OpenGL-Aufruf)")
                                           .arg(QString::fromLatin1(example->Label))
                                     : QString::fromUtf8("(kein Beispiel gew\u00e4hlt)"),
                             changes_.Listing().originals);
  }
  if (shown) KeepExplanationCurrent();
}

void TForm1::ExplainClick() { ExplainPoint(menuFrame_.at); }

std::optional<QPoint> TForm1::ExplainedPoint() const {
  return explained_.on ? std::optional<QPoint>(explained_.at) : std::nullopt;
}

bool TForm1::ExplanationIsCurrent() const {
  return explained_.on && onScreen_ && explained_.inputs == *onScreen_;
}

void TForm1::KeepExplanationCurrent() {
  // Nothing is explained while the pane cannot be seen; it catches up when it shows.
  if (!explained_.on || !ExplainPane->isVisible()) return;
  if (ExplanationIsCurrent()) {
    ExplainWindow->ShowFrame(explained_.frame, QString::fromUtf8("Stand: dieses Bild ist auf dem Schirm"));
    return;
  }
  // A picture that is not drawn yet (a change waits for the tick) is explained once it is.
  if (!onScreen_) return;
  const qint64 since = clock_.elapsed() - explained_.when;
  // A new frame was drawn since (whether or not its pixels differ): said with the time,
  // never less than a tenth of a second.
  ExplainWindow->ShowFrame(explained_.frame,
                           QString::fromUtf8("Stand: vor %1 s \u2013 seither ein neues Bild, die Rechnung folgt")
                               .arg(QString::fromStdString(GermanNumber(std::max<qint64>(1, (since + 99) / 100) / 10.0, 1))));
  // At most one explanation every kFollowMilliseconds while the picture keeps changing;
  // the one pending takes the latest frame when it comes, so the last change is explained.
  if (!FollowTimer->isActive()) FollowTimer->start(static_cast<int>(std::clamp<qint64>(kFollowMilliseconds - since, 0, kFollowMilliseconds)));
}

void TForm1::FollowExplanation() {
  if (!explained_.on || !ExplainPane->isVisible() || !onScreen_ || ExplanationIsCurrent()) return;
  // A picture of another size shows the scene larger or smaller about its middle: the
  // point goes with the place of the scene it showed.
  const TFrameInputs& was = explained_.inputs;
  if (was.width != onScreen_->width || was.height != onScreen_->height) {
    double x = (explained_.at.x() + 0.5) * was.pixelRatio, y = (explained_.at.y() + 0.5) * was.pixelRatio;
    SamePlaceInResizedPicture(x, y, was.width, was.height, onScreen_->width, onScreen_->height,
                              onScreen_->state.PerspectiveProjection);
    const double ratio = onScreen_->pixelRatio;
    explained_.at = QPoint(std::clamp(static_cast<int>(std::floor(x / ratio)), 0, Surface->width() - 1),
                           std::clamp(static_cast<int>(std::floor(y / ratio)), 0, Surface->height() - 1));
    // The crosshair goes there first, so that the frame explained is the one on screen.
    if (markedAt_ != explained_.at) FormPaint();
    if (!onScreen_) return;
  }
  // The frame on screen, as it was drawn, at the same point.
  menuFrame_ = {onScreen_->state, onScreen_->controls, FrameNumber, explained_.at};
  try {
    ExplainPoint(explained_.at);
  } catch (const std::exception& error) {
    // Said in the header, not in a message box that would come back every quarter second.
    explained_.on = false;
    ExplainWindow->ShowFrame(explained_.frame, QString::fromUtf8("Stand: die Rechnung kann dem Bild nicht folgen: %1")
                                                   .arg(QString::fromLocal8Bit(error.what())));
  }
}

void TForm1::ExplainPoint(QPoint local) {
  RequireContext(Surface);
  if (menuFrame_.at != local) menuFrame_ = {ViewerState, SampleControls(), FrameNumber, local};
  const QSize size = Surface->PixelSize();
  const double ratio = Surface->PixelRatio();
  const QPoint pixel = DevicePixel(local, size, ratio);
  const int x = pixel.x(), y = pixel.y();
  // The frame as it was on screen, drawn again and taken apart. The first
  // explanation of a lighting state waits for OpenGL to compile it: a busy cursor says so.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
  TExplanation explanation;
  UpdateGlyphSets(Glyphs, ratio);
  // Drawn into the window's own back buffer, scissored to the pixel (the feedback passes
  // draw nothing): a framebuffer of the picture's size would first have to be made, 110
  // to 150 ms at 3840x2160 on software OpenGL. The next frame draws the whole buffer anew
  // before it is swapped, so the picture on screen never shows what was drawn here.
  QOpenGLFramebufferObject::bindDefault();
  explanation =
      ExplainPixel(Glyphs, size.width(), size.height(), menuFrame_.controls, x, y, menuFrame_.state, KeptGeometry());

  const TExample* example = FindExample(menuFrame_.state.CurrentExample);
  const QString frame =
      QString::fromUtf8("Bild %1: %2, Value1 = %3, Value2 = %4, Value3 = %5, Winkel %6\u00b0")
          .arg(menuFrame_.number)
          .arg(example ? QStringLiteral("Beispiel %1").arg(QString::fromLatin1(example->Label))
                       : QStringLiteral("kein Beispiel"))
          .arg(menuFrame_.controls.Wert1)
          .arg(menuFrame_.controls.Wert2)
          .arg(menuFrame_.controls.Wert3)
          .arg(QString::fromStdString(GermanNumber(std::fmod(std::fmod(menuFrame_.state.RotationAngle, 360.0) + 360.0, 360.0), 0)));
  explained_.on = true;
  explained_.at = local;
  explained_.inputs = {menuFrame_.state, menuFrame_.controls, size.width(), size.height(), ratio, changes_.Changes()};
  explained_.frame = frame;
  explained_.when = clock_.elapsed();
  ExplainWindow->ShowExplanation(explanation, frame);
  OpenPane(ExplainPane);
  // The answer is painted at once, before the picture is drawn again at the width the
  // pane leaves it (at 3840x2160 a new size costs software OpenGL a fifth of a second).
  if (ExplainWindow->isVisible()) {
    layout()->activate();
    ExplainWindow->repaint();
  }
  // The crosshair goes where the point now is; the header says whether the picture on
  // screen is still the frame explained (the motion may have gone on meanwhile).
  if (markedAt_ != explained_.at) DrawChangeSoon();
  KeepExplanationCurrent();
}

QImage TForm1::RenderPicture() {
  RequireContext(Surface);
  // The same frame as on screen, drawn into a framebuffer of the snapshot tool's format,
  // so that the file holds the very bytes the tool would write.
  const TControlValues controls = SampleControls();
  const QSize size = Surface->PixelSize();
  UpdateGlyphSets(Glyphs, Surface->PixelRatio());
  return DrawIntoFramebuffer(size.width(), size.height(),
                             [&] { DrawFrame(Glyphs, size.width(), size.height(), controls, KeptGeometry()); });
}

void TForm1::SavePicture(const QString& fileName) {
  const QImage picture = RenderPicture();
  const QString error = SaveFileWhole(fileName, [&](QIODevice& file) { return picture.save(&file, "PNG"); });
  if (!error.isEmpty())
    throw std::runtime_error(QString(QStringLiteral("Das Bild konnte nicht gespeichert werden:\n%1\n%2"))
                                 .arg(QDir::toNativeSeparators(fileName), error)
                                 .toLocal8Bit()
                                 .toStdString());
}

void TForm1::SavePictureClick() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  const TExample* example = FindExample(ViewerState.CurrentExample);
  const QString name = QStringLiteral("kavelmor-%1.png").arg(example ? QString::fromLatin1(example->Label) : "titel");
  QFileDialog dialog(this, QString::fromUtf8("Bild speichern"), QDir(folder).filePath(name),
                     QStringLiteral("PNG-Bilder (*.png)"));
  dialog.setObjectName(QStringLiteral("SavePictureDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("png"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SavePicture(dialog.selectedFiles().first());
}

void TForm1::ShowCallsClick() {
  if (CallsPane->isVisible()) {  // open and in front of its tab
    CallsPane->close();
    return;
  }
  OpenPane(CallsPane);
  changes_.SetListed(true);
  ShowCallsItem->setChecked(true);
  FormPaint();  // the listing at once, not at the next tick
}

void TForm1::CopyPictureClick() { QApplication::clipboard()->setImage(RenderPicture()); }

void TForm1::ShowControlGroups() {
  for (QWidget* group : {static_cast<QWidget*>(RadioGroup1), static_cast<QWidget*>(RadioGroup2),
                         static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2)})
    group->setVisible(controlsShown_ && !fullScreen_.on);
  ControlsItem->setChecked(controlsShown_);
}

void TForm1::ControlsClick() {
  controlsShown_ = !controlsShown_;
  ShowControlGroups();
}

void TForm1::FullScreenClick() {
  if (!fullScreen_.on) {
    fullScreen_ = {true, saveGeometry(), saveState()};
    menuBar()->hide();
    for (QDockWidget* pane : {CallsPane, ExplainPane}) pane->hide();
    ShowControlGroups();
    // Without a window manager nothing would size the window: it is sized here.
    setGeometry(screen()->geometry());
    showFullScreen();
  } else {
    fullScreen_.on = false;
    showNormal();
    restoreGeometry(fullScreen_.geometry);
    restoreState(fullScreen_.state);
    menuBar()->show();
    ShowControlGroups();
  }
  FullScreenItem->setChecked(fullScreen_.on);
  LeaveFullScreenItem->setEnabled(fullScreen_.on);
}

void TForm1::KeysClick() {
  if (KeysWindow == nullptr) {
    KeysWindow = new QDialog(this);
    KeysWindow->setObjectName(QStringLiteral("KeysWindow"));
    KeysWindow->setWindowTitle(QString::fromUtf8("Tastenk\u00fcrzel"));
    auto* layout = new QVBoxLayout(KeysWindow);
    auto* table = new QTableWidget(KeysWindow);
    table->setObjectName(QStringLiteral("KeysTable"));
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({QStringLiteral("Taste"), QStringLiteral("Wirkung")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto add = [table](const QString& key, const QString& what) {
      const int row = table->rowCount();
      table->insertRow(row);
      table->setItem(row, 0, new QTableWidgetItem(key));
      table->setItem(row, 1, new QTableWidgetItem(what));
    };
    // Every item of the picture's context menu, with its key where it has one.
    for (QAction* action : PictureMenu->actions())
      if (!action->isSeparator())
        add(action->shortcut().isEmpty() ? QStringLiteral("Kontextmen\u00fc") : action->shortcut().toString(QKeySequence::NativeText),
            action->text());
    add(LeaveFullScreenItem->shortcut().toString(QKeySequence::NativeText), LeaveFullScreenItem->text());
    add(QStringLiteral("Rechtsklick"), QString::fromUtf8("Kontextmen\u00fc des Bildes"));
    add(QStringLiteral("Linksklick"), QString::fromUtf8("bei offener Lichtrechnung: diese Stelle des Bildes erkl\u00e4ren"));
    add(QStringLiteral("Mausrad"), QString::fromUtf8("Zahlenfeld um eins h\u00f6her oder tiefer"));
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, KeysWindow);
    connect(buttons, &QDialogButtonBox::rejected, KeysWindow, &QDialog::close);
    layout->addWidget(buttons);
    KeysWindow->resize(460, 420);
  }
  KeysWindow->show();
  KeysWindow->raise();
}

namespace {
// Where the layout is kept: ~/.config/kavelmor/kavelmor.conf.
QSettings LayoutSettings() { return QSettings(QStringLiteral("kavelmor"), QStringLiteral("kavelmor")); }
}  // namespace

void TForm1::ShowAsLeft() {
  const QSettings settings = LayoutSettings();
  // A settings file that is damaged or of another program gives values that do not
  // restore: then the window starts as it always did.
  if (!restoreGeometry(settings.value(QStringLiteral("layout/geometry")).toByteArray())) {
    ShowMaximisedAtStart();
    return;
  }
  // A pane that comes back floating is a window of its own, owned by the main window (its
  // transient parent), and it is shown as the state is restored. Shown before the main
  // window, it would reach the window manager before its owner does, and the manager
  // would stack it as a stranger: under the main window. So the main window comes first.
  show();
  restoreState(settings.value(QStringLiteral("layout/state")).toByteArray());
}

void TForm1::SaveLayout() {
  QSettings settings = LayoutSettings();
  settings.setValue(QStringLiteral("layout/geometry"), fullScreen_.on ? fullScreen_.geometry : saveGeometry());
  settings.setValue(QStringLiteral("layout/state"), fullScreen_.on ? fullScreen_.state : saveState());
}

void TForm1::closeEvent(QCloseEvent* event) {
  SaveLayout();
  QMainWindow::closeEvent(event);
}

void TForm1::Timer1Timer() {
  Timer1->setInterval(kTickMilliseconds);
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
  ShowValueHelp();
}

void TForm1::ShowValueHelp() {
  const TExample* example = FindExample(ViewerState.CurrentExample);
  TSpinEdit* const edits[3] = {Wert1, Wert2, Wert3};
  for (int k = 0; k < 3; ++k)
    edits[k]->setToolTip(example ? QString::fromStdString(ValueHelp(*example, k + 1)) : QString());
}

void TForm1::ResetValues(int dropDown) {
  const TDropDown& menu = DropDowns[static_cast<size_t>(dropDown)];
  Wert1->SetValue(menu.Wert1);
  Wert2->SetValue(menu.Wert2);
  Wert3->SetValue(menu.Wert3);
}

void TForm1::Fall1bisClick() { ResetValues(0); }
void TForm1::Fall11bisClick() { ResetValues(1); }
void TForm1::Fall21bisClick() { ResetValues(2); }
void TForm1::Fall31bisClick() { ResetValues(3); }

void TForm1::Ende1Click() { close(); }
