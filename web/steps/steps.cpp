// The frame step by step (steps.h): the calls recorded with the state after each, grouped by
// the frame's known order of routines, and the frame drawn again up to a step.
#include "steps/steps.h"

#include <cstdio>
#include <cstring>

#include "explain/explain.h"
#include "gl/mode.h"
#include "json/json.h"
#include "steps/calls.h"
#include "web_gl.h"

namespace steps {

namespace {

// ---- Recording -------------------------------------------------------------------------------

Frame recording;
int shapesSeen = 0;  // the model's parts drawn so far: each shape call draws the next

bool isShape(const char* name) {
  return std::strcmp(name, "glutSolidSphere") == 0 || std::strcmp(name, "gluCylinder") == 0;
}

// A step's state is the state when the next call of the program's begins, or the frame ends:
// the calls that GLU and GLUT make inside a step are the step's own.
void closeLastStep() {
  if (!recording.steps.empty()) {
    recording.steps.back().after = ffgl::snapshot();
  }
}

void recordCall(const ffgl::Call& call) {
  if (call.depth != 0) {
    return;
  }
  closeLastStep();
  Step step{};
  step.line = callLine(call);
  step.reading = callReading(call);
  if (isShape(call.name)) {
    step.part = partName(shapesSeen++);
  }
  recording.steps.push_back(step);
}

void drop(GLbitfield, const float*, const ffgl::DrawState&) {}
void dropPolygon(const ffgl::Vertex*, int, const ffgl::DrawState&) {}
void dropLine(const ffgl::Vertex&, const ffgl::Vertex&, ffgl::LineKind, const ffgl::DrawState&) {}
void dropBitmap(const ffgl::Vertex&, const float*, const ffgl::Vertex*, int,
                const ffgl::DrawState&) {}
void dropFlush() {}
void dropLit(const ffgl::LitBatch&, const ffgl::DrawState&) {}
void dropShader(const ffgl::LitShader&) {}
// Takes lit batches as a GPU's sink does, so that the frame goes the way it goes on the page.
const ffgl::Sink nothing = {drop,      dropPolygon, dropLine,  dropBitmap,
                            dropFlush, dropLit,     dropShader};

// ---- Groups ----------------------------------------------------------------------------------

bool named(const Step& step, const char* call) {
  const std::size_t length = std::strlen(call);
  return step.line.compare(0, length, call) == 0 && step.line[length] == '(';
}

// The first step from `from` on that makes `call` (with `argument` first, where one is given).
int find(const std::vector<Step>& steps, int from, const char* call,
         const char* argument = nullptr) {
  for (int i = from; i < static_cast<int>(steps.size()); ++i) {
    if (named(steps[i], call) &&
        (argument == nullptr || steps[i].reading.find(argument) == std::strlen(call) + 1)) {
      return i;
    }
  }
  return -1;
}

// The step that pops what step `push` pushed.
int matchingPop(const std::vector<Step>& steps, int push) {
  int depth = 0;
  for (int i = push; i < static_cast<int>(steps.size()); ++i) {
    depth += named(steps[i], "glPushMatrix") ? 1 : named(steps[i], "glPopMatrix") ? -1 : 0;
    if (depth == 0) {
      return i;
    }
  }
  return -1;
}

// The frame's routines, in their known order: the clear; the polygon mode and the matrix saved;
// the axes, from their test of lighting to the lights' first call; the lights, to lighting's
// enable; the model's three turns; the model, a push and its pop, with a carbon unit in each
// push and pop inside; the end. Where a landmark is missing, the frame is one group.
std::vector<Group> groupSteps(const std::vector<Step>& steps) {
  const int count = static_cast<int>(steps.size());
  const int cleared = find(steps, 0, "glClear");
  const int axes = find(steps, 0, "glIsEnabled");
  const int lights = find(steps, 0, "glLightfv");
  const int lit = lights < 0 ? -1 : find(steps, lights, "glEnable", "GL_LIGHTING");
  const int model = lit < 0 ? -1 : find(steps, lit, "glPushMatrix");
  const int modelEnd = model < 0 ? -1 : matchingPop(steps, model);
  if (cleared < 0 || axes <= cleared || lights <= axes || model <= lit + 1 || modelEnd < 0) {
    return {{"L'image", 0, count - 1, -1}};
  }
  std::vector<Group> groups = {
      {"Effacer l'image", 0, cleared, -1},
      {"Le mode des polygones, la matrice sauvee", cleared + 1, axes - 1, -1},
      {"Les axes, sans eclairage", axes, lights - 1, -1},
      {"Les lumieres, placees sous la camera", lights, lit, -1},
      {"Les rotations du modele", lit + 1, model - 1, -1},
      {"Le modele", model, modelEnd, -1},
  };
  const int modelGroup = static_cast<int>(groups.size()) - 1;
  int unit = 0;
  for (int i = model + 1; i < modelEnd; ++i) {
    if (named(steps[i], "glPushMatrix")) {
      const int end = matchingPop(steps, i);
      groups.push_back({"Unite du carbone " + std::to_string(unit++), i, end, modelGroup});
      i = end;
    }
  }
  if (modelEnd + 1 < count) {
    groups.push_back({"La fin de l'image", modelEnd + 1, count - 1, -1});
  }
  return groups;
}

// ---- The cut ---------------------------------------------------------------------------------

const ffgl::Sink* cutTarget = nullptr;
int cutLast = 0;
int stepsSeen = 0;
bool drawing = true;

void cutClear(GLbitfield mask, const float colour[4], const ffgl::DrawState& state) {
  if (drawing) {
    cutTarget->clear(mask, colour, state);
  }
}
void cutPolygon(const ffgl::Vertex* vertices, int count, const ffgl::DrawState& state) {
  if (drawing) {
    cutTarget->polygon(vertices, count, state);
  }
}
void cutLine(const ffgl::Vertex& from, const ffgl::Vertex& to, ffgl::LineKind kind,
             const ffgl::DrawState& state) {
  if (drawing) {
    cutTarget->line(from, to, kind, state);
  }
}
void cutBitmap(const ffgl::Vertex& position, const float origin[2], const ffgl::Vertex* fragments,
               int count, const ffgl::DrawState& state) {
  if (drawing) {
    cutTarget->bitmap(position, origin, fragments, count, state);
  }
}
void cutFlush() {
  if (drawing) {
    cutTarget->flush();
  }
}
void cutLit(const ffgl::LitBatch& batch, const ffgl::DrawState& state) {
  if (drawing && cutTarget->litTriangles != nullptr) {
    cutTarget->litTriangles(batch, state);
  }
}
void cutShader(const ffgl::LitShader& shader) {
  // Shaders are named to the sink whatever is drawn: the state runs to the frame's end.
  if (cutTarget->litShader != nullptr) {
    cutTarget->litShader(shader);
  }
}
ffgl::Sink cutting = {cutClear, cutPolygon, cutLine, cutBitmap, cutFlush, cutLit, cutShader};

void countStep(const ffgl::Call& call) {
  if (call.depth != 0) {
    return;
  }
  if (stepsSeen++ == cutLast + 1) {
    // What the steps before drew, the subset may still hold in a batch: it is drawn first.
    ffgl::flush();
    drawing = false;
  }
}

// ---- The range of depths --------------------------------------------------------------------

DepthRange range{1.0f, 1.0f};
bool rangeEmpty = true;

void takeDepth(float z) {
  range.nearest = rangeEmpty || z < range.nearest ? z : range.nearest;
  range.farthest = rangeEmpty || z > range.farthest ? z : range.farthest;
  rangeEmpty = false;
}
void rangePolygon(const ffgl::Vertex* vertices, int count, const ffgl::DrawState&) {
  for (int i = 0; i < count; ++i) {
    takeDepth(vertices[i].window[2]);
  }
}
void rangeLine(const ffgl::Vertex& from, const ffgl::Vertex& to, ffgl::LineKind,
               const ffgl::DrawState&) {
  takeDepth(from.window[2]);
  takeDepth(to.window[2]);
}
void rangeBitmap(const ffgl::Vertex& position, const float*, const ffgl::Vertex*, int count,
                 const ffgl::DrawState&) {
  if (count > 0) {
    takeDepth(position.window[2]);
  }
}
// No lit batches: every polygon comes through the CPU path, clipped, with its window depths.
const ffgl::Sink ranging = {drop,      rangePolygon, rangeLine, rangeBitmap,
                            dropFlush, nullptr,      nullptr};

// ---- JSON ------------------------------------------------------------------------------------

void appendState(std::string& out, const ffgl::StateSnapshot& s) {
  out += '{';
  json::key(out, "matrixMode");
  json::number(out, s.matrixMode);
  json::key(out, "modelviewDepth");
  json::number(out, s.modelviewDepth);
  json::key(out, "modelview");
  json::numbers(out, s.modelview, 16);
  json::boolean(out, "lighting", s.lighting);
  json::key(out, "lights");
  out += '[';
  for (int i = 0; i < ffgl::stateLights; ++i) {
    out += i > 0 ? "," : "";
    out += s.lights[i] ? "true" : "false";
  }
  out += ']';
  json::key(out, "polygonMode");
  out += '[';
  json::number(out, s.frontMode);
  out += ',';
  json::number(out, s.backMode);
  out += ']';
  json::key(out, "colour");
  json::numbers(out, s.colour, 4);
  json::boolean(out, "rasterValid", s.rasterValid);
  json::key(out, "raster");
  json::numbers(out, s.raster, 4);
  out += '}';
}

}  // namespace

void startRecording() {
  recording = Frame{};
  shapesSeen = 0;
  ffgl::RenderMode mode{};
  mode.sink = &nothing;
  mode.observer.call = recordCall;
  mode.observer.lightsVertices = true;
  mode.processesVertices = true;
  ffgl::enterMode(mode);
}

const Frame& endRecording() {
  ffgl::leaveMode();
  closeLastStep();
  recording.groups = groupSteps(recording.steps);
  return recording;
}

void startCut(int last, const ffgl::Sink* target) {
  cutTarget = target;
  // The lit path only where the target has one: a sink without it has its polygons from the
  // subset's own lighting, as in the frame itself.
  cutting.litTriangles = target->litTriangles != nullptr ? cutLit : nullptr;
  cutLast = last;
  stepsSeen = 0;
  drawing = true;
  ffgl::RenderMode mode{};
  mode.sink = &cutting;
  mode.observer.call = countStep;
  mode.observer.lightsVertices = true;
  mode.processesVertices = true;
  ffgl::enterMode(mode);
}

void endCut() {
  ffgl::leaveMode();
  drawing = true;
}

void startDepthRange() {
  range = {1.0f, 1.0f};
  rangeEmpty = true;
  ffgl::RenderMode mode{};
  mode.sink = &ranging;
  mode.observer.lightsVertices = false;  // the colours play no part
  mode.processesVertices = true;
  ffgl::enterMode(mode);
}

DepthRange endDepthRange() {
  ffgl::leaveMode();
  return range;
}

std::string frameJson(const Frame& frame) {
  std::string out = "{\"steps\":[";
  for (std::size_t i = 0; i < frame.steps.size(); ++i) {
    const Step& s = frame.steps[i];
    out += i > 0 ? ",{\"line\":" : "{\"line\":";
    json::string(out, s.line);
    out += ",\"reading\":";
    json::string(out, s.reading);
    if (!s.part.empty()) {
      out += ",\"part\":";
      json::string(out, s.part);
    }
    out += '}';
  }
  out += "],\"groups\":[";
  for (std::size_t i = 0; i < frame.groups.size(); ++i) {
    const Group& g = frame.groups[i];
    out += i > 0 ? ",{\"name\":" : "{\"name\":";
    json::string(out, g.name);
    out += ",\"first\":" + std::to_string(g.first) + ",\"last\":" + std::to_string(g.last) +
           ",\"parent\":" + std::to_string(g.parent) + '}';
  }
  out += "]}";
  return out;
}

std::string stateJson(const Frame& frame, int step) {
  const int count = static_cast<int>(frame.steps.size());
  if (step < 0 || step >= count) {
    return "null";
  }
  std::string out = "{\"before\":";
  appendState(out, frame.steps[static_cast<std::size_t>(step > 0 ? step - 1 : count - 1)].after);
  out += ",\"after\":";
  appendState(out, frame.steps[static_cast<std::size_t>(step)].after);
  out += '}';
  return out;
}

}  // namespace steps
