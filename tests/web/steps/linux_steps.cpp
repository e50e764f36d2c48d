// The Linux program's frame call by call, which the page's "Pas a pas" is compared with: the
// real binary on the suite's X server, with the call-logging library (tools/call_log) put before
// libGL, libGLU and libglut. For each view, its last frame's calls and the state that Mesa gives
// after each (glGet, glIsEnabled); for a table of steps, the window as Mesa draws the calls up to
// the step and nothing after. Written into the folder that BENZENE_WEB_PICTURES names:
//   steps-VIEW.calls     the program's calls, one a line, as web_capture --calls writes them
//   steps-VIEW.states    the state after each of them, one a line, as the call log writes it
//   steps-VIEW.before    the program's calls before its first frame: its start-up's and the
//                        reshape's, one a line
//   steps-VIEW.before-states the state after each of those
//   step-VIEW-WHAT.ppm   the window after step WHAT
//   step-VIEW-WHAT.depth its depth buffer then, as the call log writes it
//   steps.txt            a line "VIEW WHAT STEP" for each picture, STEP counted from 0
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program.h"
#include "web/tools/linux_files.h"

namespace e2e {
namespace {

using linux_files::findCall;
using linux_files::lastFrame;
using linux_files::linesOf;
using linux_files::writePicture;

struct View {
  const char* name;
  std::vector<std::string> keys;  // as xdotool names them, pressed one at a time from the start
};

const View views[] = {
    {"start", {}},
    {"wireframe", {"space"}},
    {"coloured", {"Return"}},
    {"alternating", {"o"}},
    {"turned", {"Up", "Left", "Prior"}},
};

bool writeLines(const std::vector<std::string>& lines, const std::string& path) {
  std::ofstream out(path);
  for (const std::string& line : lines) {
    out << line << '\n';
  }
  return static_cast<bool>(out);
}

// What comes before the first line that `first` is, or the whole list.
std::vector<std::string> before(const std::vector<std::string>& lines,
                                bool (*first)(const std::string& line)) {
  std::size_t end = 0;
  while (end < lines.size() && !first(lines[end])) {
    ++end;
  }
  return {lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(end)};
}

// The states of the frame before the last, `count` of them: the last frame's own last state is
// written only as a call follows it, and the frame before draws the same view, from the same
// state.
std::vector<std::string> framesStates(const std::vector<std::string>& states, std::size_t count) {
  std::vector<std::size_t> begins;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i] == "frame") {
      begins.push_back(i + 1);
    }
  }
  if (begins.size() < 2) {
    return {};
  }
  const std::size_t from = begins[begins.size() - 2];
  const std::size_t to = begins.back() - 1;
  if (to - from < count) {
    return {};
  }
  return {states.begin() + static_cast<std::ptrdiff_t>(from),
          states.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

class LinuxSteps : public ProgramTest {
 protected:
  // Runs the program through the library, brings it to `view`, draws the view twice more, and
  // quits: the logs it wrote, and the window's last picture.
  void run(const View& view, const std::vector<std::string>& environment, Picture* last = nullptr) {
    std::vector<std::string> prefix = {"env",
                                       std::string("LD_PRELOAD=") + BENZENE_CALL_LOG_LIBRARY};
    prefix.insert(prefix.end(), environment.begin(), environment.end());
    start(prefix);
    if (HasFatalFailure()) {
      return;
    }
    Picture shown = snapshot();
    for (const std::string& key : view.keys) {
      press({key});
      shown = waitForChangeFrom(shown, 120.0);
    }
    // Two frames more of the view: the first begins in the state that the view's frame leaves,
    // as every frame of a view after its first does, and the second writes the first's last
    // state.
    for (int more = 0; more < 2; ++more) {
      const int frames = framesShown();
      askForFrame();
      ASSERT_TRUE(waitForFrameCount(frames + 1)) << "no frame for the exposure";
    }
    if (last != nullptr) {
      *last = snapshot();
    }
    ASSERT_TRUE(quit().exited);
  }
};

// The program's own routines in each view's last frame, as gdb sees them, with the library
// put before the program's libraries: a line "enter ROUTINE N" as each begins and "leave ROUTINE
// N" as it returns, N the number of the program's call last made. Written as
// steps-VIEW.routines, for the page's groups of calls to be held to.
TEST_F(LinuxSteps, RoutinesOfEachView) {
  const char* folder = std::getenv("BENZENE_WEB_PICTURES");
  ASSERT_NE(folder, nullptr) << "BENZENE_WEB_PICTURES names no folder";
  std::filesystem::create_directories(folder);
  for (const View& view : views) {
    const std::string calls = scratchPath(std::string(view.name) + ".calls");
    const std::string script = scratchPath("routines.gdb");
    std::ofstream(script)
        << "set pagination off\n"
           "set breakpoint pending on\n"
           "set environment LD_PRELOAD="
        << BENZENE_CALL_LOG_LIBRARY << "\nset environment BENZENE_CALL_LOG=" << calls
        << "\n"
           "python\n"
           "import gdb\n"
           "def calls():\n"
           "    return int(gdb.parse_and_eval('benzeneFrameCalls'))\n"
           "class Leave(gdb.FinishBreakpoint):\n"
           "    def __init__(self, routine):\n"
           "        super().__init__(gdb.newest_frame(), internal=True)\n"
           "        self.routine = routine\n"
           "    def stop(self):\n"
           "        print('leave %s %d' % (self.routine, calls()), flush=True)\n"
           "        return False\n"
           "    def out_of_scope(self):\n"
           "        pass\n"
           "class Enter(gdb.Breakpoint):\n"
           "    def stop(self):\n"
           "        print('enter %s %d' % (self.location, calls()), flush=True)\n"
           "        Leave(self.location)\n"
           "        return False\n"
           "for routine in ['display', 'drawFrame', 'drawAxes', 'placeLights', 'drawBenzene',\n"
           "                'drawCarbonUnit']:\n"
           "    Enter(routine)\n"
           "end\n"
           "run\n";
    start({"gdb", "-q", "-batch", "-x", script, "--args"}, {}, 180.0);
    ASSERT_FALSE(HasFatalFailure()) << view.name;
    Picture shown = snapshot();
    for (const std::string& key : view.keys) {
      press({key});
      shown = waitForChangeFrom(shown, 180.0);
    }
    // One frame more of the view, whose routines are whole before the program ends.
    const int frames = framesShown();
    askForFrame();
    ASSERT_TRUE(waitForFrameCount(frames + 1, 180.0)) << "no frame for the exposure";
    ASSERT_TRUE(quit().exited);
    // The last frame whose display returned.
    std::vector<std::string> frame, last;
    std::istringstream lines(standardOutput());
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("enter display ", 0) == 0) {
        frame.clear();
      }
      if (line.rfind("enter ", 0) == 0 || line.rfind("leave ", 0) == 0) {
        frame.push_back(line);
      }
      if (line.rfind("leave display ", 0) == 0) {
        last = frame;
      }
    }
    ASSERT_FALSE(last.empty()) << "gdb saw no whole frame of " << view.name << ":\n"
                               << standardOutput() << standardError();
    EXPECT_TRUE(writeLines(last, std::string(folder) + "/steps-" + view.name + ".routines"));
  }
}

