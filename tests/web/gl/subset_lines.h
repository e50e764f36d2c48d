// The colours at the ends of the lines that the subset's CPU path hands its sink, for a test that
// draws through the subset's entry points from a file that sees Mesa's header alone.
#pragma once

#include <array>
#include <vector>

namespace subset_lines {

// Runs `draw` with a sink of the test's own installed, and gives the colour of each end of each
// line that reached it, in order; then no sink is installed, as at first.
std::vector<std::array<float, 4>> endColours(void (*draw)());

}  // namespace subset_lines
