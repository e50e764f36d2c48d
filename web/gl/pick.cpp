// One pixel's history (pick.h): each primitive that the CPU path hands on, tested against the
// pixel's centre by OpenGL's rasterization rules, and its depth tested against what the frame
// has left at that pixel so far.
//
// Section numbers are those of the OpenGL 1.5 specification.
#include "pick.h"

#include <algorithm>
#include <cmath>

#include "subset.h"

namespace ffgl {

namespace {

PickedPixel picked{};
float pixelDepth = 1.0f;  // the depth buffer at the pixel, as the frame so far leaves it
const Sink* sinkBefore = nullptr;

// The pixel's centre, where a fragment's colour and depth are sampled.
constexpr float pixelCentre = 0.5f;

float centreX() { return static_cast<float>(picked.x) + pixelCentre; }
float centreY() { return static_cast<float>(picked.y) + pixelCentre; }

bool depthPasses(float depth, GLenum func) {
  switch (func) {
    case GL_NEVER:
      return false;
    case GL_LESS:
      return depth < pixelDepth;
    case GL_EQUAL:
      return depth == pixelDepth;
    case GL_LEQUAL:
      return depth <= pixelDepth;
    case GL_GREATER:
      return depth > pixelDepth;
    case GL_NOTEQUAL:
      return depth != pixelDepth;
    case GL_GEQUAL:
      return depth >= pixelDepth;
    default:
      return true;  // GL_ALWAYS
  }
}

// The depth test (section 4.1.5) at the pixel: with the test off, every fragment passes and
// the depth buffer is left as it is.
void test(PickedPrimitive& p, const DrawState& state) {
  p.depthTest = state.depthTest;
  p.kept = !state.depthTest || depthPasses(p.depth, state.depthFunc);
  if (p.kept && state.depthTest) {
    pixelDepth = p.depth;
  }
}

// Weights along the vertices by the window's own (`window`), made perspective-correct by each
// vertex's clip w (section 3.5.1's, and 3.4.1's for a line), and the colour they give.
void finish(PickedPrimitive& p, const float* window) {
  float sum = 0.0f;
  for (int i = 0; i < p.count; ++i) {
    p.weights[i] = window[i] / p.vertices[i].clip[3];
    sum += p.weights[i];
  }
  for (int k = 0; k < 4; ++k) {
    p.colour[k] = 0.0f;
  }
  for (int i = 0; i < p.count; ++i) {
    p.weights[i] = sum != 0.0f ? p.weights[i] / sum : 0.0f;
    for (int k = 0; k < 4; ++k) {
      p.colour[k] += p.weights[i] * p.vertices[i].colour[k];
    }
  }
}

void onClear(GLbitfield mask, const float colour[4], const DrawState& /*state*/) {
  if ((mask & GL_COLOR_BUFFER_BIT) != 0) {
    picked.history.clear();
    for (int k = 0; k < 4; ++k) {
      picked.clearColour[k] = colour[k];
    }
  }
  if ((mask & GL_DEPTH_BUFFER_BIT) != 0) {
    pixelDepth = 1.0f;
  }
}

// Twice the signed area of the window triangle (a, b, c).
float twiceArea(const float* a, const float* b, const float* c) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
}

// A polygon samples its fragments at the pixels' centres (section 3.5.1). It is convex, as
// clipping leaves it, and is taken as the fan of triangles from its first vertex, as WebGL is
// given it; the triangle that holds the centre gives the weights, which are its barycentric
// coordinates. A centre on an edge counts as inside: a rasterizer's tie rule gives it to one
// of the two polygons that share the edge, and the history lists both.
void onPolygon(const Vertex* vertices, int count, const DrawState& state) {
  if (count < 3 || count > maxPickedVertices) {
    return;
  }
  const float centre[2] = {centreX(), centreY()};
  const float* first = vertices[0].window;
  for (int i = 1; i + 1 < count; ++i) {
    const float* b = vertices[i].window;
    const float* c = vertices[i + 1].window;
    const float whole = twiceArea(first, b, c);
    if (whole == 0.0f) {
      continue;
    }
    // Each corner's share: the area of the triangle the centre makes with the other two.
    const float share[3] = {twiceArea(centre, b, c) / whole, twiceArea(first, centre, c) / whole,
                            twiceArea(first, b, centre) / whole};
    if (share[0] < 0.0f || share[1] < 0.0f || share[2] < 0.0f) {
      continue;
    }
    PickedPrimitive p{};
    p.kind = PickedKind::polygon;
    p.count = count;
    float window[maxPickedVertices] = {};
    for (int k = 0; k < count; ++k) {
      p.vertices[k] = vertices[k];
    }
    window[0] = share[0];
    window[i] = share[1];
    window[i + 1] = share[2];
    // Depth is interpolated in the window, without the perspective's correction.
    p.depth = share[0] * first[2] + share[1] * b[2] + share[2] * c[2];
    finish(p, window);
    test(p, state);
    picked.history.push_back(p);
    return;
  }
}

// A line makes a fragment at each pixel whose diamond, |x - cx| + |y - cy| < 1/2 about its
// centre, the segment leaves: one that it enters or crosses, unless it ends inside (section
// 3.4.1's diamond-exit rule). Its colour and depth are those of the point on the segment
// nearest the centre, by equation 3.1.
void onLine(const Vertex& from, const Vertex& to, LineKind kind, const DrawState& state) {
  const float cx = centreX(), cy = centreY();
  const float ax = from.window[0] - cx, ay = from.window[1] - cy;
  const float dx = to.window[0] - from.window[0], dy = to.window[1] - from.window[1];
  // The segment a + t d, 0 <= t <= 1, against the diamond's four sides: s1 x + s2 y < 1/2.
  constexpr float halfDiagonal = 0.5f;
  float enter = 0.0f, leave = 1.0f;
  for (const float s1 : {1.0f, -1.0f}) {
    for (const float s2 : {1.0f, -1.0f}) {
      const float start = s1 * ax + s2 * ay - halfDiagonal;  // < 0 inside
      const float along = s1 * dx + s2 * dy;
      if (along == 0.0f) {
        if (start >= 0.0f) {
          return;
        }
      } else if (along > 0.0f) {
        leave = std::fmin(leave, -start / along);
      } else {
        enter = std::fmax(enter, -start / along);
      }
    }
  }
  if (!(enter < leave)) {
    return;  // it misses the diamond, or only touches its outline
  }
  if (std::fabs(to.window[0] - cx) + std::fabs(to.window[1] - cy) < halfDiagonal) {
    return;  // it ends inside the diamond, and so does not leave it
  }
  const float length2 = dx * dx + dy * dy;
  const float t = length2 > 0.0f ? -(ax * dx + ay * dy) / length2 : 0.0f;
  PickedPrimitive p{};
  p.kind = kind == LineKind::segment ? PickedKind::segment : PickedKind::polygonEdge;
  p.count = 2;
  p.vertices[0] = from;
  p.vertices[1] = to;
  const float along = std::fmin(std::fmax(t, 0.0f), 1.0f);
  const float window[2] = {1.0f - along, along};
  p.depth = window[0] * from.window[2] + window[1] * to.window[2];
  finish(p, window);
  test(p, state);
  picked.history.push_back(p);
}

// A bitmap's fragments are at their pixels' centres already.
void onBitmap(const Vertex& /*raster*/, const float* /*origin*/, const Vertex* fragments, int count,
              const DrawState& state) {
  for (int i = 0; i < count; ++i) {
    const Vertex& f = fragments[i];
    if (static_cast<int>(std::floor(f.window[0])) != picked.x ||
        static_cast<int>(std::floor(f.window[1])) != picked.y) {
      continue;
    }
    PickedPrimitive p{};
    p.kind = PickedKind::bitmap;
    p.count = 1;
    p.vertices[0] = f;
    p.weights[0] = 1.0f;
    p.depth = f.window[2];
    for (int k = 0; k < 4; ++k) {
      p.colour[k] = f.colour[k];
    }
    test(p, state);
    picked.history.push_back(p);
  }
}

void onFlush() {}

// No lit triangles and no shader: every polygon takes the CPU path.
const Sink pickSink = {onClear, onPolygon, onLine, onBitmap, onFlush, nullptr, nullptr};

}  // namespace

const float* PickedPixel::colour() const {
  const auto last = std::find_if(history.rbegin(), history.rend(),
                                 [](const PickedPrimitive& p) { return p.kept; });
  return last != history.rend() ? last->colour : clearColour;
}

void startPick(int x, int y) {
  picked = PickedPixel{};
  picked.x = x;
  picked.y = y;
  pixelDepth = 1.0f;
  sinkBefore = subset::sink;
  setSink(&pickSink);
}

const PickedPixel& endPick() {
  setSink(sinkBefore);
  sinkBefore = nullptr;
  return picked;
}

}  // namespace ffgl
