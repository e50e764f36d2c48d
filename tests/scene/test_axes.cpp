// The axis triad and its labels, against the real GL state, feedback mode and pixels.
#include <GL/freeglut.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/view_state.h"
#include "scene/axes.h"
#include "scene/frame.h"
#include "support/geometry.h"
#include "support/gl_window.h"

namespace {

using support::Vec3;
using support::operator+;
using support::operator*;

class AxesTest : public ::testing::Test {
 protected:
  void SetUp() override { support::resetScene(); }
};

struct Axis {
  const char* name;
  Vec3 tip;
  Vec3 label;
  std::array<double, 3> colour;
};

const Axis axes[] = {
    {"x", {1, 0, 0}, {1.05, 0.05, 0.05}, {1, 1, 0}},
    {"y", {0, 1, 0}, {0.05, 1.05, 0.05}, {0, 1, 1}},
    {"z", {0, 0, 1}, {0.05, 0.05, 1.05}, {1, 0, 1}},
};

TEST_F(AxesTest, ColoursAreTheTriads) {
  const struct {
    const GLfloat* colour;
    std::array<float, 4> expected;
  } cases[] = {{colourYellow(), {1, 1, 0, 1}},
               {colourCyan(), {0, 1, 1, 1}},
               {colourMagenta(), {1, 0, 1, 1}}};
  for (const auto& c : cases) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(c.colour[k], c.expected[k]);
    }
  }
}

TEST_F(AxesTest, LightingIsGivenBackAsItWasFound) {
  // The first frame finds lighting off (the start-up state leaves it so); later ones find it on.
  for (bool lit : {false, true}) {
    if (lit) {
      glEnable(GL_LIGHTING);
    } else {
      glDisable(GL_LIGHTING);
    }
    drawAxes();
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), lit);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AxesTest, CurrentColourAndMatrixAreGivenBack) {
  for (const std::array<float, 4>& colour :
       {std::array<float, 4>{1, 1, 1, 1}, std::array<float, 4>{0.25f, 0.5f, 0.75f, 0.125f}}) {
    glColor4fv(colour.data());
    const auto matrix = support::modelviewMatrix();
    const int depth = support::modelviewDepth();
    drawAxes();
    GLfloat after[4];
    glGetFloatv(GL_CURRENT_COLOR, after);
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(after[k], colour[k]) << "channel " << k;
    }
    EXPECT_EQ(support::modelviewMatrix(), matrix);
    EXPECT_EQ(support::modelviewDepth(), depth);
  }
}

// Feedback mode records a bitmap token, at its raster position, for each label whose raster
// position is valid, and nothing for one outside the view.
std::vector<support::WindowPoint> labelsInFeedback() {
  std::vector<GLfloat> buffer(4096);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  drawAxes();
  const GLint count = glRenderMode(GL_RENDER);
  std::vector<support::WindowPoint> labels;
  for (GLint i = 0; i < count;) {
    const GLint token = static_cast<GLint>(buffer[i++]);
    if (token == GL_BITMAP_TOKEN) {
      labels.push_back({buffer[i], buffer[i + 1], buffer[i + 2]});
      i += 3;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      i += 6;
    } else if (token == GL_POINT_TOKEN) {
      i += 3;
    } else {
      ADD_FAILURE() << "unexpected feedback token " << token;
      break;
    }
  }
  return labels;
}

TEST_F(AxesTest, LabelsStandAtTheirRasterPositions) {
  const auto labels = labelsInFeedback();
  ASSERT_EQ(labels.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto expected = support::project(axes[i].label);
    EXPECT_NEAR(labels[i].x, expected.x, 0.01) << axes[i].name;
    EXPECT_NEAR(labels[i].y, expected.y, 0.01) << axes[i].name;
  }
  GLint valid = 0;
  glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
  EXPECT_TRUE(valid) << "the z label, drawn last";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A window much narrower than tall puts the x label, and the tip of its segment, beyond the right
// edge: the label is dropped and no error is raised.
TEST_F(AxesTest, NarrowWindowDropsTheXLabelQuietly) {
  reshape(60, 300);
  const auto x = support::project(axes[0].label);
  EXPECT_GT(x.x, 60.0) << "the x label's place lies right of the view";
  const auto labels = labelsInFeedback();
  ASSERT_EQ(labels.size(), 2u) << "only y and z";
  EXPECT_NEAR(labels[0].x, support::project(axes[1].label).x, 0.01);
  EXPECT_NEAR(labels[1].x, support::project(axes[2].label).x, 0.01);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Looks the triad must keep: lighting, polygon mode and the model's turn do not touch it.
const struct {
  const char* name;
  ViewState state;
} looks[] = {
    {"start", {1, 0, 0, 0, 0, 0}},
    {"wireframe", {0, 0, 0, 0, 0, 0}},
    {"coloured lights", {1, 1, 0, 0, 0, 0}},
    {"alternating bonds", {1, 0, 1, 0, 0, 0}},
    {"turned", {1, 1, 1, 10.0f, 20.0f, 45.0f}},
};

// Within one pixel of (x, y), for a one-pixel line whose exact pixels depend on the rasterizer.
bool colourNear(const support::Frame& frame, int x, int y, const std::array<double, 3>& colour) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const support::Rgb p = frame.at(x + dx, y + dy);
      if (p.r == colour[0] * 255 && p.g == colour[1] * 255 && p.b == colour[2] * 255) {
        return true;
      }
    }
  }
  return false;
}

