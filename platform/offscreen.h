// An offscreen OpenGL target of a given size: a compatibility context on an offscreen
// surface with a framebuffer object (RGBA8, 24-bit depth) that is drawn exactly as the
// window's own buffer (on Mesa, upside down as that one). Used where a frame is to
// be drawn without a window and read back, by the snapshot tool and the tests.
#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

class OffscreenTarget {
 public:
  OffscreenTarget();
  ~OffscreenTarget();

  // Creates the context and a framebuffer of width x height and makes it current.
  // Returns false with the reason in `error`.
  bool Create(int width, int height, std::string& error);

  // Makes the context current with the framebuffer bound.
  void MakeCurrent();

  // The framebuffer's pixels (top row first).
  QImage Read() const;

  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOpenGLFramebufferObject> fbo_;
  int width_ = 0;
  int height_ = 0;
};

// Lets `draw` draw into a framebuffer object of width x height (the format of
// OffscreenTarget's) in the current context and returns the picture (top row first).
// The window's own framebuffer is bound again afterwards. Throws std::runtime_error
// when no such framebuffer can be made.
QImage DrawIntoFramebuffer(int width, int height, const std::function<void()>& draw);
