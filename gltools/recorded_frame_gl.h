// The frame's own calls, recorded: the files that draw the frame around the example
// (core/frame.cpp, core/scene.cpp, the axes and the text in gltools/gltools.cpp) include
// this last. Each wrapper makes the call and, while a frame is recorded (FrameRecord),
// appends it with its arguments as OpenGL takes them. The examples' calls go through
// their own layer (examples/recorded_gl.h), which lists them.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include "gltools/frame_record.h"

namespace recorded_frame_gl {
using A = TRecordedArgument;
// The kinds need separate helpers because GLenum and GLbitfield are the same C type, which
// overloads could not tell apart. A double holds a 32-bit integer or a GLfloat exactly, so `value`
// loses nothing.
inline A E(GLenum v) { return {A::Enum, static_cast<double>(v)}; }
inline A B(GLbitfield v) { return {A::Bits, static_cast<double>(v)}; }
inline A I(GLint v) { return {A::Int, static_cast<double>(v)}; }
inline A F(GLfloat v) { return {A::Float, static_cast<double>(v)}; }
inline A D(GLdouble v) { return {A::Double, v}; }
// Copies the n floats, so the step keeps them even if the caller changes its array later.
inline A V(const GLfloat* v, int n) { return {A::Floats, 0, std::vector<float>(v, v + n)}; }

// The glClearColor in the body is OpenGL's own, as the macros that redirect the names come further
// down. The argument list is built inside the test, so nothing is allocated for it while
// FrameRecord is null. The other wrappers follow the same pattern.
inline void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  glClearColor(r, g, b, a);
  if (FrameRecord) FrameRecord->Call("glClearColor", {F(r), F(g), F(b), F(a)});
}
inline void Clear(GLbitfield mask) {
  glClear(mask);
  if (FrameRecord) FrameRecord->Call("glClear", {B(mask)});
}
inline void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) {
  glViewport(x, y, w, h);
  if (FrameRecord) FrameRecord->Call("glViewport", {I(x), I(y), I(w), I(h)});
}
inline void MatrixMode(GLenum mode) {
  glMatrixMode(mode);
  if (FrameRecord) FrameRecord->Call("glMatrixMode", {E(mode)});
}
inline void LoadIdentity() {
  glLoadIdentity();
  if (FrameRecord) FrameRecord->Call("glLoadIdentity", {});
}
// Leaves one step: the matrix calls GLU makes inside its own library do not pass through these
// macros.
inline void Perspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  gluPerspective(fovy, aspect, zNear, zFar);
  if (FrameRecord) FrameRecord->Call("gluPerspective", {D(fovy), D(aspect), D(zNear), D(zFar)});
}
inline void Ortho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
  glOrtho(l, r, b, t, n, f);
  if (FrameRecord) FrameRecord->Call("glOrtho", {D(l), D(r), D(b), D(t), D(n), D(f)});
}
inline void LookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz, GLdouble ux,
                   GLdouble uy, GLdouble uz) {
  gluLookAt(ex, ey, ez, cx, cy, cz, ux, uy, uz);
  if (FrameRecord) FrameRecord->Call("gluLookAt", {D(ex), D(ey), D(ez), D(cx), D(cy), D(cz), D(ux), D(uy), D(uz)});
}
// The record holds the calls really made: when DrawAxes finds lighting off, it skips both its
// glDisable and its later glEnable of GL_LIGHTING, and neither leaves a step.
inline void Enable(GLenum cap) {
  glEnable(cap);
  if (FrameRecord) FrameRecord->Call("glEnable", {E(cap)});
}
inline void Disable(GLenum cap) {
  glDisable(cap);
  if (FrameRecord) FrameRecord->Call("glDisable", {E(cap)});
}
// Four floats are copied from v whatever pname is, so v must hold four, as it does for the colours
// and GL_POSITION.
inline void Lightfv(GLenum light, GLenum pname, const GLfloat* v) {
  glLightfv(light, pname, v);
  if (FrameRecord) FrameRecord->Call("glLightfv", {E(light), E(pname), V(v, 4)});
}
inline void LightModelf(GLenum pname, GLfloat v) {
  glLightModelf(pname, v);
  if (FrameRecord) FrameRecord->Call("glLightModelf", {E(pname), F(v)});
}
inline void PushAttrib(GLbitfield mask) {
  glPushAttrib(mask);
  if (FrameRecord) FrameRecord->Call("glPushAttrib", {B(mask)});
}
inline void PopAttrib() {
  glPopAttrib();
  if (FrameRecord) FrameRecord->Call("glPopAttrib", {});
}
inline void Color3f(GLfloat r, GLfloat g, GLfloat b) {
  glColor3f(r, g, b);
  if (FrameRecord) FrameRecord->Call("glColor3f", {F(r), F(g), F(b)});
}
inline void Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  glColor4f(r, g, b, a);
  if (FrameRecord) FrameRecord->Call("glColor4f", {F(r), F(g), F(b), F(a)});
}
inline void LineWidth(GLfloat width) {
  glLineWidth(width);
  if (FrameRecord) FrameRecord->Call("glLineWidth", {F(width)});
}
// Adding a step makes no OpenGL call, so recording can go on between glBegin and glEnd, where
// OpenGL accepts few calls.
inline void Begin(GLenum mode) {
  glBegin(mode);
  if (FrameRecord) FrameRecord->Call("glBegin", {E(mode)});
}
inline void End() {
  glEnd();
  if (FrameRecord) FrameRecord->Call("glEnd", {});
}
inline void Vertex3f(GLfloat x, GLfloat y, GLfloat z) {
  glVertex3f(x, y, z);
  if (FrameRecord) FrameRecord->Call("glVertex3f", {F(x), F(y), F(z)});
}
// PrintText calls this before FrameRecord->Text, so the position precedes its text step in the
// record.
inline void RasterPos2f(GLfloat x, GLfloat y) {
  glRasterPos2f(x, y);
  if (FrameRecord) FrameRecord->Call("glRasterPos2f", {F(x), F(y)});
}
}  // namespace recorded_frame_gl

