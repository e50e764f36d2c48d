// The sink that hands the subset's primitives to WebGL 2 (renderer.h): runs of one kind under
// one state batched into one draw call each, the overlay's lines and bitmaps as blocks of whole
// device pixels on a sharp screen, and lit batches handed on whole, with their shader. The
// layouts that renderer.js reads the WebAssembly's memory by are given to it from here, once.
#include "renderer.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "gl/overlay.h"
#include "web_gl.h"

namespace {

// A lit batch's draw, as renderer.js reads it, field by field at the offsets that
// webglLayout gives.
struct LitDraw {
  const float* vertices;
  int vertexCount;
  const unsigned* indices;
  int indexCount;
  const float* uniforms;
  int uniformVectors;
  int cullBackFaces;
  const float* reference;
  int mesh;
  int edges;
  int edgeWidth;
  int viewport[4];
  int depthTest;
  unsigned depthFunc;
  const char* shaderKey;
};

}  // namespace

extern "C" {
// renderer.js
void webglClear(unsigned mask, float red, float green, float blue, float alpha);
void webglDraw(int primitive, const float* vertices, int count, int x, int y, int width, int height,
               int depthTest, unsigned depthFunc);
// The program for the shader `key` names, made from `text` where it is not made yet; the lit
// draws that follow come with it.
void webglPrepareLit(const char* text, const char* key, int edges);
void webglDrawLit(const LitDraw* draw);
}

