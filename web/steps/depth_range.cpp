// "Pas a pas"'s depth view's range (steps.h): the nearest and the farthest window depths of what
// the frame draws, through the CPU path, drawing nothing.
#include "gl/mode.h"
#include "steps/steps.h"

namespace steps {

namespace {

DepthRange range{1.0f, 1.0f};
bool rangeEmpty = true;

void takeDepth(float z) {
  range.nearest = rangeEmpty || z < range.nearest ? z : range.nearest;
  range.farthest = rangeEmpty || z > range.farthest ? z : range.farthest;
  rangeEmpty = false;
}
void rangePolygon(const ffgl::Vertex* vertices, int count, const ffgl::DrawState&) {
  for (int i = 0; i < count; ++i) {
    takeDepth(vertices[i].window[2]);
  }
}
void rangeLine(const ffgl::Vertex& from, const ffgl::Vertex& to, ffgl::LineKind,
               const ffgl::DrawState&) {
  takeDepth(from.window[2]);
  takeDepth(to.window[2]);
}
void rangeBitmap(const ffgl::Vertex& position, const float*, const ffgl::Vertex*, int count,
                 const ffgl::DrawState&) {
  if (count > 0) {
    takeDepth(position.window[2]);
  }
}
// No lit batches: every polygon comes through the CPU path, clipped, with its window depths.
const ffgl::Sink ranging = {ffgl::nothingSink().clear, rangePolygon, rangeLine, rangeBitmap,
                            ffgl::nothingSink().flush, nullptr,      nullptr};
}  // namespace

void startDepthRange() {
  range = {1.0f, 1.0f};
  rangeEmpty = true;
  ffgl::RenderMode mode{};
  mode.sink = &ranging;
  mode.observer.lightsVertices = false;  // the colours play no part
  ffgl::enterMode(mode);
}

DepthRange endDepthRange() {
  ffgl::leaveMode();
  return range;
}

}  // namespace steps
