// The program's routines that GLUT runs outside a frame, for whoever watches their calls through
// one of the subset's render modes (gl/mode.h): the start-up, from glutCreateWindow's return to
// glutMainLoop, and each call of the reshape callback. Unlike a replay, these are the program's
// own runs, shown as they draw.
#pragma once

namespace glut {

enum class Routine { startUp, reshape };

struct RoutineWatch {
  void (*begins)(Routine routine);
  void (*ends)(Routine routine);
};

// From now on, `watch` is told as each such routine begins and ends.
void watchRoutines(const RoutineWatch& watch);

}  // namespace glut
