// What the subset hands on once it has done OpenGL's per-vertex work: primitives transformed,
// lit, clipped and culled, with polygons in line mode already reduced to their edges; in clip
// and in window coordinates, with a colour at each vertex. These are what OpenGL's feedback
// mode reports. Whoever rasterizes them (WebGL in the browser, a recorder in the native
// comparison with Mesa) installs a sink.
#pragma once

#include "web_gl.h"

namespace ffgl {

struct Vertex {
  float clip[4];    // x, y, z, w after the projection, inside the view volume
  float window[3];  // the same point in window coordinates, depth in [0, 1]
  float colour[4];  // red, green, blue, alpha, each in [0, 1]
};

struct Viewport {
  int x, y, width, height;
};

// What the rasterizer needs besides the vertices.
struct DrawState {
  Viewport viewport;
  bool depthTest;
  GLenum depthFunc;
};

enum class LineKind { segment, polygonEdge };

struct Sink {
  // The buffers that mask names (GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT) are cleared to the
  // colour given and to depth 1.
  void (*clear)(GLbitfield mask, const float colour[4], const DrawState& state);
  // A filled polygon: convex, as clipping leaves it, its vertices in their order.
  void (*polygon)(const Vertex* vertices, int count, const DrawState& state);
  // A line: a segment that glBegin(GL_LINES) made, or an edge of a polygon in line mode. Both
  // are one pixel wide, as OpenGL's initial line width makes them.
  void (*line)(const Vertex& from, const Vertex& to, LineKind kind, const DrawState& state);
  // A bitmap at the valid raster position given: its fragments, one for each set bit, at the
  // centres of their pixels. `origin` is the window position that glRasterPos gave, before the
  // bitmaps since then moved it on.
  void (*bitmap)(const Vertex& rasterPosition, const float origin[2], const Vertex* fragments,
                 int count, const DrawState& state);
  // Everything handed over so far must now reach the picture.
  void (*flush)();
};

// Installs the sink that every later primitive goes to; none is installed at first.
void setSink(const Sink* sink);

// Hands on all that was drawn so far: glFlush does it, and so does glutSwapBuffers.
void flush();

}  // namespace ffgl
