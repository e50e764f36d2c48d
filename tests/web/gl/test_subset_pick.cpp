// One pixel's history from the browser build's OpenGL subset (web_capture --pick), against the
// pixel that Mesa draws for the same frame, and against what the model's published geometry and
// the lighting equation say lies there.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/input.h"
#include "scene/frame.h"
#include "support/geometry.h"
#include "support/gl_window.h"

namespace {

using support::Vec3;
using support::operator+;
using support::operator-;
using support::operator*;

// The picked colour against Mesa's pixel, in 8-bit steps: the two light the vertices alike to a
// hundredth of a step (the comparison vertex by vertex holds them to it). Mesa rounds to 8 bits,
// half a step, after it has snapped the vertices to its sub-pixel grid and interpolated: across
// a facet the colour moves by at most a few steps a pixel, and a snap of a sixteenth of a pixel
// or less moves it by under a step.
constexpr double mesaTolerance = 1.5;
// The picked colour against the equation at the exact point: OpenGL lights a facet's corners and
// interpolates between them, while the equation lights the point itself; on spheres of 36
// slices, whose normals are 10 degrees apart, that is a few steps, at most 6.
constexpr double equationTolerance = 6.0;
// A line lights the pixels whose centre it passes within half a pixel of, across its major
// axis; one passing within a quarter lights it on any rasterizer, whatever it snaps to.
constexpr double lineMargin = 0.25;

// A corner as web_capture writes it: clip position, colour, weight, world position and normal;
// where it was lit, the scene's part, the sum before the clamp and each light's share.
struct Corner {
  double clip[4] = {}, colour[4] = {}, weight = 0.0;
  Vec3 world{}, normal{};
  bool lit = false;
  double scene[3] = {}, sum[3] = {};
  std::vector<std::array<double, 3>> shares;
};

struct Primitive {
  std::string kind, surface, name;
  int count = 0, place = -1;
  double depth = 0.0;
  bool depthTest = false, culled = false, kept = false;
  double colour[4] = {};
  std::vector<Corner> corners;
  bool exact = false;
  Corner exactPoint;
};

struct History {
  std::vector<Primitive> primitives;
  double colour[4] = {};
};

Corner readCorner(std::istringstream& s) {
  Corner c;
  for (double& f : c.clip) {
    s >> f;
  }
  for (double& f : c.colour) {
    s >> f;
  }
  s >> c.weight >> c.world[0] >> c.world[1] >> c.world[2] >> c.normal[0] >> c.normal[1] >>
      c.normal[2];
  return c;
}

History pick(int x, int y, int size, const std::vector<std::string>& keys) {
  const std::string output = ::testing::TempDir() + "web_pick.txt";
  std::string command = std::string("'") + BENZENE_WEB_CAPTURE + "' '" + output + "' --window " +
                        std::to_string(size) + "x" + std::to_string(size) + " --pick " +
                        std::to_string(x) + "," + std::to_string(y);
  for (const std::string& key : keys) {
    command += " " + key;
  }
  History h;
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << command;
    return h;
  }
  std::ifstream in(output);
  std::string line;
  Corner* last = nullptr;  // the corner that S and T lines belong to
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "H") {
      Primitive p;
      s >> p.kind >> p.count >> p.depth >> p.depthTest >> p.culled >> p.kept;
      for (double& c : p.colour) {
        s >> c;
      }
      s >> p.place >> p.surface;
      std::getline(s >> std::ws, p.name);
      h.primitives.push_back(p);
    } else if (tag == "V" && !h.primitives.empty()) {
      h.primitives.back().corners.push_back(readCorner(s));
      last = &h.primitives.back().corners.back();
    } else if (tag == "E" && !h.primitives.empty()) {
      h.primitives.back().exact = true;
      h.primitives.back().exactPoint = readCorner(s);
      last = &h.primitives.back().exactPoint;
    } else if (tag == "S" && last != nullptr) {
      last->lit = true;
      s >> last->scene[0] >> last->scene[1] >> last->scene[2] >> last->sum[0] >> last->sum[1] >>
          last->sum[2];
    } else if (tag == "T" && last != nullptr) {
      double skip = 0.0;
      for (int k = 0; k < 9; ++k) {
        s >>
            skip;  // the light, L, N.L, the distance, the attenuation, the spot's cosine and factor
      }
      std::array<double, 3> share{};
      s >> share[0] >> share[1] >> share[2];
      last->shares.push_back(share);
    } else if (tag == "C") {
      for (double& c : h.colour) {
        s >> c;
      }
    }
  }
  std::remove(output.c_str());
  return h;
}

