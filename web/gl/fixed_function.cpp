// The fixed-function OpenGL 1.x that the viewer uses: its entry points, each of which checks
// its arguments, sets the error OpenGL would set and changes the one state record (subset.h);
// primitive assembly; matrix stacks; the raster position and bitmaps. Per-vertex lighting is in
// lighting.cpp, clipping and the CPU path's primitives in clipping.cpp, and the path on which
// the sink lights filled polygons itself in shader.cpp. Finished primitives go to the sink
// (sink.h), which rasterizes them.
//
// Section numbers are those of the OpenGL 1.5 specification.
#include <cmath>
#include <cstring>
#include <vector>

#include "entry.h"
#include "subset.h"

namespace ffgl::subset {

const ffgl::Sink* sink = nullptr;

namespace {

Light defaultLight(int index) {
  // Light 0 is white; the others are black but for their alpha (section 2.14.1, table 2.10).
  const float on = index == 0 ? 1.0f : 0.0f;
  return {false,
          {0.0f, 0.0f, 0.0f, 1.0f},
          {on, on, on, 1.0f},
          {on, on, on, 1.0f},
          {0.0f, 0.0f, 1.0f, 0.0f},
          {0.0f, 0.0f, -1.0f},
          0.0f,
          fullCircleCutoff,
          1.0f,
          0.0f,
          0.0f,
          false,
          false,
          {0.0f, 0.0f, 0.0f, 0.0f},
          {0.0f, 0.0f, 0.0f}};
}

State initialState() {
  State s{};
  s.error = GL_NO_ERROR;
  s.modelview.levels[0] = identity;
  s.modelview.depth = 1;
  s.projection.levels[0] = identity;
  s.projection.depth = 1;
  s.matrixMode = GL_MODELVIEW;
  s.viewport = {0, 0, 0, 0};
  std::memset(s.clearColour, 0, sizeof s.clearColour);
  s.depthFunc = GL_LESS;
  s.depthTest = s.cullFace = s.lighting = s.normalize = s.autoNormal = false;
  s.frontMode = s.backMode = GL_FILL;
  s.shadeModel = GL_SMOOTH;
  for (int i = 0; i < lightCount; ++i) {
    s.lights[i] = defaultLight(i);
  }
  s.front = s.back = defaultMaterial;
  const float sceneAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  std::memcpy(s.sceneAmbient, sceneAmbient, sizeof sceneAmbient);
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::memcpy(s.colour, white, sizeof white);
  s.normal[0] = 0.0f;
  s.normal[1] = 0.0f;
  s.normal[2] = 1.0f;
  s.normalSpecified = true;
  // The initial raster position is the origin, valid, in the initial colour (section 2.13).
  s.rasterValid = true;
  s.raster = {{0, 0, 0, 1}, {0, 0, 0}, {1, 1, 1, 1}};
  s.inBeginEnd = false;
  return s;
}

}  // namespace

State state = initialState();

// ---- Errors ----------------------------------------------------------------------------------

// Only the first error is kept until glGetError reads it (section 2.5).
void setError(GLenum error) {
  if (state.error == GL_NO_ERROR) {
    state.error = error;
  }
}

// Most commands are not allowed between glBegin and glEnd; they are then ignored.
bool refusedInsideBeginEnd() {
  if (state.inBeginEnd) {
    setError(GL_INVALID_OPERATION);
    return true;
  }
  return false;
}

float clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

namespace {

// The stack that glMatrixMode chose, about to change: normals take the model-view matrix's
// inverse, made again when next needed; the unlit polygons so far take the projection as it is.
Stack& changingStack() {
  if (state.matrixMode == GL_MODELVIEW) {
    state.normalMatrixValid = false;
    return state.modelview;
  }
  flushLit();
  return state.projection;
}

void multiplyCurrent(const Matrix& by) {
  Matrix& top = changingStack().top();
  top = multiply(top, by);
}

void translate(float x, float y, float z) {
  Matrix by = identity;
  by.m[12] = x;
  by.m[13] = y;
  by.m[14] = z;
  multiplyCurrent(by);
}

// Assembles what glBegin's mode makes of the vertices so far; called after each vertex.
void assemble() {
  std::vector<Processed>& v = state.pending;
  const std::size_t n = v.size();
  switch (state.beginMode) {
    case GL_LINES:
      if (n == 2) {
        // Flat, a line takes its second vertex's colour (table 2.9).
        if (state.shadeModel == GL_FLAT) {
          std::memcpy(v[0].out.colour, v[1].out.colour, sizeof v[0].out.colour);
        }
        emitLine(v[0], v[1]);
        v.clear();
      }
      break;
    case GL_TRIANGLE_STRIP:
    case GL_QUAD_STRIP: {
      // A quad stays one polygon of four corners, as clipping and the pick's weights take it.
      const auto index = static_cast<unsigned>(state.strip.count);
      state.stripVertices[index % stripVerticesKept] = v.back();
      v.clear();
      unsigned corners[4];
      const int count = stripPrimitive(state.strip, index, corners);
      if (count > 0) {
        Processed polygon[4];
        for (int k = 0; k < count; ++k) {
          polygon[k] = state.stripVertices[corners[k] % stripVerticesKept];
          // Flat, each triangle and each quad of a strip takes the colour of its last vertex,
          // the one just given (table 2.9), on its outline in line mode too.
          if (state.shadeModel == GL_FLAT) {
            std::memcpy(polygon[k].out.colour,
                        state.stripVertices[index % stripVerticesKept].out.colour,
                        sizeof polygon[k].out.colour);
          }
        }
        emitPolygon(polygon, count);
      }
      break;
    }
    default:
      break;
  }
}

bool* capability(GLenum cap) {
  switch (cap) {
    case GL_CULL_FACE:
      return &state.cullFace;
    case GL_LIGHTING:
      return &state.lighting;
    case GL_DEPTH_TEST:
      return &state.depthTest;
    case GL_NORMALIZE:
      return &state.normalize;
    case GL_AUTO_NORMAL:  // only evaluators read it, and the subset has none: it is only kept
      return &state.autoNormal;
    default:
      if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + lightCount) {
        return &state.lights[cap - GL_LIGHT0].enabled;
      }
      return nullptr;
  }
}

Light* lightNamed(GLenum light) {
  if (light < GL_LIGHT0 || light >= GL_LIGHT0 + lightCount) {
    setError(GL_INVALID_ENUM);
    return nullptr;
  }
  return &state.lights[light - GL_LIGHT0];
}

}  // namespace
}  // namespace ffgl::subset

