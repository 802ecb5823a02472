#include "window/control_groups.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

#include "core/example_table.h"
#include "core/viewer_state.h"
#include "platform/error_box.h"
#include "platform/radio_group.h"
#include "platform/spin_edit.h"
#include "window/form.h"

namespace {
// Where the groups stand within the designed size.
constexpr int kSideMargin = 25;
constexpr int kBottomMargin = 70;
constexpr int kGap = 10;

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

QFont ArialPixels(int pixels) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixels);
  return font;
}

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

  // Only a change of selection fires a radio group; check boxes fire on the user's
  // click, after the mark has flipped, and not when the program sets the mark.
  TForm1* const f = &form;
  QObject::connect(form.RadioGroup1, &TRadioGroup::Click, f, [f] { RunGuarded(f, [f] { f->RadioGroup1Click(); }); });
  QObject::connect(form.RadioGroup2, &TRadioGroup::Click, f, [f] { RunGuarded(f, [f] { f->RadioGroup2Click(); }); });
  QObject::connect(form.CheckBox1, &QCheckBox::clicked, f, [f] { RunGuarded(f, [f] { f->CheckBox1Click(); }); });
  QObject::connect(form.CheckBox2, &QCheckBox::clicked, f, [f] { RunGuarded(f, [f] { f->CheckBox2Click(); }); });

  for (QWidget* group : ControlGroups(form)) group->raise();
}

void PlaceControlGroups(TForm1& form) {
  const int H = kDesignedHeight;
  const int W = kDesignedWidth;
  form.Panel1->resize(201, 89);
  form.Panel2->resize(193, 145);
  form.RadioGroup1->resize(201, 105);
  form.RadioGroup2->resize(201, 57);
  const int radio1 = form.RadioGroup1->height(), radio2 = form.RadioGroup2->height();
  form.Panel1->move(kSideMargin, H - (radio2 + kBottomMargin + kGap + radio1 + kGap + form.Panel1->height()));
  form.Panel2->move(W - (form.Panel2->width() + kSideMargin), H - (form.Panel2->height() + kBottomMargin));
  form.RadioGroup1->move(kSideMargin, H - (radio2 + kBottomMargin + kGap + radio1));
  form.RadioGroup2->move(kSideMargin, H - (radio2 + kBottomMargin));
}

std::array<QWidget*, 4> ControlGroups(const TForm1& form) {
  return {form.RadioGroup1, form.RadioGroup2, form.Panel1, form.Panel2};
}

void ShowValueHelp(TForm1& form) {
  const TExample* example = FindExample(ViewerState.CurrentExample);
  TSpinEdit* const edits[3] = {form.Wert1, form.Wert2, form.Wert3};
  for (int k = 0; k < 3; ++k)
    edits[k]->setToolTip(example ? QString::fromStdString(ValueHelp(*example, k + 1)) : QString());
}
