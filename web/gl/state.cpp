// The state snapshot (state.h), read from the subset's own record.
#include "state.h"

#include <algorithm>

#include "subset.h"

namespace ffgl {

StateSnapshot snapshot() {
  const subset::State& s = subset::state;
  StateSnapshot out{};
  out.matrixMode = s.matrixMode;
  out.modelviewDepth = s.modelview.depth;
  const subset::Matrix& top = s.modelview.levels[s.modelview.depth - 1];
  std::copy(top.m, top.m + 16, out.modelview);
  out.projectionDepth = s.projection.depth;
  out.lighting = s.lighting;
  for (int i = 0; i < stateLights; ++i) {
    out.lights[i] = s.lights[i].enabled;
  }
  out.frontMode = s.frontMode;
  out.backMode = s.backMode;
  out.depthTest = s.depthTest;
  std::copy(s.colour, s.colour + 4, out.colour);
  out.rasterValid = s.rasterValid;
  std::copy(s.raster.window, s.raster.window + 3, out.raster);
  out.raster[3] = s.raster.clip[3];
  return out;
}

}  // namespace ffgl
