// The state after each of the program's calls, as OpenGL has it, to the file that
// BENZENE_STATE_LOG names: one line a call, written as the next call begins, "-" for a call
// between glBegin and glEnd, where OpenGL answers no glGet, and "frame" as a frame begins.
#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include "call_log.h"

namespace {

std::FILE* stateFile() {
  static std::FILE* file = call_log::openNamed("BENZENE_STATE_LOG");
  return file;
}

// The real query, not this library's wrapper.
#define REAL_GL(name) call_log::next<decltype(&name)>(#name)

// The state after a call: its number in the frame, then "-" between glBegin and glEnd; else the
// matrix mode, the model-view stack's depth and its top (16 numbers, column-major), GL_LIGHTING
// and GL_LIGHT0 to GL_LIGHT7 (0 or 1), the polygon modes of front and back faces, the current
// colour (4), whether the raster position is valid, and the raster position (4).
void writeState(std::FILE* out) {
  std::fprintf(out, "%d ", benzeneFrameCalls);
  if (call_log::insideBeginEnd) {
    std::fprintf(out, "-\n");
    return;
  }
  static const auto getFloats = REAL_GL(glGetFloatv);
  static const auto isEnabled = REAL_GL(glIsEnabled);
  static const auto getIntegers = REAL_GL(glGetIntegerv);
  static const auto getBooleans = REAL_GL(glGetBooleanv);
  constexpr int lights = 8;
  GLint matrixMode = 0, stackDepth = 0, polygonModes[2] = {0, 0};
  GLfloat modelview[16], colour[4], raster[4];
  GLboolean rasterValid = GL_FALSE;
  getIntegers(GL_MATRIX_MODE, &matrixMode);
  getIntegers(GL_MODELVIEW_STACK_DEPTH, &stackDepth);
  getFloats(GL_MODELVIEW_MATRIX, modelview);
  getIntegers(GL_POLYGON_MODE, polygonModes);
  getFloats(GL_CURRENT_COLOR, colour);
  getBooleans(GL_CURRENT_RASTER_POSITION_VALID, &rasterValid);
  getFloats(GL_CURRENT_RASTER_POSITION, raster);
  std::fprintf(out, "0x%04x %d", static_cast<unsigned>(matrixMode), stackDepth);
  for (const GLfloat v : modelview) {
    std::fprintf(out, " %.9g", static_cast<double>(v));
  }
  std::fprintf(out, " %d", isEnabled(GL_LIGHTING) != GL_FALSE ? 1 : 0);
  for (int i = 0; i < lights; ++i) {
    std::fprintf(out, " %d", isEnabled(GL_LIGHT0 + i) != GL_FALSE ? 1 : 0);
  }
  std::fprintf(out, " 0x%04x 0x%04x", static_cast<unsigned>(polygonModes[0]),
               static_cast<unsigned>(polygonModes[1]));
  for (const GLfloat v : colour) {
    std::fprintf(out, " %.9g", static_cast<double>(v));
  }
  std::fprintf(out, " %d", rasterValid != GL_FALSE ? 1 : 0);
  for (const GLfloat v : raster) {
    std::fprintf(out, " %.9g", static_cast<double>(v));
  }
  std::fprintf(out, "\n");
  std::fflush(out);
}

}  // namespace

void call_log::stateBefore(const ffgl::Call& call) {
  std::FILE* out = stateFile();
  if (out == nullptr) {
    return;
  }
  // The state after the program's last call is the state as this one begins.
  if (benzeneFrameCalls >= 0) {
    writeState(out);
  }
  if (std::strcmp(call.name, "glClearColor") == 0) {
    std::fprintf(out, "frame\n");
  }
}
