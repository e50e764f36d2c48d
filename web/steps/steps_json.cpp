// "Pas a pas"'s answers to the page (steps.h), written through web/json: the frame's steps and
// groups, and the state after a step and before it.
#include "json/json.h"
#include "steps/steps.h"

namespace steps {

namespace {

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
  out += "]}";
  return out;
}

std::string stateJson(const Frame& frame, int step) {
  const int count = static_cast<int>(frame.steps.size());
  if (step < 0 || step >= count) {
    return "null";
  }
  std::string out = "{";
  json::key(out, "before");
  appendState(out, frame.steps[static_cast<std::size_t>(step > 0 ? step - 1 : count - 1)].after);
  json::key(out, "after");
  appendState(out, frame.steps[static_cast<std::size_t>(step)].after);
  out += '}';
  return out;
}

}  // namespace steps
