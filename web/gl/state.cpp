// The state snapshot (state.h), read from the subset's own record.
#include "state.h"

#include <algorithm>

#include "subset.h"

namespace ffgl {

namespace {

// Both parameters are references to arrays of the same N, so a source and a target of different
// lengths fail to compile instead of overrunning.
template <std::size_t N>
void copy(const float (&from)[N], float (&to)[N]) {
  std::copy(from, from + N, to);
}

LightSnapshot lightSnapshot(const subset::Light& l) {
  LightSnapshot out{};
  copy(l.ambient, out.ambient);
  copy(l.diffuse, out.diffuse);
  copy(l.specular, out.specular);
  copy(l.position, out.position);
  copy(l.spotDirection, out.spotDirection);
  out.spotExponent = l.spotExponent;
  out.spotCutoff = l.spotCutoff;
  out.attenuation[0] = l.constantAttenuation;
  out.attenuation[1] = l.linearAttenuation;
  out.attenuation[2] = l.quadraticAttenuation;
  // The given values are copied whether or not their flags are set, so a reader checks the flag
  // first.
  out.positionGiven = l.positionGiven;
  out.directionGiven = l.directionGiven;
  copy(l.givenPosition, out.givenPosition);
  copy(l.givenDirection, out.givenDirection);
  return out;
}

MaterialSnapshot materialSnapshot(const subset::Material& m) {
  MaterialSnapshot out{};
  copy(m.ambient, out.ambient);
  copy(m.diffuse, out.diffuse);
  copy(m.specular, out.specular);
  copy(m.emission, out.emission);
  out.shininess = m.shininess;
  return out;
}

}  // namespace

StateSnapshot snapshot() {
  const subset::State& s = subset::state;
  StateSnapshot out{};
  out.matrixMode = s.matrixMode;
  out.modelviewDepth = s.modelview.depth;
  // The depth counts the top level too, so the top is at depth - 1: levels[0] when nothing is
  // pushed, levels[2] after two pushes. A depth of 0 would read in front of the array.
  copy(s.modelview.levels[s.modelview.depth - 1].m, out.modelview);
  out.projectionDepth = s.projection.depth;
  copy(s.projection.levels[s.projection.depth - 1].m, out.projection);
  out.viewport[0] = s.viewport.x;
  out.viewport[1] = s.viewport.y;
  out.viewport[2] = s.viewport.width;
  out.viewport[3] = s.viewport.height;
  out.depthTest = s.depthTest;
  out.depthFunc = s.depthFunc;
  out.cullFace = s.cullFace;
  // These two come from constants in subset.h, not from the record, since the subset keeps them at
  // GL_BACK and GL_CCW.
  out.cullFaceMode = subset::cullFaceMode;
  out.frontFace = subset::frontFace;
  out.normalize = s.normalize;
  out.autoNormal = s.autoNormal;
  out.shadeModel = subset::state.shadeModel;
  copy(s.sceneAmbient, out.lightModelAmbient);
  out.lighting = s.lighting;
  // A LightSnapshot has no enabled field, so the switches of the first four lights are found here
  // as well. Both loop bounds must stay within subset::lightCount, a separate constant.
  for (int i = 0; i < stateLights; ++i) {
    out.lights[i] = s.lights[i].enabled;
  }
  for (int i = 0; i < stateLightsInFull; ++i) {
    out.light[i] = lightSnapshot(s.lights[i]);
  }
  out.front = materialSnapshot(subset::state.front);
  out.back = materialSnapshot(subset::state.back);
  out.frontMode = s.frontMode;
  out.backMode = s.backMode;
  copy(s.clearColour, out.clearColour);
  copy(s.colour, out.colour);
  copy(s.normal, out.normal);
  out.normalSpecified = s.normalSpecified;
  out.rasterValid = s.rasterValid;
  // Three window coordinates and then the clip w: two sources fill one array, which the helper
  // above cannot do.
  std::copy(s.raster.window, s.raster.window + 3, out.raster);
  out.raster[3] = s.raster.clip[3];
  return out;
}

}  // namespace ffgl
