// Recorded meshes (mesh.h): drawn whole where the sink lights them, call by call elsewhere.
#include "mesh.h"

#include <algorithm>

#include "subset.h"

namespace ffgl {

namespace {

int lastMeshId = 0;
subset::StripAssembly recording{GL_TRIANGLE_STRIP, 0, {0, 0, 0}};  // the strip being recorded

// The vertex's normal, as its glNormal3f gave it.
const float* normalOf(const Mesh& mesh, std::size_t vertex) {
  return &mesh.vertices[vertex * litVertexFloats + litNormalFloat];
}

const float* positionOf(const Mesh& mesh, unsigned vertex) {
  return &mesh.vertices[static_cast<std::size_t>(vertex) * litVertexFloats];
}

bool samePosition(const float* a, const float* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The edges of one polygon, its corners in the order that gives its orientation: from each
// corner to the next, as line mode outlines it. A triangle comes with its last corner twice.
void addEdges(const Mesh& mesh, const unsigned (&corners)[polygonCorners], int count) {
  int distinct = 0;
  for (int i = 0; i < count; ++i) {
    bool seen = false;
    for (int j = 0; j < i; ++j) {
      seen = seen || samePosition(positionOf(mesh, corners[i]), positionOf(mesh, corners[j]));
    }
    distinct += seen ? 0 : 1;
  }
  if (distinct < 3) {
    return;  // no area in any view
  }
  // The plane's normal by Newell's method, in double precision: the sum over the edges, whose
  // direction follows the corners' order, as the area's sign does.
  double normal[3] = {0, 0, 0};
  for (int i = 0; i < count; ++i) {
    const float* a = positionOf(mesh, corners[i]);
    const float* b = positionOf(mesh, corners[(i + 1) % count]);
    for (int k = 0; k < 3; ++k) {
      const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
      normal[k] += (static_cast<double>(a[k1]) - b[k1]) * (static_cast<double>(a[k2]) + b[k2]);
    }
  }
  const float face[3] = {static_cast<float>(normal[0]), static_cast<float>(normal[1]),
                         static_cast<float>(normal[2])};
  const float* first = positionOf(mesh, corners[0]);
  std::vector<float>& ends = mesh.edges.ends;
  std::vector<float>& polygons = mesh.edges.corners;
  for (int i = 0; i < count; ++i) {
    for (const unsigned end : {corners[i], corners[(i + 1) % count]}) {
      const float* v = positionOf(mesh, end);
      ends.insert(ends.end(), v, v + litVertexFloats);
      ends.insert(ends.end(), face, face + 3);
      ends.insert(ends.end(), first, first + 3);
    }
    for (const unsigned corner : corners) {
      const float* c = positionOf(mesh, corner);
      polygons.insert(polygons.end(), c, c + 3);
    }
  }
}

// A strip's polygons, each as the triangles that fill it give its corners; `polygon` is called
// with them and their number, 3 or 4.
template <typename Polygon>
void forEachPolygon(const Mesh& mesh, Polygon polygon) {
  unsigned vertex = 0;
  for (const Mesh::Strip& strip : mesh.strips) {
    subset::StripAssembly assembly = subset::startStrip(strip.mode);
    for (int k = 0; k < strip.count; ++k, ++vertex) {
      unsigned triangles[6];
      const int n = subset::stripTriangles(assembly, vertex, triangles);
      if (n == 3) {
        polygon({triangles[0], triangles[1], triangles[2], triangles[2]}, 3);
      } else if (n == 6) {
        // The quad's corners, as the two triangles of its fill hold them: (q0, q1, q3) and
        // (q0, q3, q2).
        polygon({triangles[0], triangles[1], triangles[2], triangles[5]}, polygonCorners);
      }
    }
  }
}

}  // namespace

const Mesh::Edges& meshEdges(const Mesh& mesh) {
  if (!mesh.edges.made) {
    forEachPolygon(mesh, [&mesh](const unsigned(&corners)[polygonCorners], int count) {
      addEdges(mesh, corners, count);
    });
    mesh.edges.made = true;
  }
  return mesh.edges;
}

void startMesh(Mesh& mesh) {
  mesh.id = ++lastMeshId;
  mesh.vertices.clear();
  mesh.indices.clear();
  mesh.strips.clear();
  mesh.edges.made = false;
  mesh.edges.ends.clear();
  mesh.edges.corners.clear();
  mesh.surface = MeshSurface::none;
  mesh.radius = mesh.height = 0.0f;
}

void meshStrip(Mesh& mesh, GLenum mode) {
  mesh.strips.push_back({mode, 0});
  recording = subset::startStrip(mode);
}

void meshVertex(Mesh& mesh, const float normal[3], float x, float y, float z) {
  const auto index = static_cast<unsigned>(mesh.vertices.size() / litVertexFloats);
  mesh.vertices.insert(mesh.vertices.end(), {x, y, z, 1.0f, normal[0], normal[1], normal[2]});
  ++mesh.strips.back().count;
  for (int k = 0; k < 3; ++k) {
    const float p = k == 0 ? x : (k == 1 ? y : z);
    mesh.low[k] = index == 0 ? p : std::min(mesh.low[k], p);
    mesh.high[k] = index == 0 ? p : std::max(mesh.high[k], p);
  }
  unsigned triangles[6];
  const int n = subset::stripTriangles(recording, index, triangles);
  mesh.indices.insert(mesh.indices.end(), triangles, triangles + n);
}

void drawMesh(const Mesh& mesh) {
  using subset::state;
  const std::size_t count = mesh.vertices.size() / litVertexFloats;
  // Both strip kinds take the same path: whether it is the sink's depends on the state alone.
  const bool filled = subset::litPathFor(GL_TRIANGLE_STRIP);
  if (!state.inBeginEnd && (filled || subset::edgePathFor(mesh))) {
    if (count > 0) {
      if (!subset::verticesProcessed()) {
        filled ? subset::litRehearsed() : subset::edgesRehearsed();
      } else {
        filled ? subset::litMesh(mesh) : subset::litMeshEdges(mesh);
      }
      // The current normal is the last vertex's, as the calls would have left it.
      const float* n = normalOf(mesh, count - 1);
      state.normal[0] = n[0];
      state.normal[1] = n[1];
      state.normal[2] = n[2];
      state.normalSpecified = true;
    }
    return;
  }
  const Observer* observer = subset::observer();
  if (observer != nullptr && observer->meshBegins != nullptr) {
    observer->meshBegins(mesh);
  }
  std::size_t vertex = 0;
  for (const Mesh::Strip& strip : mesh.strips) {
    glBegin(strip.mode);
    for (int k = 0; k < strip.count; ++k, ++vertex) {
      const float* v = &mesh.vertices[vertex * litVertexFloats];
      const float* n = normalOf(mesh, vertex);
      glNormal3f(n[0], n[1], n[2]);
      glVertex3f(v[0], v[1], v[2]);
    }
    glEnd();
  }
  if (observer != nullptr && observer->meshEnds != nullptr) {
    observer->meshEnds();
  }
}

void drawMeshFromArrays(const Mesh& mesh) {
  drawMesh(mesh);
  subset::state.normalSpecified = false;
}

}  // namespace ffgl
