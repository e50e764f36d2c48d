// The subset's state as whoever steps through a frame shows it after each call: the matrices,
// lighting and its lights' switches, the polygon modes, the current colour and the raster
// position. A copy, taken at once, that no later call changes.
#pragma once

#include "web_gl.h"

namespace ffgl {

constexpr int stateLights = 8;  // GL_MAX_LIGHTS

struct StateSnapshot {
  GLenum matrixMode;
  int modelviewDepth;   // GL_MODELVIEW_STACK_DEPTH: 1 when nothing is pushed
  float modelview[16];  // its top, column-major
  int projectionDepth;
  bool lighting;
  bool lights[stateLights];
  GLenum frontMode, backMode;  // GL_POLYGON_MODE
  bool depthTest;
  float colour[4];   // GL_CURRENT_COLOR
  bool rasterValid;  // GL_CURRENT_RASTER_POSITION_VALID
  float raster[4];   // GL_CURRENT_RASTER_POSITION: window x, y, z and w
};

StateSnapshot snapshot();

}  // namespace ffgl
