#include "window/point_explainer.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QOpenGLFramebufferObject>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/explain.h"
#include "core/german_numbers.h"
#include "examples/example_table.h"
#include "gltools/gltools.h"
#include "platform/error_box.h"
#include "platform/gl_surface.h"
#include "window/explain_window.h"
#include "window/form.h"
#include "window/picture_output.h"

namespace {
// The device pixel under a point of the picture given in the surface's own coordinates.
QPoint DevicePixel(QPoint local, QSize size, double ratio) {
  return {std::clamp(static_cast<int>(local.x() * ratio), 0, size.width() - 1),
          std::clamp(static_cast<int>(local.y() * ratio), 0, size.height() - 1)};
}
}  // namespace

void TPointExplainer::Start() {
  clock_.start();
  followTimer_ = new QTimer(&form_);
  followTimer_->setSingleShot(true);
  QObject::connect(followTimer_, &QTimer::timeout, &form_, [this] { Follow(); });
  // With the Lichtrechnung open, a click on the picture explains the point clicked.
  QObject::connect(form_.Surface, &GLSurface::clicked, &form_, [this](QPoint local) {
    if (!form_.ExplainPane->isVisible()) return;
    RunGuarded(&form_, [&] {
      RememberFrame(local);
      ExplainPoint(local);
    });
  });
}

void TPointExplainer::RememberFrame(QPoint local) {
  menuFrame_ = {ViewerState, form_.SampleControls(), form_.FrameNumber, local};
}

void TPointExplainer::PaneVisibilityChanged(bool visible) {
  QTimer::singleShot(0, &form_, [this, visible] {
    if (visible) KeepCurrent();
    if (form_.ExplainPane->isHidden()) followTimer_->stop();
  });
}

QPoint TPointExplainer::InPicture(QPoint local) const {
  const QSize size = form_.Surface->size();
  return {std::clamp(local.x(), 0, std::max(0, size.width() - 1)),
          std::clamp(local.y(), 0, std::max(0, size.height() - 1))};
}

QPoint TPointExplainer::SamePlace(QPoint local, QSize from, double fromRatio, QSize to, double toRatio,
                                  bool perspective) const {
  if (from == to && fromRatio == toRatio) return local;
  // A picture of another size shows the scene larger or smaller about its middle: the
  // point goes with the place of the scene it showed.
  double x = (local.x() + 0.5) * fromRatio, y = (local.y() + 0.5) * fromRatio;
  SamePlaceInResizedPicture(x, y, from.width(), from.height(), to.width(), to.height(), perspective);
  return InPicture(QPoint(static_cast<int>(std::floor(x / toRatio)), static_cast<int>(std::floor(y / toRatio))));
}

QPoint TPointExplainer::SamePlaceNow(QPoint local, QSize pixels, double ratio) const {
  return SamePlace(local, pixels, ratio, form_.Surface->PixelSize(), form_.Surface->PixelRatio(),
                   ViewerState.PerspectiveProjection);
}

QPoint TPointExplainer::Marker() const {
  const QSize size = form_.Surface->size();
  if (keyMarker_) return SamePlaceNow(keyMarker_->at, keyMarker_->pixels, keyMarker_->ratio);
  // While the Lichtrechnung can be seen, the explained point follows the picture's size
  // itself (Follow); hidden (in full screen), the marker goes with the picture.
  if (explained_.on && form_.ExplainPane->isVisible()) return InPicture(explained_.at);
  if (explained_.on) return SamePlaceNow(explainedFrom_.at, explainedFrom_.pixels, explainedFrom_.ratio);
  return InPicture(QPoint(size.width() / 2, size.height() / 2));
}

void TPointExplainer::MoveMarker(int dx, int dy) {
  keyMarker_ = {InPicture(Marker() + QPoint(dx, dy)), form_.Surface->PixelSize(), form_.Surface->PixelRatio()};
  ShowMarker(true);
}

void TPointExplainer::ShowMarker(bool shown) {
  keyMarkerShown_ = shown;
  form_.DrawChangeSoon();
}

void TPointExplainer::ExplainMarker() {
  const QPoint at = Marker();
  keyMarker_.reset();
  RememberFrame(at);
  ExplainPoint(at);
}

bool TPointExplainer::PictureHasFocus() const {
  return form_.PictureFocus != nullptr && form_.PictureFocus->hasFocus();
}

