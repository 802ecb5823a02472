// The sphere we draw ourselves is freeglut's, call for call: this program's own
// glVertexPointer, glNormalPointer and glDrawElements take precedence over the OpenGL
// library's, so freeglut's calls and ours both come here first and are written down,
// with the arrays they point to, before they go on.
#include <GL/freeglut.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "gltools/sphere_mesh.h"
#include "tests/render_fixture.h"

namespace {
struct TDraw {
  GLenum mode;
  std::vector<GLushort> indices;
  std::vector<GLfloat> vertices, normals;  // of each index, in index order
};
struct TCapture {
  bool on = false;
  const GLfloat* vertices = nullptr;
  const GLfloat* normals = nullptr;
  bool badFormat = false;
  std::vector<TDraw> draws;
} capture;

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  static const auto next = Next<void (*)(GLint, GLenum, GLsizei, const void*)>("glVertexPointer");
  if (capture.on) {
    capture.vertices = static_cast<const GLfloat*>(pointer);
    capture.badFormat |= size != 3 || type != GL_FLOAT || stride != 0;
  }
  next(size, type, stride, pointer);
}
extern "C" void glNormalPointer(GLenum type, GLsizei stride, const void* pointer) {
  static const auto next = Next<void (*)(GLenum, GLsizei, const void*)>("glNormalPointer");
  if (capture.on) {
    capture.normals = static_cast<const GLfloat*>(pointer);
    capture.badFormat |= type != GL_FLOAT || stride != 0;
  }
  next(type, stride, pointer);
}
extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  static const auto next = Next<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
  if (capture.on) {
    TDraw draw{mode, {}, {}, {}};
    capture.badFormat |= type != GL_UNSIGNED_SHORT;
    const auto* index = static_cast<const GLushort*>(indices);
    draw.indices.assign(index, index + count);
    for (GLushort i : draw.indices)
      for (int c = 0; c < 3; ++c) {
        draw.vertices.push_back(capture.vertices[3 * i + c]);
        draw.normals.push_back(capture.normals[3 * i + c]);
      }
    capture.draws.push_back(std::move(draw));
  }
  next(mode, count, type, indices);
}

