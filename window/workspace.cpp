#include "window/workspace.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

#include "window/calls_window.h"
#include "window/control_groups.h"
#include "window/explain_window.h"
#include "window/form.h"
#include "window/numbered_listing.h"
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

// Follows the window's resizing and the panes' sizes for the workspace: a pane resized
// while the window keeps its size was resized by the user (or opened), and that width is
// the one it gets back when a window squeezed below a usable size grows again.
class TLayoutWatch : public QObject {
 public:
  TLayoutWatch(TWorkspace& workspace, QObject* parent) : QObject(parent), workspace_(workspace) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Resize) return false;
    if (object == &workspace_.form_) {
      // Seen before the window's layout squeezes or widens the panes for the new size.
      const QSize before = static_cast<QResizeEvent*>(event)->oldSize();
      ++workspace_.resizing_;
      QTimer::singleShot(0, this, [this, before] {
        --workspace_.resizing_;
        workspace_.WindowResized(before);
      });
    } else if (auto* pane = qobject_cast<QDockWidget*>(object)) {
      workspace_.PaneResized(pane);
    }
    return false;
  }

 private:
  TWorkspace& workspace_;
};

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
  auto* watch = new TLayoutWatch(*this, &form_);
  form_.installEventFilter(watch);
  for (QDockWidget* pane : DockingPanes()) {
    pane->installEventFilter(watch);
    // Docked, floated or closed by the user: the usable layout is that one now.
    QObject::connect(pane, &QDockWidget::visibilityChanged, &form_,
                     [this] { QTimer::singleShot(0, &form_, [this] { RememberUsableLayout(); }); });
    QObject::connect(pane, &QDockWidget::dockLocationChanged, &form_,
                     [this] { QTimer::singleShot(0, &form_, [this] { RememberUsableLayout(); }); });
  }
  form_.NoteEdit->setAccessibleName(QStringLiteral("Notiz"));
  LeaveInnerPartsUnread(form_.NoteEdit);
  holder->setAccessibleName(QStringLiteral("Bedienelemente"));
  // The title bar's buttons say what they do for their pane (Qt's own words speak of a
  // "Dock-Widget").
  for (QDockWidget* pane : DockingPanes()) {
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
  if (fullScreen_.on) {
    if (!fullScreen_.toOpen.contains(pane)) fullScreen_.toOpen << pane;
    return;
  }
  const bool wasHidden = pane->isHidden();
  pane->show();
  pane->raise();
  if (wasHidden && !pane->isFloating()) {
    // The picture keeps at least the width of the control groups' design where it can.
    const int width = std::clamp(form_.width() - kDesignedWidth - 16, 260, 520);
    form_.resizeDocks({pane}, {width}, Qt::Horizontal);
    if (Usable()) wantedWidths_[pane] = width;
    // One above the other, the Lichtrechnung takes two thirds of the height, it has more
    // to say, but the listing keeps room for its lines: on a low screen the calls pane
    // takes what kListedLines need, and the Lichtrechnung the rest.
    QDockWidget* calls = form_.CallsPane;
    QDockWidget* explain = form_.ExplainPane;
    if (calls->isVisible() && explain->isVisible() && !calls->isFloating() && !explain->isFloating() &&
        form_.dockWidgetArea(calls) == form_.dockWidgetArea(explain) &&
        !form_.tabifiedDockWidgets(calls).contains(explain)) {
      const int height = form_.centralWidget()->height();
      const int callsHeight = std::min(std::max(height / 3, CallsPaneHeight(width)), height * 3 / 5);
      form_.resizeDocks({calls, explain}, {callsHeight, height - callsHeight}, Qt::Vertical);
    }
  }
}

int TWorkspace::CallsPaneHeight(int width) const {
  const TCallsWindow* window = form_.CallsWindow;
  const QPlainTextEdit* listing = window->Listing;
  const QLayout* layout = window->layout();
  const QMargins margins = layout->contentsMargins();
  // The listing's lines, its frame and document margins, and a sideways scroll bar under
  // them for lines longer than the pane is wide.
  const int lines = kListedLines * listing->fontMetrics().lineSpacing() + 2 * listing->frameWidth() +
                    2 * static_cast<int>(listing->document()->documentMargin()) +
                    listing->horizontalScrollBar()->sizeHint().height();
  const int inner = width - margins.left() - margins.right();
  int parts = window->Help->heightForWidth(inner) + window->ResetAll->sizeHint().height() + 2 * layout->spacing();
  if (!window->Status->isHidden()) parts += window->Status->heightForWidth(inner) + layout->spacing();
  // The pane's title bar above its content.
  const int title = std::max(0, form_.CallsPane->minimumSizeHint().height() - window->minimumSizeHint().height());
  // And the separator the two panes share.
  const int separator = form_.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &form_);
  return title + margins.top() + margins.bottom() + lines + parts + separator;
}

void TWorkspace::CloseFocusedPane() {
  const QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return;
  for (QDockWidget* pane : {form_.CallsPane, form_.ExplainPane, form_.NotePane})
    if (pane->isVisible() && pane->isAncestorOf(focus)) {
      pane->close();
      form_.PictureFocus->setFocus(Qt::ShortcutFocusReason);
      return;
    }
}

bool TWorkspace::Usable() const { return form_.width() >= kDesignedWidth && form_.height() >= kDesignedHeight; }

void TWorkspace::PaneResized(QDockWidget* pane) {
  // The window's own resizing squeezes and widens the panes: that is not a width the
  // user chose.
  // (Its layout passes may come after the window's own resize event: a window whose size
  // is not yet the one last settled is still resizing.)
  if (resizing_ > 0 || form_.size() != settledSize_ || !Usable() || fullScreen_.on || pane->isFloating() ||
      !pane->isVisible())
    return;
  wantedWidths_[pane] = pane->width();
  wantedHeights_[pane] = pane->height();
  QTimer::singleShot(0, &form_, [this] { RememberUsableLayout(); });
}

