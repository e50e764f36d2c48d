// The page's way to "Pas a pas": the entry points that the page's script calls (Module.steps and
// Module.stepTo, in page.js). Both draw the last frame again through the display
// callback; no frame is asked for, and nothing of the view changes.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "glut/replay.h"
#include "glut/watch.h"
#include "steps/steps.h"
#include "webgl/renderer.h"

// page.js's Module functions, made as the module starts.
extern "C" void benzeneStepsPageOpen();

// The last frame's calls and their groups, as JSON (steps/steps.h); empty before the first
// frame.
namespace {

void runBegins(glut::Routine routine) {
  steps::startRun(routine == glut::Routine::startUp ? steps::Run::startUp : steps::Run::reshape);
}
void runEnds(glut::Routine /*routine*/) { steps::endRun(); }

// The start-up and every reshape are recorded as the program makes them, the mode on or off: a
// few calls each, made once and at each change of the window's size.
[[maybe_unused]] const bool pageOpened =
    (benzeneStepsPageOpen(), glut::watchRoutines({runBegins, runEnds}), true);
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

// The canvas as the steps up to `last` (from 0) leave it: the frame drawn again, its drawing cut
// after that step. The start-up's and the reshape's calls draw nothing, and the window shows
// what it showed before them until the frame's clear: the whole frame.
extern "C" EMSCRIPTEN_KEEPALIVE int benzeneWebStepTo(int last) {
  static int cutAt = 0;
  const int frameFirst = recorded != nullptr ? recorded->frameFirst : 0;
  cutAt = last < frameFirst ? -1 : last - frameFirst;
  return glut::replayFrame([] { steps::startCut(cutAt, &webgl::sink()); }, steps::endCut) ? 1 : 0;
}
