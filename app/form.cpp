/*
 * Builds the main window, a drawing surface with four control groups standing over it, and turns
 * user input into changes of ViewerState. The constructor creates the menu, the controls and the
 * timer; FormCreate must follow to place the groups, create the OpenGL context and set the
 * rendering state, and until a context exists FormPaint draws nothing. The menu, radio and check
 * box handlers do not paint, so their effect shows with the next timer tick or expose. A tick
 * advances the rotation and then paints; an expose paints without advancing.
 */
#include "app/form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/frame.h"
#include "platform/error_box.h"
#include "platform/gl_surface.h"
#include "platform/radio_group.h"
#include "platform/spin_edit.h"

TForm1* Form1 = nullptr;

namespace {
// The designed outer size: the control groups are placed from it once, before the
// window is shown and maximised, and never moved after.
constexpr int kDesignedWidth = 642;
constexpr int kDesignedHeight = 453;

QFont ArialPixels(int pixels) {
  QFont font(QStringLiteral("Arial"));
  // The size is in pixels, not points, because the captions must fit control rectangles that are
  // fixed in pixels as well.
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

  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, [this] { RunGuarded(this, [this] { Timer1Timer(); }); });
  Timer1->start();
}

TForm1::~TForm1() {
  // FormDestroy: the context goes, and with it the display lists.
  Timer1->stop();
  if (Surface != nullptr) Surface->DeleteContext();
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreateMenu() {
  QMenuBar* bar = menuBar();
  // The menus keep the system's menu font, not the form's 19-pixel Arial.
  QFont menuFont = QApplication::font(bar);
  // Marking every font property as set explicitly keeps the bar from inheriting the form's font
  // for those that would otherwise count as unset.
  menuFont.setResolveMask(QFont::AllPropertiesResolved);
  bar->setFont(menuFont);
  struct Item {
    const char* name;
    const char* caption;
  };
  // The order matters: the drop-downs below take consecutive runs of this table, and the index is
  // also the slot in ExampleItems. Fall1Click finds the example by the name, so a name must match
  // one known to ExampleCodeOfItem, while a caption can change freely.
  const Item items[10] = {
      {"Fall1", "Beispiel 7.1 (Cubus ohne und mit Licht 0)"},
      {"Fall2", "Beispiel 7.2 (Kugel mit Richtungs- und Positionslicht)"},
      {"Fall3", "Beispiel 7.3 (Um einen Quader rotierende Lichtquelle)"},
      {"Fall11", "Beispiel 7.4 (Um eine Kegelfläche rotierendes Punktlicht)"},
      {"Fall12", "Beispiel 7.5 (Kugel mit Punktlicht, FLAT und SMOOTH)"},
      {"Fall13", "Beispiel 7.6 (Ebene mit Spotlicht)"},
      {"Fall21", "Beispiel 7.7 (Körper und Lichtfarben)"},
      {"Fall22", "Beispiel 7.8 (glColorMaterial)"},
      {"Fall23", "Beispiel 7.9 (Spezielle Matarialfarben)"},
      {"Fall31", "Beispiel 7.10 (Nebel)"},
  };
  // Ties a drop-down to the form field that receives its menu, to its run of items and to its
  // opening handler. With firstItem 3 and itemCount 3, for instance, it takes items 3 to 5, Fall11
  // to Fall13.
  struct DropDown {
    QMenu** menu;
    const char* name;
    const char* caption;
    int firstItem, itemCount;
    void (TForm1::*onOpen)();
  };
  const DropDown dropDowns[4] = {
      {&Fall1bis, "Fall1bis", "||  Beispiele 7.1 bis 7.3  ||", 0, 3, &TForm1::Fall1bisClick},
      {&Fall11bis, "Fall11bis", "Beispiele 7.4 bis 7.6   ||", 3, 3, &TForm1::Fall11bisClick},
      {&Fall21bis, "Fall21bis", "Beispiel 7.7 bis 7.9  ||", 6, 3, &TForm1::Fall21bisClick},
      {&Fall31bis, "Fall31bis", "Beispiel 7.10..  ||", 9, 1, &TForm1::Fall31bisClick},
  };
  for (const DropDown& d : dropDowns) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(d.caption));
    menu->setObjectName(QString::fromLatin1(d.name));
    *d.menu = menu;
    // Fires as the drop-down is about to open, by mouse or keyboard, chosen or not.
    const auto onOpen = d.onOpen;
    // The handler is captured by value because the table it comes from is local and gone by the
    // time the menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this, onOpen] { RunGuarded(this, [&] { (this->*onOpen)(); }); });
    for (int k = d.firstItem; k < d.firstItem + d.itemCount; ++k) {
      QAction* action = menu->addAction(QString::fromUtf8(items[k].caption));
      action->setObjectName(QString::fromLatin1(items[k].name));
      connect(action, &QAction::triggered, this,
              [this, action] { RunGuarded(this, [&] { Fall1Click(action); }); });
      ExampleItems[k] = action;
    }
  }
  // Ende sits directly in the bar without a drop-down, so one click on it triggers the action.
  Ende1 = bar->addAction(QStringLiteral("Ende"));
  Ende1->setObjectName(QStringLiteral("Ende1"));
  connect(Ende1, &QAction::triggered, this, [this] { RunGuarded(this, [this] { Ende1Click(); }); });
}

