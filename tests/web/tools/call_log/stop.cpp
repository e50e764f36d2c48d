// The hook on the program's calls. With BENZENE_CALL_STOP=N, nothing is drawn after the frame's
// call N (counted from its glClearColor, from 0): the calls that draw (the clear, vertices,
// bitmaps, spheres, cylinders, characters) are dropped and the others made, so that the window
// shows what the calls up to N drew. With BENZENE_LINE_WIDTH=W, each frame begins with
// glLineWidth(W): Mesa's wide aliased lines, as a page draws a CSS pixel's line at a ratio of W.
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "call_log.h"

namespace {

// The last call that draws, -1 for all of them.
long stopAfter() {
  static const long stop = [] {
    const char* n = std::getenv("BENZENE_CALL_STOP");
    return n != nullptr ? std::strtol(n, nullptr, 10) : -1L;
  }();
  return stop;
}

constexpr const char* drawingCalls[] = {"glBitmap",    "glClear",         "glVertex3f",
                                        "gluCylinder", "glutSolidSphere", "glutBitmapCharacter"};

bool draws(const char* name) {
  return std::any_of(std::begin(drawingCalls), std::end(drawingCalls),
                     [&](const char* d) { return std::strcmp(d, name) == 0; });
}

}  // namespace

bool call_log::hook(ffgl::Call& call) {
  static const float lineWidth = [] {
    const char* w = std::getenv("BENZENE_LINE_WIDTH");
    return w != nullptr ? std::strtof(w, nullptr) : 0.0f;
  }();
  if (lineWidth > 0.0f && std::strcmp(call.name, "glClearColor") == 0) {
    using LineWidth = void (*)(GLfloat);
    static const auto setLineWidth = next<LineWidth>("glLineWidth");
    setLineWidth(lineWidth);
  }
  return stopAfter() < 0 || benzeneFrameCalls <= stopAfter() || !draws(call.name);
}