// Where a world point lands in a square window of `size`, counted from the lower left.
std::array<double, 2> windowOf(const Vec3& p, int size) {
  const auto eye = support::transform(support::cameraMatrix(), {p[0], p[1], p[2], 1.0});
  const auto clip = support::transform(support::perspectiveMatrix(1.0), eye);
  return {(clip[0] / clip[3] + 1.0) * 0.5 * size, (clip[1] / clip[3] + 1.0) * 0.5 * size};
}

// The point of a cylinder that the eye sees over a point of its axis.
Vec3 cylinderFront(const Vec3& onAxis, const Vec3& direction, double radius) {
  const Vec3 d = support::normalised(direction);
  const Vec3 toEye = support::eye - onAxis;
  return onAxis + radius * support::normalised(toEye - support::dot(toEye, d) * d);
}

// A pixel that a segment from a to b (window coordinates) lights on any rasterizer: its centre
// within lineMargin of the segment across the major axis, and its place along it within the
// middle half, far from both ends. Whether one was found.
bool onTheSegment(const std::array<double, 2>& a, const std::array<double, 2>& b,
                  std::array<int, 2>& pixel) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  for (double t = 0.25; t <= 0.75; t += 0.01) {
    const int px = static_cast<int>(std::floor(a[0] + t * dx));
    const int py = static_cast<int>(std::floor(a[1] + t * dy));
    const double along = xMajor ? (px + 0.5 - a[0]) / dx : (py + 0.5 - a[1]) / dy;
    const double across = xMajor ? a[1] + along * dy - (py + 0.5) : a[0] + along * dx - (px + 0.5);
    if (along > 0.25 && along < 0.75 && std::fabs(across) < lineMargin) {
      pixel = {px, py};
      return true;
    }
  }
  return false;
}

// A pixel on an edge of carbon 0's sphere near its front point, in wireframe. GLUT's sphere of
// 36 slices and 36 stacks has its corners at polar angles of 5 degrees and azimuths of 10
// degrees about its own z, which is the world's for carbon 0, whichever way round it counts
// them: its meridians' edges are those from one polar angle to the next at one azimuth.
std::array<int, 2> onCarbon0sEdge(int size) {
  const Vec3 centre = support::carbonCentre(0);
  const auto corner = [&](double polar, double azimuth) {
    const double t = polar * support::pi / 180.0, f = azimuth * support::pi / 180.0;
    const Vec3 p = centre + support::carbonRadius * Vec3{std::sin(t) * std::cos(f),
                                                         std::sin(t) * std::sin(f), std::cos(t)};
    return windowOf(p, size);
  };
  std::array<int, 2> pixel{};
  for (double polar = 25.0; polar <= 40.0; polar += 5.0) {
    for (double azimuth = 60.0; azimuth <= 90.0; azimuth += 10.0) {
      if (onTheSegment(corner(polar, azimuth), corner(polar + 5.0, azimuth), pixel)) {
        return pixel;
      }
    }
  }
  ADD_FAILURE() << "no pixel of carbon 0's edges near its centre";
  return pixel;
}

// A pixel of the x axis, from the origin to (1, 0, 0).
std::array<int, 2> onTheXAxis(int size) {
  std::array<int, 2> pixel{};
  EXPECT_TRUE(onTheSegment(windowOf({0, 0, 0}, size), windowOf({1, 0, 0}, size), pixel));
  return pixel;
}

enum class Expect { background, polygon, edge, segment };

