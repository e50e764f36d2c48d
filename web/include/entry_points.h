// Every OpenGL, GLU and GLUT entry point that the viewer calls, once: its name, what it returns,
// and each argument's kind, type and name (an array's with the rule for its length). Whatever
// treats calls one by one is made from this table, never written again per call: the browser
// build's entry points, which tell the render mode's observer and let a hook change or drop the
// call before its implementation runs (gl/entry.h), and the tests' call-logging library, whose
// wrappers find the real functions with dlsym and write each call (tests/web/call_log).
//
// Adding an entry point is a line here, with its implementation in the room of its library
// (ffgl::implementation::glEnable in web/gl, gluCylinder's in web/glu, and so on).
//
// The table is read after the declarations of GL's types and enums, whichever header gave them:
// web_gl.h in the browser build, <GL/gl.h>, <GL/glu.h> and <GL/freeglut.h> in the call log.
//
// A row is X(library, result, name, arguments...), each argument as (kind, type, name, length):
//   kind    enumerant, bitfield, integer, real, floats, doubles or pointer (ffgl::ArgumentKind);
//           none for the one placeholder of a call without arguments;
//   length  for floats and doubles, how many the call reads, an expression in the call's other
//           arguments; 0 otherwise.
// A library is gl; glu and glut for the calls whose own GL calls are theirs, not the program's;
// glutWindow for GLUT's calls that make no GL call of their own and may call the program back
// (glutMainLoop calls the program's display, whose calls are the program's own).
#pragma once

namespace ffgl::lengths {

// How many values glLightfv reads for a parameter (OpenGL 1.5, table 2.10): none for one it does
// not know, which it refuses without reading.
constexpr int lightParameter(GLenum pname) {
  switch (pname) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_POSITION:
      return 4;
    case GL_SPOT_DIRECTION:
      return 3;
    case GL_SPOT_EXPONENT:
    case GL_SPOT_CUTOFF:
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
      return 1;
    default:
      return 0;
  }
}

// glMaterialfv's (OpenGL 1.5, table 2.11): four for a colour, one for the shininess; none for a
// parameter it does not know (the colour indexes are not the subset's), which it refuses.
constexpr int materialParameter(GLenum pname) {
  switch (pname) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_EMISSION:
    case GL_AMBIENT_AND_DIFFUSE:
      return 4;
    case GL_SHININESS:
      return 1;
    default:
      return 0;
  }
}

// glLightModelfv's: the scene's ambient colour is the one parameter of the subset.
constexpr int lightModelParameter(GLenum pname) { return pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 0; }

constexpr int colour = 4;  // glColor4fv's RGBA
constexpr int matrix = 16;

}  // namespace ffgl::lengths

namespace ffgl::callbacks {

// GLUT's callbacks, named so that a row can give each its type.
using Keyboard = void (*)(unsigned char key, int x, int y);
using Special = void (*)(int key, int x, int y);
using Reshape = void (*)(int width, int height);
using Display = void (*)();

}  // namespace ffgl::callbacks

// clang-format off
#define BENZENE_NO_ARGUMENTS (none, void, , 0)