using namespace ffgl::subset;

// ---- What the sink sees ----------------------------------------------------------------------

namespace ffgl {

void setSink(const Sink* newSink) { sink = newSink; }

void attachWindow(int width, int height) { state.viewport = {0, 0, width, height}; }

void flush() {
  flushLit();
  if (sink != nullptr) {
    sink->flush();
  }
}

}  // namespace ffgl

// ---- Entry points ----------------------------------------------------------------------------

// Each is the implementation of its entry point, which the table makes (entry.h): it tells
// the render mode's observer of the call, and lets a hook change or drop it, before this runs.
namespace ffgl::implementation {

void glBegin(GLenum mode) {
  if (state.inBeginEnd) {
    setError(GL_INVALID_OPERATION);
    return;
  }
  if (mode != GL_LINES && mode != GL_TRIANGLE_STRIP && mode != GL_QUAD_STRIP) {
    setError(GL_INVALID_ENUM);
    return;
  }
  state.inBeginEnd = true;
  state.beginMode = mode;
  state.pending.clear();
  if (mode != GL_LINES) {
    state.strip = startStrip(mode);
  }
  state.litPrimitive = litPathFor(mode);
  if (state.litPrimitive) {
    litBegin(mode);
  }
}

void glEnd() {
  if (!state.inBeginEnd) {
    setError(GL_INVALID_OPERATION);
    return;
  }
  // Vertices that make no whole primitive are dropped (section 2.6.1).
  state.pending.clear();
  state.inBeginEnd = false;
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (!state.inBeginEnd) {
    // Outside glBegin and glEnd a vertex has no effect (section 2.6.3).
    return;
  }
  if (!verticesProcessed()) {
    if (state.litPrimitive) {
      litRehearsed();
    }
    return;
  }
  if (state.litPrimitive) {
    litVertex(x, y, z);
    return;
  }
  state.pending.push_back(processVertex(x, y, z));
  assemble();
}

void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz) {
  state.normal[0] = nx;
  state.normal[1] = ny;
  state.normal[2] = nz;
  state.normalSpecified = true;
}