namespace {
std::vector<TDraw> Captured(const std::function<void()>& draw, bool& badFormat) {
  capture = TCapture{};
  capture.on = true;
  draw();
  capture.on = false;
  badFormat = capture.badFormat;
  return std::move(capture.draws);
}

class SphereMesh : public RendererTest {};

// Every count the viewer can ask for, and radii of its bodies: the same draws, the same
// indices, the same singles for every vertex and normal, and the arrays off after.
TEST_F(SphereMesh, IsFreeglutsSphereCallForCall) {
  Renderer().MakeCurrent();
  TSphereMesh mesh;
  for (double radius : {3.0, 1.5, 0.2, 0.1 + 1e-9})
    for (int slices = 2; slices <= 256; slices += (slices < 12 ? 1 : 37))
      for (int stacks : {2, 3, 4, 10, 50, 99, 100, 255, 256}) {
        SCOPED_TRACE(testing::Message() << "radius " << radius << ", slices " << slices << ", stacks " << stacks);
        bool badFormat = false;
        const std::vector<TDraw> theirs = Captured([&] { glutSolidSphere(radius, slices, stacks); }, badFormat);
        ASSERT_FALSE(badFormat) << "freeglut drew from arrays of another layout";
        ASSERT_EQ(theirs.size(), static_cast<size_t>(stacks)) << "freeglut's draws did not come through here";
        BuildSphereMesh(radius, slices, stacks, mesh);
        const std::vector<TDraw> ours = Captured([&] { DrawSphereStrips(mesh); }, badFormat);
        ASSERT_EQ(ours.size(), theirs.size());
        for (size_t d = 0; d < ours.size(); ++d) {
          ASSERT_EQ(ours[d].mode, theirs[d].mode) << "draw " << d;
          ASSERT_EQ(ours[d].indices, theirs[d].indices) << "draw " << d;
          ASSERT_EQ(0, std::memcmp(ours[d].vertices.data(), theirs[d].vertices.data(),
                                   ours[d].vertices.size() * sizeof(GLfloat)))
              << "vertices of draw " << d;
          ASSERT_EQ(0, std::memcmp(ours[d].normals.data(), theirs[d].normals.data(),
                                   ours[d].normals.size() * sizeof(GLfloat)))
              << "normals of draw " << d;
        }
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
      }
}

struct TPlace {
  const char* name;
  std::function<void()> transform;
  double mostDrawn;  // the share of triangles drawn at most; 1: every one, nothing may go; 2: only the pixels count
};

struct TState {
  const char* name;
  std::function<void()> set;
  bool leavesOut;
};

// The sphere with its hidden back faces left out is the very picture of freeglut's, in
// every place and state a frame can put it, and where the reasoning does not hold (the
// state lets back faces show, the sphere squeezed or around the eye) every triangle is
// drawn.
TEST_F(SphereMesh, LeavingOutHiddenBackFacesKeepsEveryPixel) {
  FrameRenderer& r = Renderer();
  const TPlace places[] = {
      {"moved left", [] { glTranslatef(-5, 0, 0); }, 0.65},
      {"turned and moved", [] { glRotatef(37, 1, 1, 0), glTranslatef(1, 3, 2); }, 0.65},
      {"scaled by 2.5", [] { glScalef(2.5f, 2.5f, 2.5f); }, 0.65},
      {"mirrored", [] { glScalef(-1, 1, 1), glRotatef(70, 0, 1, 0); }, 0.65},
      {"close before the eye", [] { glTranslatef(2, 1, 24); }, 0.65},
      // Depth changes slowly out there, so the margin keeps more of the back.
      {"far, its back beyond the far plane", [] { glTranslatef(0, 0, -69); }, 0.8},
      // Depth squeezed into a sliver of its range, the back drawn first: front and back tie
      // in depth, and only the margin keeps the back faces that win the ties.
      {"depth in a sliver", [] { glDepthRange(0.5, 0.5 + 1e-6), glRotatef(180, 1, 0, 0); }, 2},
      {"squeezed", [] { glScalef(1, 1.5f, 1); }, 1},
      {"around the eye", [] { glTranslatef(0, 0, 28); }, 1},
      {"over the near plane", [] { glTranslatef(0, 0, 26.5f); }, 1},
  };
  const TState states[] = {
      {"lit, smooth", [] {}, true},
      {"two-sided, flat", [] { glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1), glShadeModel(GL_FLAT); }, true},
      {"blending", [] { glEnable(GL_BLEND), glBlendFunc(GL_ONE, GL_ONE); }, false},
      {"culling", [] { glEnable(GL_CULL_FACE), glCullFace(GL_FRONT); }, false},
      {"lines", [] { glPolygonMode(GL_BACK, GL_LINE); }, false},
      {"no depth test", [] { glDisable(GL_DEPTH_TEST); }, false},
      {"depth test passing farther", [] { glDepthFunc(GL_GREATER); }, false},
      {"a clip plane",
       [] {
         const GLdouble plane[4] = {0, 0, 1, 0};
         glClipPlane(GL_CLIP_PLANE0, plane), glEnable(GL_CLIP_PLANE0);
       },
       false},
  };
  TSphereMesh mesh;
  for (bool perspective : {true, false})
    for (const TPlace& place : places)
      for (const TState& state : states) {
        if (&state != &states[0] && &place != &places[0]) continue;  // other states in one place
        for (int n : {2, 3, 5, 10, 33, 100, 256}) {
          SCOPED_TRACE(testing::Message() << (perspective ? "perspective, " : "parallel, ") << place.name << ", "
                                          << state.name << ", " << n << " slices and stacks");
          QImage pictures[2];
          int drawn = 0;
          for (int pass = 0; pass < 2; ++pass) {
            r.Draw(0, TControlValues{}, perspective);
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            glPushMatrix();
            glEnable(GL_LIGHTING), glEnable(GL_LIGHT0), glEnable(GL_DEPTH_TEST);
            state.set();
            place.transform();
            if (pass == 0) {
              glutSolidSphere(3, n, n);
            } else {
              BuildSphereMesh(3, n, n, mesh);
              drawn = DrawSphereMesh(mesh);
            }
            glPopMatrix();
            glPopAttrib();
            pictures[pass] = r.Read();
          }
          ASSERT_EQ(pictures[1], pictures[0]);
          const int all = 2 * n * n;
          if (place.mostDrawn == 1 || !state.leavesOut) {
            EXPECT_EQ(drawn, all) << "back faces left out where they may show";
          } else if (n >= 33) {  // about half are back faces, most of them well hidden
            EXPECT_LE(drawn, all * place.mostDrawn) << "hidden back faces drawn";
          }
        }
      }
  EXPECT_EQ(GLErrorNow(), static_cast<unsigned>(GL_NO_ERROR));
}

// The depth of a point of eye space as the depth buffer gets it.
double WindowDepth(const GLdouble p[16], const GLdouble range[2], const double eye[3]) {
  const double clipZ = p[2] * eye[0] + p[6] * eye[1] + p[10] * eye[2] + p[14];
  const double clipW = p[3] * eye[0] + p[7] * eye[1] + p[11] * eye[2] + p[15];
  return range[0] + (range[1] - range[0]) * (clipZ / clipW + 1) / 2;
}

