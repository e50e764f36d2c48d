// The hook on the program's calls. With BENZENE_CALL_STOP=N, nothing is drawn after the frame's
// call N (counted from its glClearColor, from 0): the calls that draw (the clear, vertices,
// bitmaps, spheres, cylinders, characters) are dropped and the others made, so that the window
// shows what the calls up to N drew.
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
  return stopAfter() < 0 || benzeneFrameCalls <= stopAfter() || !draws(call.name);
}
