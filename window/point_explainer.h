// Explaining a point of the picture (the Lichtrechnung pane): which frame was on screen
// when the context menu was asked for, the point explained and the frame it was
// explained in, following that point while the picture changes, and the crosshair that
// marks it on screen.
#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>

#include "core/frame.h"
#include "core/viewer_state.h"

class QTimer;
class TForm1;

class TPointExplainer {
 public:
  static constexpr int kFollowMilliseconds = 250;

  explicit TPointExplainer(TForm1& form) : form_(form) {}
  // Starts the clock and the follow timer; a click on the picture, with the Lichtrechnung
  // open, explains the point clicked from then on.
  void Start();

  // Keeps the frame on screen, and the point, for an explanation asked for later (the
  // context menu stays open while the motion goes on).
  void RememberFrame(QPoint local);
  // Explains the point the context menu was asked for.
  void ExplainMenuPoint() { ExplainPoint(menuFrame_.at); }
  // See TForm1::ExplainPoint.
  void ExplainPoint(QPoint local);

  std::optional<QPoint> ExplainedPoint() const;

  // The keyboard's marker (surface coordinates): where the arrows moved it, else the
  // explained point, else the picture's centre. It shows while the picture has the focus,
  // in a style of its own while Return has not explained where it stands, and stays on
  // the same place of the scene when the picture takes another size (full screen).
  QPoint Marker() const;
  void MoveMarker(int dx, int dy);
  // Whether the marker shows while the picture has the focus: after the keyboard gave it
  // the focus or moved the marker, not after a click.
  void ShowMarker(bool shown);
  // Explains the pixel under the marker.
  void ExplainMarker();
  bool IsCurrent() const;
  // After a frame: says whether the explanation is of it, and if not, has it follow.
  void KeepCurrent();
  // The pane was shown or hidden: shown, it catches up with the picture.
  void PaneVisibilityChanged(bool visible);

  // Within a frame on screen: the crosshair where the Lichtrechnung looks, while it can be
  // seen, and, with the keyboard's marker, the focus frame along the picture's edges.
  void DrawCrosshair(int width, int height, double ratio);
  // Whether the crosshair on screen is not where the point now is (a frame must move it).
  bool CrosshairMustMove() const;

 private:
  // Explains the point again in the frame on screen; says so in the header if it cannot.
  void Follow();

  TForm1& form_;
  QTimer* followTimer_ = nullptr;

  // The frame on screen when the context menu was asked for, and where.
  struct ShownFrame {
    TViewerState state;
    TControlValues controls;
    int number = 0;
    QPoint at;
  } menuFrame_;

  // The point the Lichtrechnung explains and the frame it was explained in.
  struct {
    bool on = false;
    QPoint at;
    TFrameInputs inputs;
    QString frame;    // which frame, as its header says it
    qint64 when = 0;  // clock_'s milliseconds
  } explained_;
  QElapsedTimer clock_;
  // Where the picture on screen has its crosshair (nowhere without one); a frame draws it
  // anew wherever the point has gone, also when following moved it.
  std::optional<QPoint> markedAt_;
  // Where the crosshair belongs now: at the point while the Lichtrechnung can be seen or
  // full screen hides it, else nowhere.
  std::optional<QPoint> CrosshairPlace() const;
  // Where the arrows put the marker (nowhere once it is explained), in a picture of
  // which size, and where the picture on screen shows it (nowhere without the focus),
  // and whether as a place not explained yet.
  struct PlacedPoint {
    QPoint at;
    QSize pixels;
    double ratio = 1;
  };
  std::optional<PlacedPoint> keyMarker_;
  // Where the point was explained, in a picture of which size: following a new size maps
  // it from there, so that a picture back at that size has it on the same pixel (mapped
  // from size to size, each rounding would move it a little further).
  PlacedPoint explainedFrom_;
  std::optional<QPoint> keyMarkedAt_;
  // Whether the picture on screen has the focus frame along its edges.
  bool focusFramed_ = false;
  bool PictureHasFocus() const;
  bool keyMarkedPending_ = false;
  bool keyMarkerShown_ = false;
  std::optional<QPoint> WantedKeyMarker() const;
  // Whether the marker stands where no crosshair says the point is explained: moved by the
  // arrows, nothing explained, or the Lichtrechnung closed (its crosshair goes with it).
  bool KeyMarkerPending() const { return keyMarker_.has_value() || !CrosshairPlace(); }
  // A point of the surface, kept within it.
  QPoint InPicture(QPoint local) const;
  // Where a point of a picture of `from` device pixels at `fromRatio` shows the same place
  // of the scene in a picture of `to` at `toRatio`; in the surface as it is now.
  QPoint SamePlace(QPoint local, QSize from, double fromRatio, QSize to, double toRatio, bool perspective) const;
  QPoint SamePlaceNow(QPoint local, QSize pixels, double ratio) const;
};
