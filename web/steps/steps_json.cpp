// "Pas a pas"'s answers to the page (steps.h), written through web/json: the frame's steps and
// groups, and the state after a step and before it, in full.
#include "json/json.h"
#include "steps/steps.h"

namespace steps {

namespace {

// The count comes from the caller because a pointer carries no length: it must not exceed the
// array behind `values`, or the read runs past its end. A direction takes 3, a colour or a
// position 4, a matrix 16.
void numbersKey(std::string& out, const char* name, const float* values, int count) {
  json::key(out, name);
  json::numbers(out, values, count);
}
// Taking a double lets integers, GL enums and floats share one helper; a double holds any 32-bit
// integer exactly, so enums and indices lose nothing on the way.
void numberKey(std::string& out, const char* name, double value) {
  json::key(out, name);
  json::number(out, value);
}

void appendLight(std::string& out, const ffgl::LightSnapshot& l) {
  out += '{';
  numbersKey(out, "ambient", l.ambient, 4);
  numbersKey(out, "diffuse", l.diffuse, 4);
  numbersKey(out, "specular", l.specular, 4);
  numbersKey(out, "position", l.position, 4);
  numbersKey(out, "spotDirection", l.spotDirection, 3);
  numberKey(out, "spotExponent", l.spotExponent);
  numberKey(out, "spotCutoff", l.spotCutoff);
  numbersKey(out, "attenuation", l.attenuation, 3);
  // The given vectors are written only when their flags are set, so a reader has to accept a light
  // without these keys rather than expect zeros.
  if (l.positionGiven) {
    numbersKey(out, "givenPosition", l.givenPosition, 4);
  }
  if (l.directionGiven) {
    numbersKey(out, "givenDirection", l.givenDirection, 3);
  }
  out += '}';
}

void appendMaterial(std::string& out, const ffgl::MaterialSnapshot& m) {
  out += '{';
  numbersKey(out, "ambient", m.ambient, 4);
  numbersKey(out, "diffuse", m.diffuse, 4);
  numbersKey(out, "specular", m.specular, 4);
  numbersKey(out, "emission", m.emission, 4);
  numberKey(out, "shininess", m.shininess);
  out += '}';
}

// Appends one complete object to `out` and leaves what is already there, so stateJson can call it
// twice into the same string. The members get no comma here, unlike the array elements, whose
// loops write it before every element but the first.
void appendState(std::string& out, const ffgl::StateSnapshot& s) {
  out += '{';
  numberKey(out, "matrixMode", s.matrixMode);
  numberKey(out, "modelviewDepth", s.modelviewDepth);
  numbersKey(out, "modelview", s.modelview, 16);
  numberKey(out, "projectionDepth", s.projectionDepth);
  numbersKey(out, "projection", s.projection, 16);
  json::key(out, "viewport");
  out += '[';
  for (int i = 0; i < 4; ++i) {
    out += i > 0 ? "," : "";
    json::number(out, s.viewport[i]);
  }
  out += ']';
  json::boolean(out, "depthTest", s.depthTest);
  numberKey(out, "depthFunc", s.depthFunc);
  json::boolean(out, "cullFace", s.cullFace);
  numberKey(out, "cullFaceMode", s.cullFaceMode);
  numberKey(out, "frontFace", s.frontFace);
  json::boolean(out, "normalize", s.normalize);
  json::boolean(out, "autoNormal", s.autoNormal);
  numberKey(out, "shadeModel", s.shadeModel);
  numbersKey(out, "lightModelAmbient", s.lightModelAmbient, 4);
  json::boolean(out, "lighting", s.lighting);
  json::key(out, "lights");
  out += '[';
  // "lights" holds one on/off flag per light and "light" the full parameters; each array has its
  // own bound, so their lengths must not be assumed equal.
  for (int i = 0; i < ffgl::stateLights; ++i) {
    out += i > 0 ? "," : "";
    out += s.lights[i] ? "true" : "false";
  }
  out += ']';
  json::key(out, "light");
  out += '[';
  for (int i = 0; i < ffgl::stateLightsInFull; ++i) {
    out += i > 0 ? "," : "";
    appendLight(out, s.light[i]);
  }
  out += ']';
  json::key(out, "front");
  appendMaterial(out, s.front);
  json::key(out, "back");
  appendMaterial(out, s.back);
  json::key(out, "polygonMode");
  out += '[';
  json::number(out, s.frontMode);
  out += ',';
  json::number(out, s.backMode);
  out += ']';
  numbersKey(out, "clearColour", s.clearColour, 4);
  numbersKey(out, "colour", s.colour, 4);
  numbersKey(out, "normal", s.normal, 3);
  json::boolean(out, "normalSpecified", s.normalSpecified);
  json::boolean(out, "rasterValid", s.rasterValid);
  numbersKey(out, "raster", s.raster, 4);
  out += '}';
}
}  // namespace

// Leaves the snapshots out: the page gets the list here and asks stateJson for one step's states.
// A group's `first` and `last` are inclusive indices into "steps", and `parent` is an index into
// "groups", so the order of both arrays must be kept.
std::string frameJson(const Frame& frame) {
  std::string out = "{";
  json::key(out, "steps");
  out += '[';
  for (std::size_t i = 0; i < frame.steps.size(); ++i) {
    const Step& s = frame.steps[i];
    out += i > 0 ? ",{" : "{";
    json::key(out, "line");
    json::string(out, s.line);
    json::key(out, "reading");
    json::string(out, s.reading);
    if (!s.part.empty()) {
      json::key(out, "part");
      json::string(out, s.part);
    }
    out += '}';
  }
  out += ']';
  json::key(out, "groups");
  out += '[';
  for (std::size_t i = 0; i < frame.groups.size(); ++i) {
    const Group& g = frame.groups[i];
    out += i > 0 ? ",{" : "{";
    json::key(out, "name");
    json::string(out, g.name);
    json::key(out, "first");
    json::number(out, g.first);
    json::key(out, "last");
    json::number(out, g.last);
    json::key(out, "parent");
    json::number(out, g.parent);
    out += '}';
  }
  out += ']';
  // With 3 start-up steps and 2 reshape steps these are 3 and 5; equal values mean that the
  // reshape recorded nothing.
  numberKey(out, "reshapeFirst", frame.reshapeFirst);
  numberKey(out, "frameFirst", frame.frameFirst);
  out += '}';
  return out;
}

// A step stores only the state after it, so the state before is taken from the preceding step of
// the same run, or from the run's own starting snapshot.
std::string stateJson(const Frame& frame, int step) {
  const int count = static_cast<int>(frame.steps.size());
  // Tested before any indexing; a frame without steps has a count of 0 and answers null to every
  // request.
  if (step < 0 || step >= count) {
    return "null";
  }
  // The runs are half-open ranges, so an empty one matches no step: with reshapeFirst at 0, step 0
  // already belongs to a later run.
  const bool startsUp = step < frame.reshapeFirst;
  const bool reshapes = !startsUp && step < frame.frameFirst;
  const int runFirst = startsUp ? 0 : reshapes ? frame.reshapeFirst : frame.frameFirst;
  // With runs starting at 0, 3 and 5, step 6 reads step 5's state, but step 5 reads frameBefore,
  // not step 4's: other frames may have changed the state since the reshape. Comparing with
  // runFirst also keeps step - 1 from going below 0.
  const ffgl::StateSnapshot& before = step > runFirst
                                          ? frame.steps[static_cast<std::size_t>(step - 1)].after
                                      : startsUp ? frame.startUpBefore
                                      : reshapes ? frame.reshapeBefore
                                                 : frame.frameBefore;
  std::string out = "{";
  json::key(out, "before");
  appendState(out, before);
  json::key(out, "after");
  appendState(out, frame.steps[static_cast<std::size_t>(step)].after);
  json::key(out, "run");
  json::string(out, startsUp ? "startUp" : reshapes ? "reshape" : "frame");
  json::boolean(out, "runFirst", step == runFirst);
  out += '}';
  return out;
}

}  // namespace steps
