// The real program in its window, driven by real key presses.
#include "e2e/program.h"

#include <X11/Xutil.h>

namespace e2e {
namespace {

using WindowTest = ProgramTest;

// The window the program asks for: 300 by 300 at (50, 50), on an RGB visual.
void expectTheProgramsWindow(Display* display, Window window) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  EXPECT_EQ(attributes.width, 300);
  EXPECT_EQ(attributes.height, 300);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(attributes.depth, 24) << "an RGB visual";
}

TEST_F(WindowTest, OpensItsTitledWindowAtItsPlace) {
  start();
  char* name = nullptr;
  ASSERT_NE(XFetchName(display_, window_, &name), 0);
  EXPECT_STREQ(name, "Une molecule de benzene eclairee");
  XFree(name);
  expectTheProgramsWindow(display_, window_);
}

// GLUT takes -geometry from the command line, but the program asks for its own size and place
// after that, and its request holds.
TEST_F(WindowTest, GeometryOnTheCommandLineLeavesTheWindowAsTheProgramAsks) {
  start({}, {"-geometry", "600x600+10+10"});
  expectTheProgramsWindow(display_, window_);
  EXPECT_EQ(quit().code, 0);
}

// With no DISPLAY to fall back on, the window can only open on the display that -display names.
TEST_F(WindowTest, DisplayOnTheCommandLineNamesTheDisplayToOpen) {
  unsetForProgram_ = {"DISPLAY"};
  start({}, {"-display", DisplayString(display_)});
  ASSERT_FALSE(HasFatalFailure()) << standardError();
  expectTheProgramsWindow(display_, window_);
  EXPECT_EQ(quit().code, 0);
}

// Each turn key and its inverse, in both orders, give back the start picture.
TEST_F(WindowTest, ATurnAndItsInverseGiveBackThePicture) {
  start();
  const Picture initial = snapshot();
  const std::pair<const char*, const char*> turns[] = {{"Up", "Down"},    {"Down", "Up"},
                                                       {"Left", "Right"}, {"Right", "Left"},
                                                       {"Prior", "Next"}, {"Next", "Prior"}};
  for (const auto& [key, inverse] : turns) {
    SCOPED_TRACE(std::string(key) + " then " + inverse);
    press({key});
    const Picture turned = waitForChangeFrom(initial);
    EXPECT_FALSE(samePicture(turned, initial)) << key << " did not turn the model";
    press({inverse});
    EXPECT_TRUE(waitForPicture(initial)) << inverse << " did not turn it back";
  }
}

// Space, Enter and o each change the picture; a second press restores it.
TEST_F(WindowTest, EachSwitchChangesThePictureAndASecondPressRestoresIt) {
  start();
  const Picture initial = snapshot();
  std::vector<Picture> looks;
  for (const char* key : {"space", "Return", "o"}) {
    SCOPED_TRACE(key);
    press({key});
    const Picture changed = waitForChangeFrom(initial);
    EXPECT_FALSE(samePicture(changed, initial));
    for (const Picture& other : looks) {
      EXPECT_FALSE(samePicture(changed, other)) << "two switches gave the same look";
    }
    looks.push_back(changed);
    press({key});
    EXPECT_TRUE(waitForPicture(initial));
  }
}

// Keys that mean nothing, followed by a Space whose picture is known: had any of them changed
// the view, the wireframe picture that follows could not be the plain one. Whether an ignored key
// posts a redraw is not seen here: GLUT merges redraws, so the Space's frame could swallow one.
// The key tests in process (tests/scene/test_keys.cpp) hold every key code to a redraw or none.
TEST_F(WindowTest, IgnoredKeysLeaveThePictureAlone) {
  start();
  const Picture initial = snapshot();
  Picture wireframe;
  ASSERT_TRUE(lookOfSwitch("space", initial, wireframe));

  press({"a", "O", "shift+o", "F1", "F12", "Home", "End", "Insert", "Tab", "BackSpace", "Delete",
         "1", "q", "x", "plus", "Caps_Lock", "o", "Caps_Lock"});  // Caps Lock o is O
  press({"space"});
  EXPECT_TRUE(waitForPicture(wireframe));
  press({"space"});
  EXPECT_TRUE(waitForPicture(initial));
}

// Keys act by their code alone: alt+o is o, shift+Up is Up.
TEST_F(WindowTest, ModifiersAreNotConsulted) {
  start();
  const Picture initial = snapshot();
  press({"o"});
  const Picture alternating = waitForChangeFrom(initial);
  press({"alt+o"});
  EXPECT_TRUE(waitForPicture(initial)) << "alt+o did not act as o";
  press({"alt+o"});
  EXPECT_TRUE(waitForPicture(alternating)) << "alt+o did not act as o";
  press({"o"});
  EXPECT_TRUE(waitForPicture(initial));
  press({"Up"});
  const Picture up = waitForChangeFrom(initial);
  press({"shift+Down"});
  EXPECT_TRUE(waitForPicture(initial)) << "shift+Down did not act as Down";
  press({"ctrl+Up"});
  EXPECT_TRUE(waitForPicture(up)) << "ctrl+Up did not act as Up";
}

TEST_F(WindowTest, EscapeEndsTheProgramWithStatusZeroAndNoOutput) {
  start();
  press({"Escape"});
  const ExitStatus status = waitForExit();
  EXPECT_TRUE(status.exited) << "signal " << status.signal;
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(standardOutput(), "");
}

}  // namespace
}  // namespace e2e
