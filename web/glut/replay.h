// The frame drawn again by the window's display callback, for whoever watches it through one of
// the subset's render modes (gl/mode.h): nothing it draws is shown, and no frame is asked for.
#pragma once

namespace glut {

// Calls the display callback once between `enter` and `leave`, which put a render mode on and
// take it off: false, and neither is called, where the program has no display callback yet.
bool replayFrame(void (*enter)(), void (*leave)());

}  // namespace glut
