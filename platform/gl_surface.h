// The drawing surface of the main window: a native OpenGL child window with its own
// context, drawn into and swapped synchronously. A native window swaps its buffer
// directly, where a QOpenGLWidget would render to a texture that Qt composites with
// the widgets, which on software GL costs several times the frame itself
// (docs/benchmarks.md).
#pragma once

#include <QWindow>
#include <functional>
#include <memory>

class QOpenGLContext;

class GLSurface : public QWindow {
  Q_OBJECT
 public:
  GLSurface();
  ~GLSurface() override;

  // Creates the context with the fixed-function pipeline and makes it current.
  // Throws std::runtime_error with the reason when none can be had.
  void CreateContext();
  bool HasContext() const { return context_ != nullptr; }
  void DeleteContext();

  // Makes the context current on this window unless it already is; false without a
  // context or when the driver refuses.
  bool MakeCurrent();

  // Makes the context current, lets `draw` draw a frame of the client size in device
  // pixels at the window's device pixel ratio, and swaps. Without a context nothing
  // happens. Returns whether the frame reached the screen (a hidden window swaps none).
  bool RenderFrame(const std::function<void(int width, int height, double pixelRatio)>& draw);

  // The device pixel ratio frames are drawn at, and the size of a frame in device pixels.
  double PixelRatio() const;
  QSize PixelSize() const;

  // For tests only: the next context creations fail as if no OpenGL were there.
  static void FailContextCreationForTests(bool fail);
  // For tests only: frames are drawn as at this device pixel ratio (0: the window's own),
  // as after a move to a screen of another scale.
  void SetPixelRatioForTests(double ratio) { ratioForTests_ = ratio; }

 signals:
  // The window system wants the picture (shown, uncovered or resized).
  void exposed();
  // A frame reached the screen.
  void swapped();
  // The right mouse button went down on the picture (global and window position).
  void contextMenuRequested(QPoint global, QPoint local);
  // The left mouse button went down on the picture (window position).
  void clicked(QPoint local);

 protected:
  void exposeEvent(QExposeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::unique_ptr<QOpenGLContext> context_;
  double ratioForTests_ = 0;
};
