// The names of the viewer's shapes: the axes and their labels first, x, y then z, then the
// model's parts as the model describes them (scene/benzene.h), in the order it draws them.
#include "explain.h"

#include <cmath>
#include <cstdio>

#include "scene/benzene.h"

namespace {

// Indexed by a primitive's place, for the axes' segments and for their labels alike. shapeName
// checks the place against axisCount before it reads here, so the two must change together.
const char* const axisNames[] = {"x", "y", "z"};
constexpr int axisCount = 3;
constexpr double degreesPerRadian = 180.0 / 3.14159265358979323846;

// The name of the model's part drawn `place`-th, as the model describes its parts.
std::string meshName(int place) {
  ModelPart part{};
  if (!modelPart(place, part)) {
    return "une forme";
  }
  const std::string i = std::to_string(part.unit);
  switch (part.kind) {
    case ModelPartKind::carbon:
      return "carbone " + i;
    case ModelPartKind::ringBond:
      if (part.style == BOND_THICK) {
        return "liaison du cycle " + i + " (epaisse)";
      }
      if (part.style == BOND_SINGLE) {
        return "liaison du cycle " + i + " (simple)";
      }
      // The thick and single styles have returned above, so whatever style is left is named as a
      // double bond: strand 0 is the outer one, any other value the inner one.
      return "liaison du cycle " + i +
             (part.strand == 0 ? " (double, brin exterieur)" : " (double, brin interieur)");
    case ModelPartKind::carbonHydrogenBond:
      return "liaison C-H " + i;
    case ModelPartKind::hydrogen:
      return "hydrogene " + i;
  }
  // Reached only by a kind outside the four cases, since each of them returns.
  return "une forme";
}

// ---- JSON --------------------------------------------------------------------------------

void number(std::string& out, double value) {
  char text[32];
  // JSON has no NaN or infinity, so either is written as 0. Six significant digits are kept:
  // 0.12345678 becomes 0.123457, and the longest result fits the buffer with room to spare.
  std::snprintf(text, sizeof text, "%.6g", std::isfinite(value) ? value : 0.0);
  out += text;
}

void numbers(std::string& out, const float* values, int count) {
  out += '[';
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      out += ',';
    }
    number(out, values[i]);
  }
  out += ']';
}

// The last character written decides the comma: right after an opening brace there is none, after
// a finished value there is one. So `out` must not be empty, and the object's brace must be
// written before its first key. The name goes out unescaped.
void key(std::string& out, const char* name) {
  if (out.back() != '{') {
    out += ',';
  }
  out += '"';
  out += name;
  out += "\":";
}

void boolean(std::string& out, const char* name, bool value) {
  key(out, name);
  out += value ? "true" : "false";
}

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
  key(out, "sum");
  numbers(out, l.sum, 3);
  key(out, "colour");
  numbers(out, l.colour, 4);
  key(out, "lights");
  out += '[';
  for (int i = 0; i < l.count; ++i) {
    const ffgl::LightTerm& t = l.lights[i];
    // key() places commas only between an object's members, so the loop separates the array's
    // elements itself. The brace comes last, which keeps the first key free of a comma.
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

// What a place counts depends on the kind: place 1 is "axe y" for a segment and "etiquette y" for
// a bitmap, while for polygons and their edges it goes to modelPart. A negative place, or one past
// the axes, gets a generic name.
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
      return place >= 0 ? meshName(place) : "un polygone";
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
    // Written without escaping, which holds as long as the names above contain no quote or
    // backslash.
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
    // Weights and corners both run to p.count in the same order, so weight i belongs to corner i.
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
  out += "]}";
  return out;
}

std::string lightingJson(const ffgl::Lighting& l) {
  // May start empty because lighting() writes its opening brace before it calls key().
  std::string out;
  lighting(out, l);
  return out;
}