void TForm1::CreateControls() {
  ClientArea = new QWidget(this);
  setCentralWidget(ClientArea);
  auto* layout = new QVBoxLayout(ClientArea);
  layout->setContentsMargins(0, 0, 0, 0);
  Surface = new GLSurface;
  QWidget* container = QWidget::createWindowContainer(Surface, ClientArea);
  container->setFocusPolicy(Qt::NoFocus);
  // Only the picture's container is in the layout. It grows with the window, while the control
  // groups keep the positions given to them by hand.
  layout->addWidget(container);
  // Repaints when the window system uncovers the surface, independently of the timer and without
  // moving the rotation.
  connect(Surface, &GLSurface::exposed, this, [this] { RunGuarded(this, [this] { FormPaint(); }); });

  // The order of the captions is a contract: ChooseRotation receives the index, with 0 for rest, 1
  // to 3 for x, y and z and 4 for all axes. The selected 0 agrees with the ResetMotion call in
  // FormCreate.
  RadioGroup1 = OverPicture(new TRadioGroup(
      ClientArea, QStringLiteral("Bewegungen"),
      {QStringLiteral("keine Bewegung"), QStringLiteral("Bewegung, x-Achse"), QStringLiteral("Bewegung, y-Achse"),
       QStringLiteral("Bewegung, z-Achse"), QStringLiteral("Bewegung, alle Achsen")},
      0));
  RadioGroup1->setFont(ArialPixels(13));
  // This rectangle and those of the other three groups last only until FormCreate, where
  // PlaceControlGroups sets them anew.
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
  // Must agree with the initial MotionEnabled, which is true: CheckBox2Click flips the state
  // without reading the mark, so a different start would leave the two opposed.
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

  // Raised last so that the groups stack above the surface's container, their sibling in
  // ClientArea.
  for (QWidget* group : {static_cast<QWidget*>(RadioGroup1), static_cast<QWidget*>(RadioGroup2),
                         static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2)})
    group->raise();
}

