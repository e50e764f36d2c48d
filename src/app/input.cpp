// Keys
//
//   Enter       coloured lights on / off
//   Esc         quit, status 0
//   Space       filled / wireframe
//   o           six thick ring bonds / alternating single and double bonds
//   Up, Down    turn about x by +1 / -1 degree
//   Left, Right turn about y by +1 / -1 degree
//   Page Up     turn about z by +1 degree
//   Page Down   turn about z by -1 degree
//
// Every other key, upper-case O included, is ignored and asks for no redraw. A key acts by its
// code alone: no modifier is consulted, and each auto-repeat of a held key counts as a press.
#include "app/input.h"

#include <cstdlib>

#include "app/view_state.h"
#include "gl_headers.h"

namespace {

constexpr unsigned char keyEnter = 13;  // carriage return
constexpr unsigned char keyEscape = 27;
constexpr unsigned char keySpace = 32;
constexpr unsigned char keyLowerO = 'o';

constexpr double angleStep = 1.0;  // degrees; whole steps keep each angle an exact integer

// Flips a switch that only ever holds 0 or 1.
int nextOfTwo(int value) { return (value + 1) % 2; }

float turned(float angle, double step) { return static_cast<float>(angle + step); }

}  // namespace

void keyboard(unsigned char key, int /*x*/, int /*y*/) {
  switch (key) {
    case keyEnter:
      viewState.colouredLights = !viewState.colouredLights;
      break;
    case keyEscape:
      std::exit(0);
    case keySpace:
      viewState.fillPolygons = nextOfTwo(viewState.fillPolygons);
      break;
    case keyLowerO:
      viewState.alternateBonds = nextOfTwo(viewState.alternateBonds);
      break;
    default:
      return;
  }
  glutPostRedisplay();
}

void specialKey(int key, int /*x*/, int /*y*/) {
  switch (key) {
    case GLUT_KEY_LEFT:
      viewState.angleY = turned(viewState.angleY, angleStep);
      break;
    case GLUT_KEY_UP:
      viewState.angleX = turned(viewState.angleX, angleStep);
      break;
    case GLUT_KEY_RIGHT:
      viewState.angleY = turned(viewState.angleY, -angleStep);
      break;
    case GLUT_KEY_DOWN:
      viewState.angleX = turned(viewState.angleX, -angleStep);
      break;
    case GLUT_KEY_PAGE_UP:
      viewState.angleZ = turned(viewState.angleZ, angleStep);
      break;
    case GLUT_KEY_PAGE_DOWN:
      viewState.angleZ = turned(viewState.angleZ, -angleStep);
      break;
    default:
      return;
  }
  glutPostRedisplay();
}
