// Recorded meshes (mesh.h): drawn whole where the sink lights them, call by call elsewhere.
#include "mesh.h"

#include "subset.h"

namespace ffgl {

namespace {

int lastMeshId = 0;
subset::StripAssembly recording{GL_TRIANGLE_STRIP, 0, {0, 0, 0}};  // the strip being recorded

// The vertex's normal, as its glNormal3f gave it.
const float* normalOf(const Mesh& mesh, std::size_t vertex) {
  return &mesh.vertices[vertex * litVertexFloats + litNormalFloat];
}

}  // namespace

void startMesh(Mesh& mesh) {
  mesh.id = ++lastMeshId;
  mesh.vertices.clear();
  mesh.indices.clear();
  mesh.strips.clear();
}

void meshStrip(Mesh& mesh, GLenum mode) {
  mesh.strips.push_back({mode, 0});
  recording = subset::startStrip(mode);
}

void meshVertex(Mesh& mesh, const float normal[3], float x, float y, float z) {
  const auto index = static_cast<unsigned>(mesh.vertices.size() / litVertexFloats);
  mesh.vertices.insert(mesh.vertices.end(), {x, y, z, 1.0f, normal[0], normal[1], normal[2]});
  ++mesh.strips.back().count;
  unsigned triangles[6];
  const int n = subset::stripTriangles(recording, index, triangles);
  mesh.indices.insert(mesh.indices.end(), triangles, triangles + n);
}

void drawMesh(const Mesh& mesh) {
  using subset::state;
  // Both strip kinds take the same path: whether it is the sink's depends on the state alone.
  if (!state.inBeginEnd && subset::litPathFor(GL_TRIANGLE_STRIP)) {
    const std::size_t count = mesh.vertices.size() / litVertexFloats;
    if (count > 0) {
      if (state.rehearsal) {
        subset::litRehearsed();
      } else {
        subset::litMesh(mesh);
      }
      const float* n = normalOf(mesh, count - 1);
      state.normal[0] = n[0];
      state.normal[1] = n[1];
      state.normal[2] = n[2];
    }
    return;
  }
  std::size_t vertex = 0;
  for (const Mesh::Strip& strip : mesh.strips) {
    ffglBegin(strip.mode);
    for (int k = 0; k < strip.count; ++k, ++vertex) {
      const float* v = &mesh.vertices[vertex * litVertexFloats];
      const float* n = normalOf(mesh, vertex);
      ffglNormal3f(n[0], n[1], n[2]);
      ffglVertex3f(v[0], v[1], v[2]);
    }
    ffglEnd();
  }
}

}  // namespace ffgl
