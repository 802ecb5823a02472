// freeglut's solid sphere as arrays of our own, so that a frame can leave out the
// triangles that nothing can show.
//
// freeglut (3.x, fixed-function path) builds a sphere as single-precision vertex and
// normal arrays and draws it as one indexed triangle strip per stack, 16-bit indices.
// BuildSphereMesh builds the very same arrays, value for value, and DrawSphereMesh
// issues the same triangles in the same order with the same vertices, minus those
// back faces that lie behind the sphere's front with a wide depth margin. Every pixel a
// dropped triangle could reach is covered by a front face that wins the depth test by
// far, so the picture is the same, byte for byte, with about half the triangles.
#pragma once

#include <GL/gl.h>

#include <vector>

struct TSphereMesh {
  float radius = 0;  // freeglut takes the radius as a single
  int slices = 0, stacks = 0;
  std::vector<GLfloat> vertices, normals;  // xyz per vertex: the top, the rings, the bottom
  std::vector<GLushort> strips;            // `stacks` strips of (slices + 1) * 2 indices
  std::vector<GLfloat> planes;             // per strip triangle: its outward plane (nx, ny, nz, d)
  double innerRadius = 0;                  // the largest ball about the centre inside the mesh
  std::vector<char> inside;                // per vertex, in the last DrawSphereMesh: its ray
                                           // passes close enough to the centre
  std::vector<GLushort> drawn;             // the triangles of the last DrawSphereMesh
};

// The sphere freeglut draws for glutSolidSphere(radius, slices, stacks), 2 <= slices
// and stacks <= 256, built into `mesh` (its arrays' room is reused).
void BuildSphereMesh(double radius, int slices, int stacks, TSphereMesh& mesh);

// Draws the mesh as glutSolidSphere would: client arrays, one strip per stack, arrays
// disabled after.
void DrawSphereStrips(const TSphereMesh& mesh);

// Draws the mesh with the hidden back faces left out when the current OpenGL state
// guarantees that they cannot show: a depth test that keeps the nearer fragment, depth
// writes, filled polygons, no culling, blending, logic op, alpha or stencil test,
// polygon offset or clip plane, render mode GL_RENDER, a perspective or parallel
// projection of the usual form, a modelview that only turns, moves and scales alike in
// every direction, and the sphere wholly beyond the near plane. Else as
// DrawSphereStrips. Returns how many triangles went to OpenGL.
int DrawSphereMesh(TSphereMesh& mesh);