struct PickCase {
  const char* name;
  std::vector<std::string> keys;
  int size;
  std::array<int, 2> (*where)(int size);
  Expect kept;
  const char* shape;  // the page's name for what is kept there
  // Where the equation holds at an exact point: that point and its normal, and the coloured
  // lights' being on.
  bool (*equation)(Vec3& point, Vec3& normal);
  // Where the ray from the eye along `d` first meets the surface that lies at the pixel, from
  // the model's published positions and radii (nullptr: none): its distance along d.
  bool (*firstHit)(const Vec3& d, double& t);
};

std::array<int, 2> pixelOf(const Vec3& p, int size) {
  const auto w = windowOf(p, size);
  return {static_cast<int>(std::floor(w[0])), static_cast<int>(std::floor(w[1]))};
}

bool carbon0(Vec3& p, Vec3& n) {
  p = support::frontPoint(support::carbonCentre(0), support::carbonRadius);
  n = p - support::carbonCentre(0);
  return true;
}
bool carbon2(Vec3& p, Vec3& n) {
  p = support::frontPoint(support::carbonCentre(2), support::carbonRadius);
  n = p - support::carbonCentre(2);
  return true;
}
bool hydrogen3(Vec3& p, Vec3& n) {
  p = support::frontPoint(support::hydrogenCentre(3), support::hydrogenRadius);
  n = p - support::hydrogenCentre(3);
  return true;
}
constexpr double thickBondRadius = 0.15;
bool ringBond0(Vec3& p, Vec3& n) {
  const Vec3 a = support::carbonCentre(0), b = support::carbonCentre(1);
  const Vec3 middle = 0.5 * (a + b);
  p = cylinderFront(middle, b - a, thickBondRadius);
  n = p - middle;
  return true;
}
// The outer strand of carbon 1's double bond, with the bonds alternating: its axis 0.1 out
// from the bond line, away from the ring's centre, in the ring's plane.
constexpr double strandRadius = 0.05, strandOffset = 0.1;
Vec3 outerStrandStart() {
  const Vec3 a = support::carbonCentre(1), b = support::carbonCentre(2);
  return a + strandOffset * support::normalised(0.5 * (a + b));
}
Vec3 outerStrandEnd() {
  return outerStrandStart() + (support::carbonCentre(2) - support::carbonCentre(1));
}
bool outerStrand1(Vec3& p, Vec3& n) {
  const Vec3 middle = 0.5 * (outerStrandStart() + outerStrandEnd());
  p = cylinderFront(middle, outerStrandEnd() - outerStrandStart(), strandRadius);
  n = p - middle;
  return true;
}

bool noEquation(Vec3& /*p*/, Vec3& /*n*/) { return false; }

// The nearer root of a t^2 + b t + c = 0, where there is one.
bool nearer(double a, double b, double c, double& t) {
  const double discriminant = b * b - 4.0 * a * c;
  if (discriminant < 0.0) {
    return false;
  }
  t = (-b - std::sqrt(discriminant)) / (2.0 * a);
  return true;
}
bool sphereHit(const Vec3& centre, double radius, const Vec3& d, double& t) {
  const Vec3 o = support::eye - centre;
  return nearer(support::dot(d, d), 2.0 * support::dot(o, d), support::dot(o, o) - radius * radius,
                t);
}
bool cylinderHit(const Vec3& a, const Vec3& b, double radius, const Vec3& d, double& t) {
  const Vec3 axis = support::normalised(b - a);
  const Vec3 o = support::eye - a;
  const Vec3 oAcross = o - support::dot(o, axis) * axis;
  const Vec3 dAcross = d - support::dot(d, axis) * axis;
  return nearer(support::dot(dAcross, dAcross), 2.0 * support::dot(oAcross, dAcross),
                support::dot(oAcross, oAcross) - radius * radius, t);
}
bool carbon0Hit(const Vec3& d, double& t) {
  return sphereHit(support::carbonCentre(0), support::carbonRadius, d, t);
}
bool carbon2Hit(const Vec3& d, double& t) {
  return sphereHit(support::carbonCentre(2), support::carbonRadius, d, t);
}
bool hydrogen3Hit(const Vec3& d, double& t) {
  return sphereHit(support::hydrogenCentre(3), support::hydrogenRadius, d, t);
}
bool ringBond0Hit(const Vec3& d, double& t) {
  return cylinderHit(support::carbonCentre(0), support::carbonCentre(1), thickBondRadius, d, t);
}
bool outerStrand1Hit(const Vec3& d, double& t) {
  return cylinderHit(outerStrandStart(), outerStrandEnd(), strandRadius, d, t);
}

