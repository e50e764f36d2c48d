// What a frame looks like, read back pixel by pixel from the real window.
#include <cmath>
#include <string>

#include "app/view_state.h"
#include "scene/frame.h"
#include "support/geometry.h"
#include "support/gl_window.h"

namespace {

using support::Vec3;
using support::operator+;
using support::operator-;
using support::operator*;

class PixelTest : public ::testing::Test {
 protected:
  void SetUp() override { support::resetScene(); }
};

// The grey 0.1 is 25.5 steps: either neighbouring level is right.
constexpr double flatGreyTolerance = 1.0;
// Lighting is computed at the vertices and interpolated; a 36-slice sphere's normals are 10
// degrees apart, so the colour at a probe may be a few steps from the equation's exact value.
constexpr double litTolerance = 6.0;
const std::array<double, 3> black = {0, 0, 0};
const std::array<double, 3> flatGrey = {0.1, 0.1, 0.1};

using support::Atom;
using support::atoms;

// The pixel over an atom's centre shows its front point.
support::WindowPoint pixelOver(const Vec3& p) { return support::project(p); }

TEST_F(PixelTest, StartIsFlatGreyOnBlack) {
  const support::Frame frame = support::drawFrame();
  bool pass = true;
  for (const Atom& atom : atoms()) {
    const auto w = pixelOver(atom.centre);
    pass = support::probe(frame, static_cast<int>(w.x), static_cast<int>(w.y), flatGrey,
                          flatGreyTolerance, atom.name()) &&
           pass;
  }
  // Corners and the gap between carbon 0 and hydrogen 0 face the camera's empty space.
  pass = support::probe(frame, 2, 2, black, 0, "lower-left corner") && pass;
  pass = support::probe(frame, 297, 297, black, 0, "upper-right corner") && pass;
  EXPECT_TRUE(pass);
}

TEST_F(PixelTest, NoShadingAcrossAnAtomWithoutTheColouredLights) {
  const support::Frame frame = support::drawFrame();
  const auto c = pixelOver(support::carbonCentre(3));
  const int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
  constexpr int reach = 8;  // well inside the carbon's ~19-pixel radius
  bool pass = true;
  for (int dy = -reach; dy <= reach; dy += 4) {
    for (int dx = -reach; dx <= reach; dx += 4) {
      pass =
          support::probe(frame, cx + dx, cy + dy, flatGrey, flatGreyTolerance, "carbon 3") && pass;
    }
  }
  EXPECT_TRUE(pass);
}

// With the coloured lights on, each atom's front point gets what the lighting equation gives.
// The spot takes in carbons 0 (about 13 degrees off its axis) and 1 (about 7), not the others.
TEST_F(PixelTest, ColouredLightsFollowTheLightingEquation) {
  viewState.colouredLights = 1;
  const support::Frame frame = support::drawFrame();
  bool pass = true;
  for (int i = 0; i < 6; ++i) {
    const Vec3 centre = support::carbonCentre(i);
    const Vec3 p = support::frontPoint(centre, support::carbonRadius);
    EXPECT_EQ(support::spotAngle(p) <= support::spotCutoffDegrees, i <= 1) << "carbon " << i;
  }
  for (const Atom& atom : atoms()) {
    const Vec3 p = support::frontPoint(atom.centre, atom.radius);
    const Vec3 expected = support::litColour(p, p - atom.centre, true);
    const auto w = pixelOver(atom.centre);
    pass = support::probe(frame, static_cast<int>(w.x), static_cast<int>(w.y), expected,
                          litTolerance, atom.name()) &&
           pass;
  }
  EXPECT_TRUE(pass);
}

// Turning the model moves its atoms under lights that stay put: a turn by 180 degrees about z
// brings carbon 3 where carbon 0 was, and it must then be lit as carbon 0 was, spot included.
TEST_F(PixelTest, LightsStayPutWhileTheModelTurns) {
  viewState.colouredLights = 1;
  const support::Frame unturned = support::drawFrame();
  viewState.angleZ = 180.0f;
  const support::Frame turned = support::drawFrame();
  const auto w = pixelOver(support::carbonCentre(0));
  const support::Rgb before = unturned.at(static_cast<int>(w.x), static_cast<int>(w.y));
  support::probe(turned, static_cast<int>(w.x), static_cast<int>(w.y),
                 {before.r / 255.0, before.g / 255.0, before.b / 255.0}, 2.0,
                 "carbon 3 turned onto carbon 0's place");
}

// Points beside a bond line, in the ring plane, along u: the direction from the ring centre
// through the bond's midpoint.
Vec3 besideBond(int i, double offset) {
  const Vec3 mid = 0.5 * (support::carbonCentre(i) + support::carbonCentre((i + 1) % 6));
  return mid + offset * support::normalised(mid);
}

TEST_F(PixelTest, ThickAndAlternatingBondsDifferWhereTheirCylindersDo) {
  struct Probe {
    const char* what;
    Vec3 point;
    bool thick;      // covered by a thick bond (radius 0.15 about the line)
    bool alternate;  // covered by a single (radius 0.05 on the line) or a double bond (strands
                     // of radius 0.05 at 0.1 either side of the line, so nothing on the line)
  };
  const Probe probes[] = {
      {"single bond C0-C1, on the line", besideBond(0, 0.0), true, true},
      {"single bond C0-C1, 0.1 outwards", besideBond(0, 0.1), true, false},
      {"double bond C1-C2, on the line", besideBond(1, 0.0), true, false},
      {"double bond C1-C2, outer strand", besideBond(1, 0.1), true, true},
      {"double bond C1-C2, inner strand", besideBond(1, -0.1), true, true},
      {"single bond C2-C3, on the line", besideBond(2, 0.0), true, true},
      {"double bond C3-C4, on the line", besideBond(3, 0.0), true, false},
      {"double bond C5-C0, on the line", besideBond(5, 0.0), true, false},
      {"double bond C5-C0, outer strand", besideBond(5, 0.1), true, true},
  };
  for (int alternate : {0, 1}) {
    viewState.alternateBonds = alternate;
    const support::Frame frame = support::drawFrame();
    bool pass = true;
    for (const Probe& p : probes) {
      const auto w = support::project(p.point);
      const bool covered = alternate ? p.alternate : p.thick;
      pass = support::probe(frame, static_cast<int>(std::lround(w.x)),
                            static_cast<int>(std::lround(w.y)), covered ? flatGrey : black,
                            flatGreyTolerance,
                            std::string(p.what) + (alternate ? " (alternating)" : " (thick)")) &&
             pass;
    }
    EXPECT_TRUE(pass);
  }
}

// Wireframe: the front faces' edges, lit grey, with black gaps between them; filled: no gaps.
// In a large window a carbon is some 60 pixels across its radius, so its mesh stands clear.
TEST_F(PixelTest, WireframeShowsOutlinesWithGaps) {
  constexpr int largeWindow = 900;
  support::resizeWindow(largeWindow, largeWindow);
  for (int fill : {1, 0}) {
    viewState.fillPolygons = fill;
    const support::Frame frame = support::drawFrame();
    const auto c = pixelOver(support::carbonCentre(0));
    int grey = 0, dark = 0;
    constexpr int reach = 20;
    for (int dy = -reach; dy <= reach; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) {
        const support::Rgb p = frame.at(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy);
        if (p.r == 0 && p.g == 0 && p.b == 0) {
          ++dark;
        } else if (std::abs(p.r - 25.5) <= 1 && p.r == p.g && p.g == p.b) {
          ++grey;
        }
      }
    }
    constexpr int area = (2 * reach + 1) * (2 * reach + 1);
    if (fill) {
      EXPECT_EQ(grey, area) << "filled carbon";
    } else {
      EXPECT_GT(grey, area / 10) << "wireframe outlines";
      EXPECT_GT(dark, area / 10) << "gaps between the outlines";
      EXPECT_EQ(grey + dark, area) << "every pixel is an outline or a gap";
    }
  }
}

TEST_F(PixelTest, SameStateGivesTheSamePictureInEveryLook) {
  const ViewState states[] = {{1, 0, 0, 0, 0, 0},
                              {0, 0, 0, 0, 0, 0},
                              {1, 1, 0, 0, 0, 0},
                              {1, 0, 1, 0, 0, 0},
                              {0, 1, 1, 12.0f, -34.0f, 56.0f}};
  for (const ViewState& state : states) {
    viewState = state;
    const support::Frame first = support::drawFrame();
    const support::Frame second = support::drawFrame();
    EXPECT_TRUE(first == second) << "fill " << state.fillPolygons << ", lights "
                                 << state.colouredLights << ", bonds " << state.alternateBonds;
  }
}

}  // namespace