// Stacks the three left groups upwards from 70 pixels above the designed bottom edge, 10 pixels
// apart, and puts Panel2 at the right with a 25-pixel margin. With a height of 453, RadioGroup2
// gets top 453 - (57 + 70) = 326, RadioGroup1 211 and Panel1 112; Panel2 lands at (424, 238). The
// sizes must be set before the moves, which read them back.
void TForm1::PlaceControlGroups() {
  const int H = kDesignedHeight;
  const int W = kDesignedWidth;
  Panel1->resize(201, 89);
  Panel2->resize(193, 145);
  RadioGroup1->resize(201, 105);
  RadioGroup2->resize(201, 57);
  Panel1->move(25, H - (RadioGroup2->height() + 70 + 10 + RadioGroup1->height() + 10 + Panel1->height()));
  Panel2->move(W - (Panel2->width() + 25), H - (Panel2->height() + 70));
  RadioGroup1->move(25, H - (RadioGroup2->height() + 70 + 10 + RadioGroup1->height()));
  RadioGroup2->move(25, H - (RadioGroup2->height() + 70));
}

void TForm1::FormCreate() {
  RunGuarded(this, [this] {
    PlaceControlGroups();
    // The motion starts at rest even when OpenGL fails below, so that the state keeps
    // matching the selected "keine Bewegung".
    ResetMotion();
    // The context has to come before SetUpRenderingState, which issues OpenGL calls at once.
    Surface->CreateContext();
    SetUpRenderingState();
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

// Reads the spin edits once per frame, so the whole frame works with one set of values. The
// drawing callback refers to that local copy and must not outlive this call.
void TForm1::FormPaint() {
  if (!Surface->HasContext()) return;
  const TControlValues controls = SampleControls();
  Surface->RenderFrame([&](int width, int height) { DrawFrame(width, height, controls); });
}

void TForm1::Timer1Timer() {
  // Setting the interval of a running timer restarts it, so the next tick is counted from here. A
  // stopped timer stays stopped.
  Timer1->setInterval(100);
  // Uses the Speed stored by the last DrawFrame, not the spin edit itself. If the edit goes from 1
  // to 5 at angle 10, this tick still moves to 11, its frame stores the 5, and the next tick
  // reaches 16.
  AdvanceRotation();
  FormPaint();
}

void TForm1::RadioGroup1Click() { ChooseRotation(RadioGroup1->ItemIndex()); }

// An index other than 0 or 1 leaves the projection as it was.
void TForm1::RadioGroup2Click() {
  const int item = RadioGroup2->ItemIndex();
  if (item == 0) ViewerState.PerspectiveProjection = true;
  if (item == 1) ViewerState.PerspectiveProjection = false;
}

void TForm1::CheckBox1Click() {
  ViewerState.ShowAxes = !ViewerState.ShowAxes;
  // The mark is set from the state, so the two agree after each click. setChecked does not emit
  // clicked, so this does not call the handler again.
  CheckBox1->setChecked(ViewerState.ShowAxes);
}

// Holding the motion keeps the axis and the angle, so switching it on again continues from the
// same position.
void TForm1::CheckBox2Click() { ViewerState.MotionEnabled = !ViewerState.MotionEnabled; }

void TForm1::Fall1Click(QObject* Sender) {
  if (Sender == nullptr) return;
  const int code = ExampleCodeOfItem(Sender->objectName().toLatin1().constData());
  // An unknown name yields -1 and keeps the current example. The known codes end at 31 and fit the
  // 8-bit field.
  if (code >= 0) ViewerState.CurrentExample = static_cast<int8_t>(code);
}

// Overwrites whatever the user typed into the three value edits. The defaults also carry a Speed,
// which is left out here so that SpinEdit1 keeps its setting.
void TForm1::ResetValues(int8_t exampleOfMenu) {
  const TControlValues values = DropDownDefaults(exampleOfMenu);
  Wert1->SetValue(values.Wert1);
  Wert2->SetValue(values.Wert2);
  Wert3->SetValue(values.Wert3);
}

void TForm1::Fall1bisClick() { ResetValues(1); }
void TForm1::Fall11bisClick() { ResetValues(11); }
void TForm1::Fall21bisClick() { ResetValues(21); }
void TForm1::Fall31bisClick() { ResetValues(31); }

void TForm1::Ende1Click() { close(); }