#define BENZENE_GL_ENTRY_POINTS(X)                                                                 \
  X(gl, void, glBegin, (enumerant, GLenum, mode, 0))                                               \
  X(gl, void, glBitmap, (integer, GLsizei, width, 0), (integer, GLsizei, height, 0),               \
    (real, GLfloat, xorig, 0), (real, GLfloat, yorig, 0), (real, GLfloat, xmove, 0),               \
    (real, GLfloat, ymove, 0), (pointer, const GLubyte*, bitmap, 0))                               \
  X(gl, void, glClear, (bitfield, GLbitfield, mask, 0))                                            \
  X(gl, void, glClearColor, (real, GLfloat, red, 0), (real, GLfloat, green, 0),                    \
    (real, GLfloat, blue, 0), (real, GLfloat, alpha, 0))                                           \
  X(gl, void, glColor4fv, (floats, const GLfloat*, v, ffgl::lengths::colour))                      \
  X(gl, void, glDepthFunc, (enumerant, GLenum, func, 0))                                           \
  X(gl, void, glDisable, (enumerant, GLenum, cap, 0))                                              \
  X(gl, void, glEnable, (enumerant, GLenum, cap, 0))                                               \
  X(gl, void, glEnd, BENZENE_NO_ARGUMENTS)                                                         \
  X(gl, void, glFlush, BENZENE_NO_ARGUMENTS)                                                       \
  X(gl, GLenum, glGetError, BENZENE_NO_ARGUMENTS)                                                  \
  X(gl, void, glGetFloatv, (enumerant, GLenum, pname, 0), (pointer, GLfloat*, params, 0))          \
  X(gl, GLboolean, glIsEnabled, (enumerant, GLenum, cap, 0))                                       \
  X(gl, void, glLightModelfv, (enumerant, GLenum, pname, 0),                                       \
    (floats, const GLfloat*, params, ffgl::lengths::lightModelParameter(pname)))                   \
  X(gl, void, glLightf, (enumerant, GLenum, light, 0), (enumerant, GLenum, pname, 0),              \
    (real, GLfloat, param, 0))                                                                     \
  X(gl, void, glLightfv, (enumerant, GLenum, light, 0), (enumerant, GLenum, pname, 0),             \
    (floats, const GLfloat*, params, ffgl::lengths::lightParameter(pname)))                        \
  X(gl, void, glLoadIdentity, BENZENE_NO_ARGUMENTS)                                                \
  X(gl, void, glMaterialf, (enumerant, GLenum, face, 0), (enumerant, GLenum, pname, 0),            \
    (real, GLfloat, param, 0))                                                                     \
  X(gl, void, glMaterialfv, (enumerant, GLenum, face, 0), (enumerant, GLenum, pname, 0),           \
    (floats, const GLfloat*, params, ffgl::lengths::materialParameter(pname)))                     \
  X(gl, void, glMatrixMode, (enumerant, GLenum, mode, 0))                                          \
  X(gl, void, glMultMatrixd, (doubles, const GLdouble*, m, ffgl::lengths::matrix))                 \
  X(gl, void, glMultMatrixf, (floats, const GLfloat*, m, ffgl::lengths::matrix))                   \
  X(gl, void, glNormal3f, (real, GLfloat, nx, 0), (real, GLfloat, ny, 0), (real, GLfloat, nz, 0))  \
  X(gl, void, glPolygonMode, (enumerant, GLenum, face, 0), (enumerant, GLenum, mode, 0))           \
  X(gl, void, glPopMatrix, BENZENE_NO_ARGUMENTS)                                                   \
  X(gl, void, glPushMatrix, BENZENE_NO_ARGUMENTS)                                                  \
  X(gl, void, glRasterPos3f, (real, GLfloat, x, 0), (real, GLfloat, y, 0), (real, GLfloat, z, 0))  \
  X(gl, void, glShadeModel, (enumerant, GLenum, mode, 0))                                          \
  X(gl, void, glRotatef, (real, GLfloat, angle, 0), (real, GLfloat, x, 0),                         \
    (real, GLfloat, y, 0), (real, GLfloat, z, 0))                                                  \
  X(gl, void, glTranslated, (real, GLdouble, x, 0), (real, GLdouble, y, 0),                        \
    (real, GLdouble, z, 0))                                                                        \
  X(gl, void, glTranslatef, (real, GLfloat, x, 0), (real, GLfloat, y, 0), (real, GLfloat, z, 0))   \
  X(gl, void, glVertex3f, (real, GLfloat, x, 0), (real, GLfloat, y, 0), (real, GLfloat, z, 0))     \
  X(gl, void, glViewport, (integer, GLint, x, 0), (integer, GLint, y, 0),                          \
    (integer, GLsizei, width, 0), (integer, GLsizei, height, 0))

