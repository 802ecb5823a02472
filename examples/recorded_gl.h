// The recording layer: how the listing of a frame's OpenGL calls comes from the calls
// the examples really make, while their source stays plain OpenGL.
//
// Every example file (and the steps they share) includes this header after the GL, GLU
// and GLUT headers, through examples/shared.h. Below, each entry point that sets
// lighting or transform state or draws a body is defined again as an inline wrapper
// that makes the real call and then, only while the dispatcher is inside an example's
// branch of a frame being recorded (CallListing.Active), appends one line with the
// arguments as passed. The macros at the end route the examples' calls to the wrappers;
// they are defined after the wrappers, so the wrappers themselves call OpenGL. Nothing
// else is compiled with them: the frame, the text and the axes are not listed, nor are
// the calls freeglut and GLU make inside a body, which is one line. Recording off costs
// one predictable branch per call.
//
// To explain a pixel (core/explain.cpp), the same wrappers read from OpenGL the state
// each body is drawn under, put a glPassThrough mark before each body so that its
// polygons can be told in feedback mode, and, for the pass of one term of the lighting equation, hand
// OpenGL zero for every light colour, global ambient or emission of another term.
#pragma once

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <initializer_list>

#include "core/call_listing.h"
#include "core/geometry_cache.h"
#include "core/gl_text.h"
#include "gltools/gltools.h"
#include "platform/display.h"

