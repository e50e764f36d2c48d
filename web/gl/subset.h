// The OpenGL subset's own state and the routines that its files share: the entry points
// (fixed_function.cpp), per-vertex lighting (lighting.cpp), clipping and the CPU's primitives
// (clipping.cpp), strips (strips.cpp), vectors and matrices (matrix.cpp), the path on which the
// sink lights the polygons itself (shader.cpp), the recorded meshes (mesh.cpp), the render mode
// on (mode.cpp) and the pick (pick.cpp), which is one. Nothing outside web/gl/ includes it.
#pragma once

#include <vector>

#include "lighting.h"
#include "mesh.h"
#include "mode.h"
#include "sink.h"
#include "web_gl.h"

namespace ffgl::subset {

// ---- Limits and defaults -------------------------------------------------------------------

constexpr int lightCount = 8;         // GL_MAX_LIGHTS: the eight lights every GL has
constexpr int matrixStackDepth = 32;  // GL_MAX_MODELVIEW_STACK_DEPTH's minimum, and Mesa's depth
constexpr int maxViewportSize = 16384;
constexpr float fullCircleCutoff = 180.0f;  // the spot cut-off that makes a light shine all round
constexpr float maxSpotCutoff = 90.0f;
constexpr float maxSpotExponent = 128.0f;
constexpr double degreesToRadians = 3.14159265358979323846 / 180.0;
constexpr int unpackAlignment = 4;  // GL_UNPACK_ALIGNMENT's initial value: bitmap rows are padded

struct Matrix {
  float m[16];  // column-major, as OpenGL stores it
};

// ---- Strips (strips.cpp) ---------------------------------------------------------------------

// The primitives of a strip as its vertices come, each vertex named by an index of the caller's:
// a triangle strip's triangle i is (i, i+1, i+2), its first two swapped when i is odd, so that
// every triangle has the orientation of the first (section 2.6.1); a quad strip's quad i is
// (2i, 2i+1, 2i+3, 2i+2), its corners in order round it.
struct StripAssembly {
  GLenum mode;  // GL_TRIANGLE_STRIP or GL_QUAD_STRIP
  int count;    // vertices so far
  unsigned last[3];
};
StripAssembly startStrip(GLenum mode);
// Takes the strip's next vertex, `index`, and writes the corners of the primitive that it
// completes to `corners`, in order round it: how many, 0, 3 or 4.
int stripPrimitive(StripAssembly& strip, unsigned index, unsigned corners[4]);
// A strip's vertices that a primitive may still need: a quad's four.
constexpr int stripVerticesKept = 4;

const Matrix identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

struct Light {
  bool enabled;
  float ambient[4];
  float diffuse[4];
  float specular[4];
  float position[4];       // eye coordinates, as transformed when it was given
  float spotDirection[3];  // eye coordinates
  float spotExponent;
  float spotCutoff;
  float constantAttenuation;
  float linearAttenuation;
  float quadraticAttenuation;
  // The values that glLightfv last gave as position and spot direction, before the model-view
  // matrix took them: OpenGL keeps only the product, and whoever steps through the program shows
  // both.
  bool positionGiven, directionGiven;
  float givenPosition[4];
  float givenDirection[3];
};

// A face's material (section 2.14.2), which glMaterial sets; OpenGL's initial one is the
// default material. One-sided lighting lights both faces with the front's.
struct Material {
  float ambient[4], diffuse[4], specular[4], emission[4];
  float shininess;
};
constexpr Material defaultMaterial = {
    {0.2f, 0.2f, 0.2f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0.0f};
constexpr float maxShininess = 128.0f;

// The culled face and the front face stay at their initial values.
constexpr GLenum cullFaceMode = GL_BACK;
constexpr GLenum frontFace = GL_CCW;

struct Stack {
  Matrix levels[matrixStackDepth];
  int depth;  // levels in use, the top included: 1 when nothing is pushed
  Matrix& top() { return levels[depth - 1]; }
};

using ffgl::Processed;

// ---- The state record ------------------------------------------------------------------------

struct State {
  GLenum error;
  Stack modelview;
  Stack projection;
  GLenum matrixMode;
  ffgl::Viewport viewport;
  float clearColour[4];
  GLenum depthFunc;
  bool depthTest, cullFace, lighting, normalize, autoNormal;
  GLenum frontMode, backMode;
  GLenum shadeModel;  // under GL_FLAT, a primitive takes its provoking vertex's colour
  Light lights[lightCount];
  Material front, back;
  float sceneAmbient[4];
  float colour[4];
  float normal[3];
  bool normalSpecified;  // false after a draw from arrays, until the next glNormal
  bool rasterValid;
  ffgl::Vertex raster;    // window position, depth and colour of the current raster position
  float rasterOrigin[2];  // its window position as glRasterPos gave it, before bitmaps moved it
  // Between glBegin and glEnd: the mode, and the vertices of the primitive being assembled.
  bool inBeginEnd;
  GLenum beginMode;
  std::vector<Processed> pending;
  StripAssembly strip;  // a strip's primitives, of its last vertices, by their number mod 4
  Processed stripVertices[stripVerticesKept];
  bool litPrimitive;  // this primitive's polygons go to the sink unlit, for it to light them
  // The inverse of the model-view matrix's upper left 3x3, as adjugate and determinant, which
  // normals go through; made again after the matrix changes.
  bool normalMatrixValid;
  float normalCofactors[9];
  float normalDeterminant;
  float normalInverse[9];  // the cofactors over the determinant: zero where it is zero
};

extern State state;
extern const ffgl::Sink* sink;

// ---- Errors (fixed_function.cpp) -------------------------------------------------------------

void setError(GLenum error);
bool refusedInsideBeginEnd();

// ---- Vectors and matrices (matrix.cpp) -------------------------------------------------------

Matrix multiply(const Matrix& a, const Matrix& b);
void transformPoint(const Matrix& a, const float in[4], float out[4]);
float dot3(const float a[3], const float b[3]);
void normalise3(float v[3]);
// The inverse by Gauss-Jordan elimination, in double precision: false for a singular matrix.
bool invert(const Matrix& m, Matrix& inverse);
float clamp01(float x);  // fixed_function.cpp

// ---- Lighting (lighting.cpp) -----------------------------------------------------------------

// The normal in eye coordinates, normalised when GL_NORMALIZE is on.
void transformNormal(const float in[3], float out[3]);
// The same without the normalisation, as a product with the inverse rather than a division of
// the adjugate's: what the sink that lights gets, to normalise itself.
void transformNormalByInverse(const float in[3], float out[3]);
void lightVertex(const float v[4], const float n[3], float colour[4],
                 ffgl::Lighting* terms = nullptr);
Processed processVertex(float x, float y, float z);
// The spot's cut-off as the cosine that the cone test compares with.
float spotCutoffCosine(const Light& light);

// ---- Clipping and the CPU's primitives (clipping.cpp) ----------------------------------------

constexpr int planeCount = 6;
float planeDistance(const float clip[4], int plane);
void toWindow(ffgl::Vertex& v);
ffgl::DrawState drawState();
// Twice the signed area of a polygon in window coordinates: above 0 for a front face.
float twiceWindowArea(const ffgl::Vertex* v, int n);
void emitLine(const Processed& p, const Processed& q);
void emitPolygon(const Processed* vertices, int count);

// ---- The render mode on (mode.cpp) -----------------------------------------------------------

// The mode on, or null while the frame goes to the sink installed.
extern const ffgl::RenderMode* mode;
inline const ffgl::Observer* observer() { return mode != nullptr ? &mode->observer : nullptr; }
// The observer of primitives, while they are drawn: none after the mode's last call.
extern bool primitivesKept;
inline const ffgl::Observer* primitiveObserver() { return primitivesKept ? observer() : nullptr; }
inline bool verticesProcessed() { return mode == nullptr || mode->processesVertices; }
inline bool verticesLit() { return mode == nullptr || mode->observer.lightsVertices; }

// ---- The stop after a call (cut.cpp) -------------------------------------------------------

// The stage that stops the frame after the program's call `last`, in front of `next`.
const ffgl::Sink* startCut(int last, const ffgl::Sink* next);
void endCut();
// The program's next call begins.
void cutCounts();

// ---- Polygons that the sink lights (shader.cpp) ----------------------------------------------

// The triangles of a strip's primitives, for a sink that fills triangles alone: a quad as the
// fan from its first corner. Takes the strip's next vertex, `index`, and writes the indices of
// the triangles it completes to `out`: how many, 0, 3 or 6.
int stripTriangles(StripAssembly& strip, unsigned index, unsigned out[6]);

// Whether a primitive begun now in `mode` goes to the sink unlit: it is lit and filled, and the
// sink can light it.
bool litPathFor(GLenum mode);
void litBegin(GLenum mode);
void litVertex(float x, float y, float z);
// Where vertices are not processed (a rehearsal), in place of litVertex: the batch will have a
// shader to give.
void litRehearsed();
// Hands the batch on: before any state that the batch's lighting or drawing depends on
// changes, before another primitive reaches the sink, and at a flush.
void flushLit();
// Whether each unlit vertex also carries the CPU path's processing of it, for a comparison.
void setLitReference(bool on);
// Hands a recorded mesh on whole, under the model-view matrix as it is (mesh.h).
void litMesh(const ffgl::Mesh& mesh);
// Whether a recorded mesh, drawn now, goes to the sink as its edges (sink.h's LitBatch): lit,
// both faces in line mode, back faces culled, and every vertex in front of the eye, where the
// facing of a polygon is that of its corners' window positions.
bool edgePathFor(const ffgl::Mesh& mesh);
void litMeshEdges(const ffgl::Mesh& mesh);
void edgesRehearsed();

}  // namespace ffgl::subset
