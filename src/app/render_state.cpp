#include "app/render_state.h"

#include "gl_headers.h"

namespace {

// Black, in place of OpenGL's 0.2 grey: all light on the model comes from the four lights that
// every frame specifies afresh.
const GLfloat sceneAmbient[4] = {0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

void initRenderState() {
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
  glDepthFunc(GL_LESS);  // the default, stated so that nobody has to remember it
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_NORMALIZE);
  glEnable(GL_AUTO_NORMAL);
  glEnable(GL_CULL_FACE);
  // GL_LIGHTING stays off here: display enables it after the axis overlay in every frame, so the
  // overlay is always drawn unlit and the model always lit.
}