#define BENZENE_GLU_ENTRY_POINTS(X)                                                                \
  X(glu, void, gluPerspective, (real, GLdouble, fovy, 0), (real, GLdouble, aspect, 0),             \
    (real, GLdouble, zNear, 0), (real, GLdouble, zFar, 0))                                         \
  X(glu, void, gluLookAt, (real, GLdouble, eyeX, 0), (real, GLdouble, eyeY, 0),                    \
    (real, GLdouble, eyeZ, 0), (real, GLdouble, centerX, 0), (real, GLdouble, centerY, 0),         \
    (real, GLdouble, centerZ, 0), (real, GLdouble, upX, 0), (real, GLdouble, upY, 0),              \
    (real, GLdouble, upZ, 0))                                                                      \
  X(glu, GLUquadric*, gluNewQuadric, BENZENE_NO_ARGUMENTS)                                         \
  X(glu, void, gluQuadricDrawStyle, (pointer, GLUquadric*, quad, 0), (enumerant, GLenum, draw, 0)) \
  X(glu, void, gluCylinder, (pointer, GLUquadric*, quad, 0), (real, GLdouble, base, 0),            \
    (real, GLdouble, top, 0), (real, GLdouble, height, 0), (integer, GLint, slices, 0),            \
    (integer, GLint, stacks, 0))                                                                   \
  X(glu, void, gluDeleteQuadric, (pointer, GLUquadric*, quad, 0))

// GLUT's shapes.
#define BENZENE_GLUT_ENTRY_POINTS(X)                                                               \
  X(glut, void, glutSolidSphere, (real, GLdouble, radius, 0), (integer, GLint, slices, 0),         \
    (integer, GLint, stacks, 0))                                                                   \
  X(glut, void, glutBitmapCharacter, (pointer, void*, font, 0), (integer, int, character, 0))

// The two calls of GLUT's window that a frame makes.
#define BENZENE_GLUT_FRAME_ENTRY_POINTS(X)                                                         \
  X(glut, void, glutPostRedisplay, BENZENE_NO_ARGUMENTS)                                           \
  X(glut, void, glutSwapBuffers, BENZENE_NO_ARGUMENTS)

// GLUT's window as the program's start sets it up, which only the page's window holds.
#define BENZENE_GLUT_WINDOW_ENTRY_POINTS(X)                                                        \
  X(glutWindow, void, glutInit, (pointer, int*, argcp, 0), (pointer, char**, argv, 0))             \
  X(glutWindow, void, glutInitDisplayMode, (integer, unsigned int, mode, 0))                       \
  X(glutWindow, void, glutInitWindowSize, (integer, int, width, 0), (integer, int, height, 0))     \
  X(glutWindow, void, glutInitWindowPosition, (integer, int, x, 0), (integer, int, y, 0))          \
  X(glutWindow, int, glutCreateWindow, (pointer, const char*, title, 0))                           \
  X(glutWindow, void, glutKeyboardFunc, (pointer, ffgl::callbacks::Keyboard, callback, 0))         \
  X(glutWindow, void, glutSpecialFunc, (pointer, ffgl::callbacks::Special, callback, 0))           \
  X(glutWindow, void, glutReshapeFunc, (pointer, ffgl::callbacks::Reshape, callback, 0))           \
  X(glutWindow, void, glutDisplayFunc, (pointer, ffgl::callbacks::Display, callback, 0))           \
  X(glutWindow, void, glutMainLoop, BENZENE_NO_ARGUMENTS)

#define BENZENE_ENTRY_POINTS(X) \
  BENZENE_GL_ENTRY_POINTS(X)    \
  BENZENE_GLU_ENTRY_POINTS(X)   \
  BENZENE_GLUT_ENTRY_POINTS(X)  \
  BENZENE_GLUT_FRAME_ENTRY_POINTS(X) \
  BENZENE_GLUT_WINDOW_ENTRY_POINTS(X)
// clang-format on

// ---- Reading a row --------------------------------------------------------------------------
//
// What a row's arguments become, each macro given a row's arguments (the ... of X):
//   BENZENE_PARAMETERS      the parameter list: GLenum light, GLenum pname, const GLfloat* params
//   BENZENE_ARGUMENTS       the names, to pass them on: light, pname, params
//   BENZENE_DESCRIBE        the ffgl::CallArgument of each, in braces' content
//   BENZENE_ARGUMENT_COUNT  how many there are
//   BENZENE_TAKE            each argument again, as its type, from an ffgl::Call named `call`,
//                           which a hook may have changed
//   BENZENE_TAKE_BACK       the same, each assigned to its parameter, as statements