std::optional<QPoint> TPointExplainer::WantedKeyMarker() const {
  if (!keyMarkerShown_ || !PictureHasFocus()) return std::nullopt;
  return Marker();
}

void TPointExplainer::DrawCrosshair(int width, int height, double ratio) {
  const auto mark = [&](QPoint at, TMarkerStyle style) {
    const QPoint pixel = DevicePixel(at, QSize(width, height), ratio);
    DrawPixelMarker(width, height, pixel.x(), pixel.y(), ratio, style);
  };
  // The marker may stand under a control group; the frame along the edges shows that the
  // keyboard's focus is on the picture whatever covers it. Shown with the marker: a click
  // shows neither.
  focusFramed_ = keyMarkerShown_ && PictureHasFocus();
  if (focusFramed_) DrawFocusFrame(width, height, ratio);
  markedAt_ = CrosshairPlace();
  if (markedAt_) mark(*markedAt_, TMarkerStyle::Explained);
  // The keyboard's marker over it, unless it is that crosshair: where Return would explain.
  keyMarkedAt_ = WantedKeyMarker();
  keyMarkedPending_ = KeyMarkerPending();
  if (keyMarkedAt_ && (keyMarkedPending_ || keyMarkedAt_ != markedAt_))
    mark(*keyMarkedAt_, keyMarkedPending_ ? TMarkerStyle::Pending : TMarkerStyle::Explained);
}

std::optional<QPoint> TPointExplainer::CrosshairPlace() const {
  if (!explained_.on) return std::nullopt;
  if (form_.ExplainPane->isVisible()) return explained_.at;
  // Full screen hides the pane but not what it explains: the crosshair goes with the
  // picture, as the marker does, and the marker moved away leaves it there.
  if (form_.Workspace.FullScreen()) return SamePlaceNow(explainedFrom_.at, explainedFrom_.pixels, explainedFrom_.ratio);
  return std::nullopt;
}

bool TPointExplainer::CrosshairMustMove() const {
  return markedAt_ != CrosshairPlace() || focusFramed_ != (keyMarkerShown_ && PictureHasFocus()) ||
         keyMarkedAt_ != WantedKeyMarker() || (keyMarkedAt_ && keyMarkedPending_ != KeyMarkerPending());
}

std::optional<QPoint> TPointExplainer::ExplainedPoint() const {
  return explained_.on ? std::optional<QPoint>(explained_.at) : std::nullopt;
}

bool TPointExplainer::IsCurrent() const {
  const std::optional<TFrameInputs>& onScreen = form_.OnScreen();
  return explained_.on && onScreen && explained_.inputs == *onScreen;
}

void TPointExplainer::KeepCurrent() {
  // Nothing is explained while the pane cannot be seen; it catches up when it shows.
  if (!explained_.on || !form_.ExplainPane->isVisible()) return;
  if (IsCurrent()) {
    form_.ExplainWindow->ShowFrame(explained_.frame, QString::fromUtf8("Stand: dieses Bild ist auf dem Schirm"));
    return;
  }
  // A picture that is not drawn yet (a change waits for the tick) is explained once it is.
  if (!form_.OnScreen()) return;
  const qint64 since = clock_.elapsed() - explained_.when;
  // A new frame was drawn since (whether or not its pixels differ): said with the time,
  // never less than a tenth of a second.
  form_.ExplainWindow->ShowFrame(
      explained_.frame,
      QString::fromUtf8("Stand: vor %1 s \u2013 seither ein neues Bild, die Rechnung folgt")
          .arg(QString::fromStdString(GermanNumber(std::max<qint64>(1, (since + 99) / 100) / 10.0, 1))));
  // At most one explanation every kFollowMilliseconds while the picture keeps changing;
  // the one pending takes the latest frame when it comes, so the last change is explained.
  if (!followTimer_->isActive())
    followTimer_->start(static_cast<int>(std::clamp<qint64>(kFollowMilliseconds - since, 0, kFollowMilliseconds)));
}

