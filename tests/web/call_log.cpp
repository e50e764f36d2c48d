// A library put before libGL, libGLU and libglut with LD_PRELOAD: it writes each GL, GLU and
// GLUT call that the real program makes of those the browser build provides, with its
// arguments, to the file that BENZENE_CALL_LOG names, and hands the call on. The calls that GLU
// and GLUT make inside their own shapes reach it too, and are handed on unwritten: what is
// written is the program's own list, as the browser build's observer of calls tells it.
//
// A line is written as web_capture --calls writes one: enumerants and bit fields in hex, numbers
// to nine significant digits, arrays in braces, pointers as p.
//
// Two more things it can do for the frame stepped through call by call, each frame counting the
// program's calls from its glClearColor, from 0:
//   BENZENE_CALL_STOP=N   nothing is drawn after call N: the calls that draw (the clear, vertices,
//                         bitmaps, spheres, cylinders, characters) are dropped, the others made,
//                         so that the window shows what the calls up to N drew;
//   BENZENE_STATE_LOG=F   after each of the program's calls, OpenGL's own state as glGet and
//                         glIsEnabled give it, one line a call, written as the next call begins
//                         (writeState says what), "-" for a call between glBegin and glEnd,
//                         where OpenGL answers no glGet, and "frame" as a frame begins;
//   BENZENE_DEPTH_LOG=F   at each glutSwapBuffers, the window's depth buffer as glReadPixels
//                         gives it in floats: a line "WIDTH HEIGHT", then the floats, from the
//                         lower left, row by row, written over the last frame's.
//   BENZENE_FEEDBACK_LOG=F  each frame drawn in OpenGL's feedback mode (GL_3D_COLOR), from its
//                         glClearColor to its glutSwapBuffers, and what feedback reports of it
//                         written at the swap, over the last frame's: a line with the number
//                         of floats, then the floats as they are in memory. The window is left
//                         undrawn.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// How deep the calls are inside a GLU or GLUT call: only those at 0 are the program's.
thread_local int depth = 0;

std::FILE* openLog(const char* variable) {
  const char* path = std::getenv(variable);
  return path != nullptr ? std::fopen(path, "w") : nullptr;
}
std::FILE* logFile() {
  static std::FILE* file = openLog("BENZENE_CALL_LOG");
  return file;
}
std::FILE* stateFile() {
  static std::FILE* file = openLog("BENZENE_STATE_LOG");
  return file;
}

}  // namespace

// The number of the program's call in the frame (from 0, at its glClearColor) last made, -1
// before its first frame; where a debugger reads it, at a breakpoint on one of the program's
// routines, it gives the calls that the routine makes.
extern "C" {
int benzeneFrameCalls = -1;
}

namespace {

int& frameCalls = benzeneFrameCalls;
// The last call that draws, -1 for all of them.
long stopAfter() {
  static const long stop = [] {
    const char* n = std::getenv("BENZENE_CALL_STOP");
    return n != nullptr ? std::strtol(n, nullptr, 10) : -1L;
  }();
  return stop;
}
bool insideBeginEnd = false;

// Whether the call being made may draw.
bool drawing() { return stopAfter() < 0 || frameCalls <= stopAfter(); }

void writeState();
void writeDepth();

// The next definition of `name` after this library's: the real one.
template <typename Function>
Function next(const char* name) {
  void* found = dlsym(RTLD_NEXT, name);
  if (found == nullptr) {
    std::fprintf(stderr, "call_log: no %s after this library\n", name);
    std::abort();
  }
  return reinterpret_cast<Function>(found);
}

// One line of the log, written as it is destroyed, where the call is the program's own.
class Line {
 public:
  explicit Line(const char* name) : text_(name) {
    text_ += '(';
    if (depth == 0) {
      // The state after the program's last call is the state as this one begins.
      if (stateFile() != nullptr && frameCalls >= 0) {
        writeState();
      }
      const bool frameBegins = text_ == "glClearColor(";
      if (frameBegins && stateFile() != nullptr) {
        std::fprintf(stateFile(), "frame\n");
      }
      frameCalls = frameBegins ? 0 : frameCalls < 0 ? -1 : frameCalls + 1;
    }
  }
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;
  ~Line() {
    if (depth == 0 && logFile() != nullptr) {
      std::fprintf(logFile(), "%s)\n", text_.c_str());
      std::fflush(logFile());
    }
  }
  Line& hex(unsigned value) {
    char t[16];
    std::snprintf(t, sizeof t, "0x%04x", value);
    return add(t);
  }
  Line& number(double value) {
    char t[32];
    std::snprintf(t, sizeof t, "%.9g", value);
    return add(t);
  }
  template <typename T>
  Line& numbers(const T* values, int count) {
    std::string t = "{";
    for (int i = 0; i < count; ++i) {
      char n[32];
      std::snprintf(n, sizeof n, "%.9g", static_cast<double>(values[i]));
      t += (i > 0 ? ", " : "") + std::string(n);
    }
    return add(t + "}");
  }
  Line& pointer() { return add("p"); }

