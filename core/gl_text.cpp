/*
 * Passes enum lookups to the word table and floats to the number formatter.
 */
#include "core/gl_text.h"

#include "core/call_table.h"
#include "core/number_text.h"

std::string GLEnumName(GLenum value) { return EnumName(value); }

GLenum GLEnumValue(const std::string& name) { return EnumValue(name); }

std::string ShortestText(float value) { return NumberText(value); }
