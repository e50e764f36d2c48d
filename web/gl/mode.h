// The subset's render modes, as feedback and selection are OpenGL's: a frame drawn again, or
// watched as it is drawn, by something other than the picture. A mode is entered at one point
// (enterMode) and left at one (leaveMode). While it is on, the frame goes to the mode's sink in
// place of the one installed, and its observer is told of the frame's work where the subset
// does it:
//   - each entry point that is called, with its arguments, those that GLU and GLUT make inside
//     their own marked as theirs;
//   - each recorded mesh whose calls are made one by one;
//   - each vertex to light, which a mode may ask to leave unlit;
//   - each polygon with its own corners once culling has decided (one that clipping removes
//     entirely is not told), and each line segment.
// The pick (pick.h) and the rehearsal (sink.h's rehearse) are modes.
#pragma once

#include "call.h"
#include "mesh.h"
#include "sink.h"
#include "web_gl.h"

namespace ffgl {

// A vertex as it leaves per-vertex processing: where the eye sees it, the normal the lighting
// took (none where lighting is off), and its clip position and colour.
struct Processed {
  float eye[4];
  float normal[3];
  Vertex out;
};

// ---- The observer and the mode -----------------------------------------------------------------

struct Observer {
  void (*call)(const Call& call);  // each may be null: nothing to be told
  // A recorded mesh whose calls come, one by one, until meshEnds, under the model-view matrix as
  // it is.
  void (*meshBegins)(const Mesh& mesh);
  void (*meshEnds)();
  // A polygon as it came, before clipping, with whether culling takes it and the polygon mode of
  // the face it shows.
  void (*polygon)(const Processed* corners, int count, bool culled, GLenum mode);
  void (*segment)(const Processed& from, const Processed& to);
  // Whether the CPU path lights each vertex for it; if not, the observer lights what it needs.
  bool lightsVertices = true;
};

struct RenderMode {
  const Sink* sink;  // what the frame draws to meanwhile: null for the sink installed
  Observer observer;
  // Whether vertices are processed at all: a rehearsal's are not, and its lit batches only name
  // their shaders to the sink.
  bool processesVertices = true;
  // The program's last call (from 0, at the frame's first) whose primitives are drawn, -1 for
  // every call's. After it, the stage that stops the frame drops the primitives, for the sink
  // and for the observer alike, while the calls still change the state to the frame's end, so
  // that the stacks and the state are as the frame leaves them; what the subset still holds in
  // a batch at that moment is handed on first.
  int lastCall = -1;
};

// The frame's primitives go through a chain of stages in OpenGL's order: clipping, culling and
// the polygon mode (clipping.cpp), the stop after a call where the mode asks for one, then the
// sink. One mode at a time; entering one hands on what was batched before, as leaving it does.
void enterMode(const RenderMode& mode);
void leaveMode();

// The sink that draws nothing. It takes lit batches as a GPU's sink does, so that the frame
// goes the way it goes on the page.
const Sink& nothingSink();

// ---- Watching calls ----------------------------------------------------------------------------

// A hook on the calls themselves, which any mode or none may set: it is given each call before
// it takes effect, GLU's and GLUT's own among them (depth 1), and may change its arguments
// (an array by pointing at values of its own, which must last as long as the call), say that
// it is not to be made (false), or make calls of its own first, through the entry points, which
// come to it in turn. Null for none.
using CallHook = bool (*)(Call& call);
void setCallHook(CallHook hook);

// Whether a hook or the mode's observer watches calls: what the entry points test before they
// describe themselves, so that a frame watched by no one pays nothing more.
extern bool callsWatchedNow;
inline bool callsWatched() { return callsWatchedNow; }

// An entry point's call, described: the hook's word on it, then the observer told of it as it
// will be made. Whether it is to be made.
bool watchCall(Call& call);

// Between these, the calls made are GLU's or GLUT's own, inside the one noted before them.
void enterLibraryCall();
void leaveLibraryCall();

// While on, the program's drawing is rehearsed, as a mode: every state change is followed, but
// no vertex is processed, and each lit batch only gives the sink its shader (Sink::litShader).
// A sink can so have the shaders of a frame made before the frame, the first one above all.
void rehearse(bool on);

}  // namespace ffgl
