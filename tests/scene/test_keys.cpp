// The key handlers against the real GLUT window: what each key code changes, and whether GLUT
// was asked for a frame, seen by counting display calls through GLUT's own event loop.
#include <GL/freeglut.h>

#include <vector>

#include "app/input.h"
#include "app/view_state.h"
#include "support/gl_window.h"

namespace {

class KeyTest : public ::testing::Test {
 protected:
  void SetUp() override { support::resetScene(); }
};

bool sameState(const ViewState& a, const ViewState& b) {
  return a.fillPolygons == b.fillPolygons && a.colouredLights == b.colouredLights &&
         a.alternateBonds == b.alternateBonds && a.angleX == b.angleX && a.angleY == b.angleY &&
         a.angleZ == b.angleZ;
}

// Runs the handler from a known state and reports the state after it and whether a redraw
// came out of GLUT's loop.
struct Outcome {
  ViewState state;
  int frames;
};

template <typename Handler>
Outcome pressOnce(Handler handler, int code, int x = 0, int y = 0) {
  viewState = initialViewState;
  support::resetDisplayCallbackCount();
  handler(code, x, y);
  glutMainLoopEvent();  // a posted redraw is drawn here
  return {viewState, support::displayCallbackCount()};
}

void keyboardCode(int code, int x, int y) { keyboard(static_cast<unsigned char>(code), x, y); }

ViewState with(void (*change)(ViewState&)) {
  ViewState s = initialViewState;
  change(s);
  return s;
}

TEST_F(KeyTest, EveryCharacterCode) {
  for (int code = 0; code < 256; ++code) {
    if (code == 27) {
      continue;  // Esc ends the process: below, on its own
    }
    ViewState expected = initialViewState;
    bool handled = true;
    switch (code) {
      case 13:
        expected.colouredLights = 1;
        break;
      case 32:
        expected.fillPolygons = 0;
        break;
      case 'o':
        expected.alternateBonds = 1;
        break;
      default:
        handled = false;
    }
    const Outcome outcome = pressOnce(keyboardCode, code);
    EXPECT_TRUE(sameState(outcome.state, expected)) << "character " << code;
    EXPECT_EQ(outcome.frames, handled ? 1 : 0) << "character " << code;
  }
}

TEST_F(KeyTest, EverySpecialCode) {
  std::vector<int> codes;
  for (int code = -2; code <= 400; ++code) {  // GLUT's codes, freeglut's extras and undefined ones
    codes.push_back(code);
  }
  codes.push_back(1 << 20);
  for (int code : codes) {
    ViewState expected = initialViewState;
    bool handled = true;
    switch (code) {
      case GLUT_KEY_LEFT:
        expected.angleY = 1.0f;
        break;
      case GLUT_KEY_UP:
        expected.angleX = 1.0f;
        break;
      case GLUT_KEY_RIGHT:
        expected.angleY = -1.0f;
        break;
      case GLUT_KEY_DOWN:
        expected.angleX = -1.0f;
        break;
      case GLUT_KEY_PAGE_UP:
        expected.angleZ = 1.0f;
        break;
      case GLUT_KEY_PAGE_DOWN:
        expected.angleZ = -1.0f;
        break;
      default:
        handled = false;  // F1 to F12, Home, End, Insert, Delete, the modifier keys, ...
    }
    const Outcome outcome = pressOnce(specialKey, code);
    EXPECT_TRUE(sameState(outcome.state, expected)) << "special key " << code;
    EXPECT_EQ(outcome.frames, handled ? 1 : 0) << "special key " << code;
  }
}

TEST_F(KeyTest, TheMousePositionChangesNothing) {
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{-40, 7}, std::pair{299, 100000}}) {
    EXPECT_TRUE(sameState(pressOnce(keyboardCode, 'o', x, y).state,
                          with([](ViewState& s) { s.alternateBonds = 1; })));
    EXPECT_TRUE(sameState(pressOnce(specialKey, GLUT_KEY_UP, x, y).state,
                          with([](ViewState& s) { s.angleX = 1.0f; })));
  }
}

TEST_F(KeyTest, AnglesMoveByWholeDegreesWithoutWrapping) {
  for (int i = 0; i < 360; ++i) {
    specialKey(GLUT_KEY_UP, 0, 0);
  }
  EXPECT_EQ(viewState.angleX, 360.0f);
  specialKey(GLUT_KEY_UP, 0, 0);
  EXPECT_EQ(viewState.angleX, 361.0f);

  viewState = initialViewState;
  specialKey(GLUT_KEY_DOWN, 0, 0);
  EXPECT_EQ(viewState.angleX, -1.0f);

  specialKey(GLUT_KEY_LEFT, 0, 0);
  specialKey(GLUT_KEY_RIGHT, 0, 0);
  EXPECT_EQ(viewState.angleY, 0.0f);

  // Far beyond what key presses reach, every step is still exact.
  for (int i = 0; i < 5000; ++i) {
    specialKey(GLUT_KEY_PAGE_DOWN, 0, 0);
  }
  EXPECT_EQ(viewState.angleZ, -5000.0f);
}

TEST_F(KeyTest, SwitchesFlipBetweenZeroAndOneOnly) {
  struct Case {
    unsigned char key;
    int ViewState::*field;
    int start;
  };
  const Case cases[] = {{13, &ViewState::colouredLights, 0},
                        {32, &ViewState::fillPolygons, 1},
                        {'o', &ViewState::alternateBonds, 0}};
  for (const Case& c : cases) {
    viewState = initialViewState;
    for (int press = 1; press <= 9; ++press) {
      keyboard(c.key, 0, 0);
      EXPECT_EQ(viewState.*c.field, press % 2 == 1 ? 1 - c.start : c.start)
          << "key " << int{c.key} << ", press " << press;
    }
  }
}

// GLUT merges the redraws that pile up before the next frame: one frame shows them all.
TEST_F(KeyTest, SeveralKeysBeforeAFrameGiveOneFrame) {
  support::resetDisplayCallbackCount();
  for (int i = 0; i < 5; ++i) {
    specialKey(GLUT_KEY_UP, 0, 0);
  }
  keyboard('o', 0, 0);
  glutMainLoopEvent();
  glutMainLoopEvent();
  EXPECT_EQ(support::displayCallbackCount(), 1);
  EXPECT_EQ(viewState.angleX, 5.0f);
  EXPECT_EQ(viewState.alternateBonds, 1);
}

TEST_F(KeyTest, EscapeExitsWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        support::checkLeaksBeforeTheDriverUnloads();
        keyboard(27, 0, 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
