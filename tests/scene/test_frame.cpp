// The camera, the frame sequence and the lighting rig, read back from the real GL context.
#include <cmath>
#include <vector>

#include "app/view_state.h"
#include "scene/frame.h"
#include "support/geometry.h"
#include "support/gl_window.h"

namespace {

using support::Mat4;

// Tests call reshape() and display() directly, then read back what GL now holds and compare it
// with matrices worked out in support or with literal values. The global viewState and the GL
// context outlive a single test, so SetUp resets the scene before each one. A test that loops over
// several states gets no reset between passes, so its cases run on what the last one left.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { support::resetScene(); }
};

// `which` must name a matrix query, one that writes sixteen values. The zeroed start means a
// rejected query compares as zeros, not as leftover memory.
Mat4 currentMatrix(GLenum which) {
  Mat4 m{};
  glGetDoublev(which, m.data());
  return m;
}

// GL keeps its matrices in single precision.
constexpr double matrixTolerance = 1e-5;

// The bound is absolute near zero and relative for large elements: an expected 0 allows 1e-5, an
// expected -10 allows 1.1e-4. A purely relative bound would demand exact zeros.
void expectMatrixNear(const Mat4& expected, const Mat4& observed, const char* what) {
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(observed[i], expected[i], matrixTolerance * (1.0 + std::fabs(expected[i])))
        << what << " element " << i;
  }
}

// What the window starts with: the one-time render state, lighting not yet on.
TEST_F(FrameTest, StartUpStateIsSetOnce) {
  for (GLenum cap : {GL_DEPTH_TEST, GL_NORMALIZE, GL_AUTO_NORMAL, GL_CULL_FACE}) {
    EXPECT_TRUE(glIsEnabled(cap)) << "capability 0x" << std::hex << cap;
  }
  EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
  GLint depthFunc = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
  EXPECT_EQ(depthFunc, GL_LESS);
  GLfloat ambient[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
  // Exact comparison is sound here, as 0 and 1 have exact float values.
  EXPECT_EQ(std::vector<float>(ambient, ambient + 4), (std::vector<float>{0, 0, 0, 1}));
  GLint doubleBuffered = 0, depthBits = 0;
  glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_TRUE(doubleBuffered);
  EXPECT_GT(depthBits, 0);
}

struct ReshapeCase {
  int width, height;
  double aspect;  // width / height in floating point
};

// FrameTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base. Each window size runs as a test of its own,
// with its own SetUp.
class ReshapeTest : public FrameTest, public ::testing::WithParamInterface<ReshapeCase> {};

TEST_P(ReshapeTest, LoadsViewportPerspectiveAndCamera) {
  const ReshapeCase c = GetParam();
  reshape(c.width, c.height);

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 0);
  EXPECT_EQ(viewport[2], c.width);
  EXPECT_EQ(viewport[3], c.height);

  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  // Matrix calls act on whichever stack is current. Were the projection stack left selected, a
  // later frame's model-view calls would land on it.
  EXPECT_EQ(mode, GL_MODELVIEW);
  expectMatrixNear(support::perspectiveMatrix(c.aspect), currentMatrix(GL_PROJECTION_MATRIX),
                   "projection");
  expectMatrixNear(support::cameraMatrix(), currentMatrix(GL_MODELVIEW_MATRIX), "camera");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ReshapeTest,
                         ::testing::Values(ReshapeCase{300, 300, 1.0},
                                           ReshapeCase{640, 480, 640.0 / 480.0},
                                           // integer division would give 0 here
                                           ReshapeCase{1, 3, 1.0 / 3.0}));

