#include "window/unread.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>

namespace {
// The property that keeps a widget from a screen reader.
const char* const kUnread = "kavelmorUnread";

// A widget a screen reader passes over, as it passes over what cannot be seen.
class TUnreadWidget : public QAccessibleWidget {
 public:
  explicit TUnreadWidget(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
  QString text(QAccessible::Text) const override { return {}; }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    return state;
  }
};

QAccessibleInterface* UnreadInterface(const QString&, QObject* object) {
  if (object != nullptr && object->isWidgetType() && object->property(kUnread).toBool())
    return new TUnreadWidget(static_cast<QWidget*>(object));
  return nullptr;
}
}  // namespace

void LeaveUnread(QWidget* widget) {
  static const bool installed = (QAccessible::installFactory(UnreadInterface), true);
  (void)installed;
  widget->setProperty(kUnread, true);
  // Qt made the widget's interface as it made the widget: the next one is made anew.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void LeaveInnerPartsUnread(QAbstractScrollArea* view) {
  // The viewport, the holders of the scroll bars and the corner: the view itself is read.
  for (QObject* child : view->children())
    if (auto* part = qobject_cast<QWidget*>(child); part != nullptr && !part->isWindow()) LeaveUnread(part);
}
