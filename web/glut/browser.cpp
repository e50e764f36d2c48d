// GLUT's window, keys and event loop in a web page, and the sink that hands the subset's
// primitives to WebGL 2. The page side (browser.js) owns the canvas, its WebGL context, the key
// listener and the animation frames; this side keeps GLUT's callbacks and batches primitives.
//
// As on the desktop, a frame is drawn only when one is due: the first one, and one after each
// glutPostRedisplay, however many were posted before it came. Nothing runs while idle.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gl/mode.h"
#include "gl/pick.h"
#include "gl/sink.h"
#include "glut/explain.h"
#include "web_gl.h"

extern "C" {
// browser.js
int benzeneWebOpen(int width, int height, const char* title);
void benzeneWebClear(unsigned mask, float red, float green, float blue, float alpha);
void benzeneWebDraw(int primitive, const float* vertices, int count, int x, int y, int width,
                    int height, int depthTest, unsigned depthFunc);
// The lit batch's shader is the one last given to benzeneWebPrepareLit.
void benzeneWebDrawLit(const float* vertices, int vertexCount, const unsigned* indices,
                       int indexCount, const float* uniforms, int uniformVectors, int cullBackFaces,
                       const float* reference, int mesh, int edges, int x, int y, int width,
                       int height, int depthTest, unsigned depthFunc);
void benzeneWebPrepareLit(const char* shader);
void benzeneWebRequestFrame();
void benzeneWebSwap();
void benzeneWebMainLoop();
void benzeneWebEnd();
}