TEST_F(FrameTest, ZeroHeightStillGivesAFiniteProjection) {
  // Unguarded floating-point division would give infinity for 300 / 0 and NaN for 0 / 0. Only
  // finiteness is asked of both widths, because an aspect of 0 has no perspective matrix to
  // compare with.
  for (int width : {300, 0}) {
    reshape(width, 0);
    const Mat4 projection = currentMatrix(GL_PROJECTION_MATRIX);
    for (int i = 0; i < 16; ++i) {
      EXPECT_TRUE(std::isfinite(projection[i])) << "width " << width << ", element " << i;
    }
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    expectMatrixNear(support::cameraMatrix(), currentMatrix(GL_MODELVIEW_MATRIX), "camera");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // A zero-height window is drawn as if it were one pixel tall.
  reshape(300, 0);
  // The height counts as 1, so the aspect is 300 / 1 = 300.
  expectMatrixNear(support::perspectiveMatrix(300.0), currentMatrix(GL_PROJECTION_MATRIX),
                   "projection for 300x0");
}

struct LookCase {
  const char* name;
  ViewState state;
};

// Only the last look has non-zero angles, one beyond a full turn and one negative, so it alone can
// show a turn left behind in the matrix.
const LookCase looks[] = {
    {"start", {1, 0, 0, 0.0f, 0.0f, 0.0f}},
    {"wireframe", {0, 0, 0, 0.0f, 0.0f, 0.0f}},
    {"coloured lights", {1, 1, 0, 0.0f, 0.0f, 0.0f}},
    {"alternating bonds, turned", {1, 0, 1, 370.0f, -25.0f, 33.0f}},
};

TEST_F(FrameTest, DisplayLeavesTheCameraAndStackDepthAsItFoundThem) {
  for (const LookCase& look : looks) {
    SCOPED_TRACE(look.name);
    viewState = look.state;
    const Mat4 before = currentMatrix(GL_MODELVIEW_MATRIX);
    // The depth catches a push without its pop even in the looks with no turn, where the matrix
    // itself would come back unchanged.
    const int depth = support::modelviewDepth();
    display();
    display();  // turns must not pile up from one frame to the next
    expectMatrixNear(before, currentMatrix(GL_MODELVIEW_MATRIX), "model-view");
    EXPECT_EQ(support::modelviewDepth(), depth);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
  }
}

TEST_F(FrameTest, LightEnablesFollowTheSwitch) {
  struct Case {
    int colouredLights;
    bool lit;
  };
  // Any non-zero value counts as on.
  for (const Case c : {Case{0, false}, Case{1, true}, Case{0, false}, Case{7, true}}) {
    SCOPED_TRACE(c.colouredLights);
    viewState.colouredLights = c.colouredLights;
    display();
    EXPECT_EQ(glIsEnabled(GL_LIGHT0), c.lit);
    EXPECT_EQ(glIsEnabled(GL_LIGHT1), c.lit);
    EXPECT_EQ(glIsEnabled(GL_LIGHT2), c.lit);
    // The fourth light and lighting as a whole stay on whichever way the switch stands.
    EXPECT_TRUE(glIsEnabled(GL_LIGHT3));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    for (GLenum unused = GL_LIGHT4; unused <= GL_LIGHT7; ++unused) {
      EXPECT_FALSE(glIsEnabled(unused));
    }
  }
}

TEST_F(FrameTest, PolygonModeFollowsTheSwitch) {
  struct Case {
    int fillPolygons;
    GLint mode;
  };
  // Only 0 selects lines; 2 and -1 fill just as 1 does.
  for (const Case c : {Case{0, GL_LINE}, Case{1, GL_FILL}, Case{2, GL_FILL}, Case{-1, GL_FILL}}) {
    viewState.fillPolygons = c.fillPolygons;
    display();
    // GL answers this query with two values, the front mode and then the back mode.
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], c.mode) << "fillPolygons " << c.fillPolygons;
    EXPECT_EQ(modes[1], c.mode) << "fillPolygons " << c.fillPolygons;
  }
}

// Light positions are stored in eye coordinates: the camera times the world position, whatever
// the model's turn.
TEST_F(FrameTest, LightsStayFixedInTheWorld) {
  const Mat4 camera = support::cameraMatrix();
  struct Case {
    GLenum light;
    // A last component of 1 is a point in the world; 0 is a direction, which the camera's
    // translation leaves alone.
    std::array<double, 4> world;
  };
  const Case cases[] = {
      {GL_LIGHT0, {1, -1, 1, 1}}, {GL_LIGHT1, {1, 1, 1, 0}}, {GL_LIGHT2, {4, 3, 5, 1}}};
  // GL transforms a light's position by the model-view matrix current when it is set. Positions
  // set after the model's turn would pass with the first state, whose angles are zero, and fail
  // with the second.
  for (const ViewState& state :
       {ViewState{1, 1, 0, 0, 0, 0}, ViewState{1, 1, 1, 45.0f, -120.0f, 300.0f}}) {
    viewState = state;
    display();
    for (const Case& c : cases) {
      GLfloat position[4];
      glGetLightfv(c.light, GL_POSITION, position);
      const auto expected = support::transform(camera, c.world);
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(position[k], expected[k], 1e-4)
            << "light " << c.light - GL_LIGHT0 << " component " << k;
      }
    }
    // The spot direction goes through the camera's rotation alone.
    GLfloat direction[3];
    glGetLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, direction);
    // From the light's place at (4, 3, 5) this direction leads to (1, 1, 0). The 0 in the last
    // place drops the translation.
    const auto aim = support::transform(camera, {-3, -2, -5, 0});
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(direction[k], aim[k], 1e-4) << "spot direction component " << k;
    }
  }
}

