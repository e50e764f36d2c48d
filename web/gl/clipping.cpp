// Clipping in clip coordinates, the window, and the CPU path's primitives: clipped, culled and
// reduced to edges in line mode before they reach the sink, as OpenGL orders it.
//
// Section numbers are those of the OpenGL 1.5 specification.
#include <cmath>

#include "subset.h"

namespace ffgl::subset {

// ---- Clipping (section 2.12) and the window --------------------------------------------------

// The six planes of the view volume, as dot products with (x, y, z, w) that are >= 0 inside.
float planeDistance(const float clip[4], int plane) {
  const int axis = plane / 2;
  return plane % 2 == 0 ? clip[3] + clip[axis] : clip[3] - clip[axis];
}

namespace {

ffgl::Vertex interpolate(const ffgl::Vertex& a, const ffgl::Vertex& b, float t) {
  ffgl::Vertex r{};
  for (int k = 0; k < 4; ++k) {
    r.clip[k] = a.clip[k] + t * (b.clip[k] - a.clip[k]);
    r.colour[k] = a.colour[k] + t * (b.colour[k] - a.colour[k]);
  }
  return r;
}

}  // namespace

void toWindow(ffgl::Vertex& v) { ffgl::clipToWindow(v, state.viewport); }

namespace {

// A quad clipped by the six planes gains at most one vertex per plane.
constexpr int maxClippedVertices = 4 + planeCount;

struct Polygon {
  ffgl::Vertex vertices[maxClippedVertices];
  // Whether the edge from vertex i to the next is (part of) one of the polygon's own edges, and
  // not one that clipping made along a plane: in line mode only those are drawn (section
  // 2.12, whose clipping keeps a polygon's edge flags and gives new edges none).
  bool ownEdge[maxClippedVertices];
  int count;
};

// Sutherland-Hodgman against each plane in turn; the colour is interpolated with the position.
void clipPolygon(Polygon& polygon) {
  for (int plane = 0; plane < planeCount && polygon.count > 0; ++plane) {
    bool allInside = true;
    for (int i = 0; i < polygon.count; ++i) {
      allInside = allInside && planeDistance(polygon.vertices[i].clip, plane) >= 0.0f;
    }
    if (allInside) {
      continue;
    }
    Polygon kept{};
    kept.count = 0;
    for (int i = 0; i < polygon.count; ++i) {
      const ffgl::Vertex& a = polygon.vertices[i];
      const ffgl::Vertex& b = polygon.vertices[(i + 1) % polygon.count];
      const float da = planeDistance(a.clip, plane);
      const float db = planeDistance(b.clip, plane);
      if (da >= 0.0f) {
        kept.ownEdge[kept.count] = polygon.ownEdge[i];
        kept.vertices[kept.count++] = a;
      }
      if ((da >= 0.0f) != (db >= 0.0f)) {
        // Leaving, the edge that follows runs along the plane; entering, it is the rest of a-b.
        kept.ownEdge[kept.count] = da < 0.0f && polygon.ownEdge[i];
        kept.vertices[kept.count++] = interpolate(a, b, da / (da - db));
      }
    }
    polygon = kept;
  }
}

bool clipLine(ffgl::Vertex& a, ffgl::Vertex& b) {
  float enter = 0.0f, leave = 1.0f;
  for (int plane = 0; plane < planeCount; ++plane) {
    const float da = planeDistance(a.clip, plane);
    const float db = planeDistance(b.clip, plane);
    if (da < 0.0f && db < 0.0f) {
      return false;
    }
    if (da < 0.0f) {
      enter = std::fmax(enter, da / (da - db));
    } else if (db < 0.0f) {
      leave = std::fmin(leave, da / (da - db));
    }
  }
  if (enter > leave) {
    return false;
  }
  const ffgl::Vertex from = a, to = b;
  if (enter > 0.0f) {
    a = interpolate(from, to, enter);
  }
  if (leave < 1.0f) {
    b = interpolate(from, to, leave);
  }
  return true;
}

}  // namespace

// ---- Primitive assembly ----------------------------------------------------------------------

ffgl::DrawState drawState() { return {state.viewport, state.depthTest, state.depthFunc}; }

void emitLine(const Processed& p, const Processed& q) {
  const ffgl::Observer* watching = primitiveObserver();
  if (watching != nullptr && watching->segment != nullptr) {
    watching->segment(p, q);
  }
  ffgl::Vertex a = p.out, b = q.out;
  if (!clipLine(a, b)) {
    return;
  }
  toWindow(a);
  toWindow(b);
  if (sink != nullptr) {
    flushLit();
    sink->line(a, b, ffgl::LineKind::segment, drawState());
  }
}

// Twice the signed area of a polygon in window coordinates (section 2.14.1's a): the shoelace
// sum over its edges.
float twiceWindowArea(const ffgl::Vertex* v, int n) {
  float twiceArea = 0.0f;
  for (int i = 0; i < n; ++i) {
    const ffgl::Vertex& a = v[i];
    const ffgl::Vertex& b = v[(i + 1) % n];
    twiceArea += a.window[0] * b.window[1] - b.window[0] * a.window[1];
  }
  return twiceArea;
}

// One polygon, its vertices in the order that gives its orientation: clipped, then culled by
// the sign of its area in window coordinates, then filled or outlined by the polygon mode of the
// face it shows (section 3.5.4). Culling comes first: in line mode the edges of a back face are
// never drawn, nor the edges that clipping made.
void emitPolygon(const Processed* vertices, int count) {
  Polygon polygon{};
  polygon.count = count;
  bool inFrontOfTheEye = true;
  for (int i = 0; i < count; ++i) {
    polygon.vertices[i] = vertices[i].out;
    polygon.ownEdge[i] = true;
    inFrontOfTheEye = inFrontOfTheEye && polygon.vertices[i].clip[3] > 0.0f;
  }
  // The facing is the whole polygon's, as it stands before clipping: a sliver that a side of the
  // view volume leaves of a front face is still a front face, as Mesa has it. Only a polygon
  // that reaches behind the eye, whose window coordinates mean nothing there, is judged by what
  // clipping leaves of it.
  float twiceArea = 0.0f;
  if (inFrontOfTheEye) {
    for (int i = 0; i < count; ++i) {
      toWindow(polygon.vertices[i]);
    }
    twiceArea = twiceWindowArea(polygon.vertices, count);
  }
  clipPolygon(polygon);
  if (polygon.count < 3) {
    return;
  }
  ffgl::Vertex* v = polygon.vertices;
  const int n = polygon.count;
  for (int i = 0; i < n; ++i) {
    toWindow(v[i]);
  }
  if (!inFrontOfTheEye) {
    twiceArea = twiceWindowArea(v, n);
  }
  // Counter-clockwise is the front (glFrontFace's initial GL_CCW); an area of zero is not.
  const bool front = twiceArea > 0.0f;
  const bool culled = state.cullFace && !front;  // glCullFace's initial GL_BACK
  const GLenum polygonMode = front ? state.frontMode : state.backMode;
  const ffgl::Observer* watching = primitiveObserver();
  if (watching != nullptr && watching->polygon != nullptr) {
    watching->polygon(vertices, count, culled, polygonMode);
  }
  if (culled) {
    return;
  }
  if (sink == nullptr) {
    return;
  }
  flushLit();
  if (polygonMode == GL_LINE) {
    for (int i = 0; i < n; ++i) {
      if (polygon.ownEdge[i]) {
        sink->line(v[i], v[(i + 1) % n], ffgl::LineKind::polygonEdge, drawState());
      }
    }
  } else {
    sink->polygon(v, n, drawState());
  }
}

}  // namespace ffgl::subset
