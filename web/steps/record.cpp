// "Pas a pas"'s recording (steps.h): the program's own calls, each with the state after it and
// the model's part that a shape call draws; the start-up's and the reshape's as the program
// makes them, the frame's as it is drawn again, drawing nothing; then grouped.
#include <cstring>

#include "gl/mode.h"
#include "scene/benzene.h"
#include "steps/calls.h"
#include "steps/steps.h"

namespace steps {

namespace {

// Each run's name in the list.
constexpr const char* startUpLabel =
    "Le demarrage : le test de profondeur, les normales, les faces cachees";
constexpr const char* reshapeLabel = "La fenetre : le viewport, la projection, la camera";

struct Recorded {
  std::vector<Step> steps;
  ffgl::StateSnapshot before;
};

Recorded startUp{}, reshape{};
Recorded* runRecorded = nullptr;  // the run being recorded outside a frame
Frame recording;
std::vector<Step>* into = nullptr;  // the steps being recorded
int shapesSeen = 0;  // the model's parts drawn so far: each shape call draws the next

bool isShape(const char* name) {
  return std::strcmp(name, "glutSolidSphere") == 0 || std::strcmp(name, "gluCylinder") == 0;
}

// A step's state is the state when the next call of the program's begins, or the run ends:
// the calls that GLU and GLUT make inside a step are the step's own.
void closeLastStep() {
  if (into != nullptr && !into->empty()) {
    into->back().after = ffgl::snapshot();
  }
}

// The program's own calls: not those that GLU and GLUT make inside theirs, nor, outside a frame,
// GLUT's, which set the window up and name the callbacks.
bool recorded(const ffgl::Call& call) {
  if (call.depth != 0 || into == nullptr) {
    return false;
  }
  return runRecorded == nullptr || std::strncmp(call.name, "glut", 4) != 0;
}

void recordCall(const ffgl::Call& call) {
  if (!recorded(call)) {
    return;
  }
  closeLastStep();
  Step step{};
  step.line = callLine(call);
  step.reading = callReading(call);
  if (isShape(call.name)) {
    char part[modelPartNameSize];
    modelPartName(shapesSeen++, part, sizeof part);
    step.part = part;
  }
  into->push_back(step);
}

// Outside a frame, the program's own run is watched as it draws, into the sink installed; the
// frame drawn again draws nothing.
void watch() {
  ffgl::RenderMode mode{};
  mode.sink = runRecorded != nullptr ? nullptr : &ffgl::nothingSink();
  mode.observer.call = recordCall;
  ffgl::enterMode(mode);
}

void append(std::vector<Step>& to, const std::vector<Step>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

void startRun(Run run) {
  runRecorded = run == Run::startUp ? &startUp : &reshape;
  *runRecorded = Recorded{};
  runRecorded->before = ffgl::snapshot();
  into = &runRecorded->steps;
  watch();
}

void endRun() {
  ffgl::leaveMode();
  closeLastStep();
  runRecorded = nullptr;
  into = nullptr;
}

void startRecording() {
  recording = Frame{};
  recording.frameBefore = ffgl::snapshot();
  shapesSeen = 0;
  into = &recording.steps;
  watch();
}

const Frame& endRecording() {
  ffgl::leaveMode();
  closeLastStep();
  into = nullptr;
  std::vector<Group> frameGroups = groupSteps(recording.steps);
  std::vector<Step> frameSteps;
  frameSteps.swap(recording.steps);
  append(recording.steps, startUp.steps);
  recording.reshapeFirst = static_cast<int>(recording.steps.size());
  append(recording.steps, reshape.steps);
  recording.frameFirst = static_cast<int>(recording.steps.size());
  append(recording.steps, frameSteps);
  recording.startUpBefore = startUp.before;
  recording.reshapeBefore = reshape.before;
  const int reshapeFirst = recording.reshapeFirst, frameFirst = recording.frameFirst;
  if (reshapeFirst > 0) {
    recording.groups.push_back({startUpLabel, 0, reshapeFirst - 1, -1});
  }
  if (frameFirst > reshapeFirst) {
    recording.groups.push_back({reshapeLabel, reshapeFirst, frameFirst - 1, -1});
  }
  const int shift = static_cast<int>(recording.groups.size());
  for (Group g : frameGroups) {
    g.first += frameFirst;
    g.last += frameFirst;
    g.parent = g.parent >= 0 ? g.parent + shift : -1;
    recording.groups.push_back(g);
  }
  return recording;
}

// The cut is the subset's stop after a call, in front of the sink given.
void startCut(int last, const ffgl::Sink* target) {
  ffgl::RenderMode mode{};
  mode.sink = target;
  mode.lastCall = last;
  ffgl::enterMode(mode);
}

void endCut() { ffgl::leaveMode(); }

}  // namespace steps