namespace recorded_gl {
// The lines, formatted out of line: only a frame being recorded gets here. Each records
// its line first and hands back what OpenGL is to be given: the example's values, or
// those a student changed in that line (the numbers into `buffer`).
bool Enable(const char* name, GLenum cap);  // whether the call is (still) glEnable
const GLfloat* Light(const char* name, GLenum light, GLenum pname, const GLfloat* values, bool vector, GLfloat* buffer);
const GLfloat* LightModel(const char* name, GLenum pname, const GLfloat* values, bool vector, GLfloat* buffer);
const GLfloat* Material(const char* name, GLenum& face, GLenum pname, const GLfloat* values, bool vector,
                        GLfloat* buffer);
void Enums(const char* name, GLenum& a, GLenum& b);  // b == 0: one argument
const GLfloat* Floats(const char* name, const GLfloat* values, int count, GLfloat* buffer = nullptr);
void Clear(GLbitfield mask);
void Body(const char* name, const double* sizes, int sizeCount, const GLint* counts, int countCount);
void SurfaceMesh(uint32_t u, uint32_t v, const float* params, int paramCount, const char* pointProc);
void Begin(GLenum mode);
void Vertex();
void End();
// The explanation's share: the mark before a body (and its state), and the
// values one term's pass hands OpenGL in place of the frame's.
void BeforeBody();
// Before the example's next own call: the calls a student put in before it, made once
// (through the wrappers below, listed as put in). A call left out is recorded, and then
// CallListing.LeftOut says not to make it.
void BeforeOwnCall();
void MakeInsertedCall(const TListedCall& call, bool held);  // examples/inserted_calls.cpp
// An insertable call with the values OpenGL holds now for what it sets (a light's
// position and spot direction taken back through the model-view matrix in force);
// nothing for a call whose value cannot be read as one (GL_AMBIENT_AND_DIFFUSE).
std::optional<TListedCall> HeldByOpenGL(const TListedCall& call);
inline bool LeftOut() { return CallListing.LeftOut; }
// Each returns the values to hand OpenGL, or null where the call is left out: the passes
// that read the normals keep the lights and materials the explanation set.
const GLfloat* LightTerm(GLenum light, GLenum pname, const GLfloat* values);
GLfloat LightTerm(GLenum light, GLenum pname, GLfloat value);
const GLfloat* ModelTerm(GLenum pname, const GLfloat* values);
const GLfloat* MaterialTerm(GLenum pname, const GLfloat* values);
bool Passes(GLenum cap);  // glEnable / glDisable of it reaches OpenGL
bool PassesLight(GLenum light);
bool PassesMaterial();

inline bool On() { return __builtin_expect(CallListing.Active, 0); }

inline void EnableOrDisable(GLenum cap, bool on) {
  if (On()) {
    on = Enable(on ? "glEnable" : "glDisable", cap);
    if (!Passes(cap) || LeftOut()) return;
  }
  on ? glEnable(cap) : glDisable(cap);
}
inline void Enable(GLenum cap) { EnableOrDisable(cap, true); }
inline void Disable(GLenum cap) { EnableOrDisable(cap, false); }
inline void Lightf(GLenum l, GLenum p, GLfloat v) {
  GLfloat changed[1];
  if (!On()) return glLightf(l, p, v);
  const GLfloat value = LightTerm(l, p, *Light("glLightf", l, p, &v, false, changed));
  if (PassesLight(l) && !LeftOut()) glLightf(l, p, value);
}
inline void Lightfv(GLenum l, GLenum p, const GLfloat* v) {
  GLfloat changed[4];
  if (!On()) return glLightfv(l, p, v);
  const GLfloat* passed = LightTerm(l, p, Light("glLightfv", l, p, v, true, changed));
  if (passed != nullptr && !LeftOut()) glLightfv(l, p, passed);
}
inline void LightModelf(GLenum p, GLfloat v) {
  GLfloat changed[1];
  if (On()) {
    v = *LightModel("glLightModelf", p, &v, false, changed);
    if (LeftOut()) return;
  }
  glLightModelf(p, v);
}
inline void LightModeli(GLenum p, GLint v) {
  GLfloat changed[1];
  if (On()) {
    const GLfloat value = static_cast<GLfloat>(v);
    v = static_cast<GLint>(*LightModel("glLightModeli", p, &value, false, changed));
    if (LeftOut()) return;
  }
  glLightModeli(p, v);
}
inline void LightModelfv(GLenum p, const GLfloat* v) {
  GLfloat changed[4];
  if (!On()) return glLightModelfv(p, v);
  const GLfloat* passed = ModelTerm(p, LightModel("glLightModelfv", p, v, true, changed));
  if (passed != nullptr && !LeftOut()) glLightModelfv(p, passed);
}
inline void Materialf(GLenum f, GLenum p, GLfloat v) {
  GLfloat changed[1];
  if (!On()) return glMaterialf(f, p, v);
  const GLfloat value = *Material("glMaterialf", f, p, &v, false, changed);
  if (PassesMaterial() && !LeftOut()) glMaterialf(f, p, value);
}
inline void Materialfv(GLenum f, GLenum p, const GLfloat* v) {
  GLfloat changed[4];
  if (!On()) return glMaterialfv(f, p, v);
  const GLfloat* passed = MaterialTerm(p, Material("glMaterialfv", f, p, v, true, changed));
  if (passed != nullptr && !LeftOut()) glMaterialfv(f, p, passed);
}
inline void ColorMaterial(GLenum f, GLenum m) {
  if (On()) {
    Enums("glColorMaterial", f, m);
    if (LeftOut()) return;
  }
  glColorMaterial(f, m);
}
inline void ShadeModel(GLenum m) {
  GLenum none = 0;
  if (On()) {
    Enums("glShadeModel", m, none);
    if (LeftOut()) return;
  }
  glShadeModel(m);
}
inline void FrontFace(GLenum m) {
  GLenum none = 0;
  if (On()) {
    Enums("glFrontFace", m, none);
    if (LeftOut()) return;
  }
  glFrontFace(m);
}
inline void PolygonMode(GLenum f, GLenum m) {
  if (On()) {
    Enums("glPolygonMode", f, m);
    if (LeftOut()) return;
  }
  glPolygonMode(f, m);
}
// Calls of a few numbers: recorded, and made with the numbers as changed.
inline void Numbers(void (*call)(const GLfloat*), const char* name, std::initializer_list<GLfloat> values) {
  GLfloat changed[4];
  if (!On()) return call(values.begin());
  const GLfloat* passed = Floats(name, values.begin(), static_cast<int>(values.size()), changed);
  if (!LeftOut()) call(passed);
}
inline void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  Numbers([](const GLfloat* v) { glClearColor(v[0], v[1], v[2], v[3]); }, "glClearColor", {r, g, b, a});
}
inline void Color3f(GLfloat r, GLfloat g, GLfloat b) {
  Numbers([](const GLfloat* v) { glColor3f(v[0], v[1], v[2]); }, "glColor3f", {r, g, b});
}
inline void Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  Numbers([](const GLfloat* v) { glColor4f(v[0], v[1], v[2], v[3]); }, "glColor4f", {r, g, b, a});
}
inline void ClearBuffers(GLbitfield mask) {
  if (On()) BeforeOwnCall();
  glClear(mask);
  if (On()) Clear(mask);
}
inline void PushMatrix() {
  if (On()) BeforeOwnCall();
  glPushMatrix();
  if (On()) Floats("glPushMatrix", nullptr, 0);
}
inline void PopMatrix() {
  if (On()) BeforeOwnCall();
  glPopMatrix();
  if (On()) Floats("glPopMatrix", nullptr, 0);
}
inline void Translatef(GLfloat x, GLfloat y, GLfloat z) {
  Numbers([](const GLfloat* v) { glTranslatef(v[0], v[1], v[2]); }, "glTranslatef", {x, y, z});
}
inline void Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  Numbers([](const GLfloat* v) { glRotatef(v[0], v[1], v[2], v[3]); }, "glRotatef", {angle, x, y, z});
}
inline void Scalef(GLfloat x, GLfloat y, GLfloat z) {
  Numbers([](const GLfloat* v) { glScalef(v[0], v[1], v[2]); }, "glScalef", {x, y, z});
}
inline void SolidSphere(double radius, GLint slices, GLint stacks) {
  if (On()) BeforeBody();
  if (ActiveGeometry != nullptr && slices >= 2 && stacks >= 2 && slices <= 256 && stacks <= 256)
    ActiveGeometry->DrawSphere(radius, slices, stacks);
  else {
    InitGlut();
    glutSolidSphere(radius, slices, stacks);
  }
  if (On()) {
    const GLint counts[2] = {slices, stacks};
    Body("glutSolidSphere", &radius, 1, counts, 2);
  }
}
inline void SolidCube(double size) {
  if (On()) BeforeBody();
  InitGlut();
  glutSolidCube(size);
  if (On()) Body("glutSolidCube", &size, 1, nullptr, 0);
}
inline void SolidTorus(double inner, double outer, GLint sides, GLint rings) {
  if (On()) BeforeBody();
  InitGlut();
  glutSolidTorus(inner, outer, sides, rings);
  if (On()) {
    const double sizes[2] = {inner, outer};
    const GLint counts[2] = {sides, rings};
    Body("glutSolidTorus", sizes, 2, counts, 2);
  }
}
inline void SolidTeapot(double size) {
  if (On()) BeforeBody();
  InitGlut();
  glutSolidTeapot(size);
  if (On()) Body("glutSolidTeapot", &size, 1, nullptr, 0);
}
inline void Cylinder(GLUquadric* q, double base, double top, double height, GLint slices, GLint stacks) {
  if (On()) BeforeBody();
  // Mesa's feedback mode leaks about a megabyte on every pass over a cone's long
  // immediate-mode strips, and nothing over a display list made once. So the
  // explanation's passes (which mark the bodies) draw a cylinder from a list the cache
  // keeps, keyed by its sizes (where a single holds them exactly) and counts; the
  // examples' quadrics all draw filled, with smooth normals, outside. On screen the
  // cylinder is drawn as it is.
  const std::array<float, 4> sizes = {static_cast<float>(base), static_cast<float>(top), static_cast<float>(height), 0};
  if (CallListing.MarkBodies && ActiveGeometry != nullptr && sizes[0] == base && sizes[1] == top &&
      sizes[2] == height) {
    const TGeometryKey key{sizes, 3, {slices, stacks}, reinterpret_cast<const void*>(&gluCylinder)};
    ActiveGeometry->DrawSurface(key, [&] { gluCylinder(q, base, top, height, slices, stacks); });
  } else {
    gluCylinder(q, base, top, height, slices, stacks);
  }
  if (On()) {
    const double sizes[3] = {base, top, height};
    const GLint counts[2] = {slices, stacks};
    Body("gluCylinder", sizes, 3, counts, 2);
  }
}
inline void Mesh(uint32_t u, uint32_t v, const float* params, int count, SurfacePointProc proc, const char* procName) {
  if (On()) BeforeBody();
  TGeometryKey key{{}, count, {u, v}, reinterpret_cast<const void*>(proc)};
  if (ActiveGeometry != nullptr && count >= 0 && static_cast<size_t>(count) <= key.params.size()) {
    std::copy(params, params + count, key.params.begin());
    ActiveGeometry->DrawSurface(key, [&] { DrawSurfaceMesh(u, v, params, count, proc); });
  } else {
    DrawSurfaceMesh(u, v, params, count, proc);
  }
  if (On()) SurfaceMesh(u, v, params, count, procName);
}
// A glBegin ... glEnd block is one line: its primitive and how many vertices it had.
inline void BeginBlock(GLenum mode) {
  if (On()) BeforeBody();
  glBegin(mode);
  if (On()) Begin(mode);
}
inline void EndBlock() {
  glEnd();
  if (On()) End();
}
inline void Vertex3f(GLfloat x, GLfloat y, GLfloat z) {
  glVertex3f(x, y, z);
  if (On()) Vertex();
}
inline void Vertex3fv(const GLfloat* v) {
  glVertex3fv(v);
  if (On()) Vertex();
}
}  // namespace recorded_gl