void glColor4fv(const GLfloat* v) { std::memcpy(state.colour, v, sizeof state.colour); }

void glGetFloatv(GLenum pname, GLfloat* params) {
  if (refusedInsideBeginEnd()) {
    return;
  }
  if (pname != GL_CURRENT_COLOR) {
    setError(GL_INVALID_ENUM);
    return;
  }
  std::memcpy(params, state.colour, sizeof state.colour);
}

namespace {

void setCapability(GLenum cap, bool on) {
  if (refusedInsideBeginEnd()) {
    return;
  }
  bool* flag = capability(cap);
  if (flag == nullptr) {
    setError(GL_INVALID_ENUM);
    return;
  }
  if (*flag != on) {
    flushLit();
  }
  *flag = on;
}

}  // namespace

void glEnable(GLenum cap) { setCapability(cap, true); }

void glDisable(GLenum cap) { setCapability(cap, false); }

GLboolean glIsEnabled(GLenum cap) {
  if (refusedInsideBeginEnd()) {
    return GL_FALSE;
  }
  const bool* flag = capability(cap);
  if (flag == nullptr) {
    setError(GL_INVALID_ENUM);
    return GL_FALSE;
  }
  return *flag ? GL_TRUE : GL_FALSE;
}

GLenum glGetError() {
  if (state.inBeginEnd) {
    // glGetError itself is refused between glBegin and glEnd, and then returns 0.
    setError(GL_INVALID_OPERATION);
    return GL_NO_ERROR;
  }
  const GLenum error = state.error;
  state.error = GL_NO_ERROR;
  return error;
}

void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  if (refusedInsideBeginEnd()) {
    return;
  }
  const float colour[4] = {clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha)};
  std::memcpy(state.clearColour, colour, sizeof colour);
}

void glClear(GLbitfield mask) {
  // The stencil (0x400) and accumulation (0x200) bits are valid, and clear nothing: the window
  // has neither buffer.
  constexpr GLbitfield stencilBit = 0x00000400, accumBit = 0x00000200;
  if (refusedInsideBeginEnd()) {
    return;
  }
  if ((mask & ~(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | stencilBit | accumBit)) != 0) {
    setError(GL_INVALID_VALUE);
    return;
  }
  const GLbitfield cleared = mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  flushLit();
  if (sink != nullptr && cleared != 0) {
    sink->clear(cleared, state.clearColour, drawState());
  }
}

void glPolygonMode(GLenum face, GLenum mode) {
  if (refusedInsideBeginEnd()) {
    return;
  }
  // GL_POINT is OpenGL's too, but outside the subset: the viewer never draws polygons as points.
  if ((face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK) ||
      (mode != GL_LINE && mode != GL_FILL)) {
    setError(GL_INVALID_ENUM);
    return;
  }
  flushLit();
  if (face != GL_BACK) {
    state.frontMode = mode;
  }
  if (face != GL_FRONT) {
    state.backMode = mode;
  }
}

void glShadeModel(GLenum mode) {
  if (refusedInsideBeginEnd()) {
    return;
  }
  if (mode != GL_FLAT && mode != GL_SMOOTH) {
    setError(GL_INVALID_ENUM);
    return;
  }
  // The lit batches are smooth: a change ends the batch, and a flat model takes the CPU path.
  flushLit();
  state.shadeModel = mode;
}

