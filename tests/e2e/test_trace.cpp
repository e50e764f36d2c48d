// The real program's calls, as apitrace records them and as gdb sees them into GLU, frame by
// frame: the published order and counts of the start-up, the resize and every frame.
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "e2e/program.h"

namespace e2e {
namespace {

struct Call {
  std::string name;
  std::string text;  // the call as dumped, without its number
};

std::vector<Call> dumpTrace(const std::string& trace) {
  const std::string listing = trace + ".txt";
  EXPECT_EQ(run({"sh", "-c", "apitrace dump -v --color=never '" + trace + "' > '" + listing + "'"}),
            0);
  std::vector<Call> calls;
  std::ifstream in(listing);
  const std::regex line(R"(^\d+ (\w+)\((.*)$)");
  std::string text;
  while (std::getline(in, text)) {
    std::smatch m;
    // apitrace adds calls of its own on context changes and marks them fake.
    if (std::regex_match(text, m, line) && text.find("// fake") == std::string::npos) {
      calls.push_back({m[1], text.substr(text.find(' ') + 1)});
    }
  }
  return calls;
}

// The frames: from each glClearColor up to the next one, or to the next resize, less the
// context switches that GLUT makes between callbacks.
std::vector<std::vector<Call>> framesOf(const std::vector<Call>& calls) {
  std::vector<std::vector<Call>> frames;
  bool inFrame = false;
  for (const Call& call : calls) {
    if (call.name == "glClearColor") {
      frames.emplace_back();
      inFrame = true;
    } else if (call.name == "glViewport" || call.name == "glXDestroyContext") {
      inFrame = false;
    }
    if (inFrame && call.name != "glXMakeContextCurrent" && call.name != "glXMakeCurrent") {
      frames.back().push_back(call);
    }
  }
  return frames;
}

int count(const std::vector<Call>& calls, const std::string& name) {
  int n = 0;
  for (const Call& call : calls) {
    n += call.name == name;
  }
  return n;
}

struct Look {
  bool alternate, coloured;
  float angleX;
};

// The seventeen light calls, the enables and the three turns, as the frame must send them.
std::vector<std::string> rigCalls(const Look& look) {
  std::vector<std::string> rig = {
      "glLightfv(light = GL_LIGHT0, pname = GL_POSITION, params = {1, -1, 1, 1})",
      "glLightfv(light = GL_LIGHT0, pname = GL_DIFFUSE, params = {1, 1, 0, 1})",
      "glLightfv(light = GL_LIGHT0, pname = GL_SPECULAR, params = {1, 1, 1, 1})",
      "glLightf(light = GL_LIGHT0, pname = GL_CONSTANT_ATTENUATION, param = 0)",
      "glLightf(light = GL_LIGHT0, pname = GL_LINEAR_ATTENUATION, param = 0)",
      "glLightf(light = GL_LIGHT0, pname = GL_QUADRATIC_ATTENUATION, param = 1)",
      "glLightfv(light = GL_LIGHT1, pname = GL_POSITION, params = {1, 1, 1, 0})",
      "glLightfv(light = GL_LIGHT1, pname = GL_DIFFUSE, params = {0, 1, 1, 1})",
      "glLightfv(light = GL_LIGHT1, pname = GL_SPECULAR, params = {1, 1, 1, 1})",
      "glLightfv(light = GL_LIGHT2, pname = GL_POSITION, params = {4, 3, 5, 1})",
      "glLightfv(light = GL_LIGHT2, pname = GL_SPOT_DIRECTION, params = {-3, -2, -5})",
      "glLightf(light = GL_LIGHT2, pname = GL_SPOT_CUTOFF, param = 15)",
      "glLightfv(light = GL_LIGHT2, pname = GL_DIFFUSE, params = {1, 0, 1, 1})",
      "glLightfv(light = GL_LIGHT2, pname = GL_SPECULAR, params = {1, 1, 1, 1})",
      "glLightfv(light = GL_LIGHT3, pname = GL_DIFFUSE, params = {0, 0, 0, 1})",
      "glLightfv(light = GL_LIGHT3, pname = GL_SPECULAR, params = {0, 0, 0, 1})",
      "glLightfv(light = GL_LIGHT3, pname = GL_AMBIENT, params = {0.5, 0.5, 0.5, 1})",
  };
  const std::string onOff = look.coloured ? "glEnable" : "glDisable";
  for (const char* light : {"GL_LIGHT0", "GL_LIGHT1", "GL_LIGHT2"}) {
    rig.push_back(onOff + "(cap = " + light + ")");
  }
  rig.push_back("glEnable(cap = GL_LIGHT3)");
  rig.push_back("glEnable(cap = GL_LIGHTING)");
  std::ostringstream x;
  x << "glRotatef(angle = " << look.angleX << ", x = 1, y = 0, z = 0)";
  rig.push_back(x.str());
  rig.push_back("glRotatef(angle = 0, x = 0, y = 1, z = 0)");
  rig.push_back("glRotatef(angle = 0, x = 0, y = 0, z = 1)");
  return rig;
}

// The looks shown in turn: the start, then after o, after Enter and after Up.
const Look looks[] = {
    {false, false, 0.0f}, {true, false, 0.0f}, {true, true, 0.0f}, {true, true, 1.0f}};
constexpr std::size_t lookCount = sizeof looks / sizeof looks[0];

class TraceTest : public ProgramTest {
 protected:
  // Starts under `prefix`, shows each look in turn, one key at a time, and quits.
  void runThroughLooks(const std::vector<std::string>& prefix) {
    start(prefix);
    if (HasFatalFailure()) {
      return;
    }
    for (const char* key : {"o", "Return", "Up"}) {
      const Picture before = snapshot();
      press({key});
      waitForChangeFrom(before, 120.0);
    }
    press({"Escape"});
    const ExitStatus status = waitForExit(120.0);
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
  }
};

// Frames come in the order of the looks, each look in one frame or more (an exposure may add
// one), none missing: `lookOf` says which look a frame shows, or -1 for none of them.
void expectLooksInOrder(std::size_t frames, std::size_t kinds,
                        const std::function<int(std::size_t)>& lookOf) {
  int last = 0;
  std::vector<bool> seen(kinds, false);
  for (std::size_t f = 0; f < frames; ++f) {
    const int look = lookOf(f);
    ASSERT_GE(look, last) << "frame " << f << " shows no look, or an earlier one";
    seen[static_cast<std::size_t>(look)] = true;
    last = look;
  }
  for (std::size_t i = 0; i < kinds; ++i) {
    EXPECT_TRUE(seen[i]) << "no frame showed look " << i;
  }
}

TEST_F(TraceTest, EveryCallOfStartUpResizeAndFrameIsAsPublished) {
  const std::string trace = scratchPath("benzene.trace");
  runThroughLooks({"apitrace", "trace", "-o", trace});
  const std::vector<Call> calls = dumpTrace(trace);
  ASSERT_FALSE(calls.empty());

  // Start-up: the one-time render state, before anything else of GL and before the first resize.
  std::vector<std::string> gl;
  for (const Call& call : calls) {
    if (call.name.rfind("glX", 0) != 0) {
      gl.push_back(call.text);
    }
  }
  const std::vector<std::string> startUp = {
      "glLightModelfv(pname = GL_LIGHT_MODEL_AMBIENT, params = {0, 0, 0, 1})",
      "glDepthFunc(func = GL_LESS)",
      "glEnable(cap = GL_DEPTH_TEST)",
      "glEnable(cap = GL_NORMALIZE)",
      "glEnable(cap = GL_AUTO_NORMAL)",
      "glEnable(cap = GL_CULL_FACE)",
      "glViewport(x = 0, y = 0, width = 300, height = 300)",
      "glMatrixMode(mode = GL_PROJECTION)",
      "glLoadIdentity()",
  };
  ASSERT_GE(gl.size(), startUp.size());
  EXPECT_EQ(std::vector<std::string>(gl.begin(), gl.begin() + startUp.size()), startUp);

  // Nothing is kept between frames and no material is ever set.
  for (const Call& call : calls) {
    EXPECT_EQ(call.name.find("List"), std::string::npos) << call.text;
    if (call.name != "glXSwapBuffers") {
      EXPECT_EQ(call.name.find("Buffer"), std::string::npos) << call.text;
    }
    EXPECT_EQ(call.name.find("Material"), std::string::npos) << call.text;
    EXPECT_EQ(call.text.find("GL_COLOR_MATERIAL"), std::string::npos) << call.text;
  }

  // Between frames only resizes speak to GL: the key handlers make no GL call of their own.
  const std::set<std::string> reshapeCalls = {"glViewport",    "glMatrixMode",  "glLoadIdentity",
                                              "glMultMatrixd", "glMultMatrixf", "glTranslated"};
  bool inFrame = false, started = false;
  for (const Call& call : calls) {
    if (call.name == "glClearColor") {
      inFrame = started = true;
    } else if (call.name == "glViewport" || call.name == "glXDestroyContext") {
      inFrame = false;
    }
    if (started && !inFrame && call.name.rfind("glX", 0) != 0) {
      EXPECT_EQ(reshapeCalls.count(call.name), 1u) << "outside any frame: " << call.text;
    }
  }

  const auto frames = framesOf(calls);
  ASSERT_GE(frames.size(), lookCount);
  // Which look a frame shows, told by its rig block and its count of cylinders.
  auto lookOf = [&](std::size_t f) {
    const std::vector<Call>& frame = frames[f];
    std::size_t first = 0;
    while (first < frame.size() && frame[first].name.rfind("glLight", 0) != 0) {
      ++first;
    }
    int strips = 0;
    for (const Call& call : frame) {
      strips += call.text == "glBegin(mode = GL_QUAD_STRIP)";
    }
    for (std::size_t i = 0; i < lookCount; ++i) {
      const std::vector<std::string> rig = rigCalls(looks[i]);
      bool match =
          first + rig.size() <= frame.size() && strips == (looks[i].alternate ? 15 : 12) * 20;
      for (std::size_t k = 0; match && k < rig.size(); ++k) {
        match = frame[first + k].text == rig[k];
      }
      if (match) {
        return static_cast<int>(i);
      }
    }
    return -1;
  };
  expectLooksInOrder(frames.size(), lookCount, lookOf);

  for (std::size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const int look = lookOf(f);
    ASSERT_GE(look, 0);
    const bool alternate = looks[look].alternate;
    const std::vector<Call>& frame = frames[f];
    EXPECT_EQ(count(frame, "glLightfv") + count(frame, "glLightf"), 17);
    EXPECT_EQ(count(frame, "glMatrixMode"), 0) << "only reshape selects a matrix mode";

    // The model's table of calls, plus the frame's own push and three turns and the overlay's
    // push.
    EXPECT_EQ(count(frame, "glPushMatrix"), (alternate ? 40 : 37) + 2);
    EXPECT_EQ(count(frame, "glPopMatrix"), count(frame, "glPushMatrix"));
    EXPECT_EQ(count(frame, "glRotatef"), (alternate ? 33 : 30) + 3);
    EXPECT_EQ(count(frame, "glTranslatef"), alternate ? 45 : 36);

    // gluCylinder draws each of its 20 stacks as one quad strip around the 20 slices: 2 x 21
    // vertices, the seam's pair repeated to close the tube.
    constexpr int slices = 20;
    int strip = -1;  // vertices of the open strip, -1 outside one
    std::vector<int> stripVertices;
    for (const Call& call : frame) {
      if (call.text == "glBegin(mode = GL_QUAD_STRIP)") {
        strip = 0;
      } else if (call.name == "glEnd" && strip >= 0) {
        stripVertices.push_back(strip);
        strip = -1;
      } else if (strip >= 0 && call.name.rfind("glVertex", 0) == 0) {
        ++strip;
      }
    }
    EXPECT_EQ(std::count(stripVertices.begin(), stripVertices.end(), 2 * (slices + 1)),
              static_cast<std::ptrdiff_t>(stripVertices.size()))
        << "a quad strip without 2 x " << slices + 1 << " vertices";

    // glutSolidSphere draws each of its 36 stacks, the two polar ones included, as one indexed
    // triangle strip around the 36 slices: 2 x 37 indices, the seam's pair repeated. Twelve
    // spheres a frame, six carbons and six hydrogens.
    constexpr int sphereSlices = 36, sphereStacks = 36, spheres = 12;
    std::vector<int> sphereStrips;
    for (const Call& call : frame) {
      if (call.name == "glDrawElements" &&
          call.text.find("mode = GL_TRIANGLE_STRIP") != std::string::npos) {
        const std::size_t at = call.text.find("count = ");
        sphereStrips.push_back(at == std::string::npos ? -1 : std::stoi(call.text.substr(at + 8)));
      }
    }
    EXPECT_EQ(sphereStrips.size(), static_cast<std::size_t>(spheres * sphereStacks))
        << "triangle strips: " << sphereStacks << " stacks for each of " << spheres << " spheres";
    EXPECT_EQ(std::count(sphereStrips.begin(), sphereStrips.end(), 2 * (sphereSlices + 1)),
              static_cast<std::ptrdiff_t>(sphereStrips.size()))
        << "a sphere's strip without 2 x " << sphereSlices + 1 << " indices";

    // One error poll, after the swap.
    EXPECT_EQ(count(frame, "glGetError"), 1);
    EXPECT_EQ(count(frame, "glXSwapBuffers"), 1);
    ASSERT_GE(frame.size(), 2u);
    EXPECT_EQ(frame[frame.size() - 1].name, "glGetError");
    EXPECT_EQ(frame[frame.size() - 2].name, "glXSwapBuffers");
  }
}

// gdb stops at nothing: it prints a line at each quadric made or freed and at each swap.
TEST_F(TraceTest, GdbSeesOneQuadricPerCylinderAndOneRedrawPerKey) {
  const std::string script = scratchPath("quadrics.gdb");
  std::ofstream(script) << "set pagination off\n"
                           "set breakpoint pending on\n"
                           "dprintf gluNewQuadric,\"quadric made\\n\"\n"
                           "dprintf gluDeleteQuadric,\"quadric freed\\n\"\n"
                           "dprintf glXSwapBuffers,\"swap\\n\"\n"
                           "dprintf glutPostRedisplay,\"redraw asked\\n\"\n"
                           "run\n";
  runThroughLooks({"gdb", "-q", "-batch", "-x", script, "--args"});
  std::istringstream lines(standardOutput());
  std::vector<std::vector<std::string>> frames(1);
  std::string line;
  int redrawsAsked = 0;
  while (std::getline(lines, line)) {
    redrawsAsked += line == "redraw asked";
    if (line == "swap") {
      frames.emplace_back();
    } else if (line.rfind("quadric", 0) == 0) {
      frames.back().push_back(line);
    }
  }
  frames.pop_back();  // after the last swap: nothing
  EXPECT_EQ(redrawsAsked, 3) << "one redraw asked for by each of o, Enter and Up; none by Esc";
  ASSERT_GE(frames.size(), lookCount);
  // Thick bonds draw 12 cylinders, alternating bonds 15; all but the first look alternate.
  expectLooksInOrder(frames.size(), 2, [&](std::size_t f) {
    return frames[f].size() == 2 * 12 ? 0 : frames[f].size() == 2 * 15 ? 1 : -1;
  });
  for (std::size_t f = 0; f < frames.size(); ++f) {
    for (std::size_t i = 0; i < frames[f].size(); ++i) {
      EXPECT_EQ(frames[f][i], i % 2 == 0 ? "quadric made" : "quadric freed")
          << "frame " << f << ", event " << i << ": each quadric is freed before the next";
    }
  }
}

}  // namespace
}  // namespace e2e