 private:
  Line& add(const std::string& argument) {
    text_ += (first_ ? "" : ", ") + argument;
    first_ = false;
    return *this;
  }
  std::string text_;
  bool first_ = true;
};

// Inside a GLU or GLUT call, for as long as it lasts.
struct Inside {
  Inside() { ++depth; }
  ~Inside() { --depth; }
  Inside(const Inside&) = delete;
  Inside& operator=(const Inside&) = delete;
};

// The values that glLightfv reads for `pname` (OpenGL 1.5, table 2.10).
int lightValues(GLenum pname) {
  switch (pname) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_POSITION:
      return 4;
    case GL_SPOT_DIRECTION:
      return 3;
    default:
      return 1;
  }
}

// The next definition of `name` after this library's, as a pointer of the function's own type.
#define NEXT(name) next<decltype(&name)>(#name)

// The state after a call, as OpenGL has it: its number in the frame, then "-" between glBegin
// and glEnd; else the matrix
// mode, the model-view stack's depth and its top (16 numbers, column-major), GL_LIGHTING and
// GL_LIGHT0 to GL_LIGHT7 (0 or 1), the polygon modes of front and back faces, the current colour
// (4), whether the raster position is valid, and the raster position (4).
void writeState() {
  std::FILE* out = stateFile();
  std::fprintf(out, "%d ", frameCalls);
  if (insideBeginEnd) {
    std::fprintf(out, "-\n");
    return;
  }
  static const auto getFloats = NEXT(glGetFloatv);
  static const auto isEnabled = NEXT(glIsEnabled);
  static const auto getIntegers = NEXT(glGetIntegerv);
  static const auto getBooleans = NEXT(glGetBooleanv);
  constexpr int lights = 8;
  GLint matrixMode = 0, stackDepth = 0, polygonModes[2] = {0, 0};
  GLfloat modelview[16], colour[4], raster[4];
  GLboolean rasterValid = GL_FALSE;
  getIntegers(GL_MATRIX_MODE, &matrixMode);
  getIntegers(GL_MODELVIEW_STACK_DEPTH, &stackDepth);
  getFloats(GL_MODELVIEW_MATRIX, modelview);
  getIntegers(GL_POLYGON_MODE, polygonModes);
  getFloats(GL_CURRENT_COLOR, colour);
  getBooleans(GL_CURRENT_RASTER_POSITION_VALID, &rasterValid);
  getFloats(GL_CURRENT_RASTER_POSITION, raster);
  std::fprintf(out, "0x%04x %d", static_cast<unsigned>(matrixMode), stackDepth);
  for (const GLfloat v : modelview) {
    std::fprintf(out, " %.9g", static_cast<double>(v));
  }
  std::fprintf(out, " %d", isEnabled(GL_LIGHTING) != GL_FALSE ? 1 : 0);
  for (int i = 0; i < lights; ++i) {
    std::fprintf(out, " %d", isEnabled(GL_LIGHT0 + i) != GL_FALSE ? 1 : 0);
  }
  std::fprintf(out, " 0x%04x 0x%04x", static_cast<unsigned>(polygonModes[0]),
               static_cast<unsigned>(polygonModes[1]));
  for (const GLfloat v : colour) {
    std::fprintf(out, " %.9g", static_cast<double>(v));
  }
  std::fprintf(out, " %d", rasterValid != GL_FALSE ? 1 : 0);
  for (const GLfloat v : raster) {
    std::fprintf(out, " %.9g", static_cast<double>(v));
  }
  std::fprintf(out, "\n");
  std::fflush(out);
}