// The direction from the eye through the centre of pixel (x, y) of a square window: the
// camera's side, up and forward vectors, by the perspective's scale on each.
Vec3 rayThrough(int x, int y, int size) {
  const Vec3 f = support::normalised(Vec3{0, 0, 0} - support::eye);
  const Vec3 side = support::normalised(support::cross(f, Vec3{0, 1, 0}));
  const Vec3 up = support::cross(side, f);
  const support::Mat4 p = support::perspectiveMatrix(1.0);
  const double nx = (x + 0.5) / size * 2.0 - 1.0, ny = (y + 0.5) / size * 2.0 - 1.0;
  return (nx / p[0]) * side + (ny / p[5]) * up + f;
}

template <bool (*point)(Vec3&, Vec3&)>
std::array<int, 2> at(int size) {
  Vec3 p, n;
  point(p, n);
  return pixelOf(p, size);
}

std::array<int, 2> corner(int size) { return {2, size - 3}; }

const PickCase cases[] = {
    {"background", {}, 300, corner, Expect::background, "", noEquation, nullptr},
    {"carbon0_coloured",
     {"enter"},
     300,
     at<carbon0>,
     Expect::polygon,
     "carbone 0",
     carbon0,
     carbon0Hit},
    {"carbon2_coloured",
     {"enter"},
     300,
     at<carbon2>,
     Expect::polygon,
     "carbone 2",
     carbon2,
     carbon2Hit},
    {"hydrogen3_start",
     {},
     300,
     at<hydrogen3>,
     Expect::polygon,
     "hydrogene 3",
     hydrogen3,
     hydrogen3Hit},
    {"ring_bond0_coloured",
     {"enter"},
     300,
     at<ringBond0>,
     Expect::polygon,
     "liaison du cycle 0 (epaisse)",
     ringBond0,
     ringBond0Hit},
    {"outer_strand1_alternating",
     {"o"},
     300,
     at<outerStrand1>,
     Expect::polygon,
     "liaison du cycle 1 (double, brin exterieur)",
     outerStrand1,
     outerStrand1Hit},
    {"x_axis", {}, 300, onTheXAxis, Expect::segment, "axe x", noEquation, nullptr},
    {"carbon0_coloured_at_3x",
     {"enter"},
     900,
     at<carbon0>,
     Expect::polygon,
     "carbone 0",
     carbon0,
     carbon0Hit},
    {"carbon0_edge_wireframe_at_3x",
     {"space"},
     900,
     onCarbon0sEdge,
     Expect::edge,
     "carbone 0",
     noEquation,
     carbon0Hit},
};

void PrintTo(const PickCase& value, std::ostream* out) { *out << value.name; }

class SubsetPickTest : public ::testing::TestWithParam<PickCase> {
 protected:
  void SetUp() override { support::resetScene(); }
};