void TPointExplainer::Follow() {
  if (!explained_.on || !form_.ExplainPane->isVisible() || !form_.OnScreen() || IsCurrent()) return;
  // A picture of another size shows the scene larger or smaller about its middle: the
  // point goes with the place of the scene it showed.
  // The explanation is taken at the surface's size now, which the layout may have changed
  // since the frame on screen was drawn (leaving full screen, the panes and the menu bar
  // come back over a few passes): the point is placed in a picture of that size, not of
  // the frame's, else it would stay where a picture of the passing size had it.
  const TFrameInputs& was = explained_.inputs;
  const QSize pixels = form_.Surface->PixelSize();
  const double ratio = form_.Surface->PixelRatio();
  const PlacedPoint from = explainedFrom_;
  if (was.width != pixels.width() || was.height != pixels.height() || was.pixelRatio != ratio) {
    explained_.at = SamePlace(from.at, from.pixels, from.ratio, pixels, ratio, ViewerState.PerspectiveProjection);
    // The crosshair goes there first, so that the frame explained is the one on screen.
    if (markedAt_ != explained_.at) form_.FormPaint();
    if (!form_.OnScreen()) return;
  }
  // The frame on screen, as it was drawn, at the same point.
  menuFrame_ = {form_.OnScreen()->state, form_.OnScreen()->controls, form_.FrameNumber, explained_.at};
  try {
    ExplainPoint(explained_.at);
    explainedFrom_ = from;  // the point is still the one explained there
  } catch (const std::exception& error) {
    // Said in the header, not in a message box that would come back every quarter second.
    explained_.on = false;
    form_.ExplainWindow->ShowFrame(explained_.frame,
                                   QString::fromUtf8("Stand: die Rechnung kann dem Bild nicht folgen: %1")
                                       .arg(QString::fromLocal8Bit(error.what())));
  }
}

void TPointExplainer::ExplainPoint(QPoint local) {
  GLSurface* surface = form_.Surface;
  RequireContext(surface);
  if (menuFrame_.at != local) RememberFrame(local);
  const QSize size = surface->PixelSize();
  const double ratio = surface->PixelRatio();
  const QPoint pixel = DevicePixel(local, size, ratio);
  const int x = pixel.x(), y = pixel.y();
  // The frame as it was on screen, drawn again and taken apart. The first
  // explanation of a lighting state waits for OpenGL to compile it: a busy cursor says so.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
  TExplanation explanation;
  form_.Resources.Update(ratio);
  // Drawn into the window's own back buffer, scissored to the pixel (the feedback passes
  // draw nothing): a framebuffer of the picture's size would first have to be made, and on
  // software OpenGL at 4K that takes longer than a whole explanation once warmed up
  // (docs/benchmarks.md). The next frame draws the whole buffer anew before it is
  // swapped, so the picture on screen never shows what was drawn here.
  QOpenGLFramebufferObject::bindDefault();
  explanation = ExplainPixel(form_.Resources.Glyphs(), size.width(), size.height(), menuFrame_.controls, x, y,
                             menuFrame_.state, form_.Resources.KeptGeometry());

  const TExample* example = FindExample(menuFrame_.state.CurrentExample);
  const QString frame =
      QString::fromUtf8("Bild %1: %2, Value1 = %3, Value2 = %4, Value3 = %5, Winkel %6\u00b0")
          .arg(menuFrame_.number)
          .arg(example ? QStringLiteral("Beispiel %1").arg(QString::fromLatin1(example->Label))
                       : QStringLiteral("kein Beispiel"))
          .arg(menuFrame_.controls.Wert1)
          .arg(menuFrame_.controls.Wert2)
          .arg(menuFrame_.controls.Wert3)
          .arg(QString::fromStdString(GermanNumber(AngleWithinCircle(menuFrame_.state.RotationAngle), 0)));
  explained_.on = true;
  explained_.at = local;
  explainedFrom_ = {local, size, ratio};
  explained_.inputs = {menuFrame_.state, menuFrame_.controls, size.width(), size.height(), ratio, form_.Changes()};
  explained_.frame = frame;
  explained_.when = clock_.elapsed();
  form_.ExplainWindow->ShowExplanation(explanation, frame);
  form_.Workspace.OpenPane(form_.ExplainPane);
  // The answer is painted at once, before the picture is drawn again at the width the
  // pane leaves it (at 3840x2160 a new size costs software OpenGL a fifth of a second).
  if (form_.ExplainWindow->isVisible()) {
    form_.layout()->activate();
    form_.ExplainWindow->repaint();
  }
  // The crosshair goes where the point now is; the header says whether the picture on
  // screen is still the frame explained (the motion may have gone on meanwhile).
  if (markedAt_ != explained_.at) form_.DrawChangeSoon();
  KeepCurrent();
}
