#include "platform/offscreen.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <stdexcept>

#include "platform/surface_format.h"

namespace {
// RGBA with 8 bits a channel and a depth buffer: every picture that is read back is
// drawn into this format, so that the same frame gives the same bytes everywhere.
QOpenGLFramebufferObjectFormat PictureFormat() {
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::Depth);
  format.setInternalTextureFormat(GL_RGBA8);
  format.setSamples(0);
  return format;
}

// Mesa keeps a window's buffer upside down and draws into it upside down; where a
// triangle's edge or a colour's rounding falls by a hair, a pixel then comes out one step
// apart from the same frame drawn into a framebuffer object (seen: one pixel of 7.6 at
// 797x749, two at an edge of 7.2's sphere at 425x749). A framebuffer kept upside down
// as well (GL_MESA_framebuffer_flip_y) is drawn exactly as the window is, so the
// pictures written equal the screen. Reading it back gives the rows as usual.
void DrawLikeTheWindow(QOpenGLFramebufferObject& fbo) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  if (context->format().version() < qMakePair(4, 3) ||
      !context->hasExtension(QByteArrayLiteral("GL_MESA_framebuffer_flip_y")))
    return;
  QOpenGLExtraFunctions* gl = context->extraFunctions();
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo.handle());
  gl->glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, GL_TRUE);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

// A framebuffer of the pictures' format, drawn as the window is; null when the driver
// cannot make one of that size.
std::unique_ptr<QOpenGLFramebufferObject> MakePictureFramebuffer(int width, int height) {
  auto fbo = std::make_unique<QOpenGLFramebufferObject>(width, height, PictureFormat());
  if (!fbo->isValid()) return nullptr;
  DrawLikeTheWindow(*fbo);
  return fbo;
}
}  // namespace

QImage DrawIntoFramebuffer(int width, int height, const std::function<void()>& draw) {
  const std::unique_ptr<QOpenGLFramebufferObject> fbo = MakePictureFramebuffer(width, height);
  if (!fbo || !fbo->bind())
    throw std::runtime_error("cannot create a framebuffer of " + std::to_string(width) + "x" + std::to_string(height));
  draw();
  glFinish();
  QImage picture = fbo->toImage(true).convertToFormat(QImage::Format_RGB888);
  QOpenGLFramebufferObject::bindDefault();
  return picture;
}

OffscreenTarget::OffscreenTarget() = default;

OffscreenTarget::~OffscreenTarget() {
  if (context_ && fbo_) {
    context_->makeCurrent(surface_.get());
    fbo_.reset();
    context_->doneCurrent();
  }
}

bool OffscreenTarget::Create(int width, int height, std::string& error) {
  width_ = width;
  height_ = height;
  surface_ = std::make_unique<QOffscreenSurface>();
  surface_->setFormat(ViewerSurfaceFormat());
  surface_->create();
  if (!surface_->isValid()) {
    error = "cannot create an offscreen OpenGL surface";
    return false;
  }
  context_ = std::make_unique<QOpenGLContext>();
  context_->setFormat(ViewerSurfaceFormat());
  if (!context_->create()) {
    error = "cannot create an OpenGL context";
    return false;
  }
  if (context_->format().profile() == QSurfaceFormat::CoreProfile) {
    error = "the OpenGL context has no fixed-function pipeline (core profile only)";
    return false;
  }
  if (!context_->makeCurrent(surface_.get())) {
    error = "cannot make the OpenGL context current";
    return false;
  }
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (width > maxSize || height > maxSize) {
    error = "the size " + std::to_string(width) + "x" + std::to_string(height) +
            " exceeds what OpenGL can render offscreen (" + std::to_string(maxSize) + ")";
    return false;
  }
  fbo_ = MakePictureFramebuffer(width, height);
  if (!fbo_) {
    error = "cannot create an offscreen framebuffer of " + std::to_string(width) + "x" + std::to_string(height);
    return false;
  }
  fbo_->bind();
  return true;
}

void OffscreenTarget::MakeCurrent() {
  context_->makeCurrent(surface_.get());
  fbo_->bind();
}

QImage OffscreenTarget::Read() const {
  glFinish();
  return fbo_->toImage(true).convertToFormat(QImage::Format_RGB888);
}
