// The OpenGL 1.x, GLU and GLUT that the viewer calls, as the browser build provides them.
//
// Only what the program, and its GLU and GLUT calls, use is declared here, from the table of
// entry points (entry_points.h), so a call outside the subset does not compile. They are C++
// functions: the C functions of the same names that Emscripten's WebGL library offers are
// another thing, which nothing here calls (the renderer calls WebGL from JavaScript).
#pragma once

#include <cstddef>

// ---- Types, as OpenGL 1.x defines them -------------------------------------------------------

typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef int GLint;
typedef int GLsizei;
typedef unsigned char GLubyte;
typedef float GLfloat;
typedef double GLdouble;
typedef void GLvoid;

// ---- Enumerants, with OpenGL's own values ----------------------------------------------------

#define GL_FALSE 0
#define GL_TRUE 1

#define GL_NO_ERROR 0
#define GL_INVALID_ENUM 0x0500
#define GL_INVALID_VALUE 0x0501
#define GL_INVALID_OPERATION 0x0502
#define GL_STACK_OVERFLOW 0x0503
#define GL_STACK_UNDERFLOW 0x0504

#define GL_LINES 0x0001
#define GL_TRIANGLE_STRIP 0x0005
#define GL_QUAD_STRIP 0x0008

#define GL_DEPTH_BUFFER_BIT 0x00000100
#define GL_COLOR_BUFFER_BIT 0x00004000

#define GL_FRONT 0x0404
#define GL_BACK 0x0405
#define GL_FRONT_AND_BACK 0x0408
#define GL_LINE 0x1B01
#define GL_FILL 0x1B02
#define GL_CW 0x0900
#define GL_CCW 0x0901
#define GL_FLAT 0x1D00
#define GL_SMOOTH 0x1D01

#define GL_CURRENT_COLOR 0x0B00
#define GL_CULL_FACE 0x0B44
#define GL_LIGHTING 0x0B50
#define GL_LIGHT_MODEL_AMBIENT 0x0B53
#define GL_DEPTH_TEST 0x0B71
#define GL_NORMALIZE 0x0BA1
#define GL_AUTO_NORMAL 0x0D80

#define GL_NEVER 0x0200
#define GL_LESS 0x0201
#define GL_EQUAL 0x0202
#define GL_LEQUAL 0x0203
#define GL_GREATER 0x0204
#define GL_NOTEQUAL 0x0205
#define GL_GEQUAL 0x0206
#define GL_ALWAYS 0x0207

#define GL_AMBIENT 0x1200
#define GL_DIFFUSE 0x1201
#define GL_SPECULAR 0x1202
#define GL_POSITION 0x1203
#define GL_SPOT_DIRECTION 0x1204
#define GL_SPOT_EXPONENT 0x1205
#define GL_SPOT_CUTOFF 0x1206
#define GL_CONSTANT_ATTENUATION 0x1207
#define GL_LINEAR_ATTENUATION 0x1208
#define GL_QUADRATIC_ATTENUATION 0x1209

#define GL_EMISSION 0x1600
#define GL_SHININESS 0x1601
#define GL_AMBIENT_AND_DIFFUSE 0x1602

#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701

#define GL_LIGHT0 0x4000
#define GL_LIGHT1 0x4001
#define GL_LIGHT2 0x4002
#define GL_LIGHT3 0x4003
#define GL_LIGHT4 0x4004
#define GL_LIGHT5 0x4005
#define GL_LIGHT6 0x4006
#define GL_LIGHT7 0x4007

// ---- GLU -------------------------------------------------------------------------------------

#define GLU_FILL 100012
#define GLU_INVALID_VALUE 100901

struct GLUquadric;
typedef struct GLUquadric GLUquadricObj;

// ---- GLUT ------------------------------------------------------------------------------------

#define GLUT_RGB 0
#define GLUT_DOUBLE 2
#define GLUT_DEPTH 16

#define GLUT_KEY_F1 1
#define GLUT_KEY_F12 12
#define GLUT_KEY_LEFT 100
#define GLUT_KEY_UP 101
#define GLUT_KEY_RIGHT 102
#define GLUT_KEY_DOWN 103
#define GLUT_KEY_PAGE_UP 104
#define GLUT_KEY_PAGE_DOWN 105
#define GLUT_KEY_HOME 106
#define GLUT_KEY_END 107
#define GLUT_KEY_INSERT 108

// The font handle is the address of the font, as GLUT's fonts are opaque handles.
extern char glutBitmap8By13;
#define GLUT_BITMAP_8_BY_13 (static_cast<void*>(&glutBitmap8By13))

// ---- The entry points ------------------------------------------------------------------------

#include "entry_points.h"  // IWYU pragma: export

#define BENZENE_DECLARE_ENTRY_POINT(library, result, name, ...) \
  result name(BENZENE_PARAMETERS(__VA_ARGS__));
BENZENE_ENTRY_POINTS(BENZENE_DECLARE_ENTRY_POINT)
#undef BENZENE_DECLARE_ENTRY_POINT
