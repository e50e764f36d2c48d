// Entering and leaving a render mode (mode.h), the calls told to its observer, and the
// rehearsal, the mode that draws nothing and names the frame's shaders.
#include "mode.h"

#include <cstdarg>

#include "subset.h"

namespace ffgl {

const Observer* callObserver = nullptr;

namespace subset {
const RenderMode* mode = nullptr;
}  // namespace subset

namespace {

RenderMode current{};
const Sink* sinkBefore = nullptr;
int libraryDepth = 0;  // GLU's and GLUT's calls under way

}  // namespace

void enterMode(const RenderMode& mode) {
  subset::flushLit();
  current = mode;
  sinkBefore = subset::sink;
  if (mode.sink != nullptr) {
    subset::sink = mode.sink;
  }
  subset::mode = &current;
  callObserver = current.observer.call != nullptr ? &current.observer : nullptr;
  libraryDepth = 0;
}

void leaveMode() {
  subset::flushLit();
  subset::sink = sinkBefore;
  sinkBefore = nullptr;
  subset::mode = nullptr;
  callObserver = nullptr;
  libraryDepth = 0;
}

void noteCall(const char* name, const char* kinds, ...) {
  Call call{};
  call.name = name;
  std::va_list arguments;
  va_start(arguments, kinds);
  // clang's analyser (14) loses track of va_start here, as in shader.cpp's line.
  // NOLINTBEGIN(clang-analyzer-valist.Uninitialized)
  for (; *kinds != '\0' && call.count < maxCallArguments; ++kinds) {
    CallArgument& a = call.arguments[call.count++];
    switch (*kinds) {
      case 'e':
        a = {ArgumentKind::enumerant, double(va_arg(arguments, unsigned)), nullptr, 0};
        break;
      case 'b':
        a = {ArgumentKind::bitfield, double(va_arg(arguments, unsigned)), nullptr, 0};
        break;
      case 'i':
        a = {ArgumentKind::integer, double(va_arg(arguments, int)), nullptr, 0};
        break;
      case 'r':
        a = {ArgumentKind::real, va_arg(arguments, double), nullptr, 0};
        break;
      case 'f':
      case 'd':
        a.kind = *kinds == 'f' ? ArgumentKind::floats : ArgumentKind::doubles;
        a.values = va_arg(arguments, const void*);
        a.count = va_arg(arguments, int);
        break;
      default:
        a = {ArgumentKind::pointer, 0.0, va_arg(arguments, const void*), 0};
        break;
    }
  }
  // NOLINTEND(clang-analyzer-valist.Uninitialized)
  va_end(arguments);
  call.depth = libraryDepth;
  callObserver->call(call);
}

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
void silentClear(GLbitfield /*mask*/, const float* /*colour*/, const DrawState& /*state*/) {}
void silentPolygon(const Vertex* /*vertices*/, int /*count*/, const DrawState& /*state*/) {}
void silentLine(const Vertex& /*from*/, const Vertex& /*to*/, LineKind /*kind*/,
                const DrawState& /*state*/) {}
void silentBitmap(const Vertex& /*rasterPosition*/, const float* /*origin*/,
                  const Vertex* /*fragments*/, int /*count*/, const DrawState& /*state*/) {}
void silentFlush() {}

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
  rehearsalSink.clear = silentClear;
  rehearsalSink.polygon = silentPolygon;
  rehearsalSink.line = silentLine;
  rehearsalSink.bitmap = silentBitmap;
  rehearsalSink.flush = silentFlush;
  RenderMode rehearsal{};
  rehearsal.sink = &rehearsalSink;
  rehearsal.observer.lightsVertices = true;
  rehearsal.processesVertices = false;
  enterMode(rehearsal);
}

}  // namespace ffgl
