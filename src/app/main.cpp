// The benzene viewer: wires GLUT to the callbacks and hands control to the event loop.
#include "app/input.h"
#include "app/render_state.h"
#include "gl_headers.h"
#include "scene/frame.h"

namespace {

constexpr unsigned int displayMode = GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH;
constexpr int windowWidth = 300;
constexpr int windowHeight = 300;
constexpr int windowX = 50;
constexpr int windowY = 50;
constexpr char windowTitle[] = "Une molecule de benzene eclairee";

}  // namespace

int main(int argc, char** argv) {
  // GLUT takes out the options it knows; the program has none of its own.
  glutInit(&argc, argv);
  glutInitDisplayMode(displayMode);
  glutInitWindowSize(windowWidth, windowHeight);
  glutInitWindowPosition(windowX, windowY);
  glutCreateWindow(windowTitle);  // the one window: its identifier is never needed
  initRenderState();
  glutKeyboardFunc(keyboard);
  glutSpecialFunc(specialKey);
  glutReshapeFunc(reshape);
  glutDisplayFunc(display);
  glutMainLoop();
  return 0;
}