// The depth buffer as the frame leaves it, before the swap.
void writeDepth() {
  const char* path = std::getenv("BENZENE_DEPTH_LOG");
  if (path == nullptr) {
    return;
  }
  static const auto getIntegers = NEXT(glGetIntegerv);
  static const auto readPixels = NEXT(glReadPixels);
  GLint viewport[4] = {0, 0, 0, 0};
  getIntegers(GL_VIEWPORT, viewport);
  std::vector<GLfloat> depths(static_cast<std::size_t>(viewport[2]) *
                              static_cast<std::size_t>(viewport[3]));
  readPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_DEPTH_COMPONENT, GL_FLOAT,
             depths.data());
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) {
    return;
  }
  std::fprintf(out, "%d %d\n", viewport[2], viewport[3]);
  std::fwrite(depths.data(), sizeof(GLfloat), depths.size(), out);
  std::fclose(out);
}

// Feedback's buffer: larger than any frame's primitives (some 40,000 triangles of 23 floats).
constexpr GLsizei feedbackFloats = 4 << 20;
std::vector<GLfloat> feedback;

const char* feedbackPath() {
  static const char* path = std::getenv("BENZENE_FEEDBACK_LOG");
  return path;
}

// As the frame begins: its primitives into the buffer from here on.
void startFeedback() {
  static const auto feedbackBuffer = NEXT(glFeedbackBuffer);
  static const auto renderMode = NEXT(glRenderMode);
  static const auto getIntegers = NEXT(glGetIntegerv);
  GLint mode = GL_RENDER;
  getIntegers(GL_RENDER_MODE, &mode);
  if (mode == GL_FEEDBACK) {
    return;  // a frame that cleared twice: one feedback from the first
  }
  feedback.resize(feedbackFloats);
  feedbackBuffer(feedbackFloats, GL_3D_COLOR, feedback.data());
  renderMode(GL_FEEDBACK);
}

// At the swap: the frame's primitives, as feedback reports them, after a line with their number
// of floats; -1 for a buffer that overflowed.
void writeFeedback() {
  static const auto renderMode = NEXT(glRenderMode);
  const GLint count = renderMode(GL_RENDER);
  std::FILE* out = std::fopen(feedbackPath(), "wb");
  if (out == nullptr) {
    return;
  }
  std::fprintf(out, "%d\n", count);
  if (count > 0) {
    std::fwrite(feedback.data(), sizeof(GLfloat), static_cast<std::size_t>(count), out);
  }
  std::fclose(out);
}

}  // namespace

// Each entry point: its line, then the real call, at one more depth for GLU's and GLUT's.
#define REAL(name, type) static const auto real = next<type>(#name)

