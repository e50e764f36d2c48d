// Rough handling of the real program: resize storms, key floods, every way of leaving, bad
// start-up conditions, and its output and memory over a long run.
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "e2e/program.h"

namespace e2e {
namespace {

using ReliabilityTest = ProgramTest;

TEST_F(ReliabilityTest, ResizeStormKeepsDrawingAndComesBackToTheFirstPicture) {
  start();
  const Picture initial = snapshot();
  struct Size {
    int width, height;
  };
  // 60 by 300 puts the x label outside the view; 2000 by 40 reaches past the screen's edge.
  const Size storm[] = {{1, 1}, {1, 3},     {60, 300}, {2000, 40},   {1000, 1000},
                        {1, 1}, {2000, 40}, {60, 300}, {1000, 1000}, {300, 300}};
  for (const Size& size : storm) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    EXPECT_TRUE(resize(size.width, size.height)) << "no frame after the resize";
    ASSERT_TRUE(running());
  }
  EXPECT_TRUE(waitForPicture(initial)) << "300x300 again is not the first picture";
  const ExitStatus status = quit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(standardOutput(), "");
}

// Keys that mean nothing: letters but o, upper case O among them, digits, punctuation,
// function and editing keys.
std::vector<std::string> meaninglessKeys(std::size_t count) {
  std::vector<std::string> pool;
  for (char c = 'a'; c <= 'z'; ++c) {
    if (c != 'o') {
      pool.push_back(std::string(1, c));
    }
    pool.push_back("shift+" + std::string(1, c));  // upper case, O included
  }
  for (char c = '0'; c <= '9'; ++c) {
    pool.push_back(std::string(1, c));
  }
  for (int f = 1; f <= 12; ++f) {
    pool.push_back("F" + std::to_string(f));
  }
  for (const char* k :
       {"Home",       "End",   "Insert",    "Delete",  "Tab",         "BackSpace",    "comma",
        "period",     "slash", "minus",     "equal",   "bracketleft", "bracketright", "semicolon",
        "apostrophe", "grave", "backslash", "Shift_L", "Control_L",   "Alt_L"}) {
    pool.push_back(k);
  }
  std::mt19937 random(20261216);  // fixed, so that a failure can be replayed
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < count; ++i) {
    keys.push_back(pool[pick(random)]);
  }
  return keys;
}

// Their state is untouched: one Space after them gives the plain wireframe picture. Whether a
// key posts a redraw is the in-process key tests' to show (tests/scene/test_keys.cpp, every key
// code): GLUT merges redraws, so the Space's frame could swallow one.
TEST_F(ReliabilityTest, TenThousandMeaninglessKeysChangeNothing) {
  start();
  const Picture initial = snapshot();
  Picture wireframe;
  ASSERT_TRUE(lookOfSwitch("space", initial, wireframe));

  press(meaninglessKeys(10000));
  press({"space"});
  EXPECT_TRUE(waitForPicture(wireframe));
  ASSERT_TRUE(running());
}

// Thousands of handled keys as fast as X delivers them: 1080 Up (three whole turns) and 1001 o
// add up to the alternating bonds, unturned. How many frames they bring depends on how fast the
// keys arrive against how fast the frames are drawn; what counts is where they end. A Space
// after them tells when that is: the program takes keys in order, so the first wireframe picture
// comes after the last of them.
TEST_F(ReliabilityTest, FloodOfHandledKeysEndsInTheStateTheyAddUpTo) {
  start();
  const Picture initial = snapshot();
  Picture alternating;
  ASSERT_TRUE(lookOfSwitch("o", initial, alternating));
  press({"o"});
  ASSERT_TRUE(waitForPicture(alternating));
  Picture alternatingWireframe;
  ASSERT_TRUE(lookOfSwitch("space", alternating, alternatingWireframe));
  press({"o"});
  ASSERT_TRUE(waitForPicture(initial));
  const int frames = framesShown();

  std::vector<std::string> keys;
  for (int i = 0; i < 1080; ++i) {
    keys.push_back("Up");
    if (i < 1001) {
      keys.push_back("o");
    }
  }
  keys.push_back("space");
  press(keys);
  // 1080 degrees goes through sin and cos, so a handful of edge pixels may round differently.
  constexpr int roundedEdgePixels = 30;
  EXPECT_TRUE(waitForPicture(alternatingWireframe, 120.0, roundedEdgePixels))
      << "the keys did not end in the alternating bonds, unturned";
  const int flood = framesShown() - frames;
  EXPECT_GE(flood, 1);
  press({"space"});
  EXPECT_TRUE(waitForPicture(alternating, 60.0, roundedEdgePixels));
  RecordProperty("frames_for_2082_keys", flood);
}

TEST_F(ReliabilityTest, WindowManagerCloseEndsTheProgramThroughGlut) {
  start();
  sendDeleteWindow();
  const ExitStatus status = waitForExit();
  EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(standardOutput(), "");
}

TEST_F(ReliabilityTest, NoDisplayStopsAtOnceWithGlutsMessage) {
  const Finished run = runBenzene({}, {"DISPLAY=:31999"}, 60.0);
  EXPECT_FALSE(run.timedOut) << "it hung";
  EXPECT_TRUE(run.status.exited) << "ended by signal " << run.status.signal;
  EXPECT_NE(run.status.code, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("failed to open display"), std::string::npos) << run.err;
}

TEST_F(ReliabilityTest, ArgumentsGlutDoesNotTakeAreIgnored) {
  start();
  const Picture plain = snapshot();
  quit();
  start({}, {"--colour", "blue", "-x", "molecule.mol", "o", "--", "-help"});
  EXPECT_TRUE(samePicture(snapshot(), plain));
  const ExitStatus status = quit();
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(standardOutput(), "");
  EXPECT_EQ(standardError(), "");
}

// No GL error is ever left pending: through every look and key, nothing is printed.
TEST_F(ReliabilityTest, EveryLookAndKeyPrintsNothing) {
  start();
  const std::vector<std::string> tour = {"space",  "Return", "o",     "Up",    "Down", "Left",
                                         "Right",  "Prior",  "Next",  "space", "o",    "Up",
                                         "Return", "Left",   "Prior", "a",     "F1"};
  for (const std::string& key : tour) {
    press({key});
  }
  EXPECT_TRUE(resize(60, 300));
  EXPECT_TRUE(resize(1, 1));
  EXPECT_TRUE(resize(300, 300));
  const ExitStatus status = quit();
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(standardOutput(), "");
}

}  // namespace
}  // namespace e2e