TEST_F(FrameTest, LightParametersAreTheRigs) {
  display();
  struct Case {
    GLenum light, parameter;
    std::array<float, 4> value;
    // How many floats the parameter returns; the rest of `value` is not compared.
    int count;
  };
  // GL_LIGHT0's attenuation of 0, 0, 1 makes it fade with the square of the distance: a quarter at
  // 2 units. GL_LIGHT3 has black diffuse and specular, so it adds ambient light alone.
  const Case cases[] = {
      {GL_LIGHT0, GL_DIFFUSE, {1, 1, 0, 1}, 4},
      {GL_LIGHT0, GL_SPECULAR, {1, 1, 1, 1}, 4},
      {GL_LIGHT0, GL_CONSTANT_ATTENUATION, {0}, 1},
      {GL_LIGHT0, GL_LINEAR_ATTENUATION, {0}, 1},
      {GL_LIGHT0, GL_QUADRATIC_ATTENUATION, {1}, 1},
      {GL_LIGHT0, GL_AMBIENT, {0, 0, 0, 1}, 4},
      {GL_LIGHT1, GL_DIFFUSE, {0, 1, 1, 1}, 4},
      {GL_LIGHT1, GL_SPECULAR, {1, 1, 1, 1}, 4},
      {GL_LIGHT2, GL_DIFFUSE, {1, 0, 1, 1}, 4},
      {GL_LIGHT2, GL_SPECULAR, {1, 1, 1, 1}, 4},
      {GL_LIGHT2, GL_SPOT_CUTOFF, {15}, 1},
      {GL_LIGHT2, GL_SPOT_EXPONENT, {0}, 1},
      {GL_LIGHT2, GL_CONSTANT_ATTENUATION, {1}, 1},
      {GL_LIGHT3, GL_AMBIENT, {0.5f, 0.5f, 0.5f, 1}, 4},
      {GL_LIGHT3, GL_DIFFUSE, {0, 0, 0, 1}, 4},
      {GL_LIGHT3, GL_SPECULAR, {0, 0, 0, 1}, 4},
  };
  for (const Case& c : cases) {
    // No expected value is -9, so a parameter that GL failed to write cannot pass by chance.
    GLfloat value[4] = {-9, -9, -9, -9};
    glGetLightfv(c.light, c.parameter, value);
    for (int k = 0; k < c.count; ++k) {
      EXPECT_FLOAT_EQ(value[k], c.value[k])
          << "light " << c.light - GL_LIGHT0 << " parameter 0x" << std::hex << c.parameter;
    }
  }
  GLfloat sceneAmbient[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
  for (float channel : {sceneAmbient[0], sceneAmbient[1], sceneAmbient[2]}) {
    EXPECT_FLOAT_EQ(channel, 0.0f);
  }
}

TEST_F(FrameTest, OnePendingErrorPrintsOneLineAfterTheFrame) {
  // A silent first frame shows that no error was pending, so the line printed below comes from the
  // stray glEnd.
  EXPECT_EQ(support::captureStdout([] { display(); }), "");
  glEnd();  // outside glBegin: GL_INVALID_OPERATION, 1282
  EXPECT_EQ(support::captureStdout([] { display(); }), "Erreur OpenGL: 1282\n");
  // The poll cleared it: the next frame is clean again.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(support::captureStdout([] { display(); }), "");
}

TEST_F(FrameTest, DisplayAsksForNoFurtherFrame) {
  display();
  // Had the frame posted a redisplay, handling the pending events would run the display callback
  // and raise the count above 0.
  support::pumpEvents();
  EXPECT_EQ(support::displayCallbackCount(), 0);
}

}  // namespace