#define glEnable recorded_gl::Enable
#define glDisable recorded_gl::Disable
#define glLightf recorded_gl::Lightf
#define glLightfv recorded_gl::Lightfv
#define glLightModelf recorded_gl::LightModelf
#define glLightModelfv recorded_gl::LightModelfv
#define glLightModeli recorded_gl::LightModeli
#define glMaterialf recorded_gl::Materialf
#define glMaterialfv recorded_gl::Materialfv
#define glColorMaterial recorded_gl::ColorMaterial
#define glShadeModel recorded_gl::ShadeModel
#define glFrontFace recorded_gl::FrontFace
#define glPolygonMode recorded_gl::PolygonMode
#define glClearColor recorded_gl::ClearColor
#define glClear recorded_gl::ClearBuffers
#define glColor3f recorded_gl::Color3f
#define glColor4f recorded_gl::Color4f
#define glPushMatrix recorded_gl::PushMatrix
#define glPopMatrix recorded_gl::PopMatrix
#define glTranslatef recorded_gl::Translatef
#define glRotatef recorded_gl::Rotatef
#define glScalef recorded_gl::Scalef
#define glutSolidSphere recorded_gl::SolidSphere
#define glutSolidCube recorded_gl::SolidCube
#define glutSolidTorus recorded_gl::SolidTorus
#define glutSolidTeapot recorded_gl::SolidTeapot
#define gluCylinder recorded_gl::Cylinder
#define DrawSurfaceMesh(U, V, Params, Count, Proc) recorded_gl::Mesh(U, V, Params, Count, Proc, #Proc)
#define glBegin recorded_gl::BeginBlock
#define glEnd recorded_gl::EndBlock
#define glVertex3f recorded_gl::Vertex3f
#define glVertex3fv recorded_gl::Vertex3fv