void glDepthFunc(GLenum func) {
  if (refusedInsideBeginEnd()) {
    return;
  }
  if (func < GL_NEVER || func > GL_ALWAYS) {
    setError(GL_INVALID_ENUM);
    return;
  }
  flushLit();
  state.depthFunc = func;
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  if (refusedInsideBeginEnd()) {
    return;
  }
  if (width < 0 || height < 0) {
    setError(GL_INVALID_VALUE);
    return;
  }
  flushLit();
  // Sizes beyond the implementation's maximum are clamped to it (section 2.11.1).
  state.viewport = {x, y, width < maxViewportSize ? width : maxViewportSize,
                    height < maxViewportSize ? height : maxViewportSize};
}

void glFlush() {
  if (refusedInsideBeginEnd()) {
    return;
  }
  ffgl::flush();
}

// ---- Matrices --------------------------------------------------------------------------------

void glMatrixMode(GLenum mode) {
  if (refusedInsideBeginEnd()) {
    return;
  }
  if (mode != GL_MODELVIEW && mode != GL_PROJECTION) {
    setError(GL_INVALID_ENUM);
    return;
  }
  state.matrixMode = mode;
}

void glLoadIdentity() {
  if (refusedInsideBeginEnd()) {
    return;
  }
  changingStack().top() = identity;
}

void glPushMatrix() {
  if (refusedInsideBeginEnd()) {
    return;
  }
  Stack& stack = state.matrixMode == GL_MODELVIEW ? state.modelview : state.projection;
  if (stack.depth == matrixStackDepth) {
    setError(GL_STACK_OVERFLOW);
    return;
  }
  stack.levels[stack.depth] = stack.levels[stack.depth - 1];
  ++stack.depth;
}

void glPopMatrix() {
  if (refusedInsideBeginEnd()) {
    return;
  }
  Stack& stack = changingStack();
  if (stack.depth == 1) {
    setError(GL_STACK_UNDERFLOW);
    return;
  }
  --stack.depth;
}

void glMultMatrixf(const GLfloat* m) {
  if (refusedInsideBeginEnd()) {
    return;
  }
  Matrix by{};
  std::memcpy(by.m, m, sizeof by.m);
  multiplyCurrent(by);
}

