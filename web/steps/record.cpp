// "Pas a pas"'s recording (steps.h): the program's own calls, each with the state after it and
// the model's part that a shape call draws, the frame's calls drawing nothing; then grouped.
#include <cstring>

#include "gl/mode.h"
#include "scene/benzene.h"
#include "steps/calls.h"
#include "steps/steps.h"

namespace steps {

namespace {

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
    char part[modelPartNameSize];
    modelPartName(shapesSeen++, part, sizeof part);
    step.part = part;
  }
  recording.steps.push_back(step);
}

}  // namespace

void startRecording() {
  recording = Frame{};
  shapesSeen = 0;
  ffgl::RenderMode mode{};
  mode.sink = &ffgl::nothingSink();
  mode.observer.call = recordCall;
  ffgl::enterMode(mode);
}

const Frame& endRecording() {
  ffgl::leaveMode();
  closeLastStep();
  recording.groups = groupSteps(recording.steps);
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
