// The names of the viewer's shapes: the axes and their labels first, x, y then z, then the
// model's parts as the model describes them (scene/benzene.h), in the order it draws them.
#include "explain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "json/json.h"
#include "scene/benzene.h"

namespace {

// Indexed by a primitive's place, for the axes' segments and for their labels alike. shapeName
// checks the place against axisCount before it reads here, so the two must change together.
const char* const axisNames[] = {"x", "y", "z"};
constexpr int axisCount = 3;
constexpr double degreesPerRadian = 180.0 / 3.14159265358979323846;

std::string partName(int place) {
  char name[modelPartNameSize];
  modelPartName(place, name, sizeof name);
  return name;
}

}  // namespace

namespace {

using json::boolean;
using json::key;
using json::number;
using json::numbers;

// The angle whose cosine is `cosine`, in degrees; one a little past 1 from rounding is 0.
double degreesOf(float cosine) {
  // Without the clamp, acos gives NaN just outside its range, which number() would write as 0:
  // harmless at 1.0000001, but -1.0000001 must give 180.
  return std::acos(std::fmax(-1.0, std::fmin(1.0, static_cast<double>(cosine)))) * degreesPerRadian;
}

void lighting(std::string& out, const ffgl::Lighting& l) {
  out += '{';
  key(out, "scene");
  numbers(out, l.scene, 3);
  key(out, "sceneAmbient");
  numbers(out, l.sceneAmbient, 3);
  key(out, "materialAmbient");
  numbers(out, l.materialAmbient, 3);
  key(out, "materialDiffuse");
  numbers(out, l.materialDiffuse, 3);
  key(out, "sum");
  numbers(out, l.sum, 3);
  key(out, "colour");
  numbers(out, l.colour, 4);
  key(out, "lights");
  out += '[';
  for (int i = 0; i < l.count; ++i) {
    const ffgl::LightTerm& t = l.lights[i];
    out += i > 0 ? ",{" : "{";
    key(out, "light");
    number(out, t.light);
    boolean(out, "positional", t.positional);
    boolean(out, "spotlight", t.spotlight);
    key(out, "toLight");
    numbers(out, t.worldToLight, 3);
    key(out, "normalDotLight");
    number(out, t.normalDotLight);
    key(out, "distance");
    number(out, t.distance);
    key(out, "attenuation");
    number(out, t.attenuation);
    key(out, "spotAngle");
    number(out, degreesOf(t.spotCosine));
    key(out, "cutoff");
    number(out, degreesOf(t.spotCutoffCosine));
    key(out, "spot");
    number(out, t.spot);
    key(out, "share");
    numbers(out, t.share, 3);
    key(out, "unspotted");
    numbers(out, t.unspotted, 3);
    key(out, "ambient");
    numbers(out, t.ambient, 3);
    key(out, "diffuse");
    numbers(out, t.diffuse, 3);
    out += '}';
  }
  out += "]}";
}

void point(std::string& out, const ffgl::PickedVertex& v) {
  out += '{';
  key(out, "world");
  numbers(out, v.world, 3);
  key(out, "normal");
  numbers(out, v.worldNormal, 3);
  key(out, "window");
  numbers(out, v.out.window, 3);
  key(out, "clip");
  numbers(out, v.out.clip, 4);
  key(out, "colour");
  numbers(out, v.out.colour, 4);
  boolean(out, "lit", v.lit);
  // The "lighting" member exists only where "lit" is true, so a reader has to test that first.
  if (v.lit) {
    key(out, "lighting");
    lighting(out, v.lighting);
  }
  out += '}';
}

// ---- What-ifs: the kept primitive's colour made another way, each leaving out one step of
// what OpenGL does between the equation and the pixel ---------------------------------------

float clamp01(float x) { return std::fmin(std::fmax(x, 0.0f), 1.0f); }

// The corners' unclamped sums weighted, and clamped only then: what clamping each corner first
// takes away.
void clampedAfter(const ffgl::PickedPrimitive& p, float colour[3]) {
  for (int k = 0; k < 3; ++k) {
    float sum = 0.0f;
    for (int i = 0; i < p.count; ++i) {
      const ffgl::PickedVertex& v = p.vertices[i];
      sum += p.weights[i] * (v.lit ? v.lighting.sum[k] : v.out.colour[k]);
    }
    colour[k] = clamp01(sum);
  }
}

// The spot's factor of light `light` at the exact point, or -1 where the point has none.
float exactSpot(const ffgl::Lighting& exact, int light) {
  for (int i = 0; i < exact.count; ++i) {
    if (exact.lights[i].light == light) {
      return exact.lights[i].spot;
    }
  }
  return -1.0f;
}

// Each corner lit with the exact point's spot factors in place of its own, then weighted: what a
// spot's cut-off running between the corners does. False where no light is a spot.
bool spotOfExact(const ffgl::PickedPrimitive& p, float colour[3]) {
  const ffgl::Lighting& exact = p.exactPoint.lighting;
  bool spots = false;
  for (int i = 0; i < exact.count; ++i) {
    spots = spots || exact.lights[i].spotlight;
  }
  if (!spots) {
    return false;
  }
  for (int k = 0; k < 3; ++k) {
    colour[k] = 0.0f;
  }
  for (int i = 0; i < p.count; ++i) {
    const ffgl::Lighting& l = p.vertices[i].lighting;
    for (int k = 0; k < 3; ++k) {
      float sum = l.scene[k];
      for (int t = 0; t < l.count; ++t) {
        const float spot = exactSpot(exact, l.lights[t].light);
        sum += (spot >= 0.0f ? spot : l.lights[t].spot) * l.lights[t].unspotted[k];
      }
      colour[k] += p.weights[i] * clamp01(sum);
    }
  }
  return true;
}

// The equation at the facet's own point under the centre, with the corners' normals weighted
// there: what lighting each pixel, rather than the corners, gives on the same facet.
void litAtCentre(const ffgl::PickedPrimitive& p, float colour[3]) {
  float world[3] = {0.0f, 0.0f, 0.0f}, normal[3] = {0.0f, 0.0f, 0.0f};
  for (int i = 0; i < p.count; ++i) {
    for (int k = 0; k < 3; ++k) {
      world[k] += p.weights[i] * p.vertices[i].world[k];
      normal[k] += p.weights[i] * p.vertices[i].worldNormal[k];
    }
  }
  const ffgl::Lighting lit = ffgl::lightAt(world, normal);
  for (int k = 0; k < 3; ++k) {
    colour[k] = lit.colour[k];
  }
}

void whatIfs(std::string& out, const ffgl::PickedPixel& pixel) {
  const ffgl::PickedPrimitive* kept = nullptr;
  for (const ffgl::PickedPrimitive& p : pixel.history) {
    if (p.kept) {
      kept = &p;
    }
  }
  key(out, "whatIf");
  out += '{';
  key(out, "shiftStep");
  number(out, pixel.shiftStep);
  key(out, "shifted");
  out += '[';
  for (int i = 0; i < ffgl::shiftCount; ++i) {
    const ffgl::ShiftedSample& s = pixel.shifted[i];
    out += i > 0 ? ",{" : "{";
    key(out, "dx");
    number(out, s.dx);
    key(out, "dy");
    number(out, s.dy);
    key(out, "colour");
    numbers(out, s.colour, 4);
    key(out, "name");
    if (s.covered) {
      ffgl::PickedPrimitive named{};
      named.kind = s.kind;
      named.place = s.place;
      out += '"' + shapeName(named) + '"';
    } else {
      out += "null";
    }
    out += '}';
  }
  out += ']';
  const bool lit = kept != nullptr && kept->kind != ffgl::PickedKind::bitmap &&
                   std::all_of(kept->vertices, kept->vertices + kept->count,
                               [](const ffgl::PickedVertex& v) { return v.lit; });
  if (lit) {
    float colour[3];
    clampedAfter(*kept, colour);
    key(out, "clampedAfter");
    numbers(out, colour, 3);
    litAtCentre(*kept, colour);
    key(out, "litAtCentre");
    numbers(out, colour, 3);
    if (kept->exact && kept->exactPoint.lit && spotOfExact(*kept, colour)) {
      key(out, "spotOfExact");
      numbers(out, colour, 3);
    }
  }
  out += '}';
}

}  // namespace