TEST_P(SubsetPickTest, ExplainsThePixelThatMesaDraws) {
  const PickCase& c = GetParam();
  if (c.size != support::windowSize) {
    support::resizeWindow(c.size, c.size);
  }
  display();
  for (const std::string& key : c.keys) {
    keyboard(static_cast<unsigned char>(key == "enter" ? '\r' : (key == "space" ? ' ' : key[0])), 0,
             0);
  }
  const support::Frame frame = support::drawFrame();
  const auto [x, y] = c.where(c.size);
  const History h = pick(x, y, c.size, c.keys);

  // The last primitive kept is the pixel, and what it is follows from the geometry.
  const Primitive* kept = nullptr;
  for (const Primitive& p : h.primitives) {
    kept = p.kept ? &p : kept;
  }
  switch (c.kept) {
    case Expect::background:
      EXPECT_TRUE(h.primitives.empty()) << h.primitives.size() << " primitives at the background";
      break;
    default:
      ASSERT_NE(kept, nullptr) << "nothing kept at (" << x << ", " << y << ")";
      EXPECT_EQ(kept->kind, c.kept == Expect::polygon ? "polygon"
                            : c.kept == Expect::edge  ? "edge"
                                                      : "segment");
      EXPECT_EQ(kept->name, c.shape);
      break;
  }
  // Under the depth test (GL_LESS), each primitive kept is nearer than every one before it, and
  // each one refused is no nearer than the last one kept.
  double nearest = 1.0;
  for (const Primitive& p : h.primitives) {
    EXPECT_FALSE(p.culled && p.kept) << "a culled " << p.kind << " kept";
    if (!p.depthTest || p.culled) {
      continue;
    }
    EXPECT_EQ(p.kept, p.depth < nearest) << p.kind << " at depth " << p.depth;
    nearest = p.kept ? p.depth : nearest;
    double sum = 0.0;
    for (const Corner& v : p.corners) {
      EXPECT_GE(v.weight, 0.0) << "a weight below 0";
      sum += v.weight;
    }
    EXPECT_NEAR(sum, 1.0, 1e-5) << "weights that do not sum to 1";
  }
  const support::Rgb drawn = frame.at(x, y);
  EXPECT_NEAR(h.colour[0] * 255.0, drawn.r, mesaTolerance) << "red at " << x << ", " << y;
  EXPECT_NEAR(h.colour[1] * 255.0, drawn.g, mesaTolerance) << "green at " << x << ", " << y;
  EXPECT_NEAR(h.colour[2] * 255.0, drawn.b, mesaTolerance) << "blue at " << x << ", " << y;

  // Each lit corner's terms add up to its colour: the scene's part and every light's share,
  // clamped.
  for (const Primitive& p : h.primitives) {
    std::vector<const Corner*> lit;
    for (const Corner& v : p.corners) {
      lit.push_back(&v);
    }
    if (p.exact) {
      lit.push_back(&p.exactPoint);
    }
    for (const Corner* v : lit) {
      if (!v->lit) {
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        double sum = v->scene[k];
        for (const auto& share : v->shares) {
          sum += share[k];
        }
        EXPECT_NEAR(sum, v->sum[k], 1e-5) << "the shares miss the sum in channel " << k;
        EXPECT_NEAR(std::fmin(v->sum[k], 1.0), v->colour[k], 1e-5) << "channel " << k;
      }
    }
  }
  // The exact point: where the ray from the eye through the pixel's centre meets the surface
  // that the geometry puts there first, and lit there by the equation. The subset finds it in
  // single precision through the inverses of the projection and the model-view matrix, some
  // 1e-5 of the 18 units from the eye, and the model's single-precision turns: under 1e-3. The
  // equation in double precision against the page's single: a few 1e-7, far under a hundredth
  // of a step.
  double t = 0.0;
  const Vec3 ray = rayThrough(x, y, c.size);
  if (c.firstHit != nullptr && kept != nullptr) {
    ASSERT_TRUE(c.firstHit(ray, t)) << "the test's ray misses the surface";
    ASSERT_TRUE(kept->exact) << "no exact point for the " << kept->surface;
    const Vec3 hit = support::eye + t * ray;
    EXPECT_NEAR(support::length(kept->exactPoint.world - hit), 0.0, 1e-3)
        << "the exact point is not where the ray meets the surface first";
    const bool colouredLights = c.keys == std::vector<std::string>{"enter"};
    const Vec3 expected =
        support::litColour(kept->exactPoint.world, kept->exactPoint.normal, colouredLights);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(kept->exactPoint.colour[k], expected[k], 0.01 * support::colourStep)
          << "the exact point's channel " << k;
    }
  }

  Vec3 point, normal;
  if (c.equation(point, normal)) {
    const bool coloured = c.keys == std::vector<std::string>{"enter"};
    const Vec3 expected = support::litColour(point, normal, coloured);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(h.colour[k] * 255.0, expected[k] * 255.0, equationTolerance) << "channel " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pixels, SubsetPickTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<PickCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
