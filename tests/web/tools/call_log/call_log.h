// What the call-logging library's jobs share. The library is put before libGL, libGLU and
// libglut with LD_PRELOAD; its wrappers (wrappers.cpp), made from the table of entry points,
// describe each call of the program's and hand it to the jobs, in this order, before the real
// function runs:
//   the state (state.cpp)       BENZENE_STATE_LOG: the state that the last call left;
//   the hook (stop.cpp)         which may change the call's arguments, drop the call or make
//                               calls of its own first (makeCall); BENZENE_CALL_STOP's stop,
//                               which drops what the frame draws after a call, is the one today;
//   the log (log.cpp)           BENZENE_CALL_LOG: the call written as a line;
//   the feedback (feedback.cpp) BENZENE_FEEDBACK_LOG and BENZENE_DEPTH_LOG: the frame as
//                               feedback gives it, and the depth buffer, at each swap.
// The calls that GLU and GLUT make inside their own reach the wrappers too, and are handed on
// untold: what the jobs see is the program's own list, as the browser build's observer tells it.
#pragma once

#include <cstdio>

#include "gl/call.h"

extern "C" {
// The number of the program's call in the frame (from 0, at its glClearColor) last made, -1
// before its first frame; where a debugger reads it, at a breakpoint on one of the program's
// routines, it gives the calls that the routine makes.
extern int benzeneFrameCalls;
}

namespace call_log {

// The real function `name`: the next definition after this library's.
void* real(const char* name);
template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(real(name));
}

// The file that the environment variable `variable` names, opened for writing; null where it
// names none.
std::FILE* openNamed(const char* variable);

// Whether the program is between glBegin and glEnd, where OpenGL answers no glGet.
extern bool insideBeginEnd;

// The jobs, each told of the program's calls in turn.
void stateBefore(const ffgl::Call& call);  // before the frame's count moves on to `call`
bool hook(ffgl::Call& call);               // false: the call is not made
void write(const ffgl::Call& call);
void feedbackBefore(const ffgl::Call& call);

// A call added by a job, made as though the program had made it, through its wrapper.
void makeCall(const ffgl::Call& call);

}  // namespace call_log
