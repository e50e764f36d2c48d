// The browser build's OpenGL subset against Mesa's fixed-function OpenGL, vertex by vertex.
//
// The same program code draws each look twice: here, through Mesa in feedback mode (GL_3D_COLOR),
// and in web_capture, the program compiled against the subset, which writes what it hands to
// its rasterizer in the same form. Both must give the same primitives: the same triangles, lines
// and bitmaps, with the same window positions, depths and lit colours.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/view_state.h"
#include "scene/frame.h"
#include "support/gl_window.h"
#include "web/tools/primitives.h"

namespace {

using primitives::expectSamePrimitives;
using primitives::parseCapture;
using primitives::parseFeedback;
using primitives::Primitive;
using primitives::Vertex;

// ---- The labels, to the pixel ---------------------------------------------------------------
//
// Feedback reports a bitmap by its raster position alone. But glBitmap leaves a rasterizer no
// choice: each set bit is the fragment of one whole pixel, a whole number of pixels from the
// floor of the raster position. So the subset's fragments are held to the pixels that Mesa draws
// in the window, exactly.

// The label positions and segments of the triad, in world coordinates, and GLUT's 8 by 13 font:
// glyphs 8 wide and 14 rows high from 3 rows below the raster position (freeglut's origin).
struct AxisLabel {
  std::array<double, 3> tip, raster;
  support::Rgb colour;
};
const AxisLabel axisLabels[] = {{{1, 0, 0}, {1.05, 0.05, 0.05}, {255, 255, 0}},
                                {{0, 1, 0}, {0.05, 1.05, 0.05}, {0, 255, 255}},
                                {{0, 0, 1}, {0.05, 0.05, 1.05}, {255, 0, 255}}};
constexpr int glyphWidth = 8, glyphHeight = 14, glyphBelow = 3;

bool sameRgb(const support::Rgb& a, const support::Rgb& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

double distanceToSegment(double x, double y, const support::WindowPoint& a,
                         const support::WindowPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - a.x - t * dx, y - a.y - t * dy);
}

// Within each label's box: every pixel that Mesa draws in the label's colour is one of the
// subset's fragments, and every fragment is a pixel that Mesa draws in that colour, or one that
// the model hides (lit, so never black). Where the axis segment of the same colour crosses the
// box, its own pixels, within a pixel and a half of it, say nothing of the label.
void expectLabelsAsMesaDrawsThem(const std::vector<Vertex>& fragments, const std::string& look) {
  const support::Frame mesa = support::drawFrame();
  ASSERT_EQ(mesa.width, support::windowSize);
  int checked = 0;
  for (const AxisLabel& label : axisLabels) {
    const support::WindowPoint raster = support::project(label.raster);
    const support::WindowPoint from = support::project({0, 0, 0});
    const support::WindowPoint to = support::project(label.tip);
    // A raster position within rounding of a pixel's edge would leave the label's column or row
    // to the last bit of two implementations' arithmetic: none of the triad's is.
    const double fx = raster.x - std::floor(raster.x), fy = raster.y - std::floor(raster.y);
    EXPECT_TRUE(fx > 1e-3 && fx < 1 - 1e-3 && fy > 1e-3 && fy < 1 - 1e-3)
        << look << ": a raster position within rounding of a pixel's edge: " << raster.x << ", "
        << raster.y;
    const int left = static_cast<int>(std::floor(raster.x));
    const int bottom = static_cast<int>(std::floor(raster.y)) - glyphBelow;
    std::vector<bool> fragment(glyphWidth * glyphHeight, false);
    for (const Vertex& f : fragments) {
      const int x = static_cast<int>(std::floor(f[0])) - left;
      const int y = static_cast<int>(std::floor(f[1])) - bottom;
      const support::Rgb c = {static_cast<int>(std::lround(f[3] * 255)),
                              static_cast<int>(std::lround(f[4] * 255)),
                              static_cast<int>(std::lround(f[5] * 255))};
      if (x >= 0 && x < glyphWidth && y >= 0 && y < glyphHeight && sameRgb(c, label.colour)) {
        fragment[static_cast<std::size_t>(y * glyphWidth + x)] = true;
      }
    }
    for (int y = 0; y < glyphHeight; ++y) {
      for (int x = 0; x < glyphWidth; ++x) {
        const int px = left + x, py = bottom + y;
        if (distanceToSegment(px + 0.5, py + 0.5, from, to) < 1.5) {
          continue;
        }
        const support::Rgb seen = mesa.at(px, py);
        const bool mesaLabel = sameRgb(seen, label.colour);
        const bool hidden = seen.r > 0 && seen.g > 0 && seen.b > 0;
        const bool ours = fragment[static_cast<std::size_t>(y * glyphWidth + x)];
        EXPECT_TRUE(ours ? (mesaLabel || hidden) : !mesaLabel)
            << look << ": at pixel (" << px << ", " << py << ") Mesa draws (" << seen.r << ", "
            << seen.g << ", " << seen.b << "), and the subset "
            << (ours ? "a fragment" : "no fragment")
            << " of the label; Mesa's picture: " << support::saveFrame(mesa, "labels_" + look);
        checked += mesaLabel ? 1 : 0;
      }
    }
  }
  // The three letters are all in view in every look: some of their pixels were compared.
  EXPECT_GT(checked, 3 * 8);
}

struct Look {
  const char* name;
  std::vector<std::string> keys;
  int width = support::windowSize, height = support::windowSize;
};

std::vector<std::string> turned() {
  // With the coloured lights on, so that a light that turned with the model would show.
  std::vector<std::string> keys = {"enter"};
  keys.insert(keys.end(), 30, "up");
  keys.insert(keys.end(), 20, "left");
  keys.insert(keys.end(), 10, "pageup");
  return keys;
}

const Look looks[] = {
    {"start", {}},
    {"wireframe", {"space"}},
    {"coloured_lights", {"enter"}},
    {"alternating_bonds", {"o"}},
    {"coloured_wireframe_alternating", {"enter", "space", "o"}},
    {"turned_under_coloured_lights", turned()},
    // A window too narrow for the model: the view volume's sides cut polygons, whose outlines
    // OpenGL draws without the cut.
    {"wireframe_narrow", {"space"}, 60, 300},
};

void pressInMesa(const std::string& key) {
  struct Named {
    const char* name;
    bool special;
    int code;
  };
  const Named named[] = {{"enter", false, 13},
                         {"space", false, 32},
                         {"up", true, GLUT_KEY_UP},
                         {"left", true, GLUT_KEY_LEFT},
                         {"pageup", true, GLUT_KEY_PAGE_UP}};
  for (const Named& n : named) {
    if (key == n.name) {
      n.special ? specialKey(n.code, 0, 0) : keyboard(static_cast<unsigned char>(n.code), 0, 0);
      return;
    }
  }
  keyboard(static_cast<unsigned char>(key[0]), 0, 0);
}

// What GoogleTest and CTest show of a case: its name.
void PrintTo(const Look& value, std::ostream* out) { *out << value.name; }

class SubsetTest : public ::testing::TestWithParam<Look> {
 protected:
  void SetUp() override { support::resetScene(); }
};

TEST_P(SubsetTest, DrawsWhatMesaDraws) {
  const Look& look = GetParam();
  if (look.width != support::windowSize || look.height != support::windowSize) {
    support::resizeWindow(look.width, look.height);
  }
  // As the program runs: the first frame, then each key with the frame it asks for.
  display();
  for (const std::string& key : look.keys) {
    pressInMesa(key);
  }
  constexpr int feedbackFloats = 4 << 20;
  std::vector<GLfloat> buffer(feedbackFloats);
  glFeedbackBuffer(feedbackFloats, GL_3D_COLOR, buffer.data());
  glRenderMode(GL_FEEDBACK);
  display();
  const int size = glRenderMode(GL_RENDER);
  ASSERT_GT(size, 0) << "feedback buffer overflow or nothing drawn";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const std::vector<Primitive> mesa = parseFeedback(buffer, size);

  const std::string output = ::testing::TempDir() + "web_capture_" + look.name + ".txt";
  const std::string printed = ::testing::TempDir() + "web_capture_" + look.name + ".out";
  std::string command = std::string("'") + BENZENE_WEB_CAPTURE + "' '" + output + "' --window " +
                        std::to_string(look.width) + "x" + std::to_string(look.height);
  for (const std::string& key : look.keys) {
    command += " " + key;
  }
  command += " > '" + printed + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream printedFile(printed);
  const std::string stdoutText((std::istreambuf_iterator<char>(printedFile)),
                               std::istreambuf_iterator<char>());
  EXPECT_EQ(stdoutText, "") << "the subset reported an OpenGL error";
  std::vector<Vertex> fragments;
  expectSamePrimitives(mesa, parseCapture(output, &fragments));
  if (look.width == support::windowSize && look.height == support::windowSize) {
    expectLabelsAsMesaDrawsThem(fragments, look.name);  // all three in view
  }
  std::remove(output.c_str());
  std::remove(printed.c_str());

  // In line mode, the page's GPU path draws each mesh as its polygons' edges, which the mesh
  // records once, each kept or dropped by the edge shader's facing rule: those edges, no more
  // and no fewer, are the lines that Mesa draws of the polygons. The GPU clips them itself, and
  // web_capture does not: the looks with the whole model in view.
  const bool wholeView = look.width == support::windowSize && look.height == support::windowSize;
  if (wholeView && std::count(look.keys.begin(), look.keys.end(), "space") % 2 == 1) {
    SCOPED_TRACE("the GPU path's edges (web_capture --gpu-edges)");
    const std::size_t at = command.find(" > ");
    const std::string edges =
        command.substr(0, at).insert(command.find("' --window") + 1, " --gpu-edges");
    ASSERT_EQ(std::system(edges.c_str()), 0) << edges;
    std::vector<Vertex> edgeLookFragments;
    expectSamePrimitives(mesa, parseCapture(output, &edgeLookFragments));
    std::remove(output.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, SubsetTest, ::testing::ValuesIn(looks),
                         [](const ::testing::TestParamInfo<Look>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
