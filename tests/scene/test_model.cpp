// The benzene model's routines: they leave the matrix as they found it, and their geometry,
// captured through GL's feedback mode, has the published sizes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/view_state.h"
#include "scene/benzene.h"
#include "support/geometry.h"
#include "support/gl_window.h"

namespace {

using support::Vec3;
using support::operator+;
using support::operator-;
using support::operator*;

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override { support::resetScene(); }
};

void expectMatrixUnchanged(const std::function<void()>& draw, const std::string& what) {
  // Start from a turned camera so that a stray load or a missing pop cannot go unseen.
  glPushMatrix();
  glRotatef(37.0f, 0.3f, 0.5f, 0.8f);
  const auto before = support::modelviewMatrix();
  const int depth = support::modelviewDepth();
  draw();
  const auto after = support::modelviewMatrix();
  EXPECT_EQ(support::modelviewDepth(), depth) << what;
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(after[i], before[i], 1e-5) << what << ", element " << i;
  }
  glPopMatrix();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
}

TEST_F(ModelTest, EveryRoutineLeavesTheMatrixAsItFoundIt) {
  for (int alternate : {0, 1, 5}) {
    viewState.alternateBonds = alternate;
    expectMatrixUnchanged(drawBenzene, "drawBenzene, alternateBonds " + std::to_string(alternate));
  }
  for (int style : {int{BOND_SINGLE}, int{BOND_DOUBLE}, int{BOND_THICK}, 3, -1}) {
    expectMatrixUnchanged([style] { drawCarbonUnit(style); },
                          "drawCarbonUnit(" + std::to_string(style) + ")");
  }
  expectMatrixUnchanged([] { drawBondCylinder(2.0, 0.15, 20, 20); }, "drawBondCylinder");
}

// Vertices of what `draw` sends, in the coordinates of the frame it is drawn in: an orthographic
// box of half-width `reach` under an identity model-view, read back through feedback mode.
std::vector<Vec3> captureVertices(const std::function<void()>& draw, double reach) {
  const int size = support::windowSize;
  std::vector<GLfloat> buffer(1 << 22);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-reach, reach, -reach, reach, -reach, reach);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_CULL_FACE);  // every face, the far sides included
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint count = glRenderMode(GL_RENDER);
  glEnable(GL_CULL_FACE);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  EXPECT_GT(count, 0) << "feedback buffer overflowed or nothing was drawn";

  std::vector<Vec3> vertices;
  auto toModel = [&](GLint i) {
    const double x = (buffer[i] / size * 2.0 - 1.0) * reach;
    const double y = (buffer[i + 1] / size * 2.0 - 1.0) * reach;
    const double z = -(buffer[i + 2] * 2.0 - 1.0) * reach;  // orthographic depth runs along -z
    vertices.push_back({x, y, z});
  };
  for (GLint i = 0; i < count;) {
    const GLint token = static_cast<GLint>(buffer[i++]);
    if (token == GL_POLYGON_TOKEN) {
      const GLint n = static_cast<GLint>(buffer[i++]);
      for (GLint v = 0; v < n; ++v, i += 3) {
        toModel(i);
      }
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      toModel(i);
      toModel(i + 3);
      i += 6;
    } else if (token == GL_POINT_TOKEN) {
      toModel(i);
      i += 3;
    } else {
      ADD_FAILURE() << "unexpected feedback token " << token;
      break;
    }
  }
  return vertices;
}

// Feedback mode hands back the transformed vertices as unrounded floats, not as pixels: what
// they lose is single-precision rounding, below 1e-6 of a model unit at these reaches. A
// tolerance of 1e-4 holds every published size to a ten-thousandth.
constexpr double feedbackTolerance = 1e-4;

TEST_F(ModelTest, BondCylinderIsAnOpenTubeCentredOnTheOriginAlongY) {
  struct Case {
    double length, radius;
  };
  for (const Case c : {Case{2.0, 0.15}, Case{1.2, 0.05}}) {
    const double reach = 1.5;
    const auto vertices =
        captureVertices([c] { drawBondCylinder(c.length, c.radius, 20, 20); }, reach);
    ASSERT_FALSE(vertices.empty());
    double minY = 1e9, maxY = -1e9, minR = 1e9, maxR = 0;
    for (const Vec3& v : vertices) {
      minY = std::min(minY, v[1]);
      maxY = std::max(maxY, v[1]);
      const double r = std::hypot(v[0], v[2]);
      minR = std::min(minR, r);
      maxR = std::max(maxR, r);
    }
    const double tolerance = feedbackTolerance;
    EXPECT_NEAR(minY, -c.length / 2, tolerance) << "length " << c.length;
    EXPECT_NEAR(maxY, c.length / 2, tolerance) << "length " << c.length;
    EXPECT_NEAR(maxR, c.radius, tolerance) << "radius " << c.radius;
    // No end cap: a disc would bring vertices onto the axis.
    EXPECT_NEAR(minR, c.radius, tolerance) << "radius " << c.radius;
  }
}

// The whole model lies in its plane z = 0 and reaches the hydrogens' far sides, 3.2 + 0.25 from
// the centre, and the carbons' poles, 0.5 on either side of the plane.
TEST_F(ModelTest, ModelSpansItsPublishedExtent) {
  for (int alternate : {0, 1}) {
    viewState.alternateBonds = alternate;
    const double reach = 4.0;
    const auto vertices = captureVertices(drawBenzene, reach);
    double maxRadial = 0, minZ = 1e9, maxZ = -1e9;
    for (const Vec3& v : vertices) {
      maxRadial = std::max(maxRadial, std::hypot(v[0], v[1]));
      minZ = std::min(minZ, v[2]);
      maxZ = std::max(maxZ, v[2]);
    }
    const double tolerance = feedbackTolerance;
    EXPECT_NEAR(maxRadial, 3.45, tolerance) << "alternateBonds " << alternate;
    EXPECT_NEAR(minZ, -0.5, tolerance) << "alternateBonds " << alternate;
    EXPECT_NEAR(maxZ, 0.5, tolerance) << "alternateBonds " << alternate;
  }
}

