/*
 * Builds the four control groups in the form's client area, places them over the picture and moves
 * them into a side pane and back. CreateControlGroups must run first, since placing, moving and
 * describing all follow the pointers it stores in the form. PlaceControlGroups computes positions
 * from the designed size, and PutControlGroups calls it when the groups return from a pane.
 * ShowValueHelp reads the chosen example from ViewerState, so its texts go stale unless it runs
 * again after a new choice.
 */
#include "window/control_groups.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/viewer_state.h"
#include "examples/example_table.h"
#include "platform/error_box.h"
#include "platform/radio_group.h"
#include "platform/spin_edit.h"
#include "window/form.h"
#include "window/unread.h"

namespace {
// Where the groups stand within the designed size.
constexpr int kSideMargin = 25;
constexpr int kBottomMargin = 70;
// Also the margin and the spacing of the layout that PutControlGroups makes in a pane.
constexpr int kGap = 10;

// A control group stands over the picture as a native window of its own with its
// background filled, as windowed controls stand over a drawing surface.
template <class Widget>
Widget* OverPicture(Widget* widget) {
  // Qt makes a widget's ancestors native too unless told otherwise, so the client area gets a
  // native window along with the group.
  widget->setAttribute(Qt::WA_NativeWindow);
  widget->setAutoFillBackground(true);
  return widget;
}

// The font set on the frame passes down to children that set none of their own, so the labels and
// check boxes in a panel need no font call each.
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

// The fixed height of 26 fits the rows of Panel2, which stand 32 apart and so leave 6 pixels
// between two fields.
TSpinEdit* MakeSpinEdit(QWidget* parent, int32_t value, int left, int top) {
  auto* edit = new TSpinEdit(parent, value);
  edit->setGeometry(left, top, 65, 26);
  return edit;
}

// What a screen reader says of a control: its name, and what it is for.
void Describe(QWidget* widget, const QString& name, const QString& description) {
  widget->setAccessibleName(name);
  widget->setAccessibleDescription(description);
}

// The groups' sizes as the form designer gives them.
constexpr QSize kPanel1Size(201, 89), kPanel2Size(193, 145), kRadio1Size(201, 105), kRadio2Size(201, 57);

// Names and descriptions for a screen reader; the texts on screen stay as they are.
void DescribeControls(TForm1& form) {
  // The radio groups, their items and the check boxes are named by the texts they show, so they
  // must exist before this runs, and a caption changed in CreateControlGroups changes the spoken
  // name with it.
  Describe(form.RadioGroup1, form.RadioGroup1->title(),
           QString::fromUtf8("W\u00e4hlt, um welche Achse sich die K\u00f6rper im Bild drehen, oder keine Bewegung."));
  // Matched to the radio items by position, so the list must keep the order and the count of five
  // given to RadioGroup1 in CreateControlGroups. Entry 2, for instance, speaks of the y-axis, as
  // item 2 does.
  const char* const motions[] = {
      "Die K\u00f6rper stehen still, in ihrer Ausgangslage.", "Die K\u00f6rper drehen sich um die x-Achse.",
      "Die K\u00f6rper drehen sich um die y-Achse.", "Die K\u00f6rper drehen sich um die z-Achse.",
      "Die K\u00f6rper drehen sich um die Achse durch (1, 1, 1), schr\u00e4g zu allen drei Achsen."};
  for (int k = 0; k < 5; ++k)
    Describe(form.RadioGroup1->Item(k), form.RadioGroup1->Item(k)->text(), QString::fromUtf8(motions[k]));
  Describe(form.RadioGroup2, form.RadioGroup2->title(),
           QString::fromUtf8("W\u00e4hlt, wie das Bild die Szene abbildet: perspektivisch oder parallel."));
  Describe(form.RadioGroup2->Item(0), form.RadioGroup2->Item(0)->text(),
           QString::fromUtf8("Fernes erscheint kleiner, wie mit dem Auge gesehen."));
  Describe(
      form.RadioGroup2->Item(1), form.RadioGroup2->Item(1)->text(),
      QString::fromUtf8("Parallele Linien bleiben parallel; die Gr\u00f6\u00dfe h\u00e4ngt nicht vom Abstand ab."));
  Describe(form.Panel1, QString::fromUtf8("Achsen, Geschwindigkeit und Bewegung"),
           QString::fromUtf8("Koordinatenachsen zeigen, Drehgeschwindigkeit, Bewegung anhalten."));
  Describe(form.CheckBox1, form.CheckBox1->text(),
           QString::fromUtf8("Zeigt die Koordinatenachsen x, y und z im Bild oder blendet sie aus."));
  Describe(form.CheckBox2, form.CheckBox2->text(),
           QString::fromUtf8("H\u00e4lt die gew\u00e4hlte Bewegung an oder l\u00e4sst sie weiterlaufen."));
  form.SpinEdit1->setAccessibleName(form.Label1->text());
  form.SpinEdit1->SetHelp(QString(),
                          QString::fromUtf8("Um wie viele Grad sich die K\u00f6rper bei jedem Takt, zehnmal in der "
                                            "Sekunde, weiterdrehen. Ganze Zahl, mit den Pfeiltasten um eins."));
  // No caption here holds an ampersand, so a buddy brings no shortcut key; it ties the label to
  // its field for a screen reader.
  form.Label1->setBuddy(form.SpinEdit1);
  Describe(form.Panel2, QString::fromUtf8("Werte des Beispiels"),
           QString::fromUtf8("Value1 bis Value3: was sie \u00e4ndern, sagt das gew\u00e4hlte Beispiel."));
  // Labels and fields pair by index, k = 0 being Value1. The name is built from the number because
  // the label's text carries an equals sign.
  QLabel* const labels[3] = {form.Label2, form.Label3, form.Label4};
  TSpinEdit* const edits[3] = {form.Wert1, form.Wert2, form.Wert3};
  for (int k = 0; k < 3; ++k) {
    edits[k]->setAccessibleName(QStringLiteral("Value%1").arg(k + 1));
    labels[k]->setBuddy(edits[k]);
  }
}
}  // namespace