#define BENZENE_EXPAND(...) __VA_ARGS__
#define BENZENE_APPLY(macro, ...) macro(__VA_ARGS__)
#define BENZENE_CAT(a, b) BENZENE_CAT_(a, b)
#define BENZENE_CAT_(a, b) a##b
#define BENZENE_COMMA() ,
#define BENZENE_PLUS() +
#define BENZENE_NOTHING()

// Each argument given to m with its index, separated by s(): for up to nine (gluLookAt's).
#define BENZENE_EACH_1(m, s, a) m(0, a)
#define BENZENE_EACH_2(m, s, a, b) BENZENE_EACH_1(m, s, a) s() m(1, b)
#define BENZENE_EACH_3(m, s, a, b, c) BENZENE_EACH_2(m, s, a, b) s() m(2, c)
#define BENZENE_EACH_4(m, s, a, b, c, d) BENZENE_EACH_3(m, s, a, b, c) s() m(3, d)
#define BENZENE_EACH_5(m, s, a, b, c, d, e) BENZENE_EACH_4(m, s, a, b, c, d) s() m(4, e)
#define BENZENE_EACH_6(m, s, a, b, c, d, e, f) BENZENE_EACH_5(m, s, a, b, c, d, e) s() m(5, f)
#define BENZENE_EACH_7(m, s, a, b, c, d, e, f, g) BENZENE_EACH_6(m, s, a, b, c, d, e, f) s() m(6, g)
#define BENZENE_EACH_8(m, s, a, b, c, d, e, f, g, h) \
  BENZENE_EACH_7(m, s, a, b, c, d, e, f, g) s() m(7, h)
#define BENZENE_EACH_9(m, s, a, b, c, d, e, f, g, h, i) \
  BENZENE_EACH_8(m, s, a, b, c, d, e, f, g, h) s() m(8, i)
#define BENZENE_NINTH(a1, a2, a3, a4, a5, a6, a7, a8, a9, n, ...) n
#define BENZENE_HOW_MANY(...) BENZENE_NINTH(__VA_ARGS__, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define BENZENE_EACH(m, s, ...) \
  BENZENE_CAT(BENZENE_EACH_, BENZENE_HOW_MANY(__VA_ARGS__))(m, s, __VA_ARGS__)

// One argument, (kind, type, name, length), spread for the macro that reads it.
#define BENZENE_ONE(macro, i, argument) BENZENE_APPLY(macro, i, BENZENE_EXPAND argument)

#define BENZENE_PARAMETER_(i, kind, type, name, length) type name
#define BENZENE_PARAMETER(i, argument) BENZENE_ONE(BENZENE_PARAMETER_, i, argument)
#define BENZENE_PARAMETERS(...) BENZENE_EACH(BENZENE_PARAMETER, BENZENE_COMMA, __VA_ARGS__)

#define BENZENE_NAME_(i, kind, type, name, length) name
#define BENZENE_NAME(i, argument) BENZENE_ONE(BENZENE_NAME_, i, argument)
#define BENZENE_ARGUMENTS(...) BENZENE_EACH(BENZENE_NAME, BENZENE_COMMA, __VA_ARGS__)

#define BENZENE_DESCRIBE_number(kind, name, length) \
  ffgl::CallArgument { ffgl::ArgumentKind::kind, static_cast<double>(name), nullptr, 0 }
#define BENZENE_DESCRIBE_array(kind, name, length) \
  ffgl::CallArgument { ffgl::ArgumentKind::kind, 0.0, name, length }
#define BENZENE_DESCRIBE_enumerant BENZENE_DESCRIBE_number
#define BENZENE_DESCRIBE_bitfield BENZENE_DESCRIBE_number
#define BENZENE_DESCRIBE_integer BENZENE_DESCRIBE_number
#define BENZENE_DESCRIBE_real BENZENE_DESCRIBE_number
#define BENZENE_DESCRIBE_floats BENZENE_DESCRIBE_array
#define BENZENE_DESCRIBE_doubles BENZENE_DESCRIBE_array
// A pointer to a function is no object pointer: only its being there is kept.
#define BENZENE_DESCRIBE_pointer(kind, name, length) \
  ffgl::CallArgument { ffgl::ArgumentKind::kind, 0.0, ffgl::addressOf(name), 0 }
