// The stage that stops the frame after one of the program's calls (mode.h's lastCall): a sink in
// front of the mode's, which forwards what the calls up to that one draw and drops the rest.
// The shaders are named to the next sink whatever is drawn, since the state runs to the frame's
// end; the lit path is taken only where the next sink has one, so that a sink without it has
// its polygons from the subset's own lighting, as in the frame itself.
#include "subset.h"

namespace ffgl::subset {

bool primitivesKept = true;

namespace {

const Sink* next = nullptr;
int lastKept = -1;
int callsSeen = 0;

void clear(GLbitfield mask, const float colour[4], const DrawState& state) {
  if (primitivesKept) {
    next->clear(mask, colour, state);
  }
}
void polygon(const Vertex* vertices, int count, const DrawState& state) {
  if (primitivesKept) {
    next->polygon(vertices, count, state);
  }
}
void line(const Vertex& from, const Vertex& to, LineKind kind, const DrawState& state) {
  if (primitivesKept) {
    next->line(from, to, kind, state);
  }
}
void bitmap(const Vertex& position, const float origin[2], const Vertex* fragments, int count,
            const DrawState& state) {
  if (primitivesKept) {
    next->bitmap(position, origin, fragments, count, state);
  }
}
void flushNext() {
  if (primitivesKept) {
    next->flush();
  }
}
void lit(const LitBatch& batch, const DrawState& state) {
  if (primitivesKept) {
    next->litTriangles(batch, state);
  }
}
void shader(const LitShader& named) {
  if (next->litShader != nullptr) {
    next->litShader(named);
  }
}

Sink cut = {clear, polygon, line, bitmap, flushNext, lit, shader};

}  // namespace

const Sink* startCut(int last, const Sink* nextSink) {
  next = nextSink;
  cut.litTriangles = next->litTriangles != nullptr ? lit : nullptr;
  lastKept = last;
  callsSeen = 0;
  primitivesKept = true;
  return &cut;
}

void endCut() {
  next = nullptr;
  primitivesKept = true;
}

void cutCounts() {
  if (next != nullptr && callsSeen++ == lastKept + 1) {
    // What the calls before drew, the subset may still hold in a batch: it is drawn first.
    ffgl::flush();
    primitivesKept = false;
  }
}

}  // namespace ffgl::subset
