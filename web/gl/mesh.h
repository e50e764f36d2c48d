// A shape that a program draws again and again, frame after frame: GLUT's sphere and GLU's
// cylinder. Its strips are recorded once, as the glBegin, glNormal3f, glVertex3f and glEnd calls
// that draw it would give them, and drawing it does what those calls do. Where the sink lights
// filled polygons itself (the page's), the mesh goes to it whole, with the model-view matrix it
// is drawn under, and the sink may keep it on the GPU: a frame's 40,000 vertices then cost the
// CPU nothing. Elsewhere (no such sink, line mode, lighting off, inside glBegin and glEnd) the
// calls are made, one by one.
#pragma once

#include <vector>

#include "web_gl.h"

namespace ffgl {

// The true surface that a mesh stands for, in its own coordinates: a sphere about the origin,
// or a cylinder about the z axis from z = 0 to its height.
enum class MeshSurface { none, sphere, cylinder };

struct Mesh {
  // The sink's name for these vertices: new each time a mesh is recorded, never 0.
  int id = 0;
  // Seven floats a vertex, as the sink's lit batches hold them: x, y, z, 1, then the normal.
  std::vector<float> vertices;
  // The triangles that the subset makes of the strips, three indices each.
  std::vector<unsigned> indices;
  struct Strip {
    GLenum mode;  // GL_TRIANGLE_STRIP or GL_QUAD_STRIP
    int count;    // its vertices, which follow the previous strip's
  };
  std::vector<Strip> strips;
  // The polygons' edges, as line mode draws them (sink.h's LitBatch), in the order of the
  // polygons and of their corners. Polygons that have no area in any view (a sphere's triangles
  // with two corners at a pole) have none: culling would take them all. Nine tenths of a mesh's
  // floats, made from its strips the first time it is drawn in line mode (meshEdges), not as
  // it is recorded: a filled frame, the first among them, never needs them.
  struct Edges {
    bool made = false;
    std::vector<float> ends;
    // For each edge, its polygon's corners, x, y and z each, a triangle's last twice: what the
    // CPU path would cull it by, for the comparison.
    std::vector<float> corners;
  };
  mutable Edges edges;
  MeshSurface surface = MeshSurface::none;
  float radius = 0.0f, height = 0.0f;
  // The box that holds every vertex, corner to corner.
  float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
};

// Recording: the mesh emptied and given a new name, then each strip begun and its vertices
// given with their normals.
void startMesh(Mesh& mesh);
void meshStrip(Mesh& mesh, GLenum mode);
void meshVertex(Mesh& mesh, const float normal[3], float x, float y, float z);

// The mesh's edges, made on the first call after it was recorded.
const Mesh::Edges& meshEdges(const Mesh& mesh);

// Draws the mesh: what its glBegin, glNormal3f, glVertex3f and glEnd calls do, the errors and
// the current normal included.
void drawMesh(const Mesh& mesh);
// Draws the mesh as glDrawElements draws it from arrays of its normals and vertices, as freeglut
// draws its spheres: the same primitives, after which the current normal is unspecified, as a
// vertex attribute is after a draw that took it from an enabled array.
void drawMeshFromArrays(const Mesh& mesh);

}  // namespace ffgl
