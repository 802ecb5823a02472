// The example branches, entered from DrawScene's table by their codes.
#pragma once

void Example7_1();  // code 1: unlit and lit cube
void Example7_2();  // code 2: directional and positional light on spheres
void Example7_3();  // code 3: light orbiting a box on an ellipse
void Example7_4();  // code 11: point light circling a cone
void Example7_5();  // code 12: flat and smooth shading
void Example7_6();  // code 13: spotlight on a plane
void Example7_7();  // code 21: material and light colours
void Example7_8();  // code 22: glColorMaterial
void Example7_9();  // code 23: named materials

// Example 7.6's surface: a rectangle Params[0] wide and Params[1] high in the plane
// z = 0, centred on the origin; u runs along x, v along y.
void PlanePoint(const float* Params, int ParamCount, float u, float v, float& X, float& Y, float& Z);