namespace {

// What WebGL's drawArrays takes, as browser.js reads it.
enum WebPrimitive { webPoints = 0, webLines = 1, webTriangles = 4 };
constexpr int floatsPerVertex = 8;  // clip x, y, z, w, then red, green, blue, alpha

// The window is the canvas, whose size in CSS pixels the page lays out; the program sees its
// drawing buffer, in device pixels, as a desktop window of that size.
int windowWidth = 300, windowHeight = 300;
// How many device pixels across a pixel of the overlay is: round(devicePixelRatio), at least 1.
int overlayBlock = 1;
void (*keyboardCallback)(unsigned char, int, int) = nullptr;
void (*specialCallback)(int, int, int) = nullptr;
void (*reshapeCallback)(int, int) = nullptr;
void (*displayCallback)() = nullptr;
bool windowOpen = false;
// The display callback is drawn again into a render mode of the subset's (a rehearsal, a pick):
// nothing it draws is shown, and no frame is asked for.
bool replaying = false;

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

// ---- The overlay on a sharp screen ------------------------------------------------------------
//
// The axis segments are one pixel wide and the labels' bits one pixel each, in the pixels of the
// window the program was written for. On a page those are CSS pixels: at a ratio of 3 a
// one-device-pixel label would be a third of the size anyone reads. So above 1x a bit is a block
// of overlayBlock by overlayBlock device pixels, and a segment that wide across its minor axis,
// drawn at the device's resolution. The subset's glBitmap and lines keep OpenGL's meaning; only
// here do they become blocks and spans of whole pixels. Polygon edges in line mode stay one
// device pixel wide, as a desktop window of the buffer's size draws them.

// A corner of whole-pixel rectangles at window position (x, y) and depth z, with `colour`: clip
// coordinates at w = 1, the viewport transform undone.
ffgl::Vertex windowCorner(float x, float y, float z, const float colour[4],
                          const ffgl::Viewport& vp) {
  ffgl::Vertex v{};
  v.window[0] = x;
  v.window[1] = y;
  v.window[2] = z;
  ffgl::windowToClip(v, vp);
  std::copy(colour, colour + 4, v.colour);
  return v;
}

// OpenGL's wide aliased line, as spans of whole pixels that the page decides, so that no
// rasterizer is left to break a tie where a sloped quad's edge would pass through pixel centres.
// Along the major axis: the columns (or rows) whose centres lie in [start, end) of the segment.
// Across it: the overlayBlock pixels whose centres lie in [c - w/2, c + w/2), where c is the
// segment's crossing of the column's centre line. A run of columns whose spans start on the same
// pixel is one rectangle, its depth and colour those of the run's ends, interpolated between
// them linearly in window coordinates as OpenGL interpolates them along a line.
void webWideLine(const ffgl::Vertex& from, const ffgl::Vertex& to, const ffgl::DrawState& state) {
  const auto width = static_cast<float>(overlayBlock);
  const bool xMajor =
      std::fabs(to.window[0] - from.window[0]) >= std::fabs(to.window[1] - from.window[1]);
  const int major = xMajor ? 0 : 1, minor = 1 - major;
  const bool forward = from.window[major] <= to.window[major];
  const ffgl::Vertex& a = forward ? from : to;
  const ffgl::Vertex& b = forward ? to : from;
  const float length = b.window[major] - a.window[major];
  if (length <= 0.0f) {
    return;
  }
  struct Crossing {
    float minor, depth, colour[4];
  };
  // The segment where it crosses the centre line `centre` of a column.
  const auto crossing = [&](float centre) {
    const float t = (centre - a.window[major]) / length;
    Crossing c{};
    c.minor = a.window[minor] + t * (b.window[minor] - a.window[minor]);
    c.depth = a.window[2] + t * (b.window[2] - a.window[2]);
    for (int k = 0; k < 4; ++k) {
      c.colour[k] = a.colour[k] + t * (b.colour[k] - a.colour[k]);
    }
    return c;
  };
  const ffgl::Viewport& vp = state.viewport;
  // Columns [low, high) with the span that starts at pixel `span`: the depth and colour at its
  // ends are the segment's there, so that each column's centre gets the segment's own.
  const auto rectangle = [&](float low, float high, float span) {
    const Crossing ends[2] = {crossing(low), crossing(high)};
    const float corners[4][2] = {
        {low, span}, {high, span}, {high, span + width}, {low, span + width}};
    ffgl::Vertex quad[4];
    for (int k = 0; k < 4; ++k) {
      const Crossing& end = ends[k == 1 || k == 2 ? 1 : 0];
      const float x = xMajor ? corners[k][0] : corners[k][1];
      const float y = xMajor ? corners[k][1] : corners[k][0];
      quad[k] = windowCorner(x, y, end.depth, end.colour, vp);
    }
    webPolygon(quad, 4, state);
  };
  float runStart = 0.0f, runSpan = 0.0f, column = std::ceil(a.window[major] - 0.5f);
  bool inRun = false;
  for (; column + 0.5f < b.window[major]; column += 1.0f) {
    const float span = std::ceil(crossing(column + 0.5f).minor - 0.5f * width - 0.5f);
    if (inRun && span != runSpan) {
      rectangle(runStart, column, runSpan);
      inRun = false;
    }
    if (!inRun) {
      inRun = true;
      runStart = column;
      runSpan = span;
    }
  }
  if (inRun) {
    rectangle(runStart, column, runSpan);
  }
}

void webLine(const ffgl::Vertex& from, const ffgl::Vertex& to, ffgl::LineKind kind,
             const ffgl::DrawState& state) {
  if (overlayBlock == 1 || kind == ffgl::LineKind::polygonEdge) {
    append(webLines, state, from);
    append(webLines, state, to);
    return;
  }
  webWideLine(from, to, state);
}

// Each bit is a point at its pixel's centre at 1x; above, a block whose corner is the 1x bit's
// pixel times the block. Bits lie a whole number of pixels from the floor of the position that
// glRasterPos gave (freeglut's glyph origins and advances are whole pixels), so the label is
// the one a window of the CSS size shows, with each of its pixels made a block.
void webBitmap(const ffgl::Vertex& /*raster*/, const float origin[2], const ffgl::Vertex* fragments,
               int count, const ffgl::DrawState& state) {
  if (overlayBlock == 1) {
    for (int i = 0; i < count; ++i) {
      append(webPoints, state, fragments[i]);
    }
    return;
  }
  const ffgl::Viewport& vp = state.viewport;
  const auto block = static_cast<float>(overlayBlock);
  const float base[2] = {std::floor(origin[0]), std::floor(origin[1])};
  const float corner[2] = {block * std::floor(origin[0] / block),
                           block * std::floor(origin[1] / block)};
  for (int i = 0; i < count; ++i) {
    const ffgl::Vertex& f = fragments[i];
    ffgl::Vertex v[4] = {f, f, f, f};
    const float left = corner[0] + block * (f.window[0] - 0.5f - base[0]);
    const float bottom = corner[1] + block * (f.window[1] - 0.5f - base[1]);
    const float xs[4] = {left, left + block, left + block, left};
    const float ys[4] = {bottom, bottom, bottom + block, bottom + block};
    for (int k = 0; k < 4; ++k) {
      // Whole-pixel edges: the block covers exactly the centres inside it, on any rasterizer.
      v[k].window[0] = xs[k];
      v[k].window[1] = ys[k];
      v[k].clip[0] = ffgl::windowToClipX(xs[k], vp);
      v[k].clip[1] = ffgl::windowToClipY(ys[k], vp);
    }
    webPolygon(v, 4, state);
  }
}

// Lit polygons go to WebGL as they are, with the shader that lights them, and so do a recorded
// mesh's edges in line mode; a recorded mesh's vertices stay on the GPU from its first frame on.
void webLitTriangles(const ffgl::LitBatch& lit, const ffgl::DrawState& state) {
  sendBatch();
  const ffgl::Viewport& v = state.viewport;
  benzeneWebDrawLit(lit.vertices, lit.vertexCount, lit.indices, lit.indexCount, lit.uniforms,
                    lit.uniformVectors, lit.cullBackFaces ? 1 : 0, lit.reference, lit.mesh,
                    lit.edges ? 1 : 0, v.x, v.y, v.width, v.height, state.depthTest ? 1 : 0,
                    state.depthFunc);
}

const ffgl::Sink webSink = {webClear,        webPolygon,          webLine, webBitmap, sendBatch,
                            webLitTriangles, benzeneWebPrepareLit};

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

// The buffer's new size, and the overlay's block. Once the main loop runs, the reshape that a
// desktop window gets when it is resized, and then, when `draw` is set, the frame, at once.
extern "C" EMSCRIPTEN_KEEPALIVE void benzeneWebResize(int width, int height, int block, int running,
                                                      int draw) {
  windowWidth = width;
  windowHeight = height;
  overlayBlock = block;
  if (running != 0 && reshapeCallback != nullptr) {
    reshapeCallback(width, height);
    if (draw != 0 && displayCallback != nullptr) {
      displayCallback();
    }
  }
}

// For the comparison of WebGL's lighting with the subset's: each lit batch carries the CPU
// path's processing of its vertices too, while `on`.
extern "C" EMSCRIPTEN_KEEPALIVE void benzeneWebCompare(int on) {
  ffgl::compareWithCpuPath(on != 0);
}

// The program's drawing rehearsed, before the first frame that a restored WebGL context draws:
// nothing is drawn, but the lit programs that the frame will use are made a task ahead, and the
// GPU compiles and links them meanwhile. The first use of a program waits for its compiling and
// linking, behind whatever else the GPU is doing; the rehearsal costs a fraction of the frame,
// as no vertex is processed. GLUT may call a display callback whenever the window needs it.
extern "C" EMSCRIPTEN_KEEPALIVE void benzeneWebRehearse() {
  if (displayCallback == nullptr) {
    return;
  }
  replaying = true;
  ffgl::rehearse(true);
  displayCallback();
  ffgl::rehearse(false);
  replaying = false;
}

// How OpenGL made pixel (x, y) of the frame last drawn, counted from the buffer's lower left, as
// JSON (glut/explain.h): the program's drawing replayed through the subset's CPU path into a
// pick, which draws nothing. No frame is shown or asked for, and nothing of the view changes.
extern "C" EMSCRIPTEN_KEEPALIVE const char* benzeneWebExplain(int x, int y) {
  static std::string explanation;
  if (displayCallback == nullptr) {
    return "";
  }
  replaying = true;
  ffgl::startPick(x, y);
  displayCallback();
  explanation = explanationJson(ffgl::endPick());
  replaying = false;
  return explanation.c_str();
}

// The lighting equation, term by term, at world point (x, y, z) with normal (nx, ny, nz), under
// the lights of the last frame, as JSON: the explanation's exact point, for any point.
extern "C" EMSCRIPTEN_KEEPALIVE const char* benzeneWebLightAt(float x, float y, float z, float nx,
                                                              float ny, float nz) {
  static std::string lighting;
  const float world[3] = {x, y, z}, normal[3] = {nx, ny, nz};
  lighting = lightingJson(ffgl::lightAt(world, normal));
  return lighting.c_str();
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
  // The size asked for is the canvas's CSS size; the buffer the program draws in has the device
  // pixels of that, which benzeneWebResize hands on.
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
  if (ffgl::callsObserved()) {
    ffgl::noteCall("glutPostRedisplay", {});
  }
  if (windowOpen && !replaying) {
    benzeneWebRequestFrame();
  }
}

void glutSwapBuffers() {
  if (ffgl::callsObserved()) {
    ffgl::noteCall("glutSwapBuffers", {});
  }
  // WebGL shows the drawing buffer once the frame's task ends; everything must be in it by then.
  ffgl::flush();
  if (!replaying) {
    benzeneWebSwap();
  }
}

void glutMainLoop() {
  // The canvas is on the page already, at its size: the reshape that GLUT owes a window when it
  // is first shown comes now, and then the first frame.
  if (reshapeCallback != nullptr) {
    reshapeCallback(windowWidth, windowHeight);
  }
  // Returns to the browser for good; the first frame, keys and frames come back in through
  // callbacks.
  benzeneWebMainLoop();
}
