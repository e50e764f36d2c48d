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

// ---- Calls -------------------------------------------------------------------------------------

enum class ArgumentKind { enumerant, bitfield, integer, real, floats, doubles, pointer };

// One argument as the caller passed it. An array (glLightfv's, glMultMatrixd's) is its values,
// `count` of them, read where the caller keeps them: an observer copies what it keeps.
struct CallArgument {
  ArgumentKind kind;
  double value;        // a number's, an enum's or a bitfield's value
  const void* values;  // an array's first element, or the pointer itself
  int count;           // an array's length
};

constexpr int maxCallArguments = 9;  // gluLookAt's

struct Call {
  const char* name;  // as the program writes it: "glEnable", "gluCylinder", "glutSolidSphere"
  CallArgument arguments[maxCallArguments];
  int count;
  // 0 for a call that the program makes; 1 for one that GLU or GLUT makes inside such a call.
  int depth;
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
  bool lightsVertices;
};

struct RenderMode {
  const Sink* sink;  // what the frame draws to meanwhile: null for the sink installed
  Observer observer;
  // Whether vertices are processed at all: a rehearsal's are not, and its lit batches only name
  // their shaders to the sink.
  bool processesVertices;
};

// One mode at a time. Entering one hands on what was batched before, as leaving it does.
void enterMode(const RenderMode& mode);
void leaveMode();

// The mode's observer, where one is on and it asks to be told of calls: what the entry points
// test before they describe themselves, so that a frame watched by no one pays nothing more.
extern const Observer* callObserver;
// Tells the observer of a call: `kinds` has a letter for each argument that follows, in order:
// e an enum, b a bitfield, i an int, r a number (a float or a double), p a pointer; f an array of
// floats and d one of doubles, each followed by its length as an int.
void noteCall(const char* name, const char* kinds, ...);
inline bool callsObserved() { return callObserver != nullptr; }

// Between these, the calls made are GLU's or GLUT's own, inside the one noted before them.
void enterLibraryCall();
void leaveLibraryCall();

// While on, the program's drawing is rehearsed, as a mode: every state change is followed, but
// no vertex is processed, and each lit batch only gives the sink its shader (Sink::litShader).
// A sink can so have the shaders of a frame made before the frame, the first one above all.
void rehearse(bool on);

}  // namespace ffgl
