// The colours of the primitives that the subset's CPU path hands its sink, for a test that draws
// through the subset's entry points from a file that sees Mesa's header alone.
#pragma once

#include <array>
#include <vector>

namespace subset_colours {

using Colour = std::array<float, 4>;
struct Vertex {
  float x, y;  // in the window
  Colour colour;
};
// A line's two ends, or a polygon's corners in their order, as clipping left them.
using Primitive = std::vector<Vertex>;

// Runs `draw` with a sink of the test's own installed, and gives the lines and polygons that
// reached it, in order; then no sink is installed, as at first.
std::vector<Primitive> drawn(void (*draw)());

}  // namespace subset_colours
