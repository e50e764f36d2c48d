// The call-logging library's wrappers, one for each entry point of the table: each describes the
// call, hands the program's own to the jobs (call_log.h), and makes the real call with the
// arguments as they left it, at one more depth for GLU's and GLUT's.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "call_log.h"
#include "entry_points.h"

extern "C" {
int benzeneFrameCalls = -1;
}

namespace call_log {

bool insideBeginEnd = false;

std::FILE* openNamed(const char* variable) {
  const char* path = std::getenv(variable);
  return path != nullptr ? std::fopen(path, "w") : nullptr;
}

void* real(const char* name) {
  void* found = dlsym(RTLD_NEXT, name);
  if (found == nullptr) {
    std::fprintf(stderr, "call_log: no %s after this library\n", name);
    std::abort();
  }
  return found;
}

namespace {

// How deep the calls are inside a GLU or GLUT call: only those at 0 are the program's.
thread_local int depth = 0;

// Inside a GLU or GLUT call, for as long as it lasts.
struct Inside {
  Inside() { ++depth; }
  ~Inside() { --depth; }
  Inside(const Inside&) = delete;
  Inside& operator=(const Inside&) = delete;
};

// The program's call, before it is made: whether to make it.
bool programCall(ffgl::Call& call) {
  if (depth > 0) {
    return true;
  }
  stateBefore(call);
  const bool frameBegins = std::strcmp(call.name, "glClearColor") == 0;
  benzeneFrameCalls = frameBegins ? 0 : benzeneFrameCalls < 0 ? -1 : benzeneFrameCalls + 1;
  if (std::strcmp(call.name, "glBegin") == 0 || std::strcmp(call.name, "glEnd") == 0) {
    insideBeginEnd = call.name[2] == 'B';
  }
  const bool made = hook(call);
  write(call);
  feedbackBefore(call);
  return made;
}

}  // namespace

}  // namespace call_log

#define CALL_LOG_INSIDE_gl
#define CALL_LOG_INSIDE_glutWindow
#define CALL_LOG_INSIDE_glu const call_log::Inside inside;
#define CALL_LOG_INSIDE_glut const call_log::Inside inside;

#define CALL_LOG_WRAPPER(library, result, name, ...)                                     \
  extern "C" result name(BENZENE_PARAMETERS(__VA_ARGS__)) {                              \
    static const auto real = call_log::next<decltype(&name)>(#name);                     \
    ffgl::Call call{                                                                     \
        #name, {BENZENE_DESCRIBE(__VA_ARGS__)}, BENZENE_ARGUMENT_COUNT(__VA_ARGS__), 0}; \
    if (!call_log::programCall(call)) {                                                  \
      return ffgl::droppedResult<result>();                                              \
    }                                                                                    \
    CALL_LOG_INSIDE_##library return real(BENZENE_TAKE(__VA_ARGS__));                    \
  }

// The program's start-up and window calls (GLUT's window) pass through untold: the lists
// compared are the frames'.
BENZENE_GL_ENTRY_POINTS(CALL_LOG_WRAPPER)
BENZENE_GLU_ENTRY_POINTS(CALL_LOG_WRAPPER)
BENZENE_GLUT_ENTRY_POINTS(CALL_LOG_WRAPPER)
BENZENE_GLUT_FRAME_ENTRY_POINTS(CALL_LOG_WRAPPER)

#define CALL_LOG_MAKE(library, result, function, ...)       \
  if (std::strcmp(call.name, #function) == 0) {             \
    static_cast<void>(function(BENZENE_TAKE(__VA_ARGS__))); \
    return;                                                 \
  }

void call_log::makeCall(const ffgl::Call& call) {
  BENZENE_GL_ENTRY_POINTS(CALL_LOG_MAKE)
  BENZENE_GLU_ENTRY_POINTS(CALL_LOG_MAKE)
  BENZENE_GLUT_ENTRY_POINTS(CALL_LOG_MAKE)
  BENZENE_GLUT_FRAME_ENTRY_POINTS(CALL_LOG_MAKE)
  std::fprintf(stderr, "call_log: no entry point %s\n", call.name);
}
