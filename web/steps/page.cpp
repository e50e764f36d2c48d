// The page's way to "Pas a pas": the entry points that the page's script calls (Module.steps and
// Module.stepTo, in page.js). Both draw the last frame again through the display
// callback; no frame is asked for, and nothing of the view changes.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "glut/replay.h"
#include "steps/steps.h"
#include "webgl/renderer.h"

// page.js's Module functions, made as the module starts.
extern "C" void benzeneStepsPageOpen();

// The last frame's calls and their groups, as JSON (steps/steps.h); empty before the first
// frame.
namespace {
[[maybe_unused]] const bool pageOpened = (benzeneStepsPageOpen(), true);
const steps::Frame* recorded = nullptr;  // the frame last recorded
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* benzeneWebSteps() {
  static std::string json;
  if (!glut::replayFrame(steps::startRecording, [] { recorded = &steps::endRecording(); })) {
    return "";
  }
  json = steps::frameJson(*recorded);
  return json.c_str();
}

// The state after step `step` of the frame last recorded, and before it, as JSON; "null" where
// there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* benzeneWebStepState(int step) {
  static std::string json;
  json = recorded != nullptr ? steps::stateJson(*recorded, step) : "null";
  return json.c_str();
}

// The frame's range of window depths, as JSON: [nearest, farthest].
extern "C" EMSCRIPTEN_KEEPALIVE const char* benzeneWebDepthRange() {
  static char json[64];
  static steps::DepthRange range{1.0f, 1.0f};
  if (!glut::replayFrame(steps::startDepthRange, [] { range = steps::endDepthRange(); })) {
    return "";
  }
  std::snprintf(json, sizeof json, "[%.9g,%.9g]", static_cast<double>(range.nearest),
                static_cast<double>(range.farthest));
  return json;
}

// The canvas as the frame's steps up to `last` (from 0) leave it: the frame drawn again, its
// drawing cut after that step.
extern "C" EMSCRIPTEN_KEEPALIVE int benzeneWebStepTo(int last) {
  static int cutAt = 0;
  cutAt = last;
  return glut::replayFrame([] { steps::startCut(cutAt, &webgl::sink()); }, steps::endCut) ? 1 : 0;
}
