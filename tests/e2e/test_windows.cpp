// The Windows build, as the zip gives it to a user, run under Wine on the suite's X server and
// compared with the Linux build: the same window, the same pictures, the same keys and exit.
#include <unistd.h>

#include <cstdlib>

#include "e2e/program.h"

namespace e2e {
namespace {

class WindowsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    const char* run = std::getenv("BENZENE_WINDOWS_RUN");
    const std::string exe = std::string(run != nullptr ? run : "") + "/benzene/benzene.exe";
    if (run == nullptr || access(exe.c_str(), R_OK) != 0) {
      GTEST_SKIP() << "no Windows build: scripts/windows.sh makes one";
    }
    // The run's own prefix, made once before the tests; Wine's own messages off.
    setenv("WINEPREFIX", (std::string(run) + "/prefix").c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    // Wine sees the Linux file system as drive Z:. freeglut for Windows would take the DISPLAY
    // that Wine hands on for a device name and fail with "CreateDC failed": the program's own
    // environment on the Windows side goes without it.
    std::string path = std::string("Z:") + exe;
    for (char& c : path) {
      c = c == '/' ? '\\' : c;
    }
    program_ = {"wine", "cmd", "/c", "set DISPLAY=&& " + path};
  }

  // Each look of the program, from `initial` and back.
  std::vector<Picture> looks(const Picture& initial) {
    std::vector<Picture> pictures;
    showLooks(lookKeys, initial, pictures);
    return pictures;
  }

  const std::vector<LookKeys> lookKeys = {
      {"space", "space"}, {"Return", "Return"}, {"o", "o"},        {"Up", "Down"},   {"Down", "Up"},
      {"Left", "Right"},  {"Right", "Left"},    {"Prior", "Next"}, {"Next", "Prior"}};
};

// A generous bound for Wine to start a program, which takes some two seconds in a prefix that
// exists already.
constexpr double wineSeconds = 120.0;

TEST_F(WindowsTest, ShowsTheLinuxBuildsPicturesInEveryLookAndEndsOnEscape) {
  const std::vector<std::string> windows = program_;
  program_ = {BENZENE_BINARY};
  start();
  const Picture linuxStart = snapshot();
  const std::vector<Picture> linuxLooks = looks(linuxStart);
  ASSERT_EQ(quit().code, 0);

  program_ = windows;
  start({}, {}, wineSeconds);
  ASSERT_FALSE(HasFatalFailure());
  char* name = nullptr;
  ASSERT_NE(XFetchName(display_, window_, &name), 0);
  EXPECT_STREQ(name, "Une molecule de benzene eclairee");
  XFree(name);
  const Picture start = snapshot();
  EXPECT_EQ(start.width, 300);
  EXPECT_EQ(start.height, 300);
  EXPECT_TRUE(samePicture(start, linuxStart))
      << differingPixels(start, linuxStart) << " pixels differ from the Linux build's";
  const std::vector<Picture> windowsLooks = looks(start);
  ASSERT_EQ(windowsLooks.size(), linuxLooks.size());
  for (std::size_t i = 0; i < linuxLooks.size(); ++i) {
    EXPECT_TRUE(samePicture(windowsLooks[i], linuxLooks[i]))
        << lookKeys[i].key << ": " << differingPixels(windowsLooks[i], linuxLooks[i])
        << " pixels differ from the Linux build's";
  }

  press({"Escape"});
  const ExitStatus status = waitForExit(wineSeconds);
  EXPECT_TRUE(status.exited) << "signal " << status.signal;
  EXPECT_EQ(status.code, 0) << "Wine passes the program's exit status on";
  EXPECT_EQ(standardOutput(), "");
  EXPECT_EQ(standardError(), "");
}

// Keys that mean nothing, then a Space whose picture is known: had any of them changed the
// view, the wireframe picture that follows could not be the plain one. Whether an ignored key
// posts a redraw is the in-process key tests' to show (tests/scene/test_keys.cpp): GLUT merges
// redraws, so the Space's frame could swallow one.
TEST_F(WindowsTest, IgnoredKeysChangeNothing) {
  start({}, {}, wineSeconds);
  ASSERT_FALSE(HasFatalFailure());
  const Picture initial = snapshot();
  Picture wireframe;
  ASSERT_TRUE(lookOfSwitch("space", initial, wireframe));
  press({"a", "O", "shift+o", "F1", "Home", "End", "Insert", "Tab", "BackSpace", "1", "x"});
  press({"space"});
  EXPECT_TRUE(waitForPicture(wireframe));
  EXPECT_EQ(quit().code, 0);
}

}  // namespace
}  // namespace e2e
