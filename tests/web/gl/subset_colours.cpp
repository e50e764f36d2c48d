// A sink that keeps the lines and polygons, their window positions and colours, and nothing else
// (subset_colours.h).
#include "web_gl.h"  // first: the subset's headers read its types

#include "web/gl/subset_colours.h"

#include "gl/sink.h"

namespace {

std::vector<subset_colours::Primitive> primitives;

subset_colours::Vertex vertexOf(const ffgl::Vertex& v) {
  return {v.window[0], v.window[1], {v.colour[0], v.colour[1], v.colour[2], v.colour[3]}};
}

void onLine(const ffgl::Vertex& from, const ffgl::Vertex& to, ffgl::LineKind /*kind*/,
            const ffgl::DrawState& /*state*/) {
  primitives.push_back({vertexOf(from), vertexOf(to)});
}

void onPolygon(const ffgl::Vertex* vertices, int count, const ffgl::DrawState& /*state*/) {
  subset_colours::Primitive p;
  for (int i = 0; i < count; ++i) {
    p.push_back(vertexOf(vertices[i]));
  }
  primitives.push_back(p);
}

void onClear(GLbitfield /*mask*/, const float* /*colour*/, const ffgl::DrawState& /*state*/) {}
void onBitmap(const ffgl::Vertex& /*raster*/, const float* /*origin*/,
              const ffgl::Vertex* /*fragments*/, int /*count*/, const ffgl::DrawState& /*state*/) {}
void onFlush() {}

const ffgl::Sink colourSink = {onClear, onPolygon, onLine, onBitmap, onFlush, nullptr, nullptr};

}  // namespace

namespace subset_colours {

std::vector<Primitive> drawn(void (*draw)()) {
  primitives.clear();
  ffgl::setSink(&colourSink);
  draw();
  ffgl::setSink(nullptr);
  return primitives;
}

}  // namespace subset_colours
