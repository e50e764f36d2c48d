// "Pas a pas"'s groups of a frame's calls, by the routines that the program publishes: the
// program's own order, and frames that are not in it (a routine missing, a push without its pop,
// nothing after the model), which must come out as the whole frame or without the group that
// has no calls, never as groups that cut a routine in two.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "steps/steps.h"
#include "support/param_name.h"

namespace {

// A frame's steps from their calls as a student reads them: "glEnable(GL_LIGHTING)".
std::vector<steps::Step> stepsOf(const std::vector<std::string>& readings) {
  std::vector<steps::Step> out;
  for (const std::string& r : readings) {
    steps::Step s{};
    s.line = r;
    s.reading = r;
    out.push_back(s);
  }
  return out;
}

// The frame in the program's order, its model with two carbon units.
const std::vector<std::string> programFrame = {
    "glClearColor(0, 0, 0, 1)",                            // 0: the clear
    "glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)",  // 1
    "glPolygonMode(GL_FRONT_AND_BACK, GL_FILL)",           // 2: the polygon mode
    "glPushMatrix()",                                      // 3: the matrix saved
    "glIsEnabled(GL_LIGHTING)",                            // 4: the axes
    "glDisable(GL_LIGHTING)",                              // 5
    "glLightfv(GL_LIGHT0, GL_POSITION, {1, -1, 1, 1})",    // 6: the lights
    "glEnable(GL_LIGHT3)",                                 // 7
    "glEnable(GL_LIGHTING)",                               // 8
    "glRotatef(0, 1, 0, 0)",                               // 9: the turns
    "glPushMatrix()",                                      // 10: the model
    "glPushMatrix()",                                      // 11: carbon unit 0
    "glPopMatrix()",                                       // 12
    "glPushMatrix()",                                      // 13: carbon unit 1
    "glPopMatrix()",                                       // 14
    "glPopMatrix()",                                       // 15: the model's end
    "glPopMatrix()",                                       // 16: the end
    "glFlush()",                                           // 17
};

// Its groups: the routines in display's order, the carbon units inside the model.
const std::vector<steps::Group> programGroups = {
    {"Effacer l'image", 0, 1, -1},          {"Le mode des polygones, la matrice sauvee", 2, 3, -1},
    {"Les axes, sans eclairage", 4, 5, -1}, {"Les lumieres, placees sous la camera", 6, 8, -1},
    {"Les rotations du modele", 9, 9, -1},  {"Le modele", 10, 15, -1},
    {"Unite du carbone 0", 11, 12, 5},      {"Unite du carbone 1", 13, 14, 5},
    {"La fin de l'image", 16, 17, -1}};

struct Case {
  const char* name;
  std::vector<std::string> calls;
  std::vector<steps::Group> groups;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<std::string> without(std::vector<std::string> calls, std::size_t first,
                                 std::size_t count) {
  calls.erase(calls.begin() + static_cast<std::ptrdiff_t>(first),
              calls.begin() + static_cast<std::ptrdiff_t>(first + count));
  return calls;
}

const int frameCalls = static_cast<int>(programFrame.size());
const std::vector<Case> cases = {
    {"the program's order", programFrame, programGroups},
    {"no axes", without(programFrame, 4, 2), {{"L'image", 0, frameCalls - 3, -1}}},
    {"the model's push without its pop",
     without(programFrame, 15, 3),
     {{"L'image", 0, frameCalls - 4, -1}}},
    {"nothing after the model",
     without(programFrame, 16, 2),
     {programGroups.begin(), programGroups.end() - 1}},
    {"no turns", without(programFrame, 9, 1), {{"L'image", 0, frameCalls - 2, -1}}},
};

class StepGroups : public ::testing::TestWithParam<Case> {};

TEST_P(StepGroups, FollowThePublishedRoutines) {
  const std::vector<steps::Group> groups = steps::groupSteps(stepsOf(GetParam().calls));
  ASSERT_EQ(groups.size(), GetParam().groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const steps::Group& want = GetParam().groups[i];
    EXPECT_EQ(groups[i].name, want.name) << "group " << i;
    EXPECT_EQ(groups[i].first, want.first) << want.name;
    EXPECT_EQ(groups[i].last, want.last) << want.name;
    EXPECT_EQ(groups[i].parent, want.parent) << want.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, StepGroups, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return support::paramName(info.param.name);
                         });

}  // namespace
