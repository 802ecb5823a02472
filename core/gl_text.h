// OpenGL values as text, the way the call listing and the explanation write them.
#pragma once

#include <GL/gl.h>

#include <string>

// An enum's name (GL_LIGHT2, GL_SPOT_DIRECTION, ...), or its value in hex if unnamed here.
std::string GLEnumName(GLenum value);

// The value of an enum named as GLEnumName names it; 0 for a name it does not know
// (core/call_table.h holds the words).
GLenum GLEnumValue(const std::string& name);

// The shortest text that reads back as the same single: 0.2f is "0.2", 128 is "128".
std::string ShortestText(float value);