void glMultMatrixd(const GLdouble* m) {
  if (refusedInsideBeginEnd()) {
    return;
  }
  Matrix by{};
  for (int k = 0; k < 16; ++k) {
    by.m[k] = static_cast<float>(m[k]);
  }
  multiplyCurrent(by);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  if (refusedInsideBeginEnd()) {
    return;
  }
  translate(x, y, z);
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
  translate(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

// The rotation of section 2.11.2: about the unit vector along (x, y, z), counter-clockwise as
// seen from its tip.
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  if (refusedInsideBeginEnd()) {
    return;
  }
  float axis[3] = {x, y, z};
  normalise3(axis);
  const double radians = static_cast<double>(angle) * degreesToRadians;
  const auto s = static_cast<float>(std::sin(radians));
  const auto c = static_cast<float>(std::cos(radians));
  const float u = axis[0], v = axis[1], w = axis[2];
  const float t = 1.0f - c;
  const Matrix by = {{u * u * t + c, v * u * t + w * s, u * w * t - v * s, 0,  //
                      u * v * t - w * s, v * v * t + c, v * w * t + u * s, 0,  //
                      u * w * t + v * s, v * w * t - u * s, w * w * t + c, 0,  //
                      0, 0, 0, 1}};
  multiplyCurrent(by);
}

// ---- Lights ----------------------------------------------------------------------------------

namespace {

// The light that a glLight call names, or none where the call is refused or names no light.
Light* lightToChange(GLenum light) {
  if (refusedInsideBeginEnd()) {
    return nullptr;
  }
  Light* named = lightNamed(light);
  if (named != nullptr) {
    flushLit();
  }
  return named;
}

// The single-valued parameters, which glLightf and glLightfv both set.
void setScalar(Light* l, GLenum pname, GLfloat param) {
  switch (pname) {
    case GL_SPOT_EXPONENT:
      if (param < 0.0f || param > maxSpotExponent) {
        setError(GL_INVALID_VALUE);
        return;
      }
      l->spotExponent = param;
      break;
    case GL_SPOT_CUTOFF:
      if ((param < 0.0f || param > maxSpotCutoff) && param != fullCircleCutoff) {
        setError(GL_INVALID_VALUE);
        return;
      }
      l->spotCutoff = param;
      break;
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
      if (param < 0.0f) {
        setError(GL_INVALID_VALUE);
        return;
      }
      (pname == GL_CONSTANT_ATTENUATION ? l->constantAttenuation
       : pname == GL_LINEAR_ATTENUATION ? l->linearAttenuation
                                        : l->quadraticAttenuation) = param;
      break;
    default:
      // The colours, the position and the spot direction take vectors: glLightfv.
      setError(GL_INVALID_ENUM);
      break;
  }
}

}  // namespace

void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
  Light* l = lightToChange(light);
  if (l == nullptr) {
    return;
  }
  switch (pname) {
    case GL_AMBIENT:
      std::memcpy(l->ambient, params, sizeof l->ambient);
      break;
    case GL_DIFFUSE:
      std::memcpy(l->diffuse, params, sizeof l->diffuse);
      break;
    case GL_SPECULAR:
      std::memcpy(l->specular, params, sizeof l->specular);
      break;
    case GL_POSITION:
      // Taken into eye coordinates through the model-view matrix of this moment (section 2.14.1).
      transformPoint(state.modelview.top(), params, l->position);
      std::memcpy(l->givenPosition, params, sizeof l->givenPosition);
      l->positionGiven = true;
      break;
    case GL_SPOT_DIRECTION: {
      // A direction: the upper left 3x3 of the model-view matrix alone.
      const float direction[4] = {params[0], params[1], params[2], 0.0f};
      float eye[4];
      transformPoint(state.modelview.top(), direction, eye);
      std::memcpy(l->spotDirection, eye, sizeof l->spotDirection);
      std::memcpy(l->givenDirection, params, sizeof l->givenDirection);
      l->directionGiven = true;
      break;
    }
    case GL_SPOT_EXPONENT:
    case GL_SPOT_CUTOFF:
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
      setScalar(l, pname, params[0]);
      break;
    default:
      setError(GL_INVALID_ENUM);
      break;
  }
}

void glLightf(GLenum light, GLenum pname, GLfloat param) {
  Light* l = lightToChange(light);
  if (l != nullptr) {
    setScalar(l, pname, param);
  }
}

void glLightModelfv(GLenum pname, const GLfloat* params) {
  if (refusedInsideBeginEnd()) {
    return;
  }
  // The local viewer and two-sided lighting are OpenGL's too, but outside the subset: the viewer
  // keeps both at their initial "off".
  if (pname != GL_LIGHT_MODEL_AMBIENT) {
    setError(GL_INVALID_ENUM);
    return;
  }
  flushLit();
  std::memcpy(state.sceneAmbient, params, sizeof state.sceneAmbient);
}

// ---- Materials (section 2.14.2) --------------------------------------------------------------
//
// glMaterial is one of the few commands allowed between glBegin and glEnd: the vertices that
// follow it are lit with the new material.

