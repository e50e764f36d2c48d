// One pixel's history: every primitive of a frame that covered the pixel's centre, in the order
// drawn, as the subset's CPU path made it, with its depth there, whether culling or the depth
// test took it, and the colour that its vertices' colours give there. The last one kept is the
// pixel. For a lit surface, each corner's colour comes term by term, and so does the colour of
// the exact point of the true sphere or cylinder under the pixel's centre.
//
// A pick is a render mode (mode.h), and draws nothing: the frame is drawn again with the pick on,
// and each primitive that its observer is told of is tested against the one pixel alone. The
// pick's sink lights nothing, so every polygon takes the CPU path, the one that the comparison
// with Mesa holds to Mesa's; and it lights only the corners of what may cover the pixel.
#pragma once

#include <vector>

#include "lighting.h"
#include "mesh.h"
#include "sink.h"

namespace ffgl {

// A corner of a primitive as the CPU path processed it.
struct PickedVertex {
  float eye[4];          // eye coordinates
  float world[3];        // the same point before the camera, the model-view matrix between frames
  float normal[3];       // in eye coordinates, where it was lit
  float worldNormal[3];  // and before the camera
  Vertex out;            // clip and window position, and the colour
  bool lit;              // whether lighting made the colour
  Lighting lighting;     // how, where it did
};

enum class PickedKind { polygon, polygonEdge, segment, bitmap };

// A polygon with more corners than a quad's is taken as a fan, as it is filled.
constexpr int maxPickedVertices = 10;

struct PickedPrimitive {
  PickedKind kind;
  // A polygon's corners, an edge's or a segment's two ends, or a bitmap's fragment.
  PickedVertex vertices[maxPickedVertices];
  int count;
  // Each corner's part in the pixel's centre, perspective-correct, as colours are interpolated:
  // within the triangle of the polygon's fan from its first corner that holds the centre, or
  // along the line. They sum to 1.
  float weights[maxPickedVertices];
  float depth;      // at the centre, in window coordinates: interpolated in the window, unweighted
  bool culled;      // a polygon, or an edge of one, that faced away and was culled
  bool depthTest;   // whether the depth test was on
  bool kept;        // it passed culling and the depth test
  float colour[4];  // the corners' colours by the weights
  // Its place in the frame among the primitives of its origin, from 0: a polygon's or an edge's
  // among the recorded meshes (-1 for one of no mesh), a segment's among the segments, a
  // bitmap's among the bitmaps.
  int place;
  MeshSurface surface;
  // Where the ray from the eye through the pixel's centre meets the mesh's true surface first
  // (`exact`): the point and its normal, and its colour by the equation.
  bool exact;
  PickedVertex exactPoint;
};

// The pixel's centre moved by one step of a GPU's sub-pixel grid, one of eight ways: a GPU snaps
// each corner to its grid, which moves a facet's edge by up to that much against the centre. Where
// the centre lies that close to an edge, the GPU may sample the primitive on the other side. Each
// moved centre gets the colour and the primitive that the frame leaves there.
struct ShiftedSample {
  float dx, dy;     // the move, in pixels
  float depth;      // the depth buffer there, as the frame so far leaves it
  float colour[4];  // the last primitive kept there, or the clear colour
  bool covered;     // whether one was kept
  PickedKind kind;  // and its kind and place, as a PickedPrimitive's
  int place;
};

constexpr int shiftCount = 8;

struct PickedPixel {
  int x, y;  // the pixel, counted from the window's lower left corner
  float clearColour[4];
  std::vector<PickedPrimitive> history;
  float shiftStep;  // the sub-pixel step that the samples below are moved by
  ShiftedSample shifted[shiftCount];
  // The pixel's colour: the last primitive kept, or the clear colour where none was.
  const float* colour() const;
};

// A GPU's usual sub-pixel grid: 4 bits, sixteenths of a pixel.
constexpr int defaultSubpixelBits = 4;

// Puts the pick on for pixel (x, y): from now on nothing is drawn, and a clear of the colour
// buffer starts the pixel's history afresh. The moved centres are a step of `subpixelBits`
// bits away. Where `lastCall` is not -1, only what the program's calls up to that one (from 0,
// in the frame) draw is picked, as the frame stands just after it. Where `overlayBlock` is more
// than 1, the segments, bitmaps and polygon edges are tested as a page draws them with blocks
// and lines that many pixels across (overlay.h); at 1, as OpenGL draws them. endPick puts the
// drawing back as it was.
void startPick(int x, int y, int subpixelBits = defaultSubpixelBits, int lastCall = -1,
               int overlayBlock = 1);
const PickedPixel& endPick();

// The lighting equation, term by term, at a point of the world with its normal there, under the
// lights as they are: what the exact point's colour comes from, for any point. Asked for between
// frames, where the model-view matrix is the camera alone. World coordinates are those before
// the camera, here as in a pick.
Lighting lightAt(const float world[3], const float worldNormal[3]);

}  // namespace ffgl
