// The state after each of the program's calls, as OpenGL has it, to the file that
// BENZENE_STATE_LOG names: one line a call, written as the next call begins, from the program's
// first call on (its start-up's, before any frame); "-" for a call between glBegin and glEnd,
// where OpenGL answers no glGet, and "frame" as a frame begins.
#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include "call_log.h"

namespace {

std::FILE* stateFile() {
  static std::FILE* file = call_log::openNamed("BENZENE_STATE_LOG");
  return file;
}

// The real queries, not this library's wrappers.
#define REAL_GL(name) call_log::next<decltype(&name)>(#name)

constexpr int lights = 8;        // GL_MAX_LIGHTS
constexpr int lightsInFull = 4;  // the program's four

void numbers(std::FILE* out, const char* key, const GLfloat* values, int count) {
  std::fprintf(out, ",\"%s\":[", key);
  for (int i = 0; i < count; ++i) {
    std::fprintf(out, "%s%.9g", i > 0 ? "," : "", static_cast<double>(values[i]));
  }
  std::fprintf(out, "]");
}
void floats(std::FILE* out, const char* key, GLenum name, int count) {
  static const auto getFloats = REAL_GL(glGetFloatv);
  GLfloat values[16] = {};
  getFloats(name, values);
  numbers(out, key, values, count);
}
void integer(std::FILE* out, const char* key, GLenum name) {
  static const auto getIntegers = REAL_GL(glGetIntegerv);
  GLint value = 0;
  getIntegers(name, &value);
  std::fprintf(out, ",\"%s\":%d", key, value);
}
void enabled(std::FILE* out, const char* key, GLenum cap) {
  static const auto isEnabled = REAL_GL(glIsEnabled);
  std::fprintf(out, ",\"%s\":%s", key, isEnabled(cap) != GL_FALSE ? "true" : "false");
}

void light(std::FILE* out, GLenum which) {
  static const auto getLight = REAL_GL(glGetLightfv);
  const struct {
    const char* key;
    GLenum name;
    int count;
  } values[] = {{"ambient", GL_AMBIENT, 4},
                {"diffuse", GL_DIFFUSE, 4},
                {"specular", GL_SPECULAR, 4},
                {"position", GL_POSITION, 4},
                {"spotDirection", GL_SPOT_DIRECTION, 3},
                {"spotExponent", GL_SPOT_EXPONENT, 1},
                {"spotCutoff", GL_SPOT_CUTOFF, 1}};
  std::fprintf(out, "{\"light\":%u", static_cast<unsigned>(which - GL_LIGHT0));
  for (const auto& v : values) {
    GLfloat got[4] = {};
    getLight(which, v.name, got);
    if (v.count == 1) {
      std::fprintf(out, ",\"%s\":%.9g", v.key, static_cast<double>(got[0]));
    } else {
      numbers(out, v.key, got, v.count);
    }
  }
  GLfloat attenuation[3] = {};
  getLight(which, GL_CONSTANT_ATTENUATION, &attenuation[0]);
  getLight(which, GL_LINEAR_ATTENUATION, &attenuation[1]);
  getLight(which, GL_QUADRATIC_ATTENUATION, &attenuation[2]);
  numbers(out, "attenuation", attenuation, 3);
  std::fprintf(out, "}");
}

void material(std::FILE* out, const char* key, GLenum face) {
  static const auto getMaterial = REAL_GL(glGetMaterialfv);
  GLfloat v[4] = {};
  std::fprintf(out, ",\"%s\":{\"face\":%u", key, static_cast<unsigned>(face));
  const struct {
    const char* key;
    GLenum name;
  } colours[] = {{"ambient", GL_AMBIENT},
                 {"diffuse", GL_DIFFUSE},
                 {"specular", GL_SPECULAR},
                 {"emission", GL_EMISSION}};
  for (const auto& c : colours) {
    getMaterial(face, c.name, v);
    numbers(out, c.key, v, 4);
  }
  getMaterial(face, GL_SHININESS, v);
  std::fprintf(out, ",\"shininess\":%.9g}", static_cast<double>(v[0]));
}

// The state after a call: its number in the frame (-1 before the first frame), then "-" between
// glBegin and glEnd; else a JSON object with the page's names for each entry, each as glGet,
// glIsEnabled, glGetLightfv and glGetMaterialfv give it.
void writeState(std::FILE* out) {
  std::fprintf(out, "%d ", benzeneFrameCalls);
  if (call_log::insideBeginEnd) {
    std::fprintf(out, "-\n");
    return;
  }
  static const auto getIntegers = REAL_GL(glGetIntegerv);
  static const auto getBooleans = REAL_GL(glGetBooleanv);
  std::fprintf(out, "{\"state\":1");
  integer(out, "matrixMode", GL_MATRIX_MODE);
  integer(out, "modelviewDepth", GL_MODELVIEW_STACK_DEPTH);
  floats(out, "modelview", GL_MODELVIEW_MATRIX, 16);
  integer(out, "projectionDepth", GL_PROJECTION_STACK_DEPTH);
  floats(out, "projection", GL_PROJECTION_MATRIX, 16);
  GLint viewport[4] = {};
  getIntegers(GL_VIEWPORT, viewport);
  std::fprintf(out, ",\"viewport\":[%d,%d,%d,%d]", viewport[0], viewport[1], viewport[2],
               viewport[3]);
  enabled(out, "depthTest", GL_DEPTH_TEST);
  integer(out, "depthFunc", GL_DEPTH_FUNC);
  enabled(out, "cullFace", GL_CULL_FACE);
  integer(out, "cullFaceMode", GL_CULL_FACE_MODE);
  integer(out, "frontFace", GL_FRONT_FACE);
  enabled(out, "normalize", GL_NORMALIZE);
  enabled(out, "autoNormal", GL_AUTO_NORMAL);
  integer(out, "shadeModel", GL_SHADE_MODEL);
  floats(out, "lightModelAmbient", GL_LIGHT_MODEL_AMBIENT, 4);
  enabled(out, "lighting", GL_LIGHTING);
  static const auto isEnabled = REAL_GL(glIsEnabled);
  std::fprintf(out, ",\"lights\":[");
  for (int i = 0; i < lights; ++i) {
    std::fprintf(out, "%s%s", i > 0 ? "," : "",
                 isEnabled(static_cast<GLenum>(GL_LIGHT0 + i)) != GL_FALSE ? "true" : "false");
  }
  std::fprintf(out, "],\"light\":[");
  for (int i = 0; i < lightsInFull; ++i) {
    std::fprintf(out, "%s", i > 0 ? "," : "");
    light(out, static_cast<GLenum>(GL_LIGHT0 + i));
  }
  std::fprintf(out, "]");
  material(out, "front", GL_FRONT);
  material(out, "back", GL_BACK);
  GLint polygonModes[2] = {};
  getIntegers(GL_POLYGON_MODE, polygonModes);
  std::fprintf(out, ",\"polygonMode\":[%d,%d]", polygonModes[0], polygonModes[1]);
  floats(out, "clearColour", GL_COLOR_CLEAR_VALUE, 4);
  floats(out, "colour", GL_CURRENT_COLOR, 4);
  floats(out, "normal", GL_CURRENT_NORMAL, 3);
  GLboolean rasterValid = GL_FALSE;
  getBooleans(GL_CURRENT_RASTER_POSITION_VALID, &rasterValid);
  std::fprintf(out, ",\"rasterValid\":%s", rasterValid != GL_FALSE ? "true" : "false");
  floats(out, "raster", GL_CURRENT_RASTER_POSITION, 4);
  std::fprintf(out, "}\n");
  std::fflush(out);
}

bool calledBefore = false;  // whether the program has made a call whose state is to be written

}  // namespace

void call_log::stateBefore(const ffgl::Call& call) {
  std::FILE* out = stateFile();
  if (out == nullptr) {
    return;
  }
  // The state after the program's last call is the state as this one begins.
  if (calledBefore) {
    writeState(out);
  }
  calledBefore = true;
  if (std::strcmp(call.name, "glClearColor") == 0) {
    std::fprintf(out, "frame\n");
  }
}
