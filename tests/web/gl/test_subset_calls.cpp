// A frame's calls as a render mode's observer is told them (web_capture --calls): every call
// that the program makes, in its order and with its arguments, as the desktop program's trace
// publishes them; and the calls that GLU and GLUT make inside their own, marked as theirs and
// found only inside them.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Look {
  const char* name;
  std::vector<std::string> keys;
  bool alternate, coloured;
  int angleX;
};

void PrintTo(const Look& look, std::ostream* out) { *out << look.name; }

struct Call {
  std::string text;  // as web_capture writes it, without the indent
  bool theirs;       // made by GLU or GLUT inside a call of the program's
};

std::vector<Call> callsOf(const Look& look) {
  const std::string output = ::testing::TempDir() + "web_calls_" + look.name + ".txt";
  std::string command = std::string("'") + BENZENE_WEB_CAPTURE + "' '" + output + "' --calls";
  for (const std::string& key : look.keys) {
    command += " " + key;
  }
  std::vector<Call> calls;
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << command;
    return calls;
  }
  std::ifstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const bool theirs = line.rfind("  ", 0) == 0;
    calls.push_back({theirs ? line.substr(2) : line, theirs});
  }
  std::remove(output.c_str());
  return calls;
}

std::string hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04x", value);
  return text;
}

std::string name(const std::string& text) { return text.substr(0, text.find('(')); }

// The seventeen light calls, the enables and the three turns, as the desktop program's trace
// publishes them: the lights' numbers are the rig's.
std::vector<std::string> rigCalls(const Look& look) {
  const std::string l0 = hex(GL_LIGHT0), l1 = hex(GL_LIGHT1), l2 = hex(GL_LIGHT2),
                    l3 = hex(GL_LIGHT3);
  const std::string position = hex(GL_POSITION), diffuse = hex(GL_DIFFUSE),
                    specular = hex(GL_SPECULAR), ambient = hex(GL_AMBIENT);
  std::vector<std::string> rig = {
      "glLightfv(" + l0 + ", " + position + ", {1, -1, 1, 1})",
      "glLightfv(" + l0 + ", " + diffuse + ", {1, 1, 0, 1})",
      "glLightfv(" + l0 + ", " + specular + ", {1, 1, 1, 1})",
      "glLightf(" + l0 + ", " + hex(GL_CONSTANT_ATTENUATION) + ", 0)",
      "glLightf(" + l0 + ", " + hex(GL_LINEAR_ATTENUATION) + ", 0)",
      "glLightf(" + l0 + ", " + hex(GL_QUADRATIC_ATTENUATION) + ", 1)",
      "glLightfv(" + l1 + ", " + position + ", {1, 1, 1, 0})",
      "glLightfv(" + l1 + ", " + diffuse + ", {0, 1, 1, 1})",
      "glLightfv(" + l1 + ", " + specular + ", {1, 1, 1, 1})",
      "glLightfv(" + l2 + ", " + position + ", {4, 3, 5, 1})",
      "glLightfv(" + l2 + ", " + hex(GL_SPOT_DIRECTION) + ", {-3, -2, -5})",
      "glLightf(" + l2 + ", " + hex(GL_SPOT_CUTOFF) + ", 15)",
      "glLightfv(" + l2 + ", " + diffuse + ", {1, 0, 1, 1})",
      "glLightfv(" + l2 + ", " + specular + ", {1, 1, 1, 1})",
      "glLightfv(" + l3 + ", " + diffuse + ", {0, 0, 0, 1})",
      "glLightfv(" + l3 + ", " + specular + ", {0, 0, 0, 1})",
      "glLightfv(" + l3 + ", " + ambient + ", {0.5, 0.5, 0.5, 1})",
  };
  const std::string onOff = look.coloured ? "glEnable(" : "glDisable(";
  for (const std::string& light : {l0, l1, l2}) {
    rig.push_back(onOff + light + ")");
  }
  rig.push_back("glEnable(" + l3 + ")");
  rig.push_back("glEnable(" + hex(GL_LIGHTING) + ")");
  rig.push_back("glRotatef(" + std::to_string(look.angleX) + ", 1, 0, 0)");
  rig.push_back("glRotatef(0, 0, 1, 0)");
  rig.push_back("glRotatef(0, 0, 0, 1)");
  return rig;
}

class SubsetCallsTest : public ::testing::TestWithParam<Look> {};

