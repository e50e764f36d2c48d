// Entering and leaving a render mode (mode.h), the calls watched by its observer and the hook, and
// the rehearsal, the mode that draws nothing and names the frame's shaders.
#include "mode.h"

#include "subset.h"

namespace ffgl {

bool callsWatchedNow = false;

namespace subset {
const RenderMode* mode = nullptr;
}  // namespace subset

namespace {

RenderMode current{};
const Sink* sinkBefore = nullptr;
int libraryDepth = 0;                    // GLU's and GLUT's calls under way
const Observer* callObserver = nullptr;  // the mode's, where it asks to be told of calls
CallHook callHook = nullptr;
bool cutting = false;  // the mode stops the frame after a call, which must be counted

void watchedWhere() { callsWatchedNow = callObserver != nullptr || callHook != nullptr || cutting; }

void drop(GLbitfield /*mask*/, const float* /*colour*/, const DrawState& /*state*/) {}
void dropPolygon(const Vertex* /*vertices*/, int /*count*/, const DrawState& /*state*/) {}
void dropLine(const Vertex& /*from*/, const Vertex& /*to*/, LineKind /*kind*/,
              const DrawState& /*state*/) {}
void dropBitmap(const Vertex& /*rasterPosition*/, const float* /*origin*/,
                const Vertex* /*fragments*/, int /*count*/, const DrawState& /*state*/) {}
void dropFlush() {}
void dropLit(const LitBatch& /*batch*/, const DrawState& /*state*/) {}
void dropShader(const LitShader& /*shader*/) {}
const Sink nothing = {drop, dropPolygon, dropLine, dropBitmap, dropFlush, dropLit, dropShader};

}  // namespace

void enterMode(const RenderMode& mode) {
  subset::flushLit();
  current = mode;
  sinkBefore = subset::sink;
  if (mode.sink != nullptr) {
    subset::sink = mode.sink;
  }
  cutting = mode.lastCall >= 0 && subset::sink != nullptr;
  if (cutting) {
    subset::sink = subset::startCut(mode.lastCall, subset::sink);
  }
  subset::mode = &current;
  callObserver = current.observer.call != nullptr ? &current.observer : nullptr;
  watchedWhere();
  libraryDepth = 0;
}

void leaveMode() {
  subset::flushLit();
  if (cutting) {
    subset::endCut();
    cutting = false;
  }
  subset::sink = sinkBefore;
  sinkBefore = nullptr;
  subset::mode = nullptr;
  callObserver = nullptr;
  watchedWhere();
  libraryDepth = 0;
}

void setCallHook(CallHook hook) {
  callHook = hook;
  watchedWhere();
}

bool watchCall(Call& call) {
  call.depth = libraryDepth;
  if (callHook != nullptr && !callHook(call)) {
    return false;
  }
  if (callObserver != nullptr) {
    callObserver->call(call);
  }
  if (cutting && call.depth == 0) {
    subset::cutCounts();
  }
  return true;
}

const Sink& nothingSink() { return nothing; }

void enterLibraryCall() { ++libraryDepth; }
void leaveLibraryCall() {
  if (libraryDepth > 0) {
    --libraryDepth;
  }
}

// ---- The rehearsal -----------------------------------------------------------------------------

namespace {

// What a rehearsal draws to: the sink rehearsed for, with everything that would draw silenced.
// Its litTriangles stays, so that the same primitives take the lit path as in the frame itself,
// but is never called: a rehearsed batch has no vertices, and gives only its shader.
Sink rehearsalSink{};
bool rehearsing = false;

}  // namespace

void rehearse(bool on) {
  if (on == rehearsing) {
    return;
  }
  rehearsing = on;
  if (!on) {
    leaveMode();
    return;
  }
  rehearsalSink = subset::sink != nullptr ? *subset::sink : Sink{};
  rehearsalSink.clear = nothing.clear;
  rehearsalSink.polygon = nothing.polygon;
  rehearsalSink.line = nothing.line;
  rehearsalSink.bitmap = nothing.bitmap;
  rehearsalSink.flush = nothing.flush;
  RenderMode rehearsal{};
  rehearsal.sink = &rehearsalSink;
  rehearsal.processesVertices = false;
  enterMode(rehearsal);
}

}  // namespace ffgl
