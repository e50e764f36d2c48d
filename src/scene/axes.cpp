#include "scene/axes.h"

#include <cstdarg>
#include <cstdio>

namespace {

const GLfloat yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
const GLfloat cyan[4] = {0.0f, 1.0f, 1.0f, 1.0f};
const GLfloat magenta[4] = {1.0f, 0.0f, 1.0f, 1.0f};

struct AxisRow {
  const GLfloat* (*colour)();
  GLfloat tip[3];
  GLfloat labelPosition[3];  // 0.05 past the tip, nudged 0.05 towards the two other axes
  const char* label;
};

const AxisRow axisRows[] = {
    {colourYellow, {1.0f, 0.0f, 0.0f}, {1.05f, 0.05f, 0.05f}, "x"},
    {colourCyan, {0.0f, 1.0f, 0.0f}, {0.05f, 1.05f, 0.05f}, "y"},
    {colourMagenta, {0.0f, 0.0f, 1.0f}, {0.05f, 0.05f, 1.05f}, "z"},
};

char textBuffer[textBufferCapacity];  // each call's formatted text; longer texts are cut

}  // namespace

const GLfloat* colourYellow() { return yellow; }
const GLfloat* colourCyan() { return cyan; }
const GLfloat* colourMagenta() { return magenta; }

void drawBitmapText(void* font, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  // clang's analyser (14) loses track of va_start when the list is declared as std::va_list, the
  // very type that <cstdarg> makes ::va_list: the code compiled is the same either way, and the
  // list is started on the line above and ended below.
  // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
  std::vsnprintf(textBuffer, sizeof textBuffer, format, arguments);
  va_end(arguments);
  if (textBuffer[0] == '\0') {
    return;
  }
  for (const char* c = textBuffer; *c != '\0'; ++c) {
    glutBitmapCharacter(font, static_cast<unsigned char>(*c));
  }
}

void drawAxes() {
  const GLboolean wasLit = glIsEnabled(GL_LIGHTING);
  // Off before the first colour and raster position: the segments take their flat colours, and
  // each raster position latches its axis's colour rather than a lit one.
  glDisable(GL_LIGHTING);
  GLfloat savedColour[4];
  glGetFloatv(GL_CURRENT_COLOR, savedColour);

  glPushMatrix();
  for (const AxisRow& row : axisRows) {
    glColor4fv(row.colour());
    glBegin(GL_LINES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(row.tip[0], row.tip[1], row.tip[2]);
    glEnd();
    glRasterPos3f(row.labelPosition[0], row.labelPosition[1], row.labelPosition[2]);
    drawBitmapText(GLUT_BITMAP_8_BY_13, row.label);
  }
  glPopMatrix();

  if (wasLit) {
    glEnable(GL_LIGHTING);
  }
  glColor4fv(savedColour);
}
