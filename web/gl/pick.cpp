// One pixel's history (pick.h): each primitive that the CPU path makes, tested against the
// pixel's centre by OpenGL's rasterization rules, before clipping, which inside the window
// changes no fragment, so that a polygon keeps its own corners; then culled or not, and its
// depth tested against what the frame has left at that pixel so far.
//
// Section numbers are those of the OpenGL 1.5 specification.
#include "pick.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <utility>

#include "overlay.h"
#include "subset.h"

namespace ffgl {

namespace {

using subset::Matrix;
using subset::Processed;
using subset::state;

PickedPixel picked{};
float pixelDepth = 1.0f;  // the depth buffer at the pixel, as the frame so far leaves it
// How many device pixels across the overlay's pixel is, as the page draws it (overlay.h), and
// so how wide it draws a polygon's edges in line mode.
int overlayBlock = 1;
// The camera, which carries world coordinates into the eye's, and its inverse (takeCamera).
Matrix camera = subset::identity;
Matrix cameraInverse = subset::identity;

// The camera is the model-view matrix on top of its stack between frames: the viewer loads it
// as it reshapes, and each frame pushes it and pops it again around everything it draws.
void takeCamera() {
  camera = state.modelview.top();
  if (!subset::invert(camera, cameraInverse)) {
    cameraInverse = subset::identity;
  }
}

// The mesh being drawn, its place in the frame, and where the pixel's ray meets its surface.
const Mesh* mesh = nullptr;
int meshIndex = -1;
// The last segment's and bitmap's places in the frame.
int segmentIndex = -1, bitmapIndex = -1;
bool meshExact = false;
PickedVertex meshExactPoint{};

// The pixel's centre, where a fragment's colour and depth are sampled.
constexpr float pixelCentre = 0.5f;

float centreX() { return static_cast<float>(picked.x) + pixelCentre; }
float centreY() { return static_cast<float>(picked.y) + pixelCentre; }

// ---- The corners -------------------------------------------------------------------------

// Each light's direction L carried back into the world's coordinates, as a point at infinity.
void lightsToWorld(Lighting& lighting) {
  for (int i = 0; i < lighting.count; ++i) {
    LightTerm& t = lighting.lights[i];
    const float direction[4] = {t.toLight[0], t.toLight[1], t.toLight[2], 0.0f};
    float inWorld[4];
    subset::transformPoint(cameraInverse, direction, inWorld);
    for (int k = 0; k < 3; ++k) {
      t.worldToLight[k] = inWorld[k];
    }
  }
}

// A point and its normal carried from eye coordinates back into the world's, before the
// camera. A normal goes the other way from a point: by the camera itself, as a row vector.
void toWorld(PickedVertex& v) {
  float world[4];
  subset::transformPoint(cameraInverse, v.eye, world);
  for (std::size_t k = 0; k < 3; ++k) {
    const float* column = &camera.m[k * 4];
    v.world[k] = world[k] / world[3];
    v.worldNormal[k] = v.normal[0] * column[0] + v.normal[1] * column[1] + v.normal[2] * column[2];
  }
  lightsToWorld(v.lighting);
}

PickedVertex corner(const Processed& p) {
  PickedVertex v{};
  for (int k = 0; k < 4; ++k) {
    v.eye[k] = p.eye[k];
  }
  for (int k = 0; k < 3; ++k) {
    v.normal[k] = p.normal[k];
  }
  v.out = p.out;
  subset::toWindow(v.out);
  // Lit here, for the primitives that may cover the pixel alone: the pick's processing of a
  // vertex leaves the lighting out (lighting.cpp).
  v.lit = state.lighting;
  if (v.lit) {
    subset::lightVertex(p.eye, p.normal, v.out.colour, &v.lighting);
  }
  toWorld(v);
  return v;
}

// ---- Coverage, depth and weights ---------------------------------------------------------

// The depth test of `depth` against what the buffer holds, `held`.
bool depthPasses(float depth, GLenum func, float held) {
  switch (func) {
    case GL_NEVER:
      return false;
    case GL_LESS:
      return depth < held;
    case GL_EQUAL:
      return depth == held;
    case GL_LEQUAL:
      return depth <= held;
    case GL_GREATER:
      return depth > held;
    case GL_NOTEQUAL:
      return depth != held;
    case GL_GEQUAL:
      return depth >= held;
    default:
      return true;  // GL_ALWAYS
  }
}

// Culling, then the depth test (section 4.1.5) at the pixel: with the test off, every fragment
// passes and the depth buffer is left as it is.
void test(PickedPrimitive& p) {
  p.depthTest = state.depthTest;
  p.kept = !p.culled && (!state.depthTest || depthPasses(p.depth, state.depthFunc, pixelDepth));
  if (p.kept && state.depthTest) {
    pixelDepth = p.depth;
  }
}

// Weights along the corners by the window's own (`window`), made perspective-correct by each
// corner's clip w (section 3.5.1's, and 3.4.1's for a line), and the colour they give.
void weighCorners(const PickedVertex* corners, int count, const float* window, float* weights,
                  float* colour) {
  float sum = 0.0f;
  for (int i = 0; i < count; ++i) {
    weights[i] = window[i] / corners[i].out.clip[3];
    sum += weights[i];
  }
  std::fill(colour, colour + 4, 0.0f);
  for (int i = 0; i < count; ++i) {
    weights[i] = sum != 0.0f ? weights[i] / sum : 0.0f;
    for (int k = 0; k < 4; ++k) {
      colour[k] += weights[i] * corners[i].out.colour[k];
    }
  }
}

PickedPrimitive begun(PickedKind kind, bool culled) {
  PickedPrimitive p{};
  p.kind = kind;
  p.culled = culled;
  p.place = mesh != nullptr ? meshIndex : -1;
  p.surface = mesh != nullptr ? mesh->surface : MeshSurface::none;
  p.exact = mesh != nullptr && meshExact;
  if (p.exact) {
    p.exactPoint = meshExactPoint;
  }
  return p;
}

// A primitive at the pixel's centre: its history entry, culled or tested, with its corners.
void pickAtCentre(const PickedVertex* corners, int count, PickedKind kind, bool culled,
                  const float* window, float depth) {
  PickedPrimitive p = begun(kind, culled);
  p.count = count;
  for (int i = 0; i < count; ++i) {
    p.vertices[i] = corners[i];
  }
  p.depth = depth;
  weighCorners(p.vertices, count, window, p.weights, p.colour);
  test(p);
  picked.history.push_back(p);
}

// The same primitive at a moved centre: only whether it is kept there, and its colour.
void pickAtShifted(ShiftedSample& sample, const PickedVertex* corners, int count, PickedKind kind,
                   bool culled, const float* window, float depth) {
  if (culled || (state.depthTest && !depthPasses(depth, state.depthFunc, sample.depth))) {
    return;
  }
  if (state.depthTest) {
    sample.depth = depth;
  }
  float weights[maxPickedVertices];
  weighCorners(corners, count, window, weights, sample.colour);
  sample.covered = true;
  sample.kind = kind;
  sample.place = mesh != nullptr ? meshIndex : -1;
}

// Twice the signed area of the window triangle (a, b, c).
float twiceArea(const float* a, const float* b, const float* c) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
}

// A line makes a fragment at each pixel whose diamond, |x - cx| + |y - cy| < 1/2 about its
// centre (cx, cy), the segment leaves: one that it enters or crosses, unless it ends inside
// (section 3.4.1's diamond-exit rule). Its colour and depth are those of the point on the
// segment nearest the centre, by equation 3.1: the ends' window weights there, and the depth.
bool lineCovers(const PickedVertex& from, const PickedVertex& to, float cx, float cy, float* window,
                float& depth) {
  const float* a = from.out.window;
  const float* b = to.out.window;
  const float ax = a[0] - cx, ay = a[1] - cy;
  const float dx = b[0] - a[0], dy = b[1] - a[1];
  // The segment a + t d, 0 <= t <= 1, against the diamond's four sides: s1 x + s2 y < 1/2.
  constexpr float halfDiagonal = 0.5f;
  float enter = 0.0f, leave = 1.0f;
  for (const float s1 : {1.0f, -1.0f}) {
    for (const float s2 : {1.0f, -1.0f}) {
      const float start = s1 * ax + s2 * ay - halfDiagonal;  // < 0 inside
      const float along = s1 * dx + s2 * dy;
      if (along == 0.0f) {
        if (start >= 0.0f) {
          return false;
        }
      } else if (along > 0.0f) {
        leave = std::fmin(leave, -start / along);
      } else {
        enter = std::fmax(enter, -start / along);
      }
    }
  }
  if (!(enter < leave)) {
    return false;  // it misses the diamond, or only touches its outline
  }
  if (std::fabs(b[0] - cx) + std::fabs(b[1] - cy) < halfDiagonal) {
    return false;  // it ends inside the diamond, and so does not leave it
  }
  const float length2 = dx * dx + dy * dy;
  const float t = length2 > 0.0f ? -(ax * dx + ay * dy) / length2 : 0.0f;
  const float along = std::fmin(std::fmax(t, 0.0f), 1.0f);
  window[0] = 1.0f - along;
  window[1] = along;
  depth = window[0] * a[2] + window[1] * b[2];
  return true;
}

void pickLine(const PickedVertex& from, const PickedVertex& to, PickedKind kind, bool culled) {
  const PickedVertex ends[2] = {from, to};
  float window[2];
  float depth = 0.0f;
  if (lineCovers(from, to, centreX(), centreY(), window, depth)) {
    pickAtCentre(ends, 2, kind, culled, window, depth);
  }
  for (ShiftedSample& sample : picked.shifted) {
    if (lineCovers(from, to, centreX() + sample.dx, centreY() + sample.dy, window, depth)) {
      pickAtShifted(sample, ends, 2, kind, culled, window, depth);
    }
  }
}

// A segment of the overlay `overlayBlock` pixels wide, as the page draws it: the span covers
// whole pixels, so the moved centres, a fraction of a pixel away, are covered with the centre.
// Its colour and depth are the segment's where it crosses the centre line of the pixel's column.
void pickWideSegment(const PickedVertex& from, const PickedVertex& to) {
  float t = 0.0f;
  if (!wideSegmentCovers(from.out.window, to.out.window, static_cast<float>(overlayBlock), picked.x,
                         picked.y, t)) {
    return;
  }
  const PickedVertex ends[2] = {from, to};
  const float window[2] = {1.0f - t, t};
  const float depth = window[0] * from.out.window[2] + window[1] * to.out.window[2];
  pickAtCentre(ends, 2, PickedKind::segment, false, window, depth);
  for (ShiftedSample& sample : picked.shifted) {
    pickAtShifted(sample, ends, 2, PickedKind::segment, false, window, depth);
  }
}

// A polygon's edge in line mode above 1x, as the page draws it: the parallelogram `overlayBlock`
// pixels across (overlay.h), which the GPU fills, and so samples at each moved centre as a
// polygon does. Its colour and depth are the edge's where the sample's column crosses it.
void pickWideEdge(const PickedVertex& from, const PickedVertex& to, bool culled) {
  const PickedVertex ends[2] = {from, to};
  const auto width = static_cast<float>(overlayBlock);
  const auto holds = [&](float cx, float cy, float* window, float& depth) {
    float t = 0.0f;
    if (!wideEdgeHolds(from.out.window, to.out.window, width, cx, cy, t)) {
      return false;
    }
    window[0] = 1.0f - t;
    window[1] = t;
    depth = window[0] * from.out.window[2] + window[1] * to.out.window[2];
    return true;
  };
  float window[2];
  float depth = 0.0f;
  if (holds(centreX(), centreY(), window, depth)) {
    pickAtCentre(ends, 2, PickedKind::polygonEdge, culled, window, depth);
  }
  for (ShiftedSample& sample : picked.shifted) {
    if (holds(centreX() + sample.dx, centreY() + sample.dy, window, depth)) {
      pickAtShifted(sample, ends, 2, PickedKind::polygonEdge, culled, window, depth);
    }
  }
}

// A polygon samples its fragments at the pixels' centres (section 3.5.1). It is convex and is
// taken as the fan of triangles from its first corner, as it is filled; the triangle that holds
// the point (cx, cy) gives the weights, its barycentric coordinates. A point on an edge counts as
// inside: a rasterizer's tie rule gives it to one of the two polygons that share the edge, and
// the history lists both.
bool polygonCovers(const PickedVertex* corners, int count, float cx, float cy, float* window,
                   float& depth) {
  const float centre[2] = {cx, cy};
  const float* first = corners[0].out.window;
  for (int i = 1; i + 1 < count; ++i) {
    const float* b = corners[i].out.window;
    const float* c = corners[i + 1].out.window;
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
    std::fill(window, window + count, 0.0f);
    window[0] = share[0];
    window[i] = share[1];
    window[i + 1] = share[2];
    // Depth is interpolated in the window, without the perspective's correction.
    depth = share[0] * first[2] + share[1] * b[2] + share[2] * c[2];
    return true;
  }
  return false;
}

void pickFilled(const PickedVertex* corners, int count, bool culled) {
  float window[maxPickedVertices];
  float depth = 0.0f;
  if (polygonCovers(corners, count, centreX(), centreY(), window, depth)) {
    pickAtCentre(corners, count, PickedKind::polygon, culled, window, depth);
  }
  for (ShiftedSample& sample : picked.shifted) {
    if (polygonCovers(corners, count, centreX() + sample.dx, centreY() + sample.dy, window,
                      depth)) {
      pickAtShifted(sample, corners, count, PickedKind::polygon, culled, window, depth);
    }
  }
}

// ---- The ray through the pixel's centre and a mesh's true surface --------------------------

// The nearest t >= 0 at which o + t d meets the quadric a t^2 + b t + c = 0, where it does.
bool nearestRoot(double a, double b, double c, double& t) {
  const double discriminant = b * b - 4.0 * a * c;
  if (a == 0.0 || discriminant < 0.0) {
    return false;
  }
  t = (-b - std::sqrt(discriminant)) / (2.0 * a);
  return t >= 0.0;
}

// Where the ray from the eye through the pixel's centre meets the mesh's surface first, under
// the model-view matrix as it is: found in the mesh's own coordinates, then carried to the eye's
// and lit as a vertex there would be.
bool exactPoint(const Mesh& m, PickedVertex& v) {
  Matrix inverseProjection = subset::identity, inverseModelview = subset::identity;
  if (m.surface == MeshSurface::none ||
      !subset::invert(state.projection.top(), inverseProjection) ||
      !subset::invert(state.modelview.top(), inverseModelview)) {
    return false;
  }
  const ffgl::Viewport& viewport = state.viewport;
  const float ndc[2] = {ffgl::windowToClipX(centreX(), viewport),
                        ffgl::windowToClipY(centreY(), viewport)};
  // The ray from the near plane to the far one, in the mesh's coordinates.
  double ends[2][3];
  for (int e = 0; e < 2; ++e) {
    const float clip[4] = {ndc[0], ndc[1], e == 0 ? -1.0f : 1.0f, 1.0f};
    float eye[4], object[4];
    subset::transformPoint(inverseProjection, clip, eye);
    subset::transformPoint(inverseModelview, eye, object);
    for (int k = 0; k < 3; ++k) {
      ends[e][k] = static_cast<double>(object[k]) / object[3];
    }
  }
  const double* o = ends[0];
  const double d[3] = {ends[1][0] - o[0], ends[1][1] - o[1], ends[1][2] - o[2]};
  const double r = m.radius;
  double t = 0.0;
  double normal[3] = {0.0, 0.0, 0.0};
  if (m.surface == MeshSurface::sphere) {
    if (!nearestRoot(d[0] * d[0] + d[1] * d[1] + d[2] * d[2],
                     2.0 * (o[0] * d[0] + o[1] * d[1] + o[2] * d[2]),
                     o[0] * o[0] + o[1] * o[1] + o[2] * o[2] - r * r, t)) {
      return false;
    }
    for (int k = 0; k < 3; ++k) {
      normal[k] = (o[k] + t * d[k]) / r;
    }
  } else {
    // The tube's outside alone: where the ray enters it through an open end, its first meeting
    // is with the inside, a back face, which culling takes.
    if (!nearestRoot(d[0] * d[0] + d[1] * d[1], 2.0 * (o[0] * d[0] + o[1] * d[1]),
                     o[0] * o[0] + o[1] * o[1] - r * r, t)) {
      return false;
    }
    const double z = o[2] + t * d[2];
    if (z < 0.0 || z > m.height) {
      return false;
    }
    normal[0] = (o[0] + t * d[0]) / r;
    normal[1] = (o[1] + t * d[1]) / r;
  }
  const float object[4] = {static_cast<float>(o[0] + t * d[0]), static_cast<float>(o[1] + t * d[1]),
                           static_cast<float>(o[2] + t * d[2]), 1.0f};
  const float objectNormal[3] = {static_cast<float>(normal[0]), static_cast<float>(normal[1]),
                                 static_cast<float>(normal[2])};
  Processed p{};
  subset::transformPoint(state.modelview.top(), object, p.eye);
  subset::transformPoint(state.projection.top(), p.eye, p.out.clip);
  subset::transformNormal(objectNormal, p.normal);
  v = corner(p);
  return true;
}

// ---- The sink: clears and bitmaps; polygons and lines come before clipping, above ----------

void onClear(GLbitfield mask, const float colour[4], const DrawState& /*state*/) {
  if ((mask & GL_COLOR_BUFFER_BIT) != 0) {
    picked.history.clear();
    meshIndex = segmentIndex = bitmapIndex = -1;
    for (int k = 0; k < 4; ++k) {
      picked.clearColour[k] = colour[k];
    }
  }
  for (ShiftedSample& sample : picked.shifted) {
    if ((mask & GL_COLOR_BUFFER_BIT) != 0) {
      std::copy(colour, colour + 4, sample.colour);
      sample.covered = false;
    }
    if ((mask & GL_DEPTH_BUFFER_BIT) != 0) {
      sample.depth = 1.0f;
    }
  }
  if ((mask & GL_DEPTH_BUFFER_BIT) != 0) {
    pixelDepth = 1.0f;
  }
}

void onPolygon(const Vertex* /*vertices*/, int /*count*/, const DrawState& /*state*/) {}
void onLine(const Vertex& /*from*/, const Vertex& /*to*/, LineKind /*kind*/,
            const DrawState& /*state*/) {}

// A bitmap's fragments are at their pixels' centres already, and each covers the block the page
// draws for it: at a block of one, its own pixel.
bool fragmentCovers(const float* origin, const Vertex& f) {
  const auto block = static_cast<float>(overlayBlock);
  float low[2];
  bitmapBlockCorner(origin, f.window, block, low);
  const auto x = static_cast<float>(picked.x), y = static_cast<float>(picked.y);
  return x >= low[0] && x < low[0] + block && y >= low[1] && y < low[1] + block;
}

void onBitmap(const Vertex& /*raster*/, const float* origin, const Vertex* fragments, int count,
              const DrawState& /*state*/) {
  ++bitmapIndex;
  for (int i = 0; i < count; ++i) {
    const Vertex& f = fragments[i];
    if (!fragmentCovers(origin, f)) {
      continue;
    }
    PickedPrimitive p = begun(PickedKind::bitmap, false);
    p.place = bitmapIndex;
    p.count = 1;
    p.vertices[0].out = f;
    p.weights[0] = 1.0f;
    p.depth = f.window[2];
    for (int k = 0; k < 4; ++k) {
      p.colour[k] = f.colour[k];
    }
    test(p);
    picked.history.push_back(p);
    // A fragment fills its pixel: each moved centre has it too.
    for (ShiftedSample& sample : picked.shifted) {
      if (state.depthTest && !depthPasses(p.depth, state.depthFunc, sample.depth)) {
        continue;
      }
      if (state.depthTest) {
        sample.depth = p.depth;
      }
      std::copy(std::begin(p.colour), std::end(p.colour), sample.colour);
      sample.covered = true;
      sample.kind = PickedKind::bitmap;
      sample.place = bitmapIndex;
    }
  }
}

void onFlush() {}

// No lit triangles and no shader: every polygon takes the CPU path.
const Sink pickSink = {onClear, onPolygon, onLine, onBitmap, onFlush, nullptr, nullptr};

// Whether a primitive's window box, grown by the half pixel of a line's diamond and the moved
// centres' step, holds the pixel's centre: only those are lit term by term and tested. One that
// reaches behind the eye is left out, as its window coordinates mean nothing (see clipping.cpp).
bool mayCover(const Processed* vertices, int count, float wider = 0.0f) {
  const float margin = 0.5f + picked.shiftStep + wider;
  float low[2] = {0.0f, 0.0f}, high[2] = {0.0f, 0.0f};
  for (int i = 0; i < count; ++i) {
    if (vertices[i].out.clip[3] <= 0.0f) {
      return false;
    }
    Vertex v = vertices[i].out;
    subset::toWindow(v);
    for (int k = 0; k < 2; ++k) {
      low[k] = i == 0 ? v.window[k] : std::fmin(low[k], v.window[k]);
      high[k] = i == 0 ? v.window[k] : std::fmax(high[k], v.window[k]);
    }
  }
  return centreX() >= low[0] - margin && centreX() <= high[0] + margin &&
         centreY() >= low[1] - margin && centreY() <= high[1] + margin;
}

void onMeshBegins(const Mesh& m) {
  mesh = &m;
  ++meshIndex;
  meshExact = exactPoint(m, meshExactPoint);
}

void onMeshEnds() { mesh = nullptr; }

void onObservedPolygon(const Processed* vertices, int count, bool culled, GLenum mode) {
  // A wide edge reaches half its width from the polygon's outline.
  const float wider =
      mode == GL_LINE && overlayBlock > 1 ? 0.5f * static_cast<float>(overlayBlock) : 0.0f;
  if (count < 3 || count > maxPickedVertices || !mayCover(vertices, count, wider)) {
    return;
  }
  PickedVertex corners[maxPickedVertices];
  for (int i = 0; i < count; ++i) {
    corners[i] = corner(vertices[i]);
  }
  if (mode == GL_LINE) {
    for (int i = 0; i < count; ++i) {
      const PickedVertex& from = corners[i];
      const PickedVertex& to = corners[(i + 1) % count];
      if (overlayBlock > 1) {
        pickWideEdge(from, to, culled);
      } else {
        pickLine(from, to, PickedKind::polygonEdge, culled);
      }
    }
  } else {
    pickFilled(corners, count, culled);
  }
}

void onSegment(const Processed& from, const Processed& to) {
  ++segmentIndex;
  const Processed ends[2] = {from, to};
  // A wide segment's span reaches half its width and a pixel from the segment.
  const float wider = overlayBlock > 1 ? 0.5f * static_cast<float>(overlayBlock) + 1.0f : 0.0f;
  if (!mayCover(ends, 2, wider)) {
    return;
  }
  const std::size_t before = picked.history.size();
  if (overlayBlock > 1) {
    pickWideSegment(corner(from), corner(to));
  } else {
    pickLine(corner(from), corner(to), PickedKind::segment, false);
  }
  if (picked.history.size() > before) {
    picked.history.back().place = segmentIndex;
  }
}

// The pick as a render mode: the CPU path for every polygon, nothing drawn, and only the
// corners of what may cover the pixel lit.
const RenderMode pickMode = {
    &pickSink, {nullptr, onMeshBegins, onMeshEnds, onObservedPolygon, onSegment, false}, true};

}  // namespace

