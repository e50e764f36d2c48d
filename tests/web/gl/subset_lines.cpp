// A sink that keeps the colours at the ends of the lines, and nothing else (subset_lines.h).
#include "web_gl.h"  // first: the subset's headers read its types

#include "web/gl/subset_lines.h"

#include "gl/sink.h"

namespace {

std::vector<std::array<float, 4>> ends;

void keep(const ffgl::Vertex& v) {
  ends.push_back({v.colour[0], v.colour[1], v.colour[2], v.colour[3]});
}

void onLine(const ffgl::Vertex& from, const ffgl::Vertex& to, ffgl::LineKind /*kind*/,
            const ffgl::DrawState& /*state*/) {
  keep(from);
  keep(to);
}

void onClear(GLbitfield /*mask*/, const float* /*colour*/, const ffgl::DrawState& /*state*/) {}
void onPolygon(const ffgl::Vertex* /*vertices*/, int /*count*/, const ffgl::DrawState& /*state*/) {}
void onBitmap(const ffgl::Vertex& /*raster*/, const float* /*origin*/,
              const ffgl::Vertex* /*fragments*/, int /*count*/, const ffgl::DrawState& /*state*/) {}
void onFlush() {}

const ffgl::Sink lineSink = {onClear, onPolygon, onLine, onBitmap, onFlush, nullptr, nullptr};

}  // namespace

namespace subset_lines {

std::vector<std::array<float, 4>> endColours(void (*draw)()) {
  ends.clear();
  ffgl::setSink(&lineSink);
  draw();
  ffgl::setSink(nullptr);
  return ends;
}

}  // namespace subset_lines