extern "C" {

void glBegin(GLenum mode) {
  REAL(glBegin, void (*)(GLenum));
  Line("glBegin").hex(mode);
  real(mode);
  insideBeginEnd = true;
}
void glBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove,
              GLfloat ymove, const GLubyte* bitmap) {
  REAL(glBitmap, void (*)(GLsizei, GLsizei, GLfloat, GLfloat, GLfloat, GLfloat, const GLubyte*));
  Line("glBitmap")
      .number(width)
      .number(height)
      .number(xorig)
      .number(yorig)
      .number(xmove)
      .number(ymove)
      .pointer();
  if (drawing()) {
    real(width, height, xorig, yorig, xmove, ymove, bitmap);
  }
}
void glClear(GLbitfield mask) {
  REAL(glClear, void (*)(GLbitfield));
  Line("glClear").hex(mask);
  if (drawing()) {
    real(mask);
  }
}
void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  REAL(glClearColor, void (*)(GLfloat, GLfloat, GLfloat, GLfloat));
  Line("glClearColor").number(red).number(green).number(blue).number(alpha);
  if (depth == 0 && feedbackPath() != nullptr) {
    startFeedback();
  }
  real(red, green, blue, alpha);
}
void glColor4fv(const GLfloat* v) {
  REAL(glColor4fv, void (*)(const GLfloat*));
  Line("glColor4fv").numbers(v, 4);
  real(v);
}
void glDepthFunc(GLenum func) {
  REAL(glDepthFunc, void (*)(GLenum));
  Line("glDepthFunc").hex(func);
  real(func);
}
void glDisable(GLenum cap) {
  REAL(glDisable, void (*)(GLenum));
  Line("glDisable").hex(cap);
  real(cap);
}
void glEnable(GLenum cap) {
  REAL(glEnable, void (*)(GLenum));
  Line("glEnable").hex(cap);
  real(cap);
}
void glEnd() {
  REAL(glEnd, void (*)());
  Line("glEnd");
  real();
  insideBeginEnd = false;
}
void glFlush() {
  REAL(glFlush, void (*)());
  Line("glFlush");
  real();
}
GLenum glGetError() {
  REAL(glGetError, GLenum(*)());
  Line("glGetError");
  return real();
}
void glGetFloatv(GLenum pname, GLfloat* params) {
  REAL(glGetFloatv, void (*)(GLenum, GLfloat*));
  Line("glGetFloatv").hex(pname).pointer();
  real(pname, params);
}
GLboolean glIsEnabled(GLenum cap) {
  REAL(glIsEnabled, GLboolean(*)(GLenum));
  Line("glIsEnabled").hex(cap);
  return real(cap);
}
void glLightModelfv(GLenum pname, const GLfloat* params) {
  REAL(glLightModelfv, void (*)(GLenum, const GLfloat*));
  Line("glLightModelfv").hex(pname).numbers(params, pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 0);
  real(pname, params);
}
void glLightf(GLenum light, GLenum pname, GLfloat param) {
  REAL(glLightf, void (*)(GLenum, GLenum, GLfloat));
  Line("glLightf").hex(light).hex(pname).number(param);
  real(light, pname, param);
}
void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
  REAL(glLightfv, void (*)(GLenum, GLenum, const GLfloat*));
  Line("glLightfv").hex(light).hex(pname).numbers(params, lightValues(pname));
  real(light, pname, params);
}
void glLoadIdentity() {
  REAL(glLoadIdentity, void (*)());
  Line("glLoadIdentity");
  real();
}
void glMatrixMode(GLenum mode) {
  REAL(glMatrixMode, void (*)(GLenum));
  Line("glMatrixMode").hex(mode);
  real(mode);
}
void glMultMatrixd(const GLdouble* m) {
  REAL(glMultMatrixd, void (*)(const GLdouble*));
  Line("glMultMatrixd").numbers(m, 16);
  real(m);
}
void glMultMatrixf(const GLfloat* m) {
  REAL(glMultMatrixf, void (*)(const GLfloat*));
  Line("glMultMatrixf").numbers(m, 16);
  real(m);
}
void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz) {
  REAL(glNormal3f, void (*)(GLfloat, GLfloat, GLfloat));
  Line("glNormal3f").number(nx).number(ny).number(nz);
  real(nx, ny, nz);
}
void glPolygonMode(GLenum face, GLenum mode) {
  REAL(glPolygonMode, void (*)(GLenum, GLenum));
  Line("glPolygonMode").hex(face).hex(mode);
  real(face, mode);
}
void glPopMatrix() {
  REAL(glPopMatrix, void (*)());
  Line("glPopMatrix");
  real();
}
void glPushMatrix() {
  REAL(glPushMatrix, void (*)());
  Line("glPushMatrix");
  real();
}
void glRasterPos3f(GLfloat x, GLfloat y, GLfloat z) {
  REAL(glRasterPos3f, void (*)(GLfloat, GLfloat, GLfloat));
  Line("glRasterPos3f").number(x).number(y).number(z);
  real(x, y, z);
}
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  REAL(glRotatef, void (*)(GLfloat, GLfloat, GLfloat, GLfloat));
  Line("glRotatef").number(angle).number(x).number(y).number(z);
  real(angle, x, y, z);
}
void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
  REAL(glTranslated, void (*)(GLdouble, GLdouble, GLdouble));
  Line("glTranslated").number(x).number(y).number(z);
  real(x, y, z);
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  REAL(glTranslatef, void (*)(GLfloat, GLfloat, GLfloat));
  Line("glTranslatef").number(x).number(y).number(z);
  real(x, y, z);
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  REAL(glVertex3f, void (*)(GLfloat, GLfloat, GLfloat));
  Line("glVertex3f").number(x).number(y).number(z);
  if (drawing()) {
    real(x, y, z);
  }
}
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  REAL(glViewport, void (*)(GLint, GLint, GLsizei, GLsizei));
  Line("glViewport").number(x).number(y).number(width).number(height);
  real(x, y, width, height);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  REAL(gluPerspective, void (*)(GLdouble, GLdouble, GLdouble, GLdouble));
  Line("gluPerspective").number(fovy).number(aspect).number(zNear).number(zFar);
  const Inside inside;
  real(fovy, aspect, zNear, zFar);
}
void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
  REAL(gluLookAt, void (*)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble,
                           GLdouble, GLdouble));
  Line("gluLookAt")
      .number(eyeX)
      .number(eyeY)
      .number(eyeZ)
      .number(centerX)
      .number(centerY)
      .number(centerZ)
      .number(upX)
      .number(upY)
      .number(upZ);
  const Inside inside;
  real(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
}
GLUquadric* gluNewQuadric() {
  REAL(gluNewQuadric, GLUquadric * (*)());
  Line("gluNewQuadric");
  const Inside inside;
  return real();
}
void gluQuadricDrawStyle(GLUquadric* quad, GLenum draw) {
  REAL(gluQuadricDrawStyle, void (*)(GLUquadric*, GLenum));
  Line("gluQuadricDrawStyle").pointer().hex(draw);
  const Inside inside;
  real(quad, draw);
}
void gluCylinder(GLUquadric* quad, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                 GLint stacks) {
  REAL(gluCylinder, void (*)(GLUquadric*, GLdouble, GLdouble, GLdouble, GLint, GLint));
  Line("gluCylinder")
      .pointer()
      .number(base)
      .number(top)
      .number(height)
      .number(slices)
      .number(stacks);
  const Inside inside;
  if (drawing()) {
    real(quad, base, top, height, slices, stacks);
  }
}
void gluDeleteQuadric(GLUquadric* quad) {
  REAL(gluDeleteQuadric, void (*)(GLUquadric*));
  Line("gluDeleteQuadric").pointer();
  const Inside inside;
  real(quad);
}

void glutPostRedisplay() {
  REAL(glutPostRedisplay, void (*)());
  Line("glutPostRedisplay");
  const Inside inside;
  real();
}
void glutSwapBuffers() {
  REAL(glutSwapBuffers, void (*)());
  Line("glutSwapBuffers");
  if (depth == 0) {
    writeDepth();
    if (feedbackPath() != nullptr) {
      writeFeedback();
    }
  }
  const Inside inside;
  real();
}
void glutSolidSphere(GLdouble radius, GLint slices, GLint stacks) {
  REAL(glutSolidSphere, void (*)(GLdouble, GLint, GLint));
  Line("glutSolidSphere").number(radius).number(slices).number(stacks);
  const Inside inside;
  if (drawing()) {
    real(radius, slices, stacks);
  }
}
void glutBitmapCharacter(void* font, int character) {
  REAL(glutBitmapCharacter, void (*)(void*, int));
  Line("glutBitmapCharacter").pointer().number(character);
  const Inside inside;
  if (drawing()) {
    real(font, character);
  }
}

}  // extern "C"
