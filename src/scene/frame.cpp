#include "scene/frame.h"

#include <cstdio>

#include "app/view_state.h"
#include "gl_headers.h"
#include "scene/axes.h"
#include "scene/benzene.h"

namespace {

// ---- Camera and projection -------------------------------------------------------------------

constexpr double fieldOfViewY = 23.0;  // degrees; frames the 3.45-unit model from 18.7 away
constexpr double nearPlane = 1.0;
constexpr double farPlane = 50.0;
constexpr double eyeX = 5.0, eyeY = 10.0, eyeZ = 15.0;
constexpr double centreX = 0.0, centreY = 0.0, centreZ = 0.0;
constexpr double upX = 0.0, upY = 1.0, upZ = 0.0;
// A window can be zero pixels tall; the aspect ratio is then taken as if it were one pixel, so
// gluPerspective never receives an infinite or undefined ratio.
constexpr int smallestAspectHeight = 1;

const GLfloat clearColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// ---- The lighting rig, in world coordinates --------------------------------------------------

const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Yellow point light close to the ring, by carbon 5, fading with the square of the distance.
const GLfloat yellowPosition[4] = {1.0f, -1.0f, 1.0f, 1.0f};
const GLfloat yellowDiffuse[4] = {1.0f, 1.0f, 0.0f, 1.0f};
constexpr GLfloat yellowConstantAttenuation = 0.0f;
constexpr GLfloat yellowLinearAttenuation = 0.0f;
constexpr GLfloat yellowQuadraticAttenuation = 1.0f;

// Cyan light from far away in the direction of (1, 1, 1): w = 0 makes it directional.
const GLfloat cyanDirection[4] = {1.0f, 1.0f, 1.0f, 0.0f};
const GLfloat cyanDiffuse[4] = {0.0f, 1.0f, 1.0f, 1.0f};

// Magenta spot aimed past the origin at (1, 1, 0); its narrow cone takes in carbons 0 and 1 only.
const GLfloat magentaPosition[4] = {4.0f, 3.0f, 5.0f, 1.0f};
const GLfloat magentaSpotDirection[3] = {-3.0f, -2.0f, -5.0f};
constexpr GLfloat magentaSpotCutoff = 15.0f;  // degrees
const GLfloat magentaDiffuse[4] = {1.0f, 0.0f, 1.0f, 1.0f};

// Grey ambient light, always on: with the default material's 0.2 ambient it gives every surface
// a flat 0.1 grey.
const GLfloat greyAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};

}  // namespace

void reshape(int width, int height) {
  const int aspectHeight = height < smallestAspectHeight ? smallestAspectHeight : height;
  const double aspect = static_cast<double>(width) / static_cast<double>(aspectHeight);

  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fieldOfViewY, aspect, nearPlane, farPlane);
  // Every other routine relies on finding the model-view matrix current, holding the camera.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ);
}

void placeLights() {
  // Positions and the spot direction are taken through the current model-view matrix, which is
  // the camera alone here: the lights stay fixed in the world while the model turns beneath them.
  glLightfv(GL_LIGHT0, GL_POSITION, yellowPosition);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, yellowDiffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, white);
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, yellowConstantAttenuation);
  glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, yellowLinearAttenuation);
  glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, yellowQuadraticAttenuation);

  glLightfv(GL_LIGHT1, GL_POSITION, cyanDirection);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, cyanDiffuse);
  glLightfv(GL_LIGHT1, GL_SPECULAR, white);

  glLightfv(GL_LIGHT2, GL_POSITION, magentaPosition);
  glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, magentaSpotDirection);
  glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, magentaSpotCutoff);
  glLightfv(GL_LIGHT2, GL_DIFFUSE, magentaDiffuse);
  glLightfv(GL_LIGHT2, GL_SPECULAR, white);

  glLightfv(GL_LIGHT3, GL_DIFFUSE, black);
  glLightfv(GL_LIGHT3, GL_SPECULAR, black);
  glLightfv(GL_LIGHT3, GL_AMBIENT, greyAmbient);

  // Every enable is sent in every frame, whether or not the switch changed.
  if (viewState.colouredLights) {
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHT2);
  } else {
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHT2);
  }
  glEnable(GL_LIGHT3);
  glEnable(GL_LIGHTING);
}

void drawFrame() {
  glPolygonMode(GL_FRONT_AND_BACK, viewState.fillPolygons ? GL_FILL : GL_LINE);

  glPushMatrix();
  // The overlay comes before the lights and the turns: drawn under the camera alone, the triad
  // never turns, and as lighting is first enabled below, the very first frame draws it unlit too.
  drawAxes();
  placeLights();
  // Each call right-multiplies, so the model turns about z first, then y, then x.
  glRotatef(viewState.angleX, 1.0f, 0.0f, 0.0f);
  glRotatef(viewState.angleY, 0.0f, 1.0f, 0.0f);
  glRotatef(viewState.angleZ, 0.0f, 0.0f, 1.0f);
  drawBenzene();
  glPopMatrix();  // back to the camera alone: turns never pile up from frame to frame
}

void display() {
  glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  drawFrame();
  glFlush();
  glutSwapBuffers();

  // One poll, no loop: further pending flags are reported by later frames, one per frame.
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    std::printf("Erreur OpenGL: %d\n", static_cast<int>(error));
  }
}
