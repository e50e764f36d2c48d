// The browser build's OpenGL subset sets the errors that OpenGL sets: each case runs the same
// calls through Mesa and through the subset, side by side in one process (the subset's entry
// points have names of their own), and both must report the same codes, in the same order.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/gl_window.h"

// The subset's entry points, as web/include/web_gl.h declares them; GL's types are the same.
void ffglBegin(GLenum mode);
void ffglBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove,
                GLfloat ymove, const GLubyte* bitmap);
void ffglClear(GLbitfield mask);
void ffglDepthFunc(GLenum func);
void ffglEnable(GLenum cap);
void ffglEnd();
GLenum ffglGetError();
void ffglGetFloatv(GLenum pname, GLfloat* params);
GLboolean ffglIsEnabled(GLenum cap);
void ffglLightf(GLenum light, GLenum pname, GLfloat param);
void ffglLightfv(GLenum light, GLenum pname, const GLfloat* params);
void ffglMatrixMode(GLenum mode);
void ffglPolygonMode(GLenum face, GLenum mode);
void ffglPopMatrix();
void ffglPushMatrix();
void ffglVertex3f(GLfloat x, GLfloat y, GLfloat z);
void ffglViewport(GLint x, GLint y, GLsizei width, GLsizei height);

namespace {

// One OpenGL, Mesa's or the subset's.
struct Gl {
  void (*begin)(GLenum);
  void (*bitmap)(GLsizei, GLsizei, GLfloat, GLfloat, GLfloat, GLfloat, const GLubyte*);
  void (*clear)(GLbitfield);
  void (*depthFunc)(GLenum);
  void (*enable)(GLenum);
  void (*end)();
  GLenum (*getError)();
  void (*getFloatv)(GLenum, GLfloat*);
  GLboolean (*isEnabled)(GLenum);
  void (*lightf)(GLenum, GLenum, GLfloat);
  void (*lightfv)(GLenum, GLenum, const GLfloat*);
  void (*matrixMode)(GLenum);
  void (*polygonMode)(GLenum, GLenum);
  void (*popMatrix)();
  void (*pushMatrix)();
  void (*vertex3f)(GLfloat, GLfloat, GLfloat);
  void (*viewport)(GLint, GLint, GLsizei, GLsizei);
};

const Gl mesa = {glBegin,       glBitmap,    glClear,      glDepthFunc, glEnable,  glEnd,
                 glGetError,    glGetFloatv, glIsEnabled,  glLightf,    glLightfv, glMatrixMode,
                 glPolygonMode, glPopMatrix, glPushMatrix, glVertex3f,  glViewport};
const Gl subset = {ffglBegin,    ffglBitmap,     ffglClear,       ffglDepthFunc, ffglEnable,
                   ffglEnd,      ffglGetError,   ffglGetFloatv,   ffglIsEnabled, ffglLightf,
                   ffglLightfv,  ffglMatrixMode, ffglPolygonMode, ffglPopMatrix, ffglPushMatrix,
                   ffglVertex3f, ffglViewport};

constexpr GLenum unknownEnum = 0x7fff;  // no enumerant of OpenGL's has this value

struct Case {
  const char* name;
  std::function<void(const Gl&)> calls;
};

const Case cases[] = {
    {"an unknown capability", [](const Gl& gl) { gl.enable(unknownEnum); }},
    {"glIsEnabled of an unknown capability", [](const Gl& gl) { gl.isEnabled(unknownEnum); }},
    {"an unknown primitive", [](const Gl& gl) { gl.begin(unknownEnum); }},
    {"an unknown matrix mode", [](const Gl& gl) { gl.matrixMode(unknownEnum); }},
    {"an unknown polygon mode",
     [](const Gl& gl) { gl.polygonMode(GL_FRONT_AND_BACK, unknownEnum); }},
    {"an unknown polygon face", [](const Gl& gl) { gl.polygonMode(unknownEnum, GL_LINE); }},
    {"an unknown depth function", [](const Gl& gl) { gl.depthFunc(unknownEnum); }},
    {"an unknown query",
     [](const Gl& gl) {
       GLfloat v[16];
       gl.getFloatv(unknownEnum, v);
     }},
    {"a light beyond the eighth",
     [](const Gl& gl) { gl.lightf(GL_LIGHT0 + 8, GL_SPOT_EXPONENT, 1.0f); }},
    {"an unknown light parameter",
     [](const Gl& gl) {
       const GLfloat v[4] = {0, 0, 0, 1};
       gl.lightfv(GL_LIGHT1, unknownEnum, v);
     }},
    {"a spot cut-off of 100 degrees",
     [](const Gl& gl) { gl.lightf(GL_LIGHT2, GL_SPOT_CUTOFF, 100.0f); }},
    {"a spot exponent of 200",
     [](const Gl& gl) { gl.lightf(GL_LIGHT2, GL_SPOT_EXPONENT, 200.0f); }},
    {"a negative attenuation",
     [](const Gl& gl) { gl.lightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, -1.0f); }},
    {"a negative viewport", [](const Gl& gl) { gl.viewport(0, 0, -1, 300); }},
    {"an unknown buffer to clear", [](const Gl& gl) { gl.clear(0x1); }},
    {"a bitmap of negative width", [](const Gl& gl) { gl.bitmap(-1, 1, 0, 0, 0, 0, nullptr); }},
    {"a pop from the bottom of the stack", [](const Gl& gl) { gl.popMatrix(); }},
    {"a push beyond the stack's 32 levels",
     [](const Gl& gl) {
       for (int i = 0; i < 32; ++i) {
         gl.pushMatrix();
       }
       for (int i = 0; i < 31; ++i) {
         gl.popMatrix();
       }
     }},
    {"glEnd without glBegin", [](const Gl& gl) { gl.end(); }},
    {"glBegin inside glBegin",
     [](const Gl& gl) {
       gl.begin(GL_LINES);
       gl.begin(GL_LINES);
       gl.end();
     }},
    {"state changes between glBegin and glEnd",
     [](const Gl& gl) {
       gl.begin(GL_LINES);
       gl.enable(GL_LIGHTING);
       gl.pushMatrix();
       gl.vertex3f(0, 0, 0);
       gl.vertex3f(1, 0, 0);
       gl.end();
     }},
    {"only the first of two errors is kept",
     [](const Gl& gl) {
       gl.viewport(0, 0, -1, -1);
       gl.enable(unknownEnum);
     }},
    {"a spot cut-off of 180 degrees is no error",
     [](const Gl& gl) { gl.lightf(GL_LIGHT2, GL_SPOT_CUTOFF, 180.0f); }},
};

// What GoogleTest and CTest show of a case: its name.
void PrintTo(const Case& value, std::ostream* out) { *out << value.name; }

// The codes glGetError gives after the case, until it gives none.
std::vector<GLenum> errorsAfter(const Gl& gl, const Case& c) {
  while (gl.getError() != GL_NO_ERROR) {
  }
  gl.matrixMode(GL_MODELVIEW);
  c.calls(gl);
  std::vector<GLenum> errors;
  for (GLenum e = gl.getError(); e != GL_NO_ERROR && errors.size() < 8; e = gl.getError()) {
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
  while (ffglGetError() != GL_NO_ERROR) {
  }
  ffglLightf(GL_LIGHT0, GL_POSITION, 1.0f);
  EXPECT_EQ(ffglGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
  EXPECT_EQ(ffglGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Cases, SubsetErrorTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

}  // namespace
