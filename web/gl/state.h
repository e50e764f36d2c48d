// The subset's state as whoever steps through the program shows it after each call: the
// matrices and their stacks, the viewport, the switches and settings of the rasterization and
// of lighting, the lights (the first four in full, the others' switches), the material, the
// clear colour, the current colour and normal, and the raster position. A copy, taken at once,
// that no later call changes.
#pragma once

#include "web_gl.h"

namespace ffgl {

constexpr int stateLights = 8;        // GL_MAX_LIGHTS
constexpr int stateLightsInFull = 4;  // the program's four lights, shown whole

struct LightSnapshot {
  float ambient[4], diffuse[4], specular[4];
  float position[4];       // eye coordinates, as OpenGL stores it (glGetLightfv)
  float spotDirection[3];  // eye coordinates
  float spotExponent, spotCutoff;
  float attenuation[3];  // constant, linear, quadratic
  // The values that the last glLightfv of each gave, before the model-view matrix of the moment
  // took them into eye coordinates; false where none did, and the value is OpenGL's initial one.
  bool positionGiven, directionGiven;
  float givenPosition[4], givenDirection[3];
};

struct MaterialSnapshot {
  float ambient[4], diffuse[4], specular[4], emission[4];
  float shininess;
};

struct StateSnapshot {
  GLenum matrixMode;
  int modelviewDepth;   // GL_MODELVIEW_STACK_DEPTH: 1 when nothing is pushed
  float modelview[16];  // its top, column-major
  int projectionDepth;
  float projection[16];
  int viewport[4];  // x, y, width, height
  bool depthTest;
  GLenum depthFunc;
  bool cullFace;
  GLenum cullFaceMode, frontFace;
  bool normalize, autoNormal;
  GLenum shadeModel;
  float lightModelAmbient[4];
  bool lighting;
  bool lights[stateLights];
  LightSnapshot light[stateLightsInFull];
  MaterialSnapshot front, back;
  GLenum frontMode, backMode;  // GL_POLYGON_MODE
  float clearColour[4];
  float colour[4];       // GL_CURRENT_COLOR
  float normal[3];       // GL_CURRENT_NORMAL
  bool normalSpecified;  // false where OpenGL leaves the current normal unspecified
  bool rasterValid;      // GL_CURRENT_RASTER_POSITION_VALID
  float raster[4];       // GL_CURRENT_RASTER_POSITION: window x, y, z and clip w
};

StateSnapshot snapshot();

}  // namespace ffgl