#define BENZENE_DESCRIBE_none(kind, name, length)
#define BENZENE_DESCRIBE_(i, kind, type, name, length) BENZENE_DESCRIBE_##kind(kind, name, length)
#define BENZENE_DESCRIBE_ONE(i, argument) BENZENE_ONE(BENZENE_DESCRIBE_, i, argument)
#define BENZENE_DESCRIBE(...) BENZENE_EACH(BENZENE_DESCRIBE_ONE, BENZENE_COMMA, __VA_ARGS__)

#define BENZENE_COUNTS_none 0
#define BENZENE_COUNTS_enumerant 1
#define BENZENE_COUNTS_bitfield 1
#define BENZENE_COUNTS_integer 1
#define BENZENE_COUNTS_real 1
#define BENZENE_COUNTS_floats 1
#define BENZENE_COUNTS_doubles 1
#define BENZENE_COUNTS_pointer 1
#define BENZENE_COUNT_(i, kind, type, name, length) BENZENE_COUNTS_##kind
#define BENZENE_COUNT_ONE(i, argument) BENZENE_ONE(BENZENE_COUNT_, i, argument)
#define BENZENE_ARGUMENT_COUNT(...) (BENZENE_EACH(BENZENE_COUNT_ONE, BENZENE_PLUS, __VA_ARGS__))

#define BENZENE_TAKE_number(call, i, type) static_cast<type>((call).arguments[i].value)
#define BENZENE_TAKE_array(call, i, type) \
  static_cast<type>(const_cast<void*>((call).arguments[i].values))
#define BENZENE_TAKE_enumerant BENZENE_TAKE_number
#define BENZENE_TAKE_bitfield BENZENE_TAKE_number
#define BENZENE_TAKE_integer BENZENE_TAKE_number
#define BENZENE_TAKE_real BENZENE_TAKE_number
#define BENZENE_TAKE_floats BENZENE_TAKE_array
#define BENZENE_TAKE_doubles BENZENE_TAKE_array
#define BENZENE_TAKE_pointer(call, i, type) ffgl::pointerAs<type>((call).arguments[i].values)
#define BENZENE_TAKE_none(call, i, type)
#define BENZENE_TAKE_(call, i, kind, type, name, length) BENZENE_TAKE_##kind(call, i, type)
#define BENZENE_TAKE_FROM_call(i, argument) \
  BENZENE_APPLY(BENZENE_TAKE_, call, i, BENZENE_EXPAND argument)
#define BENZENE_TAKE(...) BENZENE_EACH(BENZENE_TAKE_FROM_call, BENZENE_COMMA, __VA_ARGS__)

#define BENZENE_TAKE_BACK_(call, i, kind, type, name, length) \
  BENZENE_TAKE_BACK_##kind(name, BENZENE_TAKE_##kind(call, i, type))
#define BENZENE_TAKE_BACK_enumerant(name, value) name = value;
#define BENZENE_TAKE_BACK_bitfield(name, value) name = value;
#define BENZENE_TAKE_BACK_integer(name, value) name = value;
#define BENZENE_TAKE_BACK_real(name, value) name = value;
#define BENZENE_TAKE_BACK_floats(name, value) name = value;
#define BENZENE_TAKE_BACK_doubles(name, value) name = value;
#define BENZENE_TAKE_BACK_pointer(name, value) name = value;
#define BENZENE_TAKE_BACK_none(name, value)
#define BENZENE_TAKE_BACK_FROM_call(i, argument) \
  BENZENE_APPLY(BENZENE_TAKE_BACK_, call, i, BENZENE_EXPAND argument)
#define BENZENE_TAKE_BACK(...) \
  BENZENE_EACH(BENZENE_TAKE_BACK_FROM_call, BENZENE_NOTHING, __VA_ARGS__)
