#include "platform/offscreen.h"

#include <GL/gl.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include "platform/surface_format.h"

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
  QOpenGLFramebufferObjectFormat fboFormat;
  fboFormat.setAttachment(QOpenGLFramebufferObject::Depth);
  fboFormat.setInternalTextureFormat(GL_RGBA8);
  fboFormat.setSamples(0);
  fbo_ = std::make_unique<QOpenGLFramebufferObject>(width, height, fboFormat);
  if (!fbo_->isValid()) {
    error = "cannot create an offscreen framebuffer of " + std::to_string(width) + "x" +
            std::to_string(height);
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
