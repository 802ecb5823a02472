/*
 * Holds the OpenGL context of a native window and draws frames into it on request. CreateContext
 * must succeed before RenderFrame can draw; without a context MakeCurrent returns false and the
 * frame is dropped. Expose events and left or right mouse presses only leave as signals, so a
 * repaint needs a caller that answers them with RenderFrame.
 */
#include "platform/gl_surface.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <stdexcept>

#include "platform/display.h"
#include "platform/surface_format.h"

namespace {
bool failContextCreation = false;
}

GLSurface::GLSurface() {
  setSurfaceType(QSurface::OpenGLSurface);
  setFormat(ViewerSurfaceFormat());
}

// The context must go while the QWindow base, the surface it is current on, still exists.
GLSurface::~GLSurface() { DeleteContext(); }

void GLSurface::FailContextCreationForTests(bool fail) { failContextCreation = fail; }

void GLSurface::CreateContext() {
  // The native window must exist before a context can be made current on it.
  create();
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(ViewerSurfaceFormat());
  if (failContextCreation || !context->create())
    throw std::runtime_error(
        "OpenGL context creation failed: no OpenGL with the fixed-function pipeline is "
        "available on this display.");
  // The format set above is only a request; what the driver granted shows after create().
  if (context->format().profile() == QSurfaceFormat::CoreProfile)
    throw std::runtime_error(
        "OpenGL context creation failed: only a core profile without the "
        "fixed-function pipeline is available.");
  if (!context->makeCurrent(this))
    throw std::runtime_error("OpenGL context creation failed: the context cannot be made current.");
  // Stored only after every check, so a throw leaves context_ as it was.
  context_ = std::move(context);
}

void GLSurface::DeleteContext() {
  if (!context_) return;
  context_->doneCurrent();
  context_.reset();
}

bool GLSurface::MakeCurrent() {
  if (!context_) return false;
  // The context stays current between frames; making it current again costs a driver
  // round trip on every frame, so only do it when something else took over.
  if (QOpenGLContext::currentContext() == context_.get() && context_->surface() == this) return true;
  return context_->makeCurrent(this);
}

double GLSurface::PixelRatio() const { return ratioForTests_ > 0 ? ratioForTests_ : devicePixelRatio(); }

QSize GLSurface::PixelSize() const {
  const double ratio = PixelRatio();
  // The casts cut fractions off: 801 wide at ratio 1.25 is 1001.25, giving 1001.
  return QSize(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
}

bool GLSurface::RenderFrame(const std::function<void(int, int, double)>& draw) {
  if (!MakeCurrent()) return false;
  const QSize size = PixelSize();
  draw(size.width(), size.height(), PixelRatio());
  // A hidden or minimised window has nothing to show; swapping it is undefined in Qt.
  if (!isExposed()) return false;
  context_->swapBuffers(this);
  emit swapped();
  return true;
}

void GLSurface::exposeEvent(QExposeEvent*) {
  // Qt also sends this event when the window becomes hidden; no signal then.
  if (isExposed()) emit exposed();
}

void GLSurface::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    emit contextMenuRequested(event->globalPosition().toPoint(), event->position().toPoint());
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    emit clicked(event->position().toPoint());
    event->accept();
    return;
  }
  QWindow::mousePressEvent(event);
}
