// GLUT's window, keys and event loop in a web page, and the sink that hands the subset's
// primitives to WebGL 2. The page side (browser.js) owns the canvas, its WebGL context, the key
// listener and the animation frames; this side keeps GLUT's callbacks and batches primitives.
//
// As on the desktop, a frame is drawn only when one is due: the first one, and one after each
// glutPostRedisplay, however many were posted before it came. Nothing runs while idle.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <vector>

#include "gl/sink.h"
#include "web_gl.h"

extern "C" {
// browser.js
int benzeneWebOpen(int width, int height, const char* title);
void benzeneWebClear(unsigned mask, float red, float green, float blue, float alpha);
void benzeneWebDraw(int primitive, const float* vertices, int count, int x, int y, int width,
                    int height, int depthTest, unsigned depthFunc);
void benzeneWebRequestFrame();
void benzeneWebSwap();
void benzeneWebMainLoop();
void benzeneWebEnd();
}

namespace {

// What WebGL's drawArrays takes, as browser.js reads it.
enum WebPrimitive { webPoints = 0, webLines = 1, webTriangles = 4 };
constexpr int floatsPerVertex = 8;  // clip x, y, z, w, then red, green, blue, alpha

int windowWidth = 300, windowHeight = 300;  // GLUT's own initial size
void (*keyboardCallback)(unsigned char, int, int) = nullptr;
void (*specialCallback)(int, int, int) = nullptr;
void (*reshapeCallback)(int, int) = nullptr;
void (*displayCallback)() = nullptr;
bool windowOpen = false;

// ---- Batching for WebGL: one draw call for each run of one kind under one state --------------

std::vector<float> batch;
int batchPrimitive = webTriangles;
ffgl::DrawState batchState{};

void sendBatch() {
  if (batch.empty()) {
    return;
  }
  const ffgl::Viewport& v = batchState.viewport;
  benzeneWebDraw(batchPrimitive, batch.data(), static_cast<int>(batch.size()) / floatsPerVertex,
                 v.x, v.y, v.width, v.height, batchState.depthTest ? 1 : 0, batchState.depthFunc);
  batch.clear();
}

bool sameState(const ffgl::DrawState& a, const ffgl::DrawState& b) {
  return a.viewport.x == b.viewport.x && a.viewport.y == b.viewport.y &&
         a.viewport.width == b.viewport.width && a.viewport.height == b.viewport.height &&
         a.depthTest == b.depthTest && a.depthFunc == b.depthFunc;
}

void append(int primitive, const ffgl::DrawState& state, const ffgl::Vertex& v) {
  if (primitive != batchPrimitive || !sameState(state, batchState)) {
    sendBatch();
    batchPrimitive = primitive;
    batchState = state;
  }
  batch.insert(batch.end(), v.clip, v.clip + 4);
  batch.insert(batch.end(), v.colour, v.colour + 4);
}

void webClear(GLbitfield mask, const float colour[4], const ffgl::DrawState& /*state*/) {
  sendBatch();
  benzeneWebClear(mask, colour[0], colour[1], colour[2], colour[3]);
}

// A convex polygon is filled as the fan of triangles from its first vertex.
void webPolygon(const ffgl::Vertex* vertices, int count, const ffgl::DrawState& state) {
  for (int i = 1; i + 1 < count; ++i) {
    append(webTriangles, state, vertices[0]);
    append(webTriangles, state, vertices[i]);
    append(webTriangles, state, vertices[i + 1]);
  }
}

void webLine(const ffgl::Vertex& from, const ffgl::Vertex& to, const ffgl::DrawState& state) {
  append(webLines, state, from);
  append(webLines, state, to);
}

void webBitmap(const ffgl::Vertex& /*raster*/, const ffgl::Vertex* fragments, int count,
               const ffgl::DrawState& state) {
  for (int i = 0; i < count; ++i) {
    append(webPoints, state, fragments[i]);
  }
}

const ffgl::Sink webSink = {webClear, webPolygon, webLine, webBitmap, sendBatch};

void endOfProgram() {
  // The program is ending (Esc, or a failure): no key or frame may reach it any more.
  batch.clear();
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

extern "C" EMSCRIPTEN_KEEPALIVE void benzeneWebFrame() {
  if (displayCallback != nullptr) {
    displayCallback();
  }
}

// ---- GLUT ------------------------------------------------------------------------------------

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
  if (benzeneWebOpen(windowWidth, windowHeight, title) == 0) {
    // No WebGL 2: as GLUT does when it finds no suitable visual, the program ends (the page has
    // said why).
    std::exit(1);
  }
  windowOpen = true;
  ffgl::setSink(&webSink);
  return 1;
}

void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) { keyboardCallback = callback; }
void glutSpecialFunc(void (*callback)(int, int, int)) { specialCallback = callback; }
void glutReshapeFunc(void (*callback)(int, int)) { reshapeCallback = callback; }
void glutDisplayFunc(void (*callback)()) { displayCallback = callback; }

void glutPostRedisplay() {
  if (windowOpen) {
    benzeneWebRequestFrame();
  }
}

void glutSwapBuffers() {
  // WebGL shows the drawing buffer once the frame's task ends; everything must be in it by then.
  ffgl::flush();
  benzeneWebSwap();
}

void glutMainLoop() {
  // The canvas is on the page already, at its size: the reshape and the first frame that GLUT
  // owes a window when it is first shown are drawn now, not an animation frame later.
  if (reshapeCallback != nullptr) {
    reshapeCallback(windowWidth, windowHeight);
  }
  benzeneWebFrame();
  // Returns to the browser for good; keys and frames come back in through callbacks.
  benzeneWebMainLoop();
}
