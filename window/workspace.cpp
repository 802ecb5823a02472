#include "window/workspace.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <algorithm>

#include "window/calls_window.h"
#include "window/control_groups.h"
#include "window/explain_window.h"
#include "window/form.h"
#include "window/unread.h"

namespace {
// Where the layout is kept: ~/.config/kavelmor/kavelmor.conf.
QSettings LayoutSettings() { return QSettings(QStringLiteral("kavelmor"), QStringLiteral("kavelmor")); }

// A pane as a screen reader sees it: named by its title, as Qt names a dock widget, and
// described by its description, which Qt's own interface for dock widgets leaves out
// (the Lichtrechnung's is its first sentence).
class TAccessiblePane : public QAccessibleWidget {
 public:
  explicit TAccessiblePane(QWidget* pane) : QAccessibleWidget(pane, QAccessible::Window) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return widget()->windowTitle();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* PaneInterface(const QString& className, QObject* object) {
  if (className == QLatin1String("QDockWidget") && object != nullptr && object->isWidgetType())
    return new TAccessiblePane(static_cast<QWidget*>(object));
  return nullptr;
}
}  // namespace

void TWorkspace::MakePanes() {
  static const bool describedPanes = (QAccessible::installFactory(PaneInterface), true);
  (void)describedPanes;
  // Docked at the right of the picture, one above the other (they can be tabbed); floating, a pane is a tool
  // window of the main window and stays above it.
  form_.setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  auto makePane = [this](const char* name, const QString& title, QWidget* content) {
    auto* pane = new QDockWidget(title, &form_);
    pane->setObjectName(QString::fromLatin1(name));
    // The panes read in the desktop's font, not in the lesson's large one.
    pane->setFont(QApplication::font());
    pane->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    content->setWindowTitle(title);
    pane->setWidget(content);
    form_.addDockWidget(Qt::RightDockWidgetArea, pane);
    pane->hide();
    return pane;
  };
  form_.CallsWindow = new TCallsWindow(nullptr);
  form_.CallsPane = makePane("CallsPane", QStringLiteral("OpenGL-Aufrufe"), form_.CallsWindow);
  form_.ExplainWindow = new TExplainWindow(nullptr);
  form_.ExplainPane = makePane("ExplainPane", QStringLiteral("Lichtrechnung"), form_.ExplainWindow);
  form_.NoteEdit = new QPlainTextEdit(nullptr);
  form_.NoteEdit->setObjectName(QStringLiteral("NoteEdit"));
  form_.NoteEdit->setPlaceholderText(QString::fromUtf8("Notiz zum Versuch: wird mit ihm gespeichert"));
  form_.NotePane = makePane("NotePane", QStringLiteral("Notiz"), form_.NoteEdit);
  // The control groups' pane, at the left of the picture: it holds them only while they
  // stand beside the picture, and it is closed from the picture's menu (or Ctrl+B) alone.
  auto* holder = new QWidget(nullptr);
  holder->setObjectName(QStringLiteral("ControlsHolder"));
  form_.ControlsPane = makePane("ControlsPane", QStringLiteral("Bedienelemente"), holder);
  form_.ControlsPane->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  form_.addDockWidget(Qt::LeftDockWidgetArea, form_.ControlsPane);
  form_.ControlsPane->hide();
  // What a screen reader says of each pane, beside its title.
  form_.CallsPane->setAccessibleDescription(QString::fromUtf8(
      "Die OpenGL-Aufrufe des Bildes, eine Zeile je Aufruf; Zahlen und W\u00f6rter lassen sich \u00e4ndern."));
  form_.ExplainPane->setAccessibleDescription(
      QString::fromUtf8("Warum die gew\u00e4hlte Stelle des Bildes ihre Farbe hat; noch keine Stelle gew\u00e4hlt."));
  form_.NotePane->setAccessibleDescription(QString::fromUtf8("Eine Notiz zum Versuch, die mit ihm gespeichert wird."));
  form_.ControlsPane->setAccessibleDescription(QString::fromUtf8(
      "Die Bedienelemente neben dem Bild: Bewegungen, Projektionsart, Achsen, Geschwindigkeit, Value1 bis Value3."));
  form_.NoteEdit->setAccessibleName(QStringLiteral("Notiz"));
  LeaveInnerPartsUnread(form_.NoteEdit);
  holder->setAccessibleName(QStringLiteral("Bedienelemente"));
  // The title bar's buttons say what they do for their pane (Qt's own words speak of a
  // "Dock-Widget").
  for (QDockWidget* pane : {form_.CallsPane, form_.ExplainPane, form_.NotePane, form_.ControlsPane}) {
    const QString title = pane->windowTitle();
    if (auto* button = pane->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton")))
      button->setAccessibleDescription(
          QString::fromUtf8("L\u00f6st den Bereich \u201e%1\u201c als eigenes Fenster vom Hauptfenster, "
                            "oder setzt ihn wieder an seinen Platz im Hauptfenster.")
              .arg(title));
    if (auto* button = pane->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton")))
      button->setAccessibleDescription(
          QString::fromUtf8("Schlie\u00dft den Bereich \u201e%1\u201c; das Kontextmen\u00fc des Bildes "
                            "\u00f6ffnet ihn wieder.")
              .arg(title));
  }
}

void TWorkspace::OpenPane(QDockWidget* pane) {
  const bool wasHidden = pane->isHidden();
  pane->show();
  pane->raise();
  if (wasHidden && !pane->isFloating()) {
    // The picture keeps at least the width of the control groups' design where it can.
    const int width = std::clamp(form_.width() - kDesignedWidth - 16, 260, 520);
    form_.resizeDocks({pane}, {width}, Qt::Horizontal);
    // One above the other, the Lichtrechnung takes two thirds of the height: it has more to say.
    QDockWidget* calls = form_.CallsPane;
    QDockWidget* explain = form_.ExplainPane;
    if (calls->isVisible() && explain->isVisible() && !calls->isFloating() && !explain->isFloating())
      form_.resizeDocks({calls, explain}, {form_.height() / 3, form_.height() * 2 / 3}, Qt::Vertical);
  }
}

void TWorkspace::ToggleCallsPane() {
  if (form_.CallsPane->isVisible()) {  // open and in front of its tab
    form_.CallsPane->close();
    return;
  }
  ShowCallsPane();
}

void TWorkspace::ShowCallsPane() {
  if (form_.CallsPane->isVisible()) return;
  OpenPane(form_.CallsPane);
  form_.ListCalls(true);
  form_.ShowCallsItem->setChecked(true);
  form_.FormPaint();  // the listing at once, not at the next tick
}

void TWorkspace::ShowControlGroups() {
  const bool shown = controlsShown_ && !fullScreen_.on;
  if (controlsBeside_) {
    // The groups stay shown in their pane; the pane goes and comes.
    form_.ControlsPane->setVisible(shown);
  } else {
    form_.ControlsPane->hide();
    for (QWidget* group : ControlGroups(form_)) group->setVisible(shown);
  }
  form_.ControlsItem->setChecked(controlsShown_);
  form_.ControlsBesideItem->setChecked(controlsBeside_);
}

void TWorkspace::ToggleControlGroups() {
  controlsShown_ = !controlsShown_;
  ShowControlGroups();
}

void TWorkspace::SetControlsBeside(bool beside) {
  controlsBeside_ = beside;
  PutControlGroups(form_, beside ? form_.ControlsPane->widget() : nullptr);
  ShowControlGroups();
}

void TWorkspace::ToggleControlsBeside() { SetControlsBeside(!controlsBeside_); }

void TWorkspace::ToggleFullScreen() {
  if (!fullScreen_.on) {
    fullScreen_ = {true, form_.saveGeometry(), form_.saveState(), QApplication::focusWidget()};
    form_.menuBar()->hide();
    for (QDockWidget* pane : {form_.CallsPane, form_.ExplainPane, form_.NotePane}) pane->hide();
    ShowControlGroups();
    // Without a window manager nothing would size the window: it is sized here.
    form_.setGeometry(form_.screen()->geometry());
    form_.showFullScreen();
  } else {
    fullScreen_.on = false;
    form_.showNormal();
    form_.restoreGeometry(fullScreen_.geometry);
    form_.restoreState(fullScreen_.state);
    form_.menuBar()->show();
    ShowControlGroups();
    // Full screen hid the controls and the panes, and the focus went to the picture: it
    // comes back to where the keys went before.
    if (fullScreen_.focus && fullScreen_.focus->isVisible()) fullScreen_.focus->setFocus(Qt::OtherFocusReason);
  }
  form_.FullScreenItem->setChecked(fullScreen_.on);
  form_.LeaveFullScreenItem->setEnabled(fullScreen_.on);
}

void TWorkspace::ShowMaximisedAtStart() {
  form_.setGeometry(form_.screen()->availableGeometry());
  form_.showMaximized();
}

void TWorkspace::ShowAsLeft() {
  const QSettings settings = LayoutSettings();
  // A settings file that is damaged or of another program gives values that do not
  // restore: then the window starts as it always did.
  if (!form_.restoreGeometry(settings.value(QStringLiteral("layout/geometry")).toByteArray())) {
    ShowMaximisedAtStart();
    return;
  }
  // A pane that comes back floating is a window of its own, owned by the main window (its
  // transient parent), and it is shown as the state is restored. Shown before the main
  // window, it would reach the window manager before its owner does, and the manager
  // would stack it as a stranger: under the main window. So the main window comes first.
  form_.show();
  // The groups are in their pane before the pane's place and size come back.
  SetControlsBeside(settings.value(QStringLiteral("layout/controlsBeside"), false).toBool());
  form_.restoreState(settings.value(QStringLiteral("layout/state")).toByteArray());
  ShowControlGroups();
}

void TWorkspace::SaveLayout() {
  QSettings settings = LayoutSettings();
  settings.setValue(QStringLiteral("layout/geometry"), fullScreen_.on ? fullScreen_.geometry : form_.saveGeometry());
  settings.setValue(QStringLiteral("layout/state"), fullScreen_.on ? fullScreen_.state : form_.saveState());
  settings.setValue(QStringLiteral("layout/controlsBeside"), controlsBeside_);
}
