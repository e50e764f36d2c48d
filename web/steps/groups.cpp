// "Pas a pas"'s groups (steps.h): the frame's steps cut where the program's routines open, as
// the program publishes them (scene/frame.h), and the model's carbon units inside it.
#include <cstring>
#include <iterator>

#include "scene/frame.h"
#include "steps/steps.h"

namespace steps {

namespace {

// Each routine's name as the list shows it.
struct Label {
  const char* routine;
  const char* label;
};
constexpr Label labels[] = {
    {"clear", "Effacer l'image"},
    {"polygonMode", "Le mode des polygones, la matrice sauvee"},
    {"drawAxes", "Les axes, sans eclairage"},
    {"placeLights", "Les lumieres, placees sous la camera"},
    {"turns", "Les rotations du modele"},
    {"drawBenzene", "Le modele"},
    {"end", "La fin de l'image"},
};
constexpr const char* wholeFrame = "L'image";
constexpr const char* unitLabel = "Unite du carbone ";

const char* labelOf(const char* routine) {
  for (const Label& l : labels) {
    if (std::strcmp(l.routine, routine) == 0) {
      return l.label;
    }
  }
  return routine;
}

bool named(const Step& step, const char* call) {
  const std::size_t length = std::strlen(call);
  return step.line.compare(0, length, call) == 0 && step.line[length] == '(';
}

// The first step from `from` on that makes `call` (with `argument` first, where one is given).
int find(const std::vector<Step>& steps, int from, const char* call, const char* argument) {
  for (int i = from; i < static_cast<int>(steps.size()); ++i) {
    if (named(steps[i], call) &&
        (argument == nullptr || steps[i].reading.find(argument) == std::strlen(call) + 1)) {
      return i;
    }
  }
  return -1;
}

// The step that pops what step `push` pushed; -1 for none.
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

// A carbon unit in each push and its pop inside the model's group `model`.
void addUnits(const std::vector<Step>& steps, std::vector<Group>& groups, int model) {
  const Group m = groups[static_cast<std::size_t>(model)];
  int unit = 0;
  for (int i = m.first + 1; i < m.last; ++i) {
    if (named(steps[static_cast<std::size_t>(i)], "glPushMatrix")) {
      const int end = matchingPop(steps, i);
      groups.push_back({unitLabel + std::to_string(unit++), i, end, model});
      i = end;
    }
  }
}

}  // namespace

std::vector<Group> groupSteps(const std::vector<Step>& steps) {
  const int count = static_cast<int>(steps.size());
  const auto oneGroup = [count] { return std::vector<Group>{{wholeFrame, 0, count - 1, -1}}; };
  std::vector<Group> groups;
  int top = -1;  // the last routine's group
  int from = 0;  // where the next routine is looked for
  for (const FrameRoutine& r : frameRoutines) {
    const int first = r.opens == nullptr ? from : find(steps, from, r.opens, r.argument);
    // A routine that is not there, or that opens where the last one did, leaves the frame one
    // group: its order is not the program's.
    Group* previous = top >= 0 ? &groups[static_cast<std::size_t>(top)] : nullptr;
    if (first < 0 || (previous != nullptr && first <= previous->first)) {
      return oneGroup();
    }
    if (previous != nullptr && previous->last < 0) {
      previous->last = first - 1;
    }
    if (r.opens == nullptr && first >= count) {
      break;  // nothing after the last routine
    }
    const int last = r.toItsPop ? matchingPop(steps, first) : r.opens == nullptr ? count - 1 : -1;
    if (r.toItsPop && last < 0) {
      return oneGroup();
    }
    groups.push_back({labelOf(r.name), first, last, -1});
    top = static_cast<int>(groups.size()) - 1;
    if (std::strcmp(r.name, modelRoutine) == 0) {
      addUnits(steps, groups, top);
    }
    from = r.toItsPop ? last + 1 : first + 1;
  }
  if (top >= 0 && groups[static_cast<std::size_t>(top)].last < 0) {
    groups[static_cast<std::size_t>(top)].last = count - 1;
  }
  return groups;
}

}  // namespace steps
