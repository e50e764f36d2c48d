// The browser build's OpenGL subset sets the errors that OpenGL sets: each case runs the same
// calls through Mesa and through the subset, side by side in one process (the subset's entry
// points are reached through a record filled where Mesa's header is not seen), and both
// must report the same codes, in the same order.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/gl_window.h"
#include "support/param_name.h"
#include "web/gl/gl_entry_points.h"

namespace {

// One OpenGL, Mesa's or the subset's.
using Gl = GlEntryPoints;
const Gl mesa = {BENZENE_GL_ENTRY_POINTS(BENZENE_ENTRY_ADDRESS)};
const Gl& subset = subsetEntryPoints;

constexpr GLenum unknownEnum = 0x7fff;  // no enumerant of OpenGL's has this value

struct Case {
  const char* name;
  std::function<void(const Gl&)> calls;
};

const Case cases[] = {
    {"an unknown capability", [](const Gl& gl) { gl.glEnable(unknownEnum); }},
    {"glIsEnabled of an unknown capability", [](const Gl& gl) { gl.glIsEnabled(unknownEnum); }},
    {"an unknown primitive", [](const Gl& gl) { gl.glBegin(unknownEnum); }},
    {"an unknown matrix mode", [](const Gl& gl) { gl.glMatrixMode(unknownEnum); }},
    {"an unknown polygon mode",
     [](const Gl& gl) { gl.glPolygonMode(GL_FRONT_AND_BACK, unknownEnum); }},
    {"an unknown polygon face", [](const Gl& gl) { gl.glPolygonMode(unknownEnum, GL_LINE); }},
    {"an unknown depth function", [](const Gl& gl) { gl.glDepthFunc(unknownEnum); }},
    {"an unknown query",
     [](const Gl& gl) {
       GLfloat v[16];
       gl.glGetFloatv(unknownEnum, v);
     }},
    {"a light beyond the eighth",
     [](const Gl& gl) { gl.glLightf(GL_LIGHT0 + 8, GL_SPOT_EXPONENT, 1.0f); }},
    {"an unknown light parameter",
     [](const Gl& gl) {
       const GLfloat v[4] = {0, 0, 0, 1};
       gl.glLightfv(GL_LIGHT1, unknownEnum, v);
     }},
    {"a spot cut-off of 100 degrees",
     [](const Gl& gl) { gl.glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 100.0f); }},
    {"a spot exponent of 200",
     [](const Gl& gl) { gl.glLightf(GL_LIGHT2, GL_SPOT_EXPONENT, 200.0f); }},
    {"a negative attenuation",
     [](const Gl& gl) { gl.glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, -1.0f); }},
    {"a negative viewport", [](const Gl& gl) { gl.glViewport(0, 0, -1, 300); }},
    {"an unknown buffer to clear", [](const Gl& gl) { gl.glClear(0x1); }},
    {"a bitmap of negative width", [](const Gl& gl) { gl.glBitmap(-1, 1, 0, 0, 0, 0, nullptr); }},
    {"a pop from the bottom of the stack", [](const Gl& gl) { gl.glPopMatrix(); }},
    {"a push beyond the stack's 32 levels",
     [](const Gl& gl) {
       for (int i = 0; i < 32; ++i) {
         gl.glPushMatrix();
       }
       for (int i = 0; i < 31; ++i) {
         gl.glPopMatrix();
       }
     }},
    {"glEnd without glBegin", [](const Gl& gl) { gl.glEnd(); }},
    {"glBegin inside glBegin",
     [](const Gl& gl) {
       gl.glBegin(GL_LINES);
       gl.glBegin(GL_LINES);
       gl.glEnd();
     }},
    {"state changes between glBegin and glEnd",
     [](const Gl& gl) {
       gl.glBegin(GL_LINES);
       gl.glEnable(GL_LIGHTING);
       gl.glPushMatrix();
       gl.glVertex3f(0, 0, 0);
       gl.glVertex3f(1, 0, 0);
       gl.glEnd();
     }},
    {"glShadeModel between glBegin and glEnd, where glMaterial is allowed",
     [](const Gl& gl) {
       const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
       gl.glBegin(GL_LINES);
       gl.glMaterialfv(GL_FRONT, GL_DIFFUSE, grey);
       gl.glShadeModel(GL_FLAT);
       gl.glEnd();
       gl.glShadeModel(GL_SMOOTH);
       const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
       gl.glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
     }},
    {"only the first of two errors is kept",
     [](const Gl& gl) {
       gl.glViewport(0, 0, -1, -1);
       gl.glEnable(unknownEnum);
     }},
    {"a spot cut-off of 180 degrees is no error",
     [](const Gl& gl) { gl.glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 180.0f); }},
};

// What GoogleTest and CTest show of a case: its name.
void PrintTo(const Case& value, std::ostream* out) { *out << value.name; }

// The codes glGetError gives after the case, until it gives none.
std::vector<GLenum> errorsAfter(const Gl& gl, const Case& c) {
  while (gl.glGetError() != GL_NO_ERROR) {
  }
  gl.glMatrixMode(GL_MODELVIEW);
  c.calls(gl);
  std::vector<GLenum> errors;
  for (GLenum e = gl.glGetError(); e != GL_NO_ERROR && errors.size() < 8; e = gl.glGetError()) {
    errors.push_back(e);
  }
  return errors;
}

class SubsetErrorTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { support::resetScene(); }
};

TEST_P(SubsetErrorTest, AsMesaReportsThem) {
  const Case& c = GetParam();
  const std::vector<GLenum> fromMesa = errorsAfter(mesa, c);
  EXPECT_EQ(errorsAfter(subset, c), fromMesa);
  // Mesa's stack holds 32 levels too, so the overflow case leaves both where they began.
  support::resetScene();
}

// glLightf takes the single-valued parameters alone, and GL_INVALID_ENUM for any other
// (glLightf's reference page). Mesa takes a vector parameter there too, as its first element; the
// subset does as the reference page says.
TEST(SubsetErrors, AVectorParameterThroughGlLightf) {
  while (subset.glGetError() != GL_NO_ERROR) {
  }
  subset.glLightf(GL_LIGHT0, GL_POSITION, 1.0f);
  EXPECT_EQ(subset.glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
  EXPECT_EQ(subset.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Cases, SubsetErrorTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return support::paramName(info.param.name);
                         });

}  // namespace
