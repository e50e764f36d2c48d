// A call as a student reads it in "Pas a pas", and as the line that the tools compare: enums by
// their names, bit fields by their bits, numbers as short as the float they are, a character as
// itself; the line in hexadecimal and nine digits, as the Linux program's log writes it.
#include <gtest/gtest.h>

#include <string>

#include "gl/call.h"
#include "steps/calls.h"

// GLUT's font, whose address is its handle; shapes.cpp holds it in the page.
char glutBitmap8By13 = 0;

namespace {

constexpr double light1 = 0x4001, position = 0x1203, colourAndDepth = 0x4000 | 0x0100;
constexpr double unknownEnum = 0x7fff;

TEST(CallReading, NamesEnumsBitsAndShortNumbers) {
  const float where[4] = {0.1f, -1.0f, 1.0f / 3.0f, 0.0f};
  const ffgl::Call light{"glLightfv",
                         {{ffgl::ArgumentKind::enumerant, light1, nullptr, 0},
                          {ffgl::ArgumentKind::enumerant, position, nullptr, 0},
                          {ffgl::ArgumentKind::floats, 0.0, where, 4}},
                         3,
                         0};
  EXPECT_EQ(callReading(light), "glLightfv(GL_LIGHT1, GL_POSITION, {0.1, -1, 0.33333334, 0})");
  EXPECT_EQ(ffgl::callLine(light), "glLightfv(0x4001, 0x1203, {0.100000001, -1, 0.333333343, 0})");

  const ffgl::Call clear{
      "glClear", {{ffgl::ArgumentKind::bitfield, colourAndDepth, nullptr, 0}}, 1, 0};
  EXPECT_EQ(callReading(clear), "glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)");
  EXPECT_EQ(ffgl::callLine(clear), "glClear(0x4100)");

  const ffgl::Call unknown{
      "glEnable", {{ffgl::ArgumentKind::enumerant, unknownEnum, nullptr, 0}}, 1, 0};
  EXPECT_EQ(callReading(unknown), "glEnable(0x7fff)");
}

TEST(CallReading, ACharacterAsItself) {
  const ffgl::Call character{"glutBitmapCharacter",
                             {{ffgl::ArgumentKind::pointer, 0.0, &glutBitmap8By13, 0},
                              {ffgl::ArgumentKind::integer, 'x', nullptr, 0}},
                             2,
                             0};
  EXPECT_EQ(callReading(character), "glutBitmapCharacter(GLUT_BITMAP_8_BY_13, 120 : 'x')");
  EXPECT_EQ(ffgl::callLine(character), "glutBitmapCharacter(p, 120)");
}

}  // namespace
