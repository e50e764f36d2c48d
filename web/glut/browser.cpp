// GLUT's window, keys and event loop in a web page. The page side (browser.js) owns the canvas,
// its WebGL context, the key and pointer listeners and the animation frames; this side keeps
// GLUT's callbacks, installs the renderer's sink (webgl/renderer.h), and replays the frame into
// the subset's render modes for the rehearsal and the explanation.
//
// As on the desktop, a frame is drawn only when one is due: the first one, and one after each
// glutPostRedisplay, however many were posted before it came. Nothing runs while idle.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "gl/entry.h"
#include "glut/replay.h"
#include "glut/watch.h"
#include "web_gl.h"
#include "webgl/renderer.h"

extern "C" {
// browser.js
int benzeneWebOpen(int width, int height, const char* title);
void benzeneWebRequestFrame();
void benzeneWebSwap();
void benzeneWebMainLoop();
void benzeneWebEnd();
}

namespace {

// The window is the canvas, whose size in CSS pixels the page lays out; the program sees its
// drawing buffer, in device pixels, as a desktop window of that size.
int windowWidth = 300, windowHeight = 300;
void (*keyboardCallback)(unsigned char, int, int) = nullptr;
void (*specialCallback)(int, int, int) = nullptr;
void (*reshapeCallback)(int, int) = nullptr;
void (*displayCallback)() = nullptr;
bool windowOpen = false;
// The display callback is drawn again into a render mode of the subset's (a rehearsal, a pick):
// nothing it draws is shown, and no frame is asked for.
bool replaying = false;
glut::RoutineWatch routineWatch{};
bool startingUp = false;  // between glutCreateWindow's return and glutMainLoop

void watchBegins(glut::Routine routine) {
  if (routineWatch.begins != nullptr) {
    routineWatch.begins(routine);
  }
}
void watchEnds(glut::Routine routine) {
  if (routineWatch.ends != nullptr) {
    routineWatch.ends(routine);
  }
}

void reshapeWindow(int width, int height) {
  watchBegins(glut::Routine::reshape);
  reshapeCallback(width, height);
  watchEnds(glut::Routine::reshape);
}

void endOfProgram() {
  // The program is ending (Esc, or a failure): no key or frame may reach it any more.
  webgl::discard();
  benzeneWebEnd();
}

}  // namespace

// ---- Called by browser.js --------------------------------------------------------------------

extern "C" EMSCRIPTEN_KEEPALIVE void benzeneWebKey(int special, int code, int x, int y) {
  if (special != 0) {
    if (specialCallback != nullptr) {
      specialCallback(code, x, y);
    }
  } else if (keyboardCallback != nullptr) {
    keyboardCallback(static_cast<unsigned char>(code), x, y);
  }
}

// The buffer's new size, and the overlay's block. Once the main loop runs, the reshape that a
// desktop window gets when it is resized, and then, when `draw` is set, the frame, at once.
extern "C" EMSCRIPTEN_KEEPALIVE void benzeneWebResize(int width, int height, int block, int running,
                                                      int draw) {
  windowWidth = width;
  windowHeight = height;
  webgl::setOverlayBlock(block);
  if (running != 0 && reshapeCallback != nullptr) {
    reshapeWindow(width, height);
    if (draw != 0 && displayCallback != nullptr) {
      displayCallback();
    }
  }
}

// The program's drawing rehearsed, before the first frame that a restored WebGL context draws:
// nothing is drawn, but the lit programs that the frame will use are made a task ahead, and the
// GPU compiles and links them meanwhile. The first use of a program waits for its compiling and
// linking, behind whatever else the GPU is doing; the rehearsal costs a fraction of the frame,
// as no vertex is processed. GLUT may call a display callback whenever the window needs it.
extern "C" EMSCRIPTEN_KEEPALIVE void benzeneWebRehearse() {
  glut::replayFrame([] { ffgl::rehearse(true); }, [] { ffgl::rehearse(false); });
}

void glut::watchRoutines(const RoutineWatch& watch) { routineWatch = watch; }

bool glut::replayFrame(void (*enter)(), void (*leave)()) {
  if (displayCallback == nullptr) {
    return false;
  }
  replaying = true;
  enter();
  displayCallback();
  leave();
  replaying = false;
  return true;
}

extern "C" EMSCRIPTEN_KEEPALIVE void benzeneWebFrame() {
  if (displayCallback != nullptr) {
    displayCallback();
  }
}

// ---- GLUT ------------------------------------------------------------------------------------

// The implementations of GLUT's window, whose entry points the table makes (gl/entry.h).
namespace ffgl::implementation {

void glutInit(int* /*argcp*/, char** /*argv*/) {
  // A page has no command line for GLUT to take options from.
  std::atexit(endOfProgram);
}

void glutInitDisplayMode(unsigned int /*mode*/) {
  // The canvas's context always has what the program asks for: RGBA colour, a depth buffer and,
  // as every WebGL canvas, a drawing buffer that is shown only when the frame is done.
}

void glutInitWindowSize(int width, int height) {
  windowWidth = width;
  windowHeight = height;
}

void glutInitWindowPosition(int /*x*/, int /*y*/) {
  // The page lays the canvas out: a window position has no meaning there.
}

int glutCreateWindow(const char* title) {
  // The size asked for is the canvas's CSS size; the buffer the program draws in has the device
  // pixels of that, which benzeneWebResize hands on.
  if (benzeneWebOpen(windowWidth, windowHeight, title) == 0) {
    // No WebGL 2: as GLUT does when it finds no suitable visual, the program ends (the page has
    // said why).
    std::exit(1);
  }
  windowOpen = true;
  ffgl::attachWindow(windowWidth, windowHeight);  // the buffer's size, as the page gave it
  ffgl::setSink(&webgl::sink());
  // What the program does next, up to its main loop, is its start-up.
  startingUp = true;
  watchBegins(glut::Routine::startUp);
  return 1;
}

void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) { keyboardCallback = callback; }
void glutSpecialFunc(void (*callback)(int, int, int)) { specialCallback = callback; }
void glutReshapeFunc(void (*callback)(int, int)) { reshapeCallback = callback; }
void glutDisplayFunc(void (*callback)()) { displayCallback = callback; }

void glutPostRedisplay() {
  if (windowOpen && !replaying) {
    benzeneWebRequestFrame();
  }
}

void glutSwapBuffers() {
  // WebGL shows the drawing buffer once the frame's task ends; everything must be in it by then.
  ffgl::flush();
  if (!replaying) {
    benzeneWebSwap();
  }
}

void glutMainLoop() {
  if (startingUp) {
    startingUp = false;
    watchEnds(glut::Routine::startUp);
  }
  // The canvas is on the page already, at its size: the reshape that GLUT owes a window when it
  // is first shown comes now, and then the first frame.
  if (reshapeCallback != nullptr) {
    reshapeWindow(windowWidth, windowHeight);
  }
  // Returns to the browser for good; the first frame, keys and frames come back in through
  // callbacks.
  benzeneWebMainLoop();
}

}  // namespace ffgl::implementation

BENZENE_GLUT_FRAME_ENTRY_POINTS(BENZENE_DEFINE_ENTRY_POINT)
BENZENE_GLUT_WINDOW_ENTRY_POINTS(BENZENE_DEFINE_ENTRY_POINT)
