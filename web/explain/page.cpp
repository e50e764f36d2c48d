// The page's way to the explanation: the entry points that the page's script calls
// (Module.explain and Module.lightAt, in page.js), each answering in JSON.
#include <emscripten/emscripten.h>

#include <string>

#include "explain/explain.h"
#include "gl/pick.h"
#include "glut/replay.h"

// page.js's Module functions, made as the module starts.
extern "C" void benzeneExplainPageOpen();
namespace {
[[maybe_unused]] const bool pageOpened = (benzeneExplainPageOpen(), true);
}  // namespace

// How OpenGL made pixel (x, y) of the frame last drawn, counted from the buffer's lower left, as
// JSON (explain/explain.h): the program's drawing replayed through the subset's CPU path into a
// pick, which draws nothing. No frame is shown or asked for, and nothing of the view changes.
// `subpixelBits` is the GPU's sub-pixel grid, which the pick's moved centres step by. Where
// `lastCall` is not -1, the pixel as the frame's calls up to that one leave it. `overlayBlock`
// is the overlay's pixel in device pixels, as the page draws it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* benzeneWebExplain(int x, int y, int subpixelBits,
                                                              int lastCall, int overlayBlock) {
  static std::string explanation;
  static int pickX = 0, pickY = 0, pickBits = 0, pickLast = -1, pickBlock = 1;
  static const ffgl::PickedPixel* picked = nullptr;
  pickX = x;
  pickY = y;
  pickBits = subpixelBits;
  pickLast = lastCall;
  pickBlock = overlayBlock;
  if (!glut::replayFrame([] { ffgl::startPick(pickX, pickY, pickBits, pickLast, pickBlock); },
                         [] { picked = &ffgl::endPick(); })) {
    return "";
  }
  explanation = explanationJson(*picked);
  return explanation.c_str();
}

// The lighting equation, term by term, at world point (x, y, z) with normal (nx, ny, nz), under
// the lights of the last frame, as JSON: the explanation's exact point, for any point.
extern "C" EMSCRIPTEN_KEEPALIVE const char* benzeneWebLightAt(float x, float y, float z, float nx,
                                                              float ny, float nz) {
  static std::string lighting;
  const float world[3] = {x, y, z}, normal[3] = {nx, ny, nz};
  lighting = lightingJson(ffgl::lightAt(world, normal));
  return lighting.c_str();
}