// A style outside the enumeration draws the carbon, the C-H bond and the hydrogen and no ring
// bond: nothing of it lies past x = 1.5, the near side of the carbon, towards the next carbon.
TEST_F(ModelTest, UnknownStyleDrawsNoRingBond) {
  const double reach = 4.0;
  for (int style : {int{BOND_THICK}, 3, -1}) {
    const auto vertices = captureVertices([style] { drawCarbonUnit(style); }, reach);
    double minX = 1e9, maxX = -1e9;
    for (const Vec3& v : vertices) {
      minX = std::min(minX, v[0]);
      maxX = std::max(maxX, v[0]);
    }
    const double tolerance = feedbackTolerance;
    EXPECT_NEAR(maxX, 3.45, tolerance) << "style " << style << ": the hydrogen's far side";
    if (style == BOND_THICK) {
      EXPECT_LT(minX, 1.5 - 0.4) << "the thick ring bond runs towards (1, 1.73)";
    } else {
      EXPECT_NEAR(minX, 1.5, tolerance) << "style " << style << ": the carbon's near side";
    }
  }
}

// The ring bond of a unit, from 0.6 to 1.4 along its length of 2, clear of both carbons (whose
// spheres reach 0.5 along it): one thick tube of radius 0.15 on the line from carbon 0 to
// carbon 1, one thin tube of 0.05, or two thin tubes 0.1 to either side of that line in the
// ring's plane.
TEST_F(ModelTest, RingBondsHaveThePublishedRadiiAndStrands) {
  const Vec3 from = support::carbonCentre(0);
  const Vec3 along = support::normalised(support::carbonCentre(1) - from);
  const Vec3 outward = {along[1], -along[0], 0.0};  // in the plane, away from the ring centre
  const struct Case {
    int style;
    std::vector<double> strandOffsets;
    double radius;
  } cases[] = {
      {BOND_THICK, {0.0}, 0.15}, {BOND_SINGLE, {0.0}, 0.05}, {BOND_DOUBLE, {0.1, -0.1}, 0.05}};
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    const auto vertices = captureVertices([&c] { drawCarbonUnit(c.style); }, 4.0);
    std::vector<int> onStrand(c.strandOffsets.size(), 0);
    double worst = 0;
    for (const Vec3& v : vertices) {
      const double t = support::dot(v - from, along);
      if (t < 0.6 || t > 1.4) {
        continue;
      }
      // The distance to the nearest strand's axis.
      double nearest = 1e9;
      std::size_t strand = 0;
      for (std::size_t k = 0; k < c.strandOffsets.size(); ++k) {
        const Vec3 axisPoint = from + c.strandOffsets[k] * outward + t * along;
        const double d = support::length(v - axisPoint);
        if (d < nearest) {
          nearest = d;
          strand = k;
        }
      }
      ++onStrand[strand];
      worst = std::max(worst, std::fabs(nearest - c.radius));
    }
    EXPECT_LE(worst, feedbackTolerance) << "a vertex off the tube of radius " << c.radius;
    for (std::size_t k = 0; k < onStrand.size(); ++k) {
      EXPECT_GT(onStrand[k], 0) << "no tube at " << c.strandOffsets[k] << " from the bond line";
    }
  }
}

}  // namespace

// The parts the model publishes, for whoever names what it drew, against the published model:
// six units from carbon 0, each its carbon, its ring bond (one thick cylinder; with alternating
// bonds one thin cylinder for even units and two strands, outer then inner, for odd ones), its
// C-H bond and its hydrogen; nothing after the sixth unit.
TEST(ModelPartsTest, AreTheModelsShapesInTheOrderDrawn) {
  for (const int alternate : {0, 1}) {
    SCOPED_TRACE(alternate ? "alternating bonds" : "thick bonds");
    viewState.alternateBonds = alternate;
    std::vector<ModelPart> expected;
    for (int unit = 0; unit < 6; ++unit) {
      const int style = !alternate ? BOND_THICK : (unit % 2 == 0 ? BOND_SINGLE : BOND_DOUBLE);
      expected.push_back({ModelPartKind::carbon, unit, style, 0});
      for (int strand = 0; strand < (style == BOND_DOUBLE ? 2 : 1); ++strand) {
        expected.push_back({ModelPartKind::ringBond, unit, style, strand});
      }
      expected.push_back({ModelPartKind::carbonHydrogenBond, unit, style, 0});
      expected.push_back({ModelPartKind::hydrogen, unit, style, 0});
    }
    for (std::size_t place = 0; place < expected.size(); ++place) {
      ModelPart part{};
      ASSERT_TRUE(modelPart(static_cast<int>(place), part)) << "part " << place;
      EXPECT_EQ(part.kind, expected[place].kind) << "part " << place;
      EXPECT_EQ(part.unit, expected[place].unit) << "part " << place;
      EXPECT_EQ(part.style, expected[place].style) << "part " << place;
      EXPECT_EQ(part.strand, expected[place].strand) << "part " << place;
    }
    ModelPart past{};
    EXPECT_FALSE(modelPart(static_cast<int>(expected.size()), past));
    EXPECT_FALSE(modelPart(-1, past));
  }
  viewState.alternateBonds = 0;
}
