// The real program on a Wayland desktop: a headless weston session runs it through Xwayland, as
// most Linux desktops run an X program today. Each look is compared with the same look on the
// X server that the rest of the suite uses.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "e2e/program.h"

namespace e2e {
namespace {

constexpr char socketName[] = "benzene-wayland";
// Weston starts in well under a second; Xwayland, which it starts on the first X client, in
// about one. These bounds are for a machine that is very busy indeed.
constexpr double compositorSeconds = 60.0;

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class WaylandTest : public ProgramTest {
 protected:
  void TearDown() override {
    ProgramTest::TearDown();  // the program first, then the session it runs in
    if (weston_ > 0) {
      kill(weston_, SIGTERM);
      waitpid(weston_, nullptr, 0);
    }
    restore("DISPLAY", savedDisplay_);
    restore("XDG_RUNTIME_DIR", savedRuntime_);
  }

  // Starts weston with its headless back end and Xwayland in a runtime folder of its own, and
  // returns the X display that Xwayland serves, as weston's log names it.
  std::string startWeston() {
    save("DISPLAY", savedDisplay_);
    save("XDG_RUNTIME_DIR", savedRuntime_);
    const std::string runtime = scratchPath("runtime");
    EXPECT_EQ(mkdir(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    log_ = scratchPath("weston.log");
    const std::vector<std::string> command = {
        "weston",  "--backend=headless-backend.so",       "--xwayland",   "--use-pixman",
        "--debug", std::string("--socket=") + socketName, "--log=" + log_};
    const int quiet = open("/dev/null", O_WRONLY);
    weston_ = spawn(command, quiet, -1);
    close(quiet);
    if (weston_ <= 0) {
      ADD_FAILURE() << "could not start weston";
      return "";
    }
    const std::regex listening(R"(xserver listening on display (:\d+))");
    const auto begin = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() <
           compositorSeconds) {
      std::smatch m;
      const std::string text = readFile(log_);
      if (std::regex_search(text, m, listening)) {
        return m[1];
      }
      if (waitpid(weston_, nullptr, WNOHANG) != 0) {
        weston_ = -1;
        ADD_FAILURE() << "weston ended at start:\n" << text;
        return "";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "weston named no X display:\n" << readFile(log_);
    return "";
  }

  // What the compositor shows, as its debug protocol describes its scene graph.
  std::string sceneGraph() {
    const Finished graph = runCaptured({"weston-debug", "scene-graph"},
                                       {std::string("WAYLAND_DISPLAY=") + socketName}, 30.0);
    return graph.out;
  }

 private:
  static void save(const char* name, std::string& into) {
    const char* value = std::getenv(name);
    into = value != nullptr ? value : "";
  }
  static void restore(const char* name, const std::string& value) {
    if (value.empty()) {
      unsetenv(name);
    } else {
      setenv(name, value.c_str(), 1);
    }
  }

  pid_t weston_ = -1;
  std::string log_;
  std::string savedDisplay_, savedRuntime_;
};

const std::vector<LookKeys> looks = {{"space", "space"}, {"Return", "Return"}, {"o", "o"},
                                     {"Up", "Down"},     {"Left", "Right"},    {"Prior", "Next"}};

TEST_F(WaylandTest, ShowsTheSameLooksThroughXwaylandAndEndsOnEscape) {
  // The looks on the suite's own X server first.
  start();
  const Picture initial = snapshot();
  std::vector<Picture> reference;
  ASSERT_TRUE(showLooks(looks, initial, reference));
  ASSERT_EQ(quit().code, 0);

  const std::string xwayland = startWeston();
  ASSERT_FALSE(xwayland.empty());
  setenv("DISPLAY", xwayland.c_str(), 1);
  reconnect();
  ASSERT_NE(display_, nullptr);
  // There is no seat on a headless compositor: the X focus follows the pointer.
  focusByPointer_ = true;
  start({}, {}, compositorSeconds);
  ASSERT_FALSE(HasFatalFailure());

  const std::string title = "top-level window 'Une molecule de benzene eclairee'";
  std::string graph = sceneGraph();
  const auto begin = std::chrono::steady_clock::now();
  while (graph.find(title) == std::string::npos &&
         std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() <
             compositorSeconds) {
    graph = sceneGraph();
  }
  EXPECT_NE(graph.find(title), std::string::npos) << "the compositor shows no such window:\n"
                                                  << graph;

  EXPECT_TRUE(waitForPicture(initial)) << "the first frame differs from the one on X";
  for (std::size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE(looks[i].key);
    press({looks[i].key});
    EXPECT_TRUE(waitForPicture(reference[i])) << "not the look it has on X";
    press({looks[i].back});
    EXPECT_TRUE(waitForPicture(initial));
  }
  press({"Escape"});
  const ExitStatus status = waitForExit(compositorSeconds);
  EXPECT_TRUE(status.exited) << "signal " << status.signal;
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(standardOutput(), "");
}

}  // namespace
}  // namespace e2e
