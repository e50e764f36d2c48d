// The hook on the calls, which the table of entry points gives every entry point: a call's
// arguments changed before it takes effect, a call dropped, and a call made by the hook before
// the program's, each seen in the state that the calls leave. What the observer is told is the
// call as it is made.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl/call.h"
#include "gl/mode.h"
#include "gl/state.h"
#include "web_gl.h"

namespace {

const GLfloat changedColour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
std::vector<std::string> told;  // what the observer was told, as lines

bool isCall(const ffgl::Call& call, const char* name, double first) {
  return call.depth == 0 && std::strcmp(call.name, name) == 0 && call.count > 0 &&
         call.arguments[0].value == first;
}

// Gives glColor4fv another colour, drops glEnable(GL_LIGHTING), and makes glEnable(GL_LIGHT3)
// before each glDisable(GL_LIGHT2).
bool hook(ffgl::Call& call) {
  if (std::strcmp(call.name, "glColor4fv") == 0) {
    call.arguments[0].values = changedColour;
  }
  if (isCall(call, "glDisable", GL_LIGHT2)) {
    glEnable(GL_LIGHT3);
  }
  return !isCall(call, "glEnable", GL_LIGHTING);
}

void tell(const ffgl::Call& call) { told.push_back(ffgl::callLine(call)); }

class SubsetHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT3);
    told.clear();
  }
  void TearDown() override { ffgl::setCallHook(nullptr); }
};

TEST_F(SubsetHooks, ChangeDropAndAddCallsBeforeTheyTakeEffect) {
  ffgl::setCallHook(hook);
  const GLfloat red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  glColor4fv(red);
  glEnable(GL_LIGHTING);
  glDisable(GL_LIGHT2);
  const ffgl::StateSnapshot s = ffgl::snapshot();
  EXPECT_EQ(std::vector<float>(s.colour, s.colour + 4),
            std::vector<float>(changedColour, changedColour + 4));
  EXPECT_FALSE(s.lighting);
  EXPECT_TRUE(s.lights[3]);
}

TEST_F(SubsetHooks, TheObserverIsToldTheCallsAsMade) {
  ffgl::setCallHook(hook);
  ffgl::RenderMode watching{};
  watching.observer.call = tell;
  ffgl::enterMode(watching);
  const GLfloat red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  glColor4fv(red);
  glEnable(GL_LIGHTING);
  glDisable(GL_LIGHT2);
  ffgl::leaveMode();
  const std::vector<std::string> expected = {"glColor4fv({0.25, 0.5, 0.75, 1})", "glEnable(0x4003)",
                                             "glDisable(0x4002)"};
  EXPECT_EQ(told, expected);
}

TEST_F(SubsetHooks, WithoutAHookEveryCallIsMadeAsPassed) {
  const GLfloat red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  glColor4fv(red);
  glEnable(GL_LIGHTING);
  const ffgl::StateSnapshot s = ffgl::snapshot();
  EXPECT_EQ(std::vector<float>(s.colour, s.colour + 4), std::vector<float>(red, red + 4));
  EXPECT_TRUE(s.lighting);
  EXPECT_FALSE(s.lights[3]);
}

}  // namespace
