// One pixel's history: every primitive of a frame that covered the pixel's centre, in the order
// drawn, as the subset's CPU path made it, with its depth there, whether the depth test kept
// it, and the colour that its vertices' colours give there. The last one kept is the pixel.
//
// A pick is a sink (sink.h) that rasterizes nothing: the frame is drawn again into it, and each
// primitive is tested against the one pixel alone. It lights nothing itself, so that every
// polygon takes the CPU path, the one that the comparison with Mesa holds to Mesa's.
#pragma once

#include <vector>

#include "sink.h"

namespace ffgl {

enum class PickedKind { polygon, polygonEdge, segment, bitmap };

// A polygon as clipping leaves it has at most one vertex more than its own four per plane.
constexpr int maxPickedVertices = 10;

struct PickedPrimitive {
  PickedKind kind;
  Vertex vertices[maxPickedVertices];  // a polygon's, a line's two, or a bitmap's fragment
  int count;
  // Each vertex's part in the pixel's centre, perspective-correct, as colours are interpolated:
  // within the triangle of the polygon's fan from its first vertex that holds the centre, or
  // along the line. They sum to 1.
  float weights[maxPickedVertices];
  float depth;      // at the centre, in window coordinates: interpolated in the window, unweighted
  bool depthTest;   // whether the depth test was on
  bool kept;        // it passed the depth test, or the test was off
  float colour[4];  // the vertices' colours by the weights
};

struct PickedPixel {
  int x, y;  // the pixel, counted from the window's lower left corner
  float clearColour[4];
  std::vector<PickedPrimitive> history;
  // The pixel's colour: the last primitive kept, or the clear colour where none was.
  const float* colour() const;
};

// Installs the pick's sink in place of the one installed, for pixel (x, y): a clear of the
// colour buffer starts its history afresh. endPick puts the sink before it back.
void startPick(int x, int y);
const PickedPixel& endPick();

}  // namespace ffgl