// These must stay below the wrappers: placed above, the glClear inside Clear would expand to Clear
// itself and recurse without end. Names inside string literals are not replaced, so the steps keep
// OpenGL's names: glColor3f(1, 0, 0) in an including file runs Color3f, which records "glColor3f"
// with the Float values 1, 0, 0.
#define glClearColor recorded_frame_gl::ClearColor
#define glClear recorded_frame_gl::Clear
#define glViewport recorded_frame_gl::Viewport
#define glMatrixMode recorded_frame_gl::MatrixMode
#define glLoadIdentity recorded_frame_gl::LoadIdentity
#define gluPerspective recorded_frame_gl::Perspective
#define glOrtho recorded_frame_gl::Ortho
#define gluLookAt recorded_frame_gl::LookAt
#define glEnable recorded_frame_gl::Enable
#define glDisable recorded_frame_gl::Disable
#define glLightfv recorded_frame_gl::Lightfv
#define glLightModelf recorded_frame_gl::LightModelf
#define glPushAttrib recorded_frame_gl::PushAttrib
#define glPopAttrib recorded_frame_gl::PopAttrib
#define glColor3f recorded_frame_gl::Color3f
#define glColor4f recorded_frame_gl::Color4f
#define glLineWidth recorded_frame_gl::LineWidth
#define glBegin recorded_frame_gl::Begin
#define glEnd recorded_frame_gl::End
#define glVertex3f recorded_frame_gl::Vertex3f
// A function with no macro here, such as glIsEnabled, goes straight to OpenGL and leaves no step;
// recording another one takes both a wrapper and a macro.
#define glRasterPos2f recorded_frame_gl::RasterPos2f
