// The teaching modes' answers to the page, written as JSON text: an explanation of a pixel, a
// frame's steps and the state after one. Each function appends to `out`.
#pragma once

#include <string>

namespace json {

// Nine significant digits: a single-precision number as it is. JSON has no infinity or NaN;
// those are written as 0.
void number(std::string& out, double value);
// An array of numbers.
void numbers(std::string& out, const float* values, int count);
// A string, quoted, with its quotes, backslashes and control characters escaped.
void string(std::string& out, const std::string& text);
// An object's key, after a comma unless it is the object's first.
void key(std::string& out, const char* name);
// A key and a true or false.
void boolean(std::string& out, const char* name, bool value);

}  // namespace json
