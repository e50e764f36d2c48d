// The browser build's list of a frame's calls is the real program's. The Linux program runs with
// a library before libGL, libGLU and libglut (tests/web/tools/call_log) that writes each call the
// program makes, with its arguments, and not those that GLU and GLUT make inside their own; the
// browser build's observer of calls tells the same frame's calls through web_capture --calls. The
// two lists, each as its side makes it, must be the same, call for call, for a table of looks.
//
// And what the frame cut after a call draws is Mesa's: the Linux program, its drawing dropped
// after that call by the same library, in feedback mode, against web_capture --step, for a table
// of steps.
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program.h"
#include "web/tools/linux_files.h"
#include "web/tools/primitives.h"

namespace {

struct Look {
  const char* name;
  std::vector<std::string> keys;     // as xdotool names them, for the Linux program
  std::vector<std::string> capture;  // as web_capture names them
};

void PrintTo(const Look& look, std::ostream* out) { *out << look.name; }

using linux_files::findCall;
using linux_files::lastFrame;
using linux_files::linesOf;

// web_capture with `options`, then the looks' keys, writing to `output`; whether it ran.
bool capture(const std::string& output, const std::string& options,
             const std::vector<std::string>& keys) {
  std::string command = std::string("'") + BENZENE_WEB_CAPTURE + "' '" + output + "' " + options;
  for (const std::string& key : keys) {
    command += " " + key;
  }
  return std::system(command.c_str()) == 0;
}

// The calls that web_capture --calls wrote of the program's own, not GLU's or GLUT's inside
// theirs, which it writes indented.
std::vector<std::string> ownCalls(const std::string& path) {
  std::vector<std::string> own;
  for (const std::string& line : linesOf(path)) {
    if (line.rfind("  ", 0) != 0) {
      own.push_back(line);
    }
  }
  return own;
}

class ProgramCallsTest : public e2e::ProgramTest, public ::testing::WithParamInterface<Look> {};

TEST_P(ProgramCallsTest, AreTheBrowserBuildsList) {
  const Look& look = GetParam();
  const std::string log = scratchPath("calls.txt");
  start({"env", std::string("LD_PRELOAD=") + BENZENE_CALL_LOG_LIBRARY, "BENZENE_CALL_LOG=" + log});
  if (HasFatalFailure()) {
    return;
  }
  for (const std::string& key : look.keys) {
    const e2e::Picture before = snapshot();
    press({key});
    waitForChangeFrom(before, 120.0);
  }
  const e2e::ExitStatus status = quit();
  ASSERT_TRUE(status.exited);
  const std::vector<std::string> program = lastFrame(linesOf(log));
  ASSERT_FALSE(program.empty()) << "no whole frame in " << log;

  const std::string output = scratchPath("web_calls.txt");
  ASSERT_TRUE(capture(output, "--calls", look.capture));
  const std::vector<std::string> web = ownCalls(output);
  // Call for call, the first difference named.
  std::size_t i = 0;
  while (i < program.size() && i < web.size() && program[i] == web[i]) {
    ++i;
  }
  EXPECT_TRUE(i == program.size() && i == web.size())
      << "call " << i << ": the Linux program " << (i < program.size() ? program[i] : "ends")
      << ", the browser build " << (i < web.size() ? web[i] : "ends") << " (" << program.size()
      << " and " << web.size() << " calls)";
}

INSTANTIATE_TEST_SUITE_P(
    Looks, ProgramCallsTest,
    ::testing::Values(Look{"start", {}, {}}, Look{"alternating", {"o"}, {"o"}},
                      Look{"coloured", {"Return"}, {"enter"}},
                      Look{"wireframe", {"space"}, {"space"}},
                      Look{"turned", {"Up", "Left", "Prior"}, {"up", "left", "pageup"}},
                      Look{"all",
                           {"Return", "o", "space", "Down", "Next"},
                           {"enter", "o", "space", "down", "pagedown"}}),
    [](const ::testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });

// A step: in a look, the first of the program's calls from the frame's start that begins with
// `call`, looked for from the first that begins with `after`, and `offset` calls on; and whether
// the frame has drawn nothing by then.
struct Step {
  const char* name;
  Look look;
  const char* call;
  const char* after;
  int offset;
  bool nothingYet = false;
  // Cut as the page's GPU path draws line mode, the meshes' edges batched: what a batch holds
  // at the cut must be drawn, not dropped with the calls after it.
  bool gpuEdges = false;
};

void PrintTo(const Step& step, std::ostream* out) { *out << step.name; }

class ProgramStepsTest : public e2e::ProgramTest, public ::testing::WithParamInterface<Step> {};

TEST_P(ProgramStepsTest, DrawWhatMesaDrawsOfTheFrameSoFar) {
  const Step& step = GetParam();
  // The step's number, in the frame's calls as the browser build lists them (the list is the
  // program's: the test above).
  const std::string calls = scratchPath("web_calls.txt");
  ASSERT_TRUE(capture(calls, "--calls", step.look.capture));
  const std::vector<std::string> own = ownCalls(calls);
  const int from = findCall(own, step.after);  // "" begins every call: the frame's first
  const int found = from < 0 ? -1 : findCall(own, step.call, from);
  ASSERT_GE(found, 0) << step.call << " after " << step.after << " is not in the frame's calls";
  const int last = found + step.offset;

  // Mesa's: each frame in feedback mode, drawing dropped after the step; the frames counted by
  // the server's damage, as the window shows nothing.
  const std::string feedback = scratchPath("feedback.bin");
  start({"env", std::string("LD_PRELOAD=") + BENZENE_CALL_LOG_LIBRARY,
         "BENZENE_CALL_STOP=" + std::to_string(last), "BENZENE_FEEDBACK_LOG=" + feedback});
  if (HasFatalFailure()) {
    return;
  }
  for (const std::string& key : step.look.keys) {
    const int frames = framesShown();
    press({key});
    ASSERT_TRUE(waitForFrameCount(frames + 1, 120.0)) << "no frame for " << key;
  }
  ASSERT_TRUE(quit().exited);
  const std::vector<primitives::Primitive> mesa = primitives::parseFeedbackFile(feedback);

  const std::string cut = scratchPath("web_step.txt");
  ASSERT_TRUE(capture(cut, "--step " + std::to_string(last) + (step.gpuEdges ? " --gpu-edges" : ""),
                      step.look.capture));
  std::vector<primitives::Vertex> fragments;
  SCOPED_TRACE("cut after call " + std::to_string(last) + ", " +
               own[static_cast<std::size_t>(last)]);
  const std::vector<primitives::Primitive> subset = primitives::parseCapture(cut, &fragments);
  if (step.nothingYet) {
    EXPECT_TRUE(mesa.empty()) << "Mesa's feedback has " << mesa.size() << " primitives";
    EXPECT_TRUE(subset.empty() && fragments.empty()) << "the subset drew " << subset.size();
  } else {
    primitives::expectSamePrimitives(mesa, subset);
  }
}

const Look start = {"start", {}, {}};
const Look wireframe = {"wireframe", {"space"}, {"space"}};
const Look coloured = {"coloured", {"Return"}, {"enter"}};

// After the clear, nothing; inside the x axis's glBegin, after its first vertex, nothing either,
// and after its second the axis, which glEnd has yet to end; then the axes, the lights placed
// (nothing more), the first carbon, the first bond, which the carbon hides in part, the same in
// wireframe and under the coloured lights, and the whole frame.
INSTANTIATE_TEST_SUITE_P(
    Steps, ProgramStepsTest,
    ::testing::Values(Step{"clear", start, "glClear(", "", 0, true},
                      Step{"inside_the_x_axis", start, "glVertex3f(", "", 0, true},
                      Step{"the_x_axis_given", start, "glVertex3f(", "", 1},
                      Step{"axes", start, "glLightfv(", "", -1},
                      Step{"lights", start, "glEnable(0x0b50)", "glLightfv(", 0},
                      Step{"carbon", start, "glutSolidSphere(", "", 0},
                      Step{"bond", start, "gluCylinder(", "", 0},
                      Step{"wireframe_bond", wireframe, "gluCylinder(", "", 0},
                      Step{"wireframe_bond_in_batches", wireframe, "gluCylinder(", "", 0, false,
                           true},
                      Step{"coloured_bond", coloured, "gluCylinder(", "", 0},
                      Step{"whole", start, "glGetError(", "glutSwapBuffers(", 0}),
    [](const ::testing::TestParamInfo<Step>& info) { return std::string(info.param.name); });

}  // namespace