QFont ArialPixels(int pixels) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixels);
  return font;
}

// Each widget has the client area or a panel as its Qt parent and is deleted with it; the form
// only holds pointers. The positions given here to the four groups are provisional, since
// PlaceControlGroups sets them anew, while those of the controls inside a panel stay.
void CreateControlGroups(TForm1& form) {
  QWidget* const area = form.ClientArea;
  form.RadioGroup1 = OverPicture(new TRadioGroup(
      area, QStringLiteral("Bewegungen"),
      {QStringLiteral("keine Bewegung"), QStringLiteral("Bewegung, x-Achse"), QStringLiteral("Bewegung, y-Achse"),
       QStringLiteral("Bewegung, z-Achse"), QStringLiteral("Bewegung, alle Achsen")},
      0));
  form.RadioGroup1->setFont(ArialPixels(13));
  form.RadioGroup1->setGeometry(24, 496, 201, 105);
  form.RadioGroup2 =
      OverPicture(new TRadioGroup(area, QStringLiteral("Projektionsart"),
                                  {QStringLiteral("Perspektivprojektion"), QStringLiteral("Parallelprojektion")}, 0));
  form.RadioGroup2->setFont(ArialPixels(13));
  form.RadioGroup2->setGeometry(24, 608, 201, 57);

  form.Panel1 = OverPicture(MakePanel(area));
  form.Panel1->setGeometry(24, 400, 201, 89);
  form.Label1 = MakeLabel(form.Panel1, QStringLiteral("Geschwindigkeit"), 80, 33, 95, 16);
  form.SpinEdit1 = MakeSpinEdit(form.Panel1, 1, 8, 31);
  form.CheckBox1 = new QCheckBox(QStringLiteral("Koordinatenachsen ein / aus"), form.Panel1);
  form.CheckBox1->setGeometry(8, 8, 185, 17);
  // Sets the mark alone: ViewerState is not written in this function, so its ShowAxes and
  // MotionEnabled have to agree with the two marks from the start.
  form.CheckBox1->setChecked(false);
  form.CheckBox2 = new QCheckBox(QStringLiteral("Bewegung aus / ein"), form.Panel1);
  form.CheckBox2->setGeometry(8, 64, 169, 17);
  form.CheckBox2->setChecked(true);

  form.Panel2 = OverPicture(MakePanel(area));
  form.Panel2->setGeometry(800, 528, 193, 145);
  form.Label2 = MakeLabel(form.Panel2, QStringLiteral("Value1 = "), 16, 48, 56, 16);
  form.Label4 = MakeLabel(form.Panel2, QStringLiteral("Value3 ="), 16, 112, 52, 16);
  form.Label3 = MakeLabel(form.Panel2, QStringLiteral("Value2 ="), 16, 80, 52, 16);
  form.Wert1 = MakeSpinEdit(form.Panel2, 0, 120, 48);
  form.Wert2 = MakeSpinEdit(form.Panel2, 0, 120, 80);
  form.Wert3 = MakeSpinEdit(form.Panel2, 10, 120, 112);
  form.Panel = new QLabel(QStringLiteral("Panel"), form.Panel2);
  form.Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  form.Panel->setAlignment(Qt::AlignCenter);
  form.Panel->setGeometry(16, 16, 169, 25);
  // A raised caption that names nothing: a screen reader leaves it out.
  LeaveUnread(form.Panel);

  // Only a change of selection fires a radio group; check boxes fire on the user's
  // click, after the mark has flipped, and not when the program sets the mark.
  TForm1* const f = &form;
  // The form is the context object, so the connection ends with it. The handler runs inside
  // RunGuarded because an exception must not pass out of a slot into Qt's event loop.
  QObject::connect(form.RadioGroup1, &TRadioGroup::Click, f, [f] { RunGuarded(f, [f] { f->RadioGroup1Click(); }); });
  QObject::connect(form.RadioGroup2, &TRadioGroup::Click, f, [f] { RunGuarded(f, [f] { f->RadioGroup2Click(); }); });
  QObject::connect(form.CheckBox1, &QCheckBox::clicked, f, [f] { RunGuarded(f, [f] { f->CheckBox1Click(); }); });
  QObject::connect(form.CheckBox2, &QCheckBox::clicked, f, [f] { RunGuarded(f, [f] { f->CheckBox2Click(); }); });

  DescribeControls(form);  // the values' and the picture's descriptions: ShowValueHelp
  for (QWidget* group : ControlGroups(form)) group->raise();
}

