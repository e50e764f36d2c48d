// Calls written as lines (calls.h).
#include "steps/calls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "web_gl.h"

namespace {

// The powers of ten that a double holds exactly: a decimal of nine digits at most, times or over
// one of them, is rounded once, as reading it back would round it.
constexpr double exactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int largestExactPower = 22;

// Whether `digits` significant digits of `value` read back as the same float. The digits come
// from printf's %e, whose mantissa, without its point, is a whole number below 10^9.
bool readsBack(double value, int digits) {
  char number[32];
  std::snprintf(number, sizeof number, "%.*e", digits - 1, value);
  double mantissa = 0.0;
  const char* c = number;
  const bool negative = *c == '-';
  c += negative ? 1 : 0;
  for (; *c != 'e'; ++c) {
    if (*c != '.') {
      mantissa = mantissa * 10.0 + (*c - '0');
    }
  }
  const int exponent = std::atoi(c + 1) - (digits - 1);
  if (exponent > largestExactPower || exponent < -largestExactPower) {
    return false;
  }
  const double read = exponent >= 0 ? mantissa * exactPowersOfTen[exponent]
                                    : mantissa / exactPowersOfTen[-exponent];
  return static_cast<float>(negative ? -read : read) == static_cast<float>(value);
}

// Short, and still the float that the program passed: a whole number as it is, else the fewest
// digits that read back as it.
void appendShortNumber(std::string& text, double value) {
  constexpr int floatDigits = 9;  // enough for any float
  constexpr double wholeUpTo = 1e9;
  char number[32];
  if (value == std::floor(value) && std::fabs(value) < wholeUpTo) {
    std::snprintf(number, sizeof number, "%.0f", value);
    text += number;
    return;
  }
  int digits = 1;
  while (digits < floatDigits && !readsBack(value, digits)) {
    ++digits;
  }
  std::snprintf(number, sizeof number, "%.*g", digits, value);
  text += number;
}

constexpr double firstPrintable = 0x21, lastPrintable = 0x7e;  // ASCII, the space left out

struct EnumName {
  unsigned value;
  const char* name;
};

// The enums that the viewer passes, by value; glBegin's GL_LINES is the only enum argument of
// value 1, so no GL_TRUE can be mistaken for it.
constexpr EnumName enumNames[] = {
    {GL_LINES, "GL_LINES"},
    {GL_TRIANGLE_STRIP, "GL_TRIANGLE_STRIP"},
    {GL_QUAD_STRIP, "GL_QUAD_STRIP"},
    {GL_FRONT, "GL_FRONT"},
    {GL_BACK, "GL_BACK"},
    {GL_FRONT_AND_BACK, "GL_FRONT_AND_BACK"},
    {GL_LINE, "GL_LINE"},
    {GL_FILL, "GL_FILL"},
    {GL_CURRENT_COLOR, "GL_CURRENT_COLOR"},
    {GL_CULL_FACE, "GL_CULL_FACE"},
    {GL_LIGHTING, "GL_LIGHTING"},
    {GL_LIGHT_MODEL_AMBIENT, "GL_LIGHT_MODEL_AMBIENT"},
    {GL_DEPTH_TEST, "GL_DEPTH_TEST"},
    {GL_NORMALIZE, "GL_NORMALIZE"},
    {GL_AUTO_NORMAL, "GL_AUTO_NORMAL"},
    {GL_LESS, "GL_LESS"},
    {GL_LEQUAL, "GL_LEQUAL"},
    {GL_AMBIENT, "GL_AMBIENT"},
    {GL_DIFFUSE, "GL_DIFFUSE"},
    {GL_SPECULAR, "GL_SPECULAR"},
    {GL_POSITION, "GL_POSITION"},
    {GL_SPOT_DIRECTION, "GL_SPOT_DIRECTION"},
    {GL_SPOT_EXPONENT, "GL_SPOT_EXPONENT"},
    {GL_SPOT_CUTOFF, "GL_SPOT_CUTOFF"},
    {GL_CONSTANT_ATTENUATION, "GL_CONSTANT_ATTENUATION"},
    {GL_LINEAR_ATTENUATION, "GL_LINEAR_ATTENUATION"},
    {GL_QUADRATIC_ATTENUATION, "GL_QUADRATIC_ATTENUATION"},
    {GL_MODELVIEW, "GL_MODELVIEW"},
    {GL_PROJECTION, "GL_PROJECTION"},
    {GL_LIGHT0, "GL_LIGHT0"},
    {GL_LIGHT1, "GL_LIGHT1"},
    {GL_LIGHT2, "GL_LIGHT2"},
    {GL_LIGHT3, "GL_LIGHT3"},
    {GL_LIGHT4, "GL_LIGHT4"},
    {GL_LIGHT5, "GL_LIGHT5"},
    {GL_LIGHT6, "GL_LIGHT6"},
    {GL_LIGHT7, "GL_LIGHT7"},
    {GLU_FILL, "GLU_FILL"},
};

constexpr EnumName bitNames[] = {
    {GL_COLOR_BUFFER_BIT, "GL_COLOR_BUFFER_BIT"},
    {GL_DEPTH_BUFFER_BIT, "GL_DEPTH_BUFFER_BIT"},
};

void appendHex(std::string& text, double value) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%04x", static_cast<unsigned>(value));
  text += hex;
}

void appendEnum(std::string& text, double value) {
  const auto* named =
      std::find_if(std::begin(enumNames), std::end(enumNames),
                   [&](const EnumName& e) { return e.value == static_cast<unsigned>(value); });
  if (named != std::end(enumNames)) {
    text += named->name;
  } else {
    appendHex(text, value);
  }
}

void appendBits(std::string& text, double value) {
  unsigned left = static_cast<unsigned>(value);
  bool first = true;
  for (const EnumName& b : bitNames) {
    if ((left & b.value) != 0) {
      text += first ? "" : " | ";
      text += b.name;
      left &= ~b.value;
      first = false;
    }
  }
  if (left != 0 || first) {
    text += first ? "" : " | ";
    appendHex(text, left);
  }
}

void appendFont(std::string& text, const void* pointer) {
  text += pointer == GLUT_BITMAP_8_BY_13 ? "GLUT_BITMAP_8_BY_13" : "p";
}

}  // namespace

std::string callReading(const ffgl::Call& call) {
  std::string text = ffgl::callLine(call, {appendEnum, appendBits, appendShortNumber, appendFont});
  // A character as the character it is.
  if (std::strcmp(call.name, "glutBitmapCharacter") == 0 && call.count == 2 &&
      call.arguments[1].value >= firstPrintable && call.arguments[1].value <= lastPrintable) {
    text.pop_back();
    text += " : '";
    text += static_cast<char>(call.arguments[1].value);
    text += "')";
  }
  return text;
}