// Every back face left out lies, along every ray through its corners, at least 2^-12 of
// the depth buffer behind where that ray enters the ball inside the sphere (the front the
// ray meets lies nearer still). The depth range is narrowed until the margin decides which
// faces go, and the sphere is seen straight on and from the side, near and far: off the
// axis a ray goes only a share of its length into depth.
TEST_F(SphereMesh, LeftOutBackFacesLieFarBehindTheFrontFromEverySide) {
  FrameRenderer& r = Renderer();
  const struct {
    const char* name;
    double move[3];
    double depthWidth;
  } places[] = {
      {"straight on", {0, 0, 0}, 0.1},
      {"to the side, near", {-14, 9, 8}, 0.1},
      {"to the side, far", {-30, 20, -40}, 0.3},
      {"far to the side, close", {-20, 0, 18}, 0.05},
      {"far to the side, close, depth narrower", {-20, 0, 18}, 0.03},
  };
  TSphereMesh mesh;
  for (bool perspective : {true, false})
    for (const auto& place : places) {
      SCOPED_TRACE(testing::Message() << (perspective ? "perspective, " : "parallel, ") << place.name);
      r.Draw(0, TControlValues{}, perspective);
      glPushAttrib(GL_ALL_ATTRIB_BITS);
      glPushMatrix();
      glEnable(GL_LIGHTING), glEnable(GL_LIGHT0), glEnable(GL_DEPTH_TEST);
      glDepthRange(0.5, 0.5 + place.depthWidth);
      glTranslated(place.move[0], place.move[1], place.move[2]);
      glRotatef(25, 1, 2, 0);
      BuildSphereMesh(3, 64, 64, mesh);
      const int drawn = DrawSphereMesh(mesh);
      GLdouble m[16], p[16], range[2];
      glGetDoublev(GL_MODELVIEW_MATRIX, m);
      glGetDoublev(GL_PROJECTION_MATRIX, p);
      glGetDoublev(GL_DEPTH_RANGE, range);
      glPopMatrix();
      glPopAttrib();

      std::set<std::array<GLushort, 3>> kept;
      for (size_t k = 0; k + 2 < mesh.drawn.size(); k += 3) {
        std::array<GLushort, 3> t = {mesh.drawn[k], mesh.drawn[k + 1], mesh.drawn[k + 2]};
        std::sort(t.begin(), t.end());
        kept.insert(t);
      }
      const double centre[3] = {m[12], m[13], m[14]};
      const double ball = mesh.innerRadius * std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
      int leftOut = 0;
      double least = 1;
      const int length = (mesh.slices + 1) * 2;
      for (int st = 0; st < mesh.stacks; ++st)
        for (int k = 0; k + 2 < length; ++k) {
          std::array<GLushort, 3> t;
          std::copy_n(&mesh.strips[static_cast<size_t>(st * length + k)], 3, t.begin());
          std::sort(t.begin(), t.end());
          if (t[0] == t[1] || t[1] == t[2] || kept.count(t)) continue;
          ++leftOut;
          for (GLushort corner : t) {
            const GLfloat* v = &mesh.vertices[3u * corner];
            double at[3];
            for (int i = 0; i < 3; ++i) at[i] = m[i] * v[0] + m[4 + i] * v[1] + m[8 + i] * v[2] + m[12 + i];
            // The ray from the eye (perspective) or along -z (parallel) through the corner.
            double from[3] = {0, 0, 0}, dir[3] = {at[0], at[1], at[2]};
            if (!perspective) from[0] = at[0], from[1] = at[1], from[2] = 0, dir[0] = 0, dir[1] = 0, dir[2] = -1;
            const double length2 = dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2];
            for (double& d : dir) d /= std::sqrt(length2);
            const double toCentre[3] = {centre[0] - from[0], centre[1] - from[1], centre[2] - from[2]};
            const double b = toCentre[0] * dir[0] + toCentre[1] * dir[1] + toCentre[2] * dir[2];
            const double c =
                toCentre[0] * toCentre[0] + toCentre[1] * toCentre[1] + toCentre[2] * toCentre[2] - ball * ball;
            ASSERT_GE(b * b - c, 0) << "a left-out corner's ray misses the inner ball";
            const double enter = b - std::sqrt(b * b - c);
            const double entry[3] = {from[0] + enter * dir[0], from[1] + enter * dir[1], from[2] + enter * dir[2]};
            const double behind = WindowDepth(p, range, at) - WindowDepth(p, range, entry);
            least = std::min(least, behind);
          }
        }
      EXPECT_GT(leftOut, 0) << "nothing left out: the place tests nothing (" << drawn << " drawn)";
      EXPECT_GE(least * 4096, 1 - 1e-9) << "a left-out corner lies too near behind the front (in 2^-12 of depth)";
    }
}
}  // namespace

int main(int argc, char** argv) { return RunRenderTests(argc, argv); }