namespace {

// What WebGL's drawArrays takes, as renderer.js reads it.
enum WebPrimitive { webPoints = 0, webLines = 1, webTriangles = 4 };
constexpr int floatsPerVertex = 8;  // clip x, y, z, w, then red, green, blue, alpha

int overlayBlock = 1;

std::vector<float> batch;
int batchPrimitive = webTriangles;
ffgl::DrawState batchState{};

void sendBatch() {
  if (batch.empty()) {
    return;
  }
  const ffgl::Viewport& v = batchState.viewport;
  webglDraw(batchPrimitive, batch.data(), static_cast<int>(batch.size()) / floatsPerVertex, v.x,
            v.y, v.width, v.height, batchState.depthTest ? 1 : 0, batchState.depthFunc);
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
  webglClear(mask, colour[0], colour[1], colour[2], colour[3]);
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
// drawn at the device's resolution. A polygon's edge in line mode is as wide, so that the
// wireframe is the 1x one's at every ratio; a recorded mesh's edges are widened by the edge
// shader. The subset's glBitmap and lines keep OpenGL's meaning; only here, and in that shader,
// do they become blocks and wide lines.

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
  const ffgl::WideSegment segment = ffgl::wideSegment(from.window, to.window);
  if (segment.length <= 0.0f) {
    return;
  }
  const bool xMajor = segment.major == 0;
  const ffgl::Vertex& a = segment.fromLow ? from : to;
  const ffgl::Vertex& b = segment.fromLow ? to : from;
  struct Crossing {
    float depth, colour[4];
  };
  // The segment where it crosses the centre line `centre` of a column.
  const auto crossing = [&](float centre) {
    const float t = ffgl::wideCrossing(segment, centre);
    Crossing c{};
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
  float runStart = 0.0f, runSpan = 0.0f, column = ffgl::wideFirstColumn(segment);
  bool inRun = false;
  for (; column + 0.5f < segment.high[segment.major]; column += 1.0f) {
    const float span =
        ffgl::wideSpanStart(segment, ffgl::wideCrossing(segment, column + 0.5f), width);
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

// A polygon's edge, overlayBlock pixels wide: the parallelogram that the edge shader makes of a
// mesh's edge (overlay.h), its corners moved from the ends across the minor axis in clip
// coordinates, so that each keeps its end's w and the colour stays perspective-correct along it.
void webWideEdge(const ffgl::Vertex& from, const ffgl::Vertex& to, const ffgl::DrawState& state) {
  const ffgl::WideSegment segment = ffgl::wideSegment(from.window, to.window);
  if (segment.length <= 0.0f) {
    return;
  }
  const ffgl::Viewport& vp = state.viewport;
  // Half the width, in clip units at w = 1: a window pixel is 2 / size of them.
  const float halfSize[2] = {0.5f * static_cast<float>(vp.width),
                             0.5f * static_cast<float>(vp.height)};
  const float half = 0.5f * static_cast<float>(overlayBlock) / halfSize[segment.minor];
  ffgl::Vertex quad[4] = {from, from, to, to};
  const float sides[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
  for (int k = 0; k < 4; ++k) {
    quad[k].clip[segment.minor] += sides[k] * half * quad[k].clip[3];
  }
  webPolygon(quad, 4, state);
}

void webLine(const ffgl::Vertex& from, const ffgl::Vertex& to, ffgl::LineKind kind,
             const ffgl::DrawState& state) {
  if (overlayBlock == 1) {
    append(webLines, state, from);
    append(webLines, state, to);
  } else if (kind == ffgl::LineKind::polygonEdge) {
    webWideEdge(from, to, state);
  } else {
    webWideLine(from, to, state);
  }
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
  for (int i = 0; i < count; ++i) {
    const ffgl::Vertex& f = fragments[i];
    ffgl::Vertex v[4] = {f, f, f, f};
    float corner[2];
    ffgl::bitmapBlockCorner(origin, f.window, block, corner);
    const float left = corner[0], bottom = corner[1];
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
  const LitDraw draw = {lit.vertices,
                        lit.vertexCount,
                        lit.indices,
                        lit.indexCount,
                        lit.uniforms,
                        lit.uniformVectors,
                        lit.cullBackFaces ? 1 : 0,
                        lit.reference,
                        lit.mesh,
                        lit.edges ? 1 : 0,
                        lit.edgeWidth,
                        {v.x, v.y, v.width, v.height},
                        state.depthTest ? 1 : 0,
                        state.depthFunc,
                        lit.shaderKey};
  webglDrawLit(&draw);
}

void webLitShader(const ffgl::LitShader& shader) {
  webglPrepareLit(shader.text, shader.key, shader.edges ? 1 : 0);
}

const ffgl::Sink webSink = {webClear,  webPolygon,      webLine,     webBitmap,
                            sendBatch, webLitTriangles, webLitShader};

}  // namespace

// The layouts, as JSON: the floats of each kind of vertex, the sizes of the inputs they are read
// into, in order, and the byte offset of each field of a lit draw.
extern "C" EMSCRIPTEN_KEEPALIVE const char* webglLayout() {
  static char layout[640];
  const int normalFloats = ffgl::litVertexFloats - ffgl::litNormalFloat;
  const int faceFloats = (ffgl::edgeVertexFloats - ffgl::edgeFaceNormalFloat) / 2;
  std::snprintf(
      layout, sizeof layout,
      "{\"finishedFloats\":%d,\"finishedInputs\":[4,4],\"litFloats\":%d,\"litInputs\":[%d,%d],"
      "\"edgeFloats\":%d,\"edgeInputs\":[%d,%d,%d,%d],\"referenceFloats\":%d,"
      "\"edgeReferenceFloats\":%d,\"draw\":{\"vertices\":%zu,\"vertexCount\":%zu,"
      "\"indices\":%zu,\"indexCount\":%zu,\"uniforms\":%zu,\"uniformVectors\":%zu,"
      "\"cullBackFaces\":%zu,\"reference\":%zu,\"mesh\":%zu,\"edges\":%zu,"
      "\"edgeWidth\":%zu,\"viewport\":%zu,\"depthTest\":%zu,\"depthFunc\":%zu,"
      "\"shaderKey\":%zu}}",
      floatsPerVertex, ffgl::litVertexFloats, ffgl::litNormalFloat, normalFloats,
      ffgl::edgeVertexFloats, ffgl::litNormalFloat, normalFloats, faceFloats, faceFloats,
      ffgl::referenceFloats, ffgl::edgeReferenceFloats, offsetof(LitDraw, vertices),
      offsetof(LitDraw, vertexCount), offsetof(LitDraw, indices), offsetof(LitDraw, indexCount),
      offsetof(LitDraw, uniforms), offsetof(LitDraw, uniformVectors),
      offsetof(LitDraw, cullBackFaces), offsetof(LitDraw, reference), offsetof(LitDraw, mesh),
      offsetof(LitDraw, edges), offsetof(LitDraw, edgeWidth), offsetof(LitDraw, viewport),
      offsetof(LitDraw, depthTest), offsetof(LitDraw, depthFunc), offsetof(LitDraw, shaderKey));
  return layout;
}

// For the comparison of WebGL's lighting with the subset's: each lit batch carries the CPU
// path's processing of its vertices too, while `on`.
extern "C" EMSCRIPTEN_KEEPALIVE void webglCompare(int on) { ffgl::compareWithCpuPath(on != 0); }

namespace webgl {

const ffgl::Sink& sink() { return webSink; }

void setOverlayBlock(int block) {
  overlayBlock = block;
  ffgl::setEdgeWidth(block);
}

void discard() { batch.clear(); }

}  // namespace webgl