TEST_F(LinuxSteps, OfEachViewAndStep) {
  const char* folder = std::getenv("BENZENE_WEB_PICTURES");
  ASSERT_NE(folder, nullptr) << "BENZENE_WEB_PICTURES names no folder";
  std::filesystem::create_directories(folder);
  const std::string into = std::string(folder) + "/";
  std::vector<std::vector<std::string>> callsOf;
  for (const View& view : views) {
    const std::string calls = scratchPath(std::string(view.name) + ".calls");
    const std::string states = scratchPath(std::string(view.name) + ".states");
    run(view, {"BENZENE_CALL_LOG=" + calls, "BENZENE_STATE_LOG=" + states});
    ASSERT_FALSE(HasFatalFailure()) << view.name;
    const std::vector<std::string> frame = lastFrame(linesOf(calls));
    ASSERT_FALSE(frame.empty()) << "no whole frame for " << view.name;
    const std::vector<std::string> after = framesStates(linesOf(states), frame.size());
    ASSERT_EQ(after.size(), frame.size()) << "no whole frame of states for " << view.name;
    EXPECT_TRUE(writeLines(frame, into + "steps-" + view.name + ".calls"));
    EXPECT_TRUE(writeLines(after, into + "steps-" + view.name + ".states"));
    const std::vector<std::string> startUp = before(linesOf(calls), [](const std::string& line) {
      return line.rfind("glClearColor(", 0) == 0;
    });
    const std::vector<std::string> startUpStates =
        before(linesOf(states), [](const std::string& line) { return line == "frame"; });
    ASSERT_EQ(startUp.size(), startUpStates.size()) << "a state for each call before the frame";
    EXPECT_TRUE(writeLines(startUp, into + "steps-" + view.name + ".before"));
    EXPECT_TRUE(writeLines(startUpStates, into + "steps-" + view.name + ".before-states"));
    callsOf.push_back(frame);
  }

  // The steps pictured, found in the frame's own calls: after the clear; after the axes (the
  // call before the lights' first); after lighting's enable, the lights placed (nothing new
  // drawn); just before the first carbon, and after it; after the first bond, which carbon 0 hides
  // in part; the first carbon in wireframe; and the whole frame.
  const std::vector<std::string>& start = callsOf[0];
  const std::vector<std::string>& wire = callsOf[1];
  const int lights = findCall(start, "glLightfv(");
  struct Pictured {
    const View& view;
    const char* what;
    int step;
  };
  const Pictured pictured[] = {
      {views[0], "clear", findCall(start, "glClear(")},
      {views[0], "axes", lights - 1},
      {views[0], "lights", findCall(start, "glEnable(0x0b50)", lights)},
      {views[0], "before-carbon", findCall(start, "glutSolidSphere(") - 1},
      {views[0], "carbon", findCall(start, "glutSolidSphere(")},
      {views[0], "bond", findCall(start, "gluCylinder(")},
      {views[1], "carbon", findCall(wire, "glutSolidSphere(")},
      {views[0], "whole", static_cast<int>(start.size()) - 1},
  };
  std::vector<std::string> list;
  for (const Pictured& p : pictured) {
    ASSERT_GT(p.step, 0) << p.what << " is not in the frame's calls";
    Picture picture;
    const std::string name = std::string(p.view.name) + "-" + p.what;
    run(p.view,
        {"BENZENE_CALL_STOP=" + std::to_string(p.step),
         "BENZENE_DEPTH_LOG=" + into + "step-" + name + ".depth"},
        &picture);
    ASSERT_FALSE(HasFatalFailure()) << p.what;
    EXPECT_TRUE(writePicture(picture, into + "step-" + name + ".ppm"));
    list.push_back(std::string(p.view.name) + " " + p.what + " " + std::to_string(p.step));
  }
  EXPECT_TRUE(writeLines(list, into + "steps.txt"));
}

}  // namespace
}  // namespace e2e
