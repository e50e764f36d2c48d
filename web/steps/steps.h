// "Pas a pas": the last frame's calls, as the program made them, one step each, with the state
// that each call leaves, grouped by the program's routines, after the calls that the program
// made outside a frame (its start-up's and its last reshape's, recorded as it made them); and
// the frame drawn again up to a chosen step. Both are render modes of the subset's (gl/mode.h),
// entered and left around one more call of the display callback: recording draws nothing, and the
// cut draws into the sink it is given what the calls up to the step draw, and nothing after, while
// the state runs on to the frame's end.
#pragma once

#include <string>
#include <vector>

#include "gl/sink.h"
#include "gl/state.h"

namespace steps {

struct Step {
  std::string line;     // as gl/call.h's callLine writes it
  std::string reading;  // as its callReading does
  std::string part;     // the model's part that a shape call draws ("carbone 0"), or empty
  ffgl::StateSnapshot after;
};

// A run of steps that one of the program's routines makes, `first` to `last` inside: the
// frame's own (the clear, the axes, the lights, the model's turns, the model, the end) and,
// inside the model, one for each carbon unit, whose `parent` is the model's group (-1 for none).
struct Group {
  std::string name;
  int first, last;
  int parent;
};

// The steps of the start-up, then of the last reshape, then of the frame, with their groups.
// Each run begins in a state of its own: the start-up in OpenGL's initial state, the reshape in
// what the program had left when the window changed, and the frame in what the start-up, the
// reshape and the frames before left.
struct Frame {
  std::vector<Step> steps;
  std::vector<Group> groups;
  int reshapeFirst, frameFirst;  // the first step of each run
  ffgl::StateSnapshot startUpBefore, reshapeBefore, frameBefore;
};

// The runs of the program's calls outside a frame, recorded as the program makes them: the
// start-up's OpenGL calls (not GLUT's, which set the window up and name the callbacks), and the
// reshape's. Each new run of one replaces the last.
enum class Run { startUp, reshape };
void startRun(Run run);
void endRun();

// The steps' groups: the frame's routines as the program publishes them (scene/frame.h), found
// in their order, and the carbon units inside the model; the whole frame one group where a
// routine is missing or out of the program's order.
std::vector<Group> groupSteps(const std::vector<Step>& steps);

// Recording: the program's own calls (those that GLU and GLUT make inside theirs are left out),
// each with the state after it.
void startRecording();
const Frame& endRecording();

// The cut: what the steps up to `last` (from 0) draw goes to `target`; from the next step on,
// nothing. A batch that the sink has not yet drawn is handed on at the cut.
void startCut(int last, const ffgl::Sink* target);
void endCut();

// The frame's range of window depths: the nearest and the farthest of the vertices of what it
// draws, as the CPU path clips them (a fragment's depth lies between its primitive's vertices').
// Nothing is drawn meanwhile. {1, 1} for a frame that draws nothing.
struct DepthRange {
  float nearest, farthest;
};
void startDepthRange();
DepthRange endDepthRange();

// The frame's steps as JSON, for the page: each call's line, reading and part, the groups, and
// where the reshape's and the frame's steps begin.
std::string frameJson(const Frame& frame);
// The state after step `step` and before it (for a run's first step, the state the run began
// in), as JSON {"before": ..., "after": ..., "run": "startUp" | "reshape" | "frame",
// "runFirst": whether the step is its run's first}; "null" for a step that the frame does not
// have.
std::string stateJson(const Frame& frame, int step);

}  // namespace steps
