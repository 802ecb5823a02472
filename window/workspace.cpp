#include "window/workspace.h"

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

namespace {
// Where the layout is kept: ~/.config/kavelmor/kavelmor.conf.
QSettings LayoutSettings() { return QSettings(QStringLiteral("kavelmor"), QStringLiteral("kavelmor")); }
}  // namespace

void TWorkspace::MakePanes() {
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
  for (QWidget* group : ControlGroups(form_)) group->setVisible(controlsShown_ && !fullScreen_.on);
  form_.ControlsItem->setChecked(controlsShown_);
}

void TWorkspace::ToggleControlGroups() {
  controlsShown_ = !controlsShown_;
  ShowControlGroups();
}

void TWorkspace::ToggleFullScreen() {
  if (!fullScreen_.on) {
    fullScreen_ = {true, form_.saveGeometry(), form_.saveState()};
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
  form_.restoreState(settings.value(QStringLiteral("layout/state")).toByteArray());
}

void TWorkspace::SaveLayout() {
  QSettings settings = LayoutSettings();
  settings.setValue(QStringLiteral("layout/geometry"), fullScreen_.on ? fullScreen_.geometry : form_.saveGeometry());
  settings.setValue(QStringLiteral("layout/state"), fullScreen_.on ? fullScreen_.state : form_.saveState());
}
