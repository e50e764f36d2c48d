// The one place that knows where each platform keeps the OpenGL, GLU and GLUT headers.
// Everything else includes this file and never names those headers itself.
#pragma once

#if defined(BENZENE_WEB_GL)
// The browser build: OpenGL 1.x, GLU and GLUT as the web folder provides them on WebGL 2.
#include "web_gl.h"
#elif defined(__APPLE__)
// Apple marks the whole fixed-function API deprecated; the program is built on it on purpose.
#define GL_SILENCE_DEPRECATION
#include <GLUT/glut.h>
#include <OpenGL/gl.h>
#include <OpenGL/glu.h>
#else
// On Windows freeglut's header turns glutInit and glutCreateWindow into the forms that also hand
// GLUT the C library's exit, so nothing of our own is needed there.
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>
#endif
