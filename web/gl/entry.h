// The browser build's entry points, made from the table (entry_points.h): the room that holds a
// library's implementations (ffgl::implementation::glEnable in web/gl/, gluCylinder in web/glu/,
// ...) expands its rows with BENZENE_DEFINE_ENTRY_POINT after them. Each entry point, where a
// mode's observer or a hook watches calls (mode.h), describes itself as an ffgl::Call, lets the
// hook change or drop it, tells the observer, and runs its implementation with the arguments as
// the hook left them; watched by no one, it only runs its implementation. GLU's and GLUT's run
// with their own GL calls marked as theirs.
#pragma once

#include "mode.h"
#include "web_gl.h"  // with the table of entry points

namespace ffgl {

// Inside a GLU or GLUT call, for as long as it lasts.
struct LibraryCall {
  LibraryCall() { enterLibraryCall(); }
  ~LibraryCall() { leaveLibraryCall(); }
  LibraryCall(const LibraryCall&) = delete;
  LibraryCall& operator=(const LibraryCall&) = delete;
};

namespace implementation {
#define BENZENE_DECLARE_IMPLEMENTATION(library, result, name, ...) \
  result name(BENZENE_PARAMETERS(__VA_ARGS__));
BENZENE_ENTRY_POINTS(BENZENE_DECLARE_IMPLEMENTATION)
#undef BENZENE_DECLARE_IMPLEMENTATION
}  // namespace implementation

}  // namespace ffgl

#define BENZENE_INSIDE_gl
#define BENZENE_INSIDE_glutWindow
#define BENZENE_INSIDE_glu const ffgl::LibraryCall inside;
#define BENZENE_INSIDE_glut const ffgl::LibraryCall inside;

// Watched, the call is described and the hook's word taken apart from the usual path, which
// then runs the implementation once, with the arguments as the hook left them.
#define BENZENE_DEFINE_ENTRY_POINT(library, result, name, ...)                                  \
  result name(BENZENE_PARAMETERS(__VA_ARGS__)) {                                                \
    if (__builtin_expect(ffgl::callsWatched(), 0)) {                                            \
      ffgl::Call call{                                                                          \
          #name, {BENZENE_DESCRIBE(__VA_ARGS__)}, BENZENE_ARGUMENT_COUNT(__VA_ARGS__), 0};      \
      if (!ffgl::watchCall(call)) {                                                             \
        return ffgl::droppedResult<result>();                                                   \
      }                                                                                         \
      BENZENE_TAKE_BACK(__VA_ARGS__)                                                            \
    }                                                                                           \
    BENZENE_INSIDE_##library return ffgl::implementation::name(BENZENE_ARGUMENTS(__VA_ARGS__)); \
  }
