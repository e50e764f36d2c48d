// The browser build's list of a frame's calls is the real program's. The Linux program runs with
// a library before libGL, libGLU and libglut (call_log.cpp) that writes each call the program
// makes, with its arguments, and not those that GLU and GLUT make inside their own; the browser
// build's observer of calls tells the same frame's calls through web_capture --calls. The two
// lists, each as its side makes it, must be the same, call for call, for a table of looks.
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program.h"
#include "web/linux_files.h"

namespace {

struct Look {
  const char* name;
  std::vector<std::string> keys;     // as xdotool names them, for the Linux program
  std::vector<std::string> capture;  // as web_capture names them
};

void PrintTo(const Look& look, std::ostream* out) { *out << look.name; }

using linux_files::lastFrame;
using linux_files::linesOf;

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
  std::string command = std::string("'") + BENZENE_WEB_CAPTURE + "' '" + output + "' --calls";
  for (const std::string& key : look.capture) {
    command += " " + key;
  }
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::string> web;
  for (const std::string& line : linesOf(output)) {
    if (line.rfind("  ", 0) != 0) {  // the program's own, not GLU's or GLUT's inside theirs
      web.push_back(line);
    }
  }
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

}  // namespace