const float* PickedPixel::colour() const {
  const auto last = std::find_if(history.rbegin(), history.rend(),
                                 [](const PickedPrimitive& p) { return p.kept; });
  return last != history.rend() ? last->colour : clearColour;
}

void startPick(int x, int y, int subpixelBits, int lastCall, int block) {
  picked = PickedPixel{};
  overlayBlock = block > 1 ? block : 1;
  picked.x = x;
  picked.y = y;
  // A grid of 2^bits steps a pixel; one too fine or too coarse to mean anything is the usual.
  constexpr int finestBits = 12;
  if (subpixelBits < 1 || subpixelBits > finestBits) {
    subpixelBits = defaultSubpixelBits;
  }
  picked.shiftStep = std::ldexp(1.0f, -subpixelBits);
  const float ways[shiftCount][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                     {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  for (int i = 0; i < shiftCount; ++i) {
    ShiftedSample& sample = picked.shifted[i];
    sample.dx = ways[i][0] * picked.shiftStep;
    sample.dy = ways[i][1] * picked.shiftStep;
    sample.depth = 1.0f;
    sample.place = -1;
  }
  pixelDepth = 1.0f;
  meshIndex = segmentIndex = bitmapIndex = -1;
  mesh = nullptr;
  takeCamera();  // the frame drawn again into the pick has not begun
  RenderMode mode = pickMode;
  mode.lastCall = lastCall;  // the stop after a call, as a stage in front of the pick's sink
  enterMode(mode);
}

const PickedPixel& endPick() {
  leaveMode();
  return picked;
}

Lighting lightAt(const float world[3], const float worldNormal[3]) {
  takeCamera();  // asked for between frames
  Processed p{};
  const float point[4] = {world[0], world[1], world[2], 1.0f};
  subset::transformPoint(camera, point, p.eye);
  // A normal goes into the eye's coordinates by the camera's inverse, as a row vector.
  for (std::size_t k = 0; k < 3; ++k) {
    const float* column = &cameraInverse.m[k * 4];
    p.normal[k] =
        worldNormal[0] * column[0] + worldNormal[1] * column[1] + worldNormal[2] * column[2];
  }
  subset::normalise3(p.normal);
  Lighting lighting{};
  float colour[4];
  subset::lightVertex(p.eye, p.normal, colour, &lighting);
  lightsToWorld(lighting);
  return lighting;
}

}  // namespace ffgl
