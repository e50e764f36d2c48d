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

// A point's window coordinates from its clip coordinates: the perspective division, then the
// viewport transform (section 2.11.1), the depth range [0, 1].
inline void clipToWindow(Vertex& v, const Viewport& vp) {
  const float w = v.clip[3];
  v.window[0] =
      (v.clip[0] / w + 1.0f) * 0.5f * static_cast<float>(vp.width) + static_cast<float>(vp.x);
  v.window[1] =
      (v.clip[1] / w + 1.0f) * 0.5f * static_cast<float>(vp.height) + static_cast<float>(vp.y);
  v.window[2] = (v.clip[2] / w + 1.0f) * 0.5f;
}

// A point in window coordinates taken back into clip coordinates at w = 1, the viewport
// transform undone (toWindow's inverse): for what the rasterizer is to draw at a window place,
// a bitmap's fragment, a whole-pixel rectangle, a pixel's centre.
inline float windowToClipX(float x, const Viewport& vp) {
  return 2.0f * (x - static_cast<float>(vp.x)) / static_cast<float>(vp.width) - 1.0f;
}
inline float windowToClipY(float y, const Viewport& vp) {
  return 2.0f * (y - static_cast<float>(vp.y)) / static_cast<float>(vp.height) - 1.0f;
}
inline void windowToClip(Vertex& v, const Viewport& vp) {
  v.clip[0] = windowToClipX(v.window[0], vp);
  v.clip[1] = windowToClipY(v.window[1], vp);
  v.clip[2] = 2.0f * v.window[2] - 1.0f;  // the depth range is [0, 1]
  v.clip[3] = 1.0f;
}

// What the rasterizer needs besides the vertices.
struct DrawState {
  Viewport viewport;
  bool depthTest;
  GLenum depthFunc;
};

enum class LineKind { segment, polygonEdge };

// Lit polygons for a sink that lights and projects them itself, as a GPU does, with the
// shader that the lights' state makes: the vertices before lighting, with the matrices that
// carry them into eye coordinates among the uniforms. A batch of the program's own vertices
// comes in eye coordinates, its matrices the identity; a recorded mesh (mesh.h) comes as it was
// recorded, under the model-view matrix and its inverse, and may be kept by its name.
//
// In line mode a recorded mesh comes as its polygons' edges instead (`edges`): each pair of
// vertices one edge, edgeVertexFloats a vertex, which carry beside their own position and
// normal their polygon's plane, as its normal (counter-clockwise, by its corners' order) and its
// first corner, so that the shader can tell the polygon's facing before its edges are drawn, as
// OpenGL does. No indices.
struct LitBatch {
  const float* vertices;  // litVertexFloats a vertex: the position (x, y, z, w), the normal
  int vertexCount;
  const unsigned* indices;  // three a triangle, counter-clockwise for a front face
  int indexCount;
  const char* vertexShader;  // GLSL ES 3.00: in position, normal; out shade; vec4 u[]
  // The state that decides the shader, as a name: one key, one text, so that a sink may keep
  // its programs by it.
  const char* shaderKey;
  // u[], four floats each: the model-view matrix and the normal's, the projection, the scene,
  // the lights.
  const float* uniforms;
  int uniformVectors;
  bool cullBackFaces;
  // When a comparison asks for it (else null): each vertex as the CPU path makes it, its clip
  // position then its colour, eight floats a vertex; for edges a ninth, twice the window area
  // of the edge's polygon, by which the CPU path keeps it (above 0) or culls it.
  const float* reference;
  // A recorded mesh's name, whose vertices and indices are the same whenever it comes again;
  // 0 for vertices that are this batch's alone.
  int mesh;
  bool edges;
  // For edges: how many pixels wide the shader makes them (setEdgeWidth). At 1 each pair of
  // vertices is a line; above, the sink makes each edge four corners, each end twice with the
  // other end's position and a side, which the shader (its inputs otherPosition and side) moves
  // apart into a parallelogram that wide (overlay.h).
  int edgeWidth;
};
constexpr int litVertexFloats = 7;
constexpr int litNormalFloat = 4;  // where a vertex's normal starts, after x, y, z and w
constexpr int polygonCorners = 4;  // at most: a quad's
constexpr int edgeFaceNormalFloat = litVertexFloats;  // then the polygon's first corner
constexpr int edgeVertexFloats = litVertexFloats + 6;
constexpr int referenceFloats = 8, edgeReferenceFloats = 9;

// A lit batch's shader, named before its vertices come (Sink::litShader).
struct LitShader {
  const char* text;
  const char* key;  // as LitBatch's shaderKey
  bool edges;       // the shader of a mesh's edges, with its inputs faceNormal, faceCorner,
                    // otherPosition and side
};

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
  // Where it is not null, filled polygons under lighting come here unlit, and WebGL clips and
  // culls them; the others are the subset's own work, as above.
  void (*litTriangles)(const LitBatch& batch, const DrawState& state);
  // The vertex shader that lit batches will be drawn with, before their vertices are processed:
  // as the lights' state first needs it after a change, and during a rehearsal in place of the
  // batches. A lit batch always comes with the shader last given here.
  void (*litShader)(const LitShader& shader);
};

// How many pixels wide the sink draws a polygon's edges in line mode, across their minor axis,
// as OpenGL draws a wide aliased line: 1, OpenGL's initial width, unless the sink asks for more
// (a page, to keep a CSS pixel's width on a sharp screen). The CPU path's edges still come as
// lines, for the sink to widen; a recorded mesh's are widened by the edge shader.
void setEdgeWidth(int pixels);

// Installs the sink that every later primitive goes to; none is installed at first.
void setSink(const Sink* sink);

// The window that the program's context first draws to, `width` by `height` pixels: as OpenGL
// does when a context is first made current to a window, the viewport becomes the whole of it.
void attachWindow(int width, int height);

// Hands on all that was drawn so far: glFlush does it, and so does glutSwapBuffers.
void flush();

// Whether each lit batch also carries the CPU path's processing of its vertices (LitBatch's
// reference), for the comparison of a sink's lighting with the subset's own.
void compareWithCpuPath(bool on);

}  // namespace ffgl