// Works up from the bottom edge of the designed 642 by 453. RadioGroup2 lands at y = 453 - (57 +
// 70) = 326, RadioGroup1 at 326 - 10 - 105 = 211 and Panel1 at 211 - 10 - 89 = 112, each at x =
// 25. Panel2 stands at x = 642 - (193 + 25) = 424, y = 453 - (145 + 70) = 238.
void PlaceControlGroups(TForm1& form) {
  const int H = kDesignedHeight;
  const int W = kDesignedWidth;
  form.Panel1->resize(kPanel1Size);
  form.Panel2->resize(kPanel2Size);
  form.RadioGroup1->resize(kRadio1Size);
  form.RadioGroup2->resize(kRadio2Size);
  const int radio1 = form.RadioGroup1->height(), radio2 = form.RadioGroup2->height();
  form.Panel1->move(kSideMargin, H - (radio2 + kBottomMargin + kGap + radio1 + kGap + form.Panel1->height()));
  form.Panel2->move(W - (form.Panel2->width() + kSideMargin), H - (form.Panel2->height() + kBottomMargin));
  form.RadioGroup1->move(kSideMargin, H - (radio2 + kBottomMargin + kGap + radio1));
  form.RadioGroup2->move(kSideMargin, H - (radio2 + kBottomMargin));
}