// Pixels of the label's colour in its glyph box: 8 by 13, from 3 below the raster position.
int glyphPixels(const support::Frame& frame, const Axis& axis, int* width = nullptr,
                int* height = nullptr) {
  const auto at = support::project(axis.label);
  const int x0 = static_cast<int>(at.x), y0 = static_cast<int>(at.y);
  int count = 0, minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
  for (int y = y0 - 3; y < y0 + 11; ++y) {
    for (int x = x0; x < x0 + 8; ++x) {
      const support::Rgb p = frame.at(x, y);
      if (p.r == axis.colour[0] * 255 && p.g == axis.colour[1] * 255 &&
          p.b == axis.colour[2] * 255) {
        ++count;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
    }
  }
  if (width != nullptr) {
    *width = maxX - minX + 1;
    *height = maxY - minY + 1;
  }
  return count;
}

TEST_F(AxesTest, SegmentsAndLabelsKeepTheirFlatColoursInEveryLook) {
  for (const auto& look : looks) {
    SCOPED_TRACE(look.name);
    viewState = look.state;
    // Later frames find lighting on: draw one first so that the probed frame is such a frame.
    display();
    const support::Frame frame = support::drawFrame();
    for (const Axis& axis : axes) {
      for (double t : {0.3, 0.6, 0.9}) {
        const auto w = support::project(t * axis.tip);
        EXPECT_TRUE(colourNear(frame, static_cast<int>(w.x), static_cast<int>(w.y), axis.colour))
            << axis.name << " axis at " << t;
      }
      EXPECT_GE(glyphPixels(frame, axis), 6) << "label " << axis.name;
    }
  }
}

// The triad is depth-tested against the model. Turned by -74.5 degrees about y and then -33.7
// about x, carbon 0 comes to (0.53, 1.07, 1.60): 2 units from the origin straight towards the
// eye, where it hides the inner part of every axis. The ring is then seen edge on, its bonds
// over the y and z axes, and the tip of the x axis stands in view beside the carbon.
TEST_F(AxesTest, TheModelHidesTheTriadWhereItLiesInFront) {
  viewState.angleX = -33.7f;
  viewState.angleY = -74.5f;
  display();
  const support::Frame frame = support::drawFrame();
  for (const Axis& axis : axes) {
    const auto inner = support::project(0.1 * axis.tip);
    EXPECT_FALSE(
        colourNear(frame, static_cast<int>(inner.x), static_cast<int>(inner.y), axis.colour))
        << axis.name << " axis shows through the carbon in front of it";
  }
  const auto xTip = support::project(0.95 * axes[0].tip);
  EXPECT_TRUE(colourNear(frame, static_cast<int>(xTip.x), static_cast<int>(xTip.y), axes[0].colour))
      << "x axis tip";
  if (HasFailure()) {
    ADD_FAILURE() << "picture: " << support::saveFrame(frame, "model-in-front");
  }
}

TEST_F(AxesTest, BitmapLabelsKeepTheirSizeInPixelsAcrossAResize) {
  int width300 = 0, height300 = 0;
  const support::Frame small = support::drawFrame();
  const int small_count = glyphPixels(small, axes[0], &width300, &height300);
  support::resizeWindow(600, 600);
  const support::Frame large = support::drawFrame();
  int width600 = 0, height600 = 0;
  const int large_count = glyphPixels(large, axes[0], &width600, &height600);
  EXPECT_EQ(large_count, small_count);
  EXPECT_EQ(width600, width300);
  EXPECT_EQ(height600, height300);
  // The segment scales with the window: its tip moves twice as far from the origin.
  const auto origin = support::project({0, 0, 0});
  const auto tip = support::project(axes[0].tip);
  EXPECT_TRUE(colourNear(large, static_cast<int>(tip.x - 0.1 * (tip.x - origin.x)),
                         static_cast<int>(tip.y - 0.1 * (tip.y - origin.y)), axes[0].colour));
}

// drawBitmapText draws one glyph per formatted byte: GLUT moves the raster position on by each
// glyph's advance, 8 pixels in the 8-by-13 font.
double advanceOf(const std::function<void()>& draw) {
  glRasterPos3f(0.0f, 0.0f, 0.0f);
  GLfloat start[4], end[4];
  glGetFloatv(GL_CURRENT_RASTER_POSITION, start);
  draw();
  glGetFloatv(GL_CURRENT_RASTER_POSITION, end);
  return end[0] - start[0];
}

TEST_F(AxesTest, BitmapTextDrawsOneGlyphPerFormattedByte) {
  void* font = GLUT_BITMAP_8_BY_13;
  EXPECT_EQ(advanceOf([&] { drawBitmapText(font, ""); }), 0.0);
  EXPECT_EQ(advanceOf([&] { drawBitmapText(font, "%s", ""); }), 0.0);
  EXPECT_EQ(advanceOf([&] { drawBitmapText(font, "x"); }), 8.0);
  EXPECT_EQ(advanceOf([&] { drawBitmapText(font, "%d-%s", 42, "ab"); }), 5 * 8.0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A text longer than the buffer is cut to its first capacity - 1 bytes. Told apart in a font
// whose glyphs differ in width: wide W first, then narrow i.
TEST_F(AxesTest, BitmapTextCutsALongTextToItsFirstCharacters) {
  void* font = GLUT_BITMAP_HELVETICA_10;
  const int fits = static_cast<int>(textBufferCapacity) - 1;
  const std::string text = std::string(fits, 'W') + std::string(100, 'i');
  ASSERT_NE(glutBitmapWidth(font, 'W'), glutBitmapWidth(font, 'i'));
  EXPECT_EQ(advanceOf([&] { drawBitmapText(font, "%s", text.c_str()); }),
            fits * glutBitmapWidth(font, 'W'));
  EXPECT_EQ(advanceOf([&] { drawBitmapText(GLUT_BITMAP_8_BY_13, "%s", text.c_str()); }),
            fits * 8.0);
}

}  // namespace