TEST_P(SubsetCallsTest, AreTheProgramsAsPublishedAndTheLibrariesInsideTheirOwn) {
  const Look& look = GetParam();
  const std::vector<Call> calls = callsOf(look);
  ASSERT_FALSE(calls.empty());

  std::vector<std::string> program;
  std::map<std::string, int> counts;
  for (const Call& call : calls) {
    if (!call.theirs) {
      program.push_back(call.text);
      ++counts[name(call.text)];
    }
  }
  // The frame begins with the clear and ends with the swap and the one error poll.
  ASSERT_GE(program.size(), 4u);
  EXPECT_EQ(program[0], "glClearColor(0, 0, 0, 1)");
  EXPECT_EQ(program[1], "glClear(" + hex(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) + ")");
  EXPECT_EQ(program[program.size() - 2], "glutSwapBuffers()");
  EXPECT_EQ(program.back(), "glGetError()");

  // The rig, call for call, where the first light call is.
  const std::vector<std::string> rig = rigCalls(look);
  std::size_t first = 0;
  while (first < program.size() && name(program[first]).rfind("glLight", 0) != 0) {
    ++first;
  }
  ASSERT_LE(first + rig.size(), program.size());
  EXPECT_EQ(std::vector<std::string>(program.begin() + first, program.begin() + first + rig.size()),
            rig);

  // The published counts: the model's table of calls, plus the frame's own push and three
  // turns and the axes' push; twelve spheres, a cylinder for each bond, three labels.
  EXPECT_EQ(counts["glLightfv"] + counts["glLightf"], 17);
  EXPECT_EQ(counts["glMatrixMode"], 0) << "only reshape selects a matrix mode";
  EXPECT_EQ(counts["glPushMatrix"], (look.alternate ? 40 : 37) + 2);
  EXPECT_EQ(counts["glPopMatrix"], counts["glPushMatrix"]);
  EXPECT_EQ(counts["glRotatef"], (look.alternate ? 33 : 30) + 3);
  EXPECT_EQ(counts["glTranslatef"], look.alternate ? 45 : 36);
  EXPECT_EQ(counts["glutSolidSphere"], 12);
  EXPECT_EQ(counts["gluCylinder"], look.alternate ? 15 : 12);
  EXPECT_EQ(counts["glutBitmapCharacter"], 3);
  EXPECT_EQ(counts["glBegin"], 3) << "the axes' three lines are the program's own";
  EXPECT_EQ(counts["glBitmap"], 0);

  // GLU's and GLUT's calls come only inside a shape of theirs, which makes no GLU or GLUT call:
  // a cylinder's 20 quad strips of 2 x 21 vertices, a sphere's 36 triangle strips of 2 x 37, a
  // label's one bitmap.
  struct Inside {
    std::string begin;
    int strips, vertices;  // for each shape
  };
  const std::map<std::string, Inside> inside = {
      {"gluCylinder", {"glBegin(" + hex(GL_QUAD_STRIP) + ")", 20, 20 * 2 * 21}},
      {"glutSolidSphere", {"glBegin(" + hex(GL_TRIANGLE_STRIP) + ")", 36, 36 * 2 * 37}},
      {"glutBitmapCharacter", {"", 0, 0}},
  };
  std::string shape;  // the program's last call, which the library calls after it are inside
  std::map<std::string, int> strips, vertices, bitmaps, shapes;
  for (const Call& call : calls) {
    if (!call.theirs) {
      shape = name(call.text);
      ++shapes[shape];
      continue;
    }
    ASSERT_EQ(inside.count(shape), 1u) << call.text << " after " << shape;
    EXPECT_NE(call.text.rfind("glu", 0), 0u) << call.text << " inside " << shape;
    strips[shape] += call.text == inside.at(shape).begin;
    vertices[shape] += name(call.text) == "glVertex3f";
    bitmaps[shape] += name(call.text) == "glBitmap";
  }
  for (const char* s : {"gluCylinder", "glutSolidSphere"}) {
    EXPECT_EQ(strips[s], shapes[s] * inside.at(s).strips) << s;
    EXPECT_EQ(vertices[s], shapes[s] * inside.at(s).vertices) << s;
  }
  EXPECT_EQ(bitmaps["glutBitmapCharacter"], 3);
}

INSTANTIATE_TEST_SUITE_P(Looks, SubsetCallsTest,
                         ::testing::Values(Look{"start", {}, false, false, 0},
                                           Look{"alternate", {"o"}, true, false, 0},
                                           Look{"coloured", {"o", "enter"}, true, true, 0},
                                           Look{"turned", {"o", "enter", "up"}, true, true, 1}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
