// A captioned group of radio buttons whose Click fires only when the selection changes,
// by mouse or keyboard; choosing the selected item again fires nothing.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int itemIndex);

  int ItemIndex() const;
  QRadioButton* Item(int index) const;

 signals:
  void Click();

 private:
  QButtonGroup* buttons_;
};