std::array<QWidget*, 4> ControlGroups(const TForm1& form) {
  return {form.RadioGroup1, form.RadioGroup2, form.Panel1, form.Panel2};
}

// The groups move together, so Panel1's parent tells where all four are. Asking for the place they
// already have moves nothing.
void PutControlGroups(TForm1& form, QWidget* holder) {
  const std::pair<QWidget*, QSize> groups[] = {{form.Panel1, kPanel1Size},
                                               {form.RadioGroup1, kRadio1Size},
                                               {form.RadioGroup2, kRadio2Size},
                                               {form.Panel2, kPanel2Size}};
  if (holder != nullptr) {
    auto* layout = qobject_cast<QVBoxLayout*>(holder->layout());
    if (layout == nullptr) {
      // A pane used before may need a new layout too, because the way back deletes the old one.
      layout = new QVBoxLayout(holder);
      layout->setContentsMargins(kGap, kGap, kGap, kGap);
      layout->setSpacing(kGap);
    }
    // Without this return a second call for the same pane would add another stretch below the
    // groups.
    if (form.Panel1->parentWidget() == holder) return;
    for (const auto& [group, size] : groups) {
      // A fixed size keeps the layout from stretching a group whose children stand at fixed
      // coordinates. Adding it to the layout makes the pane its parent, and a change of parent can
      // leave a widget hidden, hence the show.
      group->setFixedSize(size);
      layout->addWidget(group, 0, Qt::AlignLeft);
      group->show();
    }
    layout->addStretch(1);
    return;
  }
  if (form.Panel1->parentWidget() == form.ClientArea) return;
  // Kept before the loop, since after it Panel1 no longer leads back to the pane.
  QWidget* const from = form.Panel1->parentWidget();
  for (const auto& [group, size] : groups) {
    group->setParent(form.ClientArea);
    // Undoes setFixedSize, which had set both limits to the group's size.
    group->setMinimumSize(0, 0);
    group->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  // The stretch left behind goes with the pane's layout.
  if (QLayout* layout = from->layout()) delete layout;
  PlaceControlGroups(form);
  for (const auto& [group, size] : groups) {
    group->show();
    group->raise();
  }
}

void ShowValueHelp(TForm1& form) {
  // Null while no example is chosen; the texts below have a wording of their own for that case.
  const TExample* example = FindExample(ViewerState.CurrentExample);
  TSpinEdit* const edits[3] = {form.Wert1, form.Wert2, form.Wert3};
  for (int k = 0; k < 3; ++k) {
    const QString help = example ? QString::fromStdString(ValueHelp(*example, k + 1)) : QString();
    // Where the example names no use for the value, a screen reader says so.
    edits[k]->SetHelp(
        help, !help.isEmpty() ? help
              : example
                  ? QString::fromUtf8("Was dieser Wert in Beispiel %1 \u00e4ndert, sagt keine Zeile unter dem Bild.")
                        .arg(QString::fromLatin1(example->Label))
                  : QString::fromUtf8("Was dieser Wert \u00e4ndert, sagt das gew\u00e4hlte Beispiel; noch keines "
                                      "gew\u00e4hlt (Men\u00fcleiste)."));
  }
  // The picture, and what takes the keyboard focus for it: the example's title and its
  // lines under the picture.
  const QString lines = example ? QString::fromStdString(PictureLines(*example)) : QString();
  // Either pointer may be null, in which case that one is passed over.
  for (QWidget* picture : {form.Picture, form.PictureFocus}) {
    if (picture == nullptr) continue;
    picture->setAccessibleName(example ? QString::fromUtf8(example->Caption)
                                       : QString::fromUtf8("Bild: noch kein Beispiel gew\u00e4hlt"));
    picture->setAccessibleDescription(!lines.isEmpty() ? lines
                                      : example
                                          ? QString::fromUtf8("Unter dem Bild stehen keine Zeilen.")
                                          : QString::fromUtf8("Ein Beispiel w\u00e4hlen Sie in der Men\u00fcleiste."));
  }
}