const char* kindName(ffgl::PickedKind kind) {
  switch (kind) {
    case ffgl::PickedKind::polygon:
      return "polygon";
    case ffgl::PickedKind::polygonEdge:
      return "edge";
    case ffgl::PickedKind::segment:
      return "segment";
    default:
      return "bitmap";
  }
}

std::string shapeName(const ffgl::PickedPrimitive& primitive) {
  const int place = primitive.place;
  switch (primitive.kind) {
    case ffgl::PickedKind::segment:
      return place >= 0 && place < axisCount ? std::string("axe ") + axisNames[place]
                                             : "un segment";
    case ffgl::PickedKind::bitmap:
      return place >= 0 && place < axisCount ? std::string("etiquette ") + axisNames[place]
                                             : "un bitmap";
    default:
      return place >= 0 ? partName(place) : "un polygone";
  }
}

std::string explanationJson(const ffgl::PickedPixel& pixel) {
  std::string out = "{";
  key(out, "x");
  number(out, pixel.x);
  key(out, "y");
  number(out, pixel.y);
  key(out, "clear");
  numbers(out, pixel.clearColour, 4);
  key(out, "colour");
  numbers(out, pixel.colour(), 4);
  key(out, "history");
  out += '[';
  bool first = true;
  for (const ffgl::PickedPrimitive& p : pixel.history) {
    out += first ? "{" : ",{";
    first = false;
    key(out, "name");
    out += '"' + shapeName(p) + '"';
    key(out, "kind");
    out += std::string("\"") + kindName(p.kind) + '"';
    key(out, "depth");
    number(out, p.depth);
    boolean(out, "depthTest", p.depthTest);
    boolean(out, "culled", p.culled);
    boolean(out, "kept", p.kept);
    key(out, "colour");
    numbers(out, p.colour, 4);
    key(out, "weights");
    numbers(out, p.weights, p.count);
    key(out, "corners");
    out += '[';
    for (int i = 0; i < p.count; ++i) {
      if (i > 0) {
        out += ',';
      }
      point(out, p.vertices[i]);
    }
    out += ']';
    if (p.exact) {
      key(out, "exact");
      point(out, p.exactPoint);
    }
    out += '}';
  }
  out += ']';
  whatIfs(out, pixel);
  out += '}';
  return out;
}

std::string lightingJson(const ffgl::Lighting& l) {
  // May start empty because lighting() writes its opening brace before it calls key().
  std::string out;
  lighting(out, l);
  return out;
}
