/*
 * Uses each button's position in the list as its id, so the selection and the lookup share one
 * index.
 */
#include "platform/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int itemIndex)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 0, 4, 2);
  layout->setSpacing(0);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    buttons_->addButton(button, i);
    layout->addWidget(button);
  }
  // An index outside the list, such as -1, checks nothing, and ItemIndex then returns -1.
  if (QAbstractButton* selected = buttons_->button(itemIndex)) selected->setChecked(true);
  // Connected after the initial selection, which thus emits no Click. A change toggles two
  // buttons; the one switched off is ignored.
  connect(buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) emit Click();
  });
}

int TRadioGroup::ItemIndex() const { return buttons_->checkedId(); }

QRadioButton* TRadioGroup::Item(int index) const { return static_cast<QRadioButton*>(buttons_->button(index)); }