namespace {

// The faces that `face` names, or none (GL_INVALID_ENUM) for a name that is not a face's.
bool facesNamed(GLenum face, Material*& first, Material*& second) {
  switch (face) {
    case GL_FRONT:
      first = second = &state.front;
      return true;
    case GL_BACK:
      first = second = &state.back;
      return true;
    case GL_FRONT_AND_BACK:
      first = &state.front;
      second = &state.back;
      return true;
    default:
      setError(GL_INVALID_ENUM);
      return false;
  }
}

void setMaterial(Material& m, GLenum pname, const GLfloat* params) {
  switch (pname) {
    case GL_AMBIENT:
      std::memcpy(m.ambient, params, sizeof m.ambient);
      break;
    case GL_DIFFUSE:
      std::memcpy(m.diffuse, params, sizeof m.diffuse);
      break;
    case GL_AMBIENT_AND_DIFFUSE:
      std::memcpy(m.ambient, params, sizeof m.ambient);
      std::memcpy(m.diffuse, params, sizeof m.diffuse);
      break;
    case GL_SPECULAR:
      std::memcpy(m.specular, params, sizeof m.specular);
      break;
    case GL_EMISSION:
      std::memcpy(m.emission, params, sizeof m.emission);
      break;
    default:  // GL_SHININESS, checked before
      m.shininess = params[0];
      break;
  }
}

// Both calls: the face, the parameter and the shininess's range checked before anything is set;
// `vector`, whether the call takes the colours too (glMaterialfv) or the shininess alone.
void changeMaterial(GLenum face, GLenum pname, const GLfloat* params, bool vector) {
  Material* first = nullptr;
  Material* second = nullptr;
  if (!facesNamed(face, first, second)) {
    return;
  }
  if (ffgl::lengths::materialParameter(pname) == 0 || (!vector && pname != GL_SHININESS)) {
    setError(GL_INVALID_ENUM);
    return;
  }
  if (pname == GL_SHININESS && !(params[0] >= 0.0f && params[0] <= maxShininess)) {
    setError(GL_INVALID_VALUE);
    return;
  }
  if (!state.inBeginEnd) {
    flushLit();
  }
  setMaterial(*first, pname, params);
  setMaterial(*second, pname, params);
}

}  // namespace

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
  changeMaterial(face, pname, params, true);
}

void glMaterialf(GLenum face, GLenum pname, GLfloat param) {
  changeMaterial(face, pname, &param, false);
}

// ---- Raster position and bitmaps (sections 2.13 and 3.7) ------------------------------------

void glRasterPos3f(GLfloat x, GLfloat y, GLfloat z) {
  if (refusedInsideBeginEnd()) {
    return;
  }
  const Processed p = processVertex(x, y, z);
  // A raster position outside the view volume is invalid; there is nothing to clip a point to.
  bool inside = true;
  for (int plane = 0; plane < planeCount; ++plane) {
    inside = inside && planeDistance(p.out.clip, plane) >= 0.0f;
  }
  state.rasterValid = inside;
  if (inside) {
    state.raster = p.out;
    toWindow(state.raster);
    state.rasterOrigin[0] = state.raster.window[0];
    state.rasterOrigin[1] = state.raster.window[1];
  }
}

void glBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove,
              GLfloat ymove, const GLubyte* bitmap) {
  if (refusedInsideBeginEnd()) {
    return;
  }
  if (width < 0 || height < 0) {
    setError(GL_INVALID_VALUE);
    return;
  }
  if (!state.rasterValid) {
    return;  // ignored altogether, the raster position included
  }
  if (sink != nullptr) {
    // Each set bit is a fragment at the raster position's depth and colour. Rows run from the
    // bottom, the most significant bit first, each padded to the unpack alignment.
    const int rowBytes =
        ((width + 7) / 8 + unpackAlignment - 1) / unpackAlignment * unpackAlignment;
    const int left = static_cast<int>(std::floor(state.raster.window[0] - xorig));
    const int bottom = static_cast<int>(std::floor(state.raster.window[1] - yorig));
    std::vector<ffgl::Vertex> fragments;
    const ffgl::Viewport& vp = state.viewport;
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        const GLubyte byte = bitmap[row * rowBytes + column / 8];
        if ((byte & (0x80 >> (column % 8))) == 0) {
          continue;
        }
        // The fragment's centre, taken back into clip coordinates with w = 1 for the rasterizer.
        ffgl::Vertex f = state.raster;
        f.window[0] = static_cast<float>(left + column) + 0.5f;
        f.window[1] = static_cast<float>(bottom + row) + 0.5f;
        ffgl::windowToClip(f, vp);
        fragments.push_back(f);
      }
    }
    flushLit();
    sink->bitmap(state.raster, state.rasterOrigin, fragments.data(),
                 static_cast<int>(fragments.size()), drawState());
  }
  state.raster.window[0] += xmove;
  state.raster.window[1] += ymove;
}

}  // namespace ffgl::implementation

BENZENE_GL_ENTRY_POINTS(BENZENE_DEFINE_ENTRY_POINT)