void TWorkspace::WindowResized(QSize before) {
  settledSize_ = form_.size();
  // Panes that came back with the layout (no width of theirs seen yet) keep the one they have.
  if (Usable() && !fullScreen_.on)
    for (QDockWidget* pane : DockingPanes())
      if (pane->isVisible() && !pane->isFloating() && !wantedWidths_.count(pane)) wantedWidths_[pane] = pane->width();
  if (fullScreen_.on) return;
  if (!Usable()) {
    squeezed_ = true;
    return;
  }
  if (form_.width() > before.width()) GiveBackPaneWidths();
  if (std::exchange(squeezed_, false)) {
    GiveBackPaneHeights();
  } else {
    // The window's own resizing shares its height out among the panes one above the
    // other: those are the heights of the usable layout now.
    for (QDockWidget* pane : DockingPanes())
      if (pane->isVisible() && !pane->isFloating()) wantedHeights_[pane] = pane->height();
  }
  RememberUsableLayout();
}

void TWorkspace::GiveBackPaneWidths() {
  QList<QDockWidget*> panes;
  QList<int> widths;
  for (const auto& [pane, width] : wantedWidths_)
    if (pane->isVisible() && !pane->isFloating() && pane->width() < width) {
      panes << pane;
      widths << width;
    }
  if (panes.isEmpty()) return;
  // The layout takes the widths at its next pass: what it makes of them is not the user's.
  ++resizing_;
  form_.resizeDocks(panes, widths, Qt::Horizontal);
  QTimer::singleShot(0, &form_, [this] {
    --resizing_;
    RememberUsableLayout();
  });
}

std::array<QDockWidget*, 4> TWorkspace::DockingPanes() const {
  return {form_.CallsPane, form_.ExplainPane, form_.NotePane, form_.ControlsPane};
}

void TWorkspace::GiveBackPaneHeights() {
  // The panes one above the other in each area get the share of its height they had; at
  // the same height as then, the heights they had.
  for (const Qt::DockWidgetArea area : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea}) {
    QList<QDockWidget*> panes;
    QList<int> heights;
    int had = 0, has = 0;
    for (const auto& [pane, height] : wantedHeights_)
      if (pane->isVisible() && !pane->isFloating() && form_.dockWidgetArea(pane) == area) {
        panes << pane;
        heights << height;
        had += height;
        has += pane->height();
      }
    if (panes.size() < 2 || had <= 0) continue;
    bool differs = false;
    for (qsizetype k = 0; k < panes.size(); ++k) {
      heights[k] = static_cast<int>(std::lround(static_cast<double>(heights[k]) * has / had));
      differs = differs || heights[k] != panes[k]->height();
    }
    if (!differs) continue;
    ++resizing_;
    form_.resizeDocks(panes, heights, Qt::Vertical);
    QTimer::singleShot(0, &form_, [this] {
      --resizing_;
      RememberUsableLayout();
    });
  }
}

void TWorkspace::RememberUsableLayout() {
  if (resizing_ > 0 || !Usable() || fullScreen_.on || !form_.isVisible()) return;
  usable_ = {form_.saveGeometry(), form_.saveState()};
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
  if (fullScreen_.on) return;  // listed once full screen is left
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
    fullScreen_ = {true, form_.saveGeometry(), form_.saveState(), QApplication::focusWidget(), {}};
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
    // The menu bar first: the state is fitted into the room it leaves. Restored into the
    // window without it, the panes one above the other would be squeezed by its height
    // afterwards, and each round trip would take a rounded pixel from the upper one.
    form_.menuBar()->show();
    form_.restoreState(fullScreen_.state);
    ShowControlGroups();
    // Full screen hid the controls and the panes, and the focus went to the picture: it
    // comes back to where the keys went before.
    if (fullScreen_.focus && fullScreen_.focus->isVisible()) fullScreen_.focus->setFocus(Qt::OtherFocusReason);
    // The panes asked for meanwhile open now, beside the picture.
    for (QDockWidget* pane : std::exchange(fullScreen_.toOpen, {})) {
      if (pane == form_.CallsPane)
        ShowCallsPane();
      else
        OpenPane(pane);
    }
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
  // The restored window may first come up at a size that squeezes the panes (a maximised
  // one at its normal size): their widths come back once it has its size.
  const QVariantMap widths = settings.value(QStringLiteral("layout/paneWidths")).toMap();
  for (QDockWidget* pane : DockingPanes())
    if (const int width = widths.value(pane->objectName()).toInt(); width > 0) wantedWidths_[pane] = width;
}

void TWorkspace::SaveLayout() {
  QSettings settings = LayoutSettings();
  // A window too small to use keeps the last layout it had at a usable size.
  const bool small = !fullScreen_.on && !Usable() && !usable_.geometry.isEmpty();
  settings.setValue(QStringLiteral("layout/geometry"), fullScreen_.on ? fullScreen_.geometry
                                                       : small        ? usable_.geometry
                                                                      : form_.saveGeometry());
  settings.setValue(QStringLiteral("layout/state"), fullScreen_.on ? fullScreen_.state
                                                    : small        ? usable_.state
                                                                   : form_.saveState());
  settings.setValue(QStringLiteral("layout/controlsBeside"), controlsBeside_);
  QVariantMap widths;
  for (const auto& [pane, width] : wantedWidths_) widths.insert(pane->objectName(), width);
  settings.setValue(QStringLiteral("layout/paneWidths"), widths);
}
