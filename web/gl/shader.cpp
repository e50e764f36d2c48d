// Filled polygons under lighting, for a sink that lights them itself: the vertices go to it in
// eye coordinates with their normals, and the lighting equation runs in a vertex shader that is
// built from the state of the lights, as Mesa's ffvertex_prog.c builds a vertex program from a
// key of the fixed-function state. Only the enabled lights have code, and each only the terms
// its kind has: attenuation for a positional light, the cone for a spot.
//
// The shader computes what lightVertex (lighting.cpp) computes, in the same order: that is the
// reference, and the browser suite compares the two vertex by vertex. Clipping and the culling
// of filled polygons are WebGL's. In line mode a recorded mesh goes as its polygons' edges, each
// carrying its polygon's plane, so that the shader decides the polygon's facing before its
// edges are drawn, as OpenGL orders it; WebGL clips the edges, which is what OpenGL's clipping
// of a polygon leaves of its outline. Other polygons in line mode stay on the CPU path.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "subset.h"

namespace ffgl::subset {

namespace {

// The uniforms, as vec4s: the model-view matrix's four columns and its inverse's upper left 3x3
// (three rows, which a normal multiplies as a row vector), which carry a vertex into eye
// coordinates; the projection's four columns; the scene's term; then for each enabled light in
// the order of their names, five. A batch whose vertices are in eye coordinates already has the
// identity for both matrices, whose products are exact.
constexpr int modelviewVector = 0;
constexpr int normalVector = 4;
constexpr int projectionVector = 7;
constexpr int sceneVector = 11;
constexpr int firstLightVector = 12;
constexpr int vectorsPerLight = 5;  // position; ambient; diffuse; spot axis, cut-off; attenuation

// Storage that only grows, its new elements left unset: every element in use is written before
// the batch is handed on, and zero-filling the first frame's megabytes would cost that frame
// milliseconds.
template <typename T>
struct Storage {
  std::unique_ptr<T[]> elements;
  std::size_t capacity = 0;
};

// Where `more` elements go after the first `used`, which are kept; the storage grows to at least
// `first` elements.
template <typename T>
T* makeRoom(Storage<T>& storage, std::size_t used, std::size_t more, std::size_t first) {
  const std::size_t needed = used + more;
  if (needed > storage.capacity) {
    const std::size_t capacity = std::max({needed, storage.capacity * 2, first});
    std::unique_ptr<T[]> grown(new T[capacity]);
    std::copy(storage.elements.get(), storage.elements.get() + used, grown.get());
    storage.elements = std::move(grown);
    storage.capacity = capacity;
  }
  return storage.elements.get() + used;
}

// Vertices and indices are written in place into storage that only grows: a frame hands on some
// 40,000 vertices, and this is the one loop of the subset that runs for each of them.
struct Batch {
  Storage<float> vertices;  // vertexCount * litVertexFloats of it are in use
  Storage<unsigned> indices;
  std::size_t vertexCount = 0, indexCount = 0;
  std::vector<float> reference;
  bool referenceOn = false;
  StripAssembly strip{GL_TRIANGLE_STRIP, 0, {0, 0, 0}};  // the primitive being assembled
  // The shader and uniforms of the lights' state, made at the first vertex or mesh that needs
  // them: whatever they depend on (the lights, the light model, the projection, GL_NORMALIZE)
  // flushes the batch as it changes, and the flush makes them stale.
  struct Shader {
    std::string text;
    std::string key;  // what decides the text, as Mesa's key of the fixed-function state
    std::vector<float> uniforms;
    bool current = false;
  };
  Shader filled, edges;             // for filled polygons, and for a mesh's edges in line mode
  const Shader* named = nullptr;    // what the sink was last given
  std::vector<float> meshUniforms;  // the uniforms with a mesh's matrices in place
};

Batch batch;

constexpr std::size_t firstCapacity = 1 << 16;  // vertices: the model's in one batch

void clearBatch() {
  batch.vertexCount = 0;
  batch.indexCount = 0;
  batch.reference.clear();
}

void addVector(std::vector<float>& u, float x, float y, float z, float w) {
  u.push_back(x);
  u.push_back(y);
  u.push_back(z);
  u.push_back(w);
}

// Appends one formatted line of the shader's text.
void line(std::string& s, const char* format, ...) __attribute__((format(printf, 2, 3)));
void line(std::string& s, const char* format, ...) {
  char text[160];
  va_list arguments;
  va_start(arguments, format);
  // clang's analyser (14) loses track of va_start here, as in drawBitmapText.
  // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  s += text;
  s += '\n';
}

// The shader for the lights as they are, and its uniforms; with `edges`, the one that draws a
// mesh's edges (sink.h). `key` is made of all that the text depends on, and of nothing else: the
// kind of primitive, GL_NORMALIZE, and each enabled light's number and kind (positional or
// directional; a spot, its exponent zero or not).
std::string buildShader(std::vector<float>& u, std::string& key, bool edges) {
  const Material& material = state.front;
  // The specular term, where the material reflects any, with a vector more for each light: its
  // product of the two specular colours, and the shininess. An exponent of 0 makes the factor
  // 1: pow(x, 0) is undefined in GLSL at x = 0, 1 in C.
  const bool specular =
      material.specular[0] != 0.0f || material.specular[1] != 0.0f || material.specular[2] != 0.0f;
  const bool evenSpecular = specular && material.shininess == 0.0f;
  u.clear();
  key = edges ? "edges" : "filled";
  key += state.normalize ? " normalize" : "";
  key += evenSpecular ? " specular0" : specular ? " specular" : "";
  for (std::size_t column = 0; column < 4; ++column) {
    const float* c = &identity.m[column * 4];
    addVector(u, c[0], c[1], c[2], c[3]);
  }
  addVector(u, 1.0f, 0.0f, 0.0f, 0.0f);
  addVector(u, 0.0f, 1.0f, 0.0f, 0.0f);
  addVector(u, 0.0f, 0.0f, 1.0f, 0.0f);
  const Matrix& projection = state.projection.top();
  for (std::size_t column = 0; column < 4; ++column) {
    const float* c = &projection.m[column * 4];
    addVector(u, c[0], c[1], c[2], c[3]);
  }
  // The scene's part of the equation: the material's emission and its ambient colour under the
  // light model's ambient light.
  addVector(u, material.emission[0] + material.ambient[0] * state.sceneAmbient[0],
            material.emission[1] + material.ambient[1] * state.sceneAmbient[1],
            material.emission[2] + material.ambient[2] * state.sceneAmbient[2], 0.0f);

  std::string body;
  int vector = firstLightVector;
  for (int index = 0; index < lightCount; ++index) {
    const Light& light = state.lights[index];
    if (!light.enabled) {
      continue;
    }
    addVector(u, light.position[0], light.position[1], light.position[2], light.position[3]);
    addVector(u, material.ambient[0] * light.ambient[0], material.ambient[1] * light.ambient[1],
              material.ambient[2] * light.ambient[2], 0.0f);
    addVector(u, material.diffuse[0] * light.diffuse[0], material.diffuse[1] * light.diffuse[1],
              material.diffuse[2] * light.diffuse[2], 0.0f);
    float axis[3] = {light.spotDirection[0], light.spotDirection[1], light.spotDirection[2]};
    normalise3(axis);
    addVector(u, axis[0], axis[1], axis[2], spotCutoffCosine(light));
    addVector(u, light.constantAttenuation, light.linearAttenuation, light.quadraticAttenuation,
              light.spotExponent);
    const int position = vector, ambient = vector + 1, diffuse = vector + 2, cone = vector + 3,
              falloff = vector + 4, shine = vector + vectorsPerLight;
    vector += vectorsPerLight;
    if (specular) {
      addVector(u, material.specular[0] * light.specular[0],
                material.specular[1] * light.specular[1], material.specular[2] * light.specular[2],
                material.shininess);
      ++vector;
    }
    key += ' ';
    key += static_cast<char>('0' + index);  // lightCount is 8: one digit
    key += light.position[3] != 0.0f ? 'p' : 'd';
    if (light.spotCutoff != fullCircleCutoff) {
      key += light.spotExponent == 0.0f ? "c" : "e";
    }

    line(body, "  {  // GL_LIGHT%d", index);
    if (light.position[3] != 0.0f) {
      // VP from the vertex to the light, and attenuation by its length.
      line(body, "    vec3 toLight = u[%d].xyz / u[%d].w - vertex;", position, position);
      line(body, "    float distance = sqrt(dot(toLight, toLight));");
      line(body, "    float attenuation = 1.0 / (u[%d].x + u[%d].y * distance +", falloff, falloff);
      line(body, "                               u[%d].z * distance * distance);", falloff);
    } else {
      line(body, "    vec3 toLight = u[%d].xyz;", position);
      line(body, "    float attenuation = 1.0;");
    }
    line(body, "    toLight = unit(toLight);");
    if (light.spotCutoff != fullCircleCutoff) {
      line(body, "    float cosine = dot(-toLight, u[%d].xyz);", cone);
      // An exponent of 0 makes the cone even: pow(0, 0) is undefined in GLSL, 1 in C.
      if (light.spotExponent == 0.0f) {
        line(body, "    float spot = cosine < u[%d].w ? 0.0 : 1.0;", cone);
      } else {
        line(body, "    float spot = cosine < u[%d].w ? 0.0 : pow(max(cosine, 0.0), u[%d].w);",
             cone, falloff);
      }
    } else {
      line(body, "    float spot = 1.0;");
    }
    line(body, "    float diffuse = max(dot(n, toLight), 0.0);");
    if (specular) {
      // The half vector with the viewer at infinity along +z, where the light reaches the front.
      line(body, "    float specular = 0.0;");
      line(body, "    if (diffuse > 0.0) {");
      if (evenSpecular) {
        line(body, "      specular = 1.0;");
      } else {
        line(body, "      vec3 halfway = unit(toLight + vec3(0.0, 0.0, 1.0));");
        line(body, "      specular = pow(max(dot(n, halfway), 0.0), u[%d].w);", shine);
      }
      line(body, "    }");
      line(
          body,
          "    c += attenuation * spot * (u[%d].xyz + diffuse * u[%d].xyz + specular * u[%d].xyz);",
          ambient, diffuse, shine);
    } else {
      // No specular term: a black specular colour adds nothing.
      line(body, "    c += attenuation * spot * (u[%d].xyz + diffuse * u[%d].xyz);", ambient,
           diffuse);
    }
    line(body, "  }");
  }
  // For edges, the width they are drawn at, in pixels, and half the viewport's width and height
  // (litMeshEdges).
  const int lineVector = vector;
  if (edges) {
    addVector(u, 1.0f, 0.0f, 0.0f, 0.0f);
    ++vector;
  }
  std::string s;
  line(s, "#version 300 es");
  line(s, "in vec4 position;");
  line(s, "in vec3 normal;");
  line(s, "out vec4 shade;");
  if (edges) {
    line(s, "in vec3 faceNormal, faceCorner;");
    line(s, "in vec4 otherPosition;");
    line(s, "in float side;");
    line(s, "out float kept;");
  }
  // One uniform block, which a linked program reads from binding point 0.
  line(s, "layout(std140) uniform Lights { vec4 u[%d]; };", vector);
  line(s, "vec3 unit(vec3 v) { float l = length(v); return l > 0.0 ? v / l : v; }");
  line(s, "void main() {");
  line(s, "  mat4 modelview = mat4(u[%d], u[%d], u[%d], u[%d]);", modelviewVector,
       modelviewVector + 1, modelviewVector + 2, modelviewVector + 3);
  line(s, "  mat4 projection = mat4(u[%d], u[%d], u[%d], u[%d]);", projectionVector,
       projectionVector + 1, projectionVector + 2, projectionVector + 3);
  line(s, "  vec4 eyePosition = modelview * position;");
  line(s, "  vec3 eyeNormal = normal * mat3(u[%d].xyz, u[%d].xyz, u[%d].xyz);", normalVector,
       normalVector + 1, normalVector + 2);
  line(s, "  gl_Position = projection * eyePosition;");
  if (edges) {
    // A wide edge comes as four corners, two at each end, `side` half its width to either side
    // (a line's ends have none): OpenGL's wide aliased line, whose columns along the major axis
    // each hold the pixels within half the width of the edge across it. The corners of both
    // ends work the axis out from the same two products, and so agree.
    line(s, "  if (side != 0.0) {");
    line(s, "    vec4 a = gl_Position;");
    line(s, "    vec4 b = projection * (modelview * otherPosition);");
    line(s, "    vec2 d = (b.xy / b.w - a.xy / a.w) * u[%d].yz;", lineVector);
    line(s, "    if (abs(d.x) >= abs(d.y)) {");
    line(s, "      gl_Position.y += side * u[%d].x / u[%d].z * gl_Position.w;", lineVector,
         lineVector);
    line(s, "    } else {");
    line(s, "      gl_Position.x += side * u[%d].x / u[%d].y * gl_Position.w;", lineVector,
         lineVector);
    line(s, "    }");
    line(s, "  }");
    // The polygon's facing: with every corner in front of the eye, its area in window
    // coordinates (section 2.14.1's a) is above 0 just where its plane's normal, whose
    // direction its corners' order gives, points to the eye at the origin. Both ends of an edge
    // work it out from the same numbers, and so agree. A back face's edges are moved beyond the
    // far plane, where clipping takes them whole.
    line(s, "  vec3 eyeFaceNormal = faceNormal * mat3(u[%d].xyz, u[%d].xyz, u[%d].xyz);",
         normalVector, normalVector + 1, normalVector + 2);
    line(s, "  vec4 eyeCorner = modelview * vec4(faceCorner, 1.0);");
    line(s, "  kept = dot(eyeFaceNormal, eyeCorner.xyz) < 0.0 ? 1.0 : 0.0;");
    line(s, "  if (kept == 0.0) gl_Position = vec4(0.0, 0.0, 2.0, 1.0);");
  }
  line(s, "  vec3 vertex = eyePosition.xyz / eyePosition.w;");
  line(s, state.normalize ? "  vec3 n = unit(eyeNormal);" : "  vec3 n = eyeNormal;");
  line(s, "  vec3 c = u[%d].xyz;", sceneVector);
  s += body;
  line(s, "  shade = vec4(clamp(c, 0.0, 1.0), %.9g);",
       static_cast<double>(clamp01(material.diffuse[3])));
  line(s, "}");
  return s;
}

}  // namespace

// Smooth shading alone: a flat primitive's colour is its provoking vertex's, which the CPU path
// gives it.
bool litPathFor(GLenum mode) {
  return sink != nullptr && sink->litTriangles != nullptr && state.lighting &&
         state.shadeModel == GL_SMOOTH && state.frontMode == GL_FILL && state.backMode == GL_FILL &&
         (mode == GL_TRIANGLE_STRIP || mode == GL_QUAD_STRIP);
}

void litBegin(GLenum mode) { batch.strip = startStrip(mode); }

namespace {

// The shader and uniforms of the lights as they are, made where they are stale. The sink is
// given the shader as it is made, before the vertices that it lights are processed, so that it
// may have the GPU compile it meanwhile: a program's first use waits for its compiling and
// linking.
void makeCurrent(Batch::Shader& shader, bool edges) {
  if (!shader.current) {
    shader.text = buildShader(shader.uniforms, shader.key, edges);
    shader.current = true;
    batch.named = nullptr;
  }
  if (batch.named != &shader && sink != nullptr && sink->litShader != nullptr) {
    sink->litShader({shader.text.c_str(), shader.key.c_str(), edges});
    batch.named = &shader;
  }
}

void makeShaderCurrent() { makeCurrent(batch.filled, false); }
void makeEdgeShaderCurrent() { makeCurrent(batch.edges, true); }

// The CPU path's processing of a vertex, for the comparison: its clip position and colour.
void addReference(float x, float y, float z) {
  const Processed p = processVertex(x, y, z);
  batch.reference.insert(batch.reference.end(), p.out.clip, p.out.clip + 4);
  batch.reference.insert(batch.reference.end(), p.out.colour, p.out.colour + 4);
}

// What the sink is given of vertices under a shader: with the uniforms given, whether back faces
// are culled, and the CPU path's reference where a comparison asks for it.
ffgl::LitBatch litBatch(const float* vertices, std::size_t vertexCount, const Batch::Shader& shader,
                        const std::vector<float>& uniforms, bool cullBackFaces) {
  ffgl::LitBatch lit{};
  lit.vertices = vertices;
  lit.vertexCount = static_cast<int>(vertexCount);
  lit.vertexShader = shader.text.c_str();
  lit.shaderKey = shader.key.c_str();
  lit.uniforms = uniforms.data();
  lit.uniformVectors = static_cast<int>(uniforms.size() / 4);
  lit.cullBackFaces = cullBackFaces;
  lit.reference = batch.referenceOn ? batch.reference.data() : nullptr;
  return lit;
}

// Hands the batch on, its shader still current.
void handOn() {
  if (batch.indexCount == 0 || sink == nullptr || sink->litTriangles == nullptr) {
    clearBatch();
    return;
  }
  ffgl::LitBatch lit = litBatch(batch.vertices.elements.get(), batch.vertexCount, batch.filled,
                                batch.filled.uniforms, state.cullFace);
  lit.indices = batch.indices.elements.get();
  lit.indexCount = static_cast<int>(batch.indexCount);
  sink->litTriangles(lit, drawState());
  clearBatch();
}

}  // namespace

int stripTriangles(StripAssembly& strip, unsigned index, unsigned out[6]) {
  unsigned corners[4];
  const int count = stripPrimitive(strip, index, corners);
  if (count == 0) {
    return 0;
  }
  out[0] = corners[0];
  out[1] = corners[1];
  out[2] = corners[2];
  if (count == 3) {
    return 3;
  }
  out[3] = corners[0];
  out[4] = corners[2];
  out[5] = corners[3];
  return 6;
}

void litVertex(float x, float y, float z) {
  const auto index = static_cast<unsigned>(batch.vertexCount);
  if (index == 0) {
    makeShaderCurrent();
  }
  float* out = makeRoom(batch.vertices, batch.vertexCount * litVertexFloats, litVertexFloats,
                        litVertexFloats * firstCapacity);
  ++batch.vertexCount;
  const float* m = state.modelview.top().m;
  for (int row = 0; row < 4; ++row) {
    out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
  }
  transformNormalByInverse(state.normal, out + litNormalFloat);
  if (batch.referenceOn) {
    addReference(x, y, z);
  }
  unsigned* triangles = makeRoom(batch.indices, batch.indexCount, 6, 3 * firstCapacity);
  batch.indexCount += static_cast<std::size_t>(stripTriangles(batch.strip, index, triangles));
}

namespace {

// The lights' uniforms `base`, with the model-view matrix and its inverse in place of the
// identity, in batch.meshUniforms.
std::vector<float>& meshUniforms(const std::vector<float>& base) {
  std::vector<float>& u = batch.meshUniforms;
  u = base;
  const float* m = state.modelview.top().m;
  constexpr std::size_t floatsPerVector = 4;
  std::copy(m, m + 16, u.begin() + floatsPerVector * modelviewVector);
  // The normal's product with the inverse, n M^-1, is linear in n: image[k] is what the unit
  // vector along axis k becomes (exactly: the other products are by zero). The shader's
  // `normal * mat3(c0, c1, c2)` takes component j as dot(normal, cj), so cj holds component j
  // of each image, and sums the same products in the same order as transformNormalByInverse.
  float image[3][3];
  const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int k = 0; k < 3; ++k) {
    transformNormalByInverse(axes[k], image[k]);
  }
  for (std::size_t j = 0; j < 3; ++j) {
    float* column = &u[floatsPerVector * (normalVector + j)];
    column[0] = image[0][j];
    column[1] = image[1][j];
    column[2] = image[2][j];
    column[3] = 0.0f;
  }
  return u;
}

}  // namespace

void litMesh(const ffgl::Mesh& mesh) {
  if (batch.vertexCount > 0) {
    handOn();  // what came before the mesh is drawn before it, under the same shader
  }
  makeShaderCurrent();
  if (mesh.indices.empty() || sink == nullptr || sink->litTriangles == nullptr) {
    return;
  }
  const std::vector<float>& u = meshUniforms(batch.filled.uniforms);
  const std::size_t count = mesh.vertices.size() / litVertexFloats;
  if (batch.referenceOn) {
    // Each vertex under its own normal, as its glNormal3f would have made it current.
    for (std::size_t v = 0; v < count; ++v) {
      const float* p = &mesh.vertices[v * litVertexFloats];
      const float* normal = p + litNormalFloat;
      std::copy(normal, normal + 3, state.normal);
      addReference(p[0], p[1], p[2]);
    }
  }
  ffgl::LitBatch lit = litBatch(mesh.vertices.data(), count, batch.filled, u, state.cullFace);
  lit.indices = mesh.indices.data();
  lit.indexCount = static_cast<int>(mesh.indices.size());
  lit.mesh = mesh.id;
  sink->litTriangles(lit, drawState());
  batch.reference.clear();
}

bool edgePathFor(const ffgl::Mesh& mesh) {
  if (sink == nullptr || sink->litTriangles == nullptr || !state.lighting ||
      state.shadeModel != GL_SMOOTH || state.frontMode != GL_LINE || state.backMode != GL_LINE ||
      !state.cullFace) {
    return false;
  }
  // w is affine in the position: in front of the eye at the box's eight corners, it is so
  // everywhere inside.
  const Matrix toClip = multiply(state.projection.top(), state.modelview.top());
  for (int corner = 0; corner < 8; ++corner) {
    const float p[4] = {(corner & 1) != 0 ? mesh.high[0] : mesh.low[0],
                        (corner & 2) != 0 ? mesh.high[1] : mesh.low[1],
                        (corner & 4) != 0 ? mesh.high[2] : mesh.low[2], 1.0f};
    float clip[4];
    transformPoint(toClip, p, clip);
    if (!(clip[3] > 0.0f)) {
      return false;
    }
  }
  return true;
}

namespace {

int edgeWidth = 1;  // setEdgeWidth's

}  // namespace

void litMeshEdges(const ffgl::Mesh& mesh) {
  if (batch.vertexCount > 0) {
    handOn();
  }
  makeEdgeShaderCurrent();
  if (sink == nullptr || sink->litTriangles == nullptr) {
    return;
  }
  const ffgl::Mesh::Edges& edges = ffgl::meshEdges(mesh);
  if (edges.ends.empty()) {
    return;
  }
  std::vector<float>& u = meshUniforms(batch.edges.uniforms);
  // The last vector: the width, and half the viewport's size, from clip to window coordinates.
  float* widthAndScale = &u[u.size() - 4];
  widthAndScale[0] = static_cast<float>(edgeWidth);
  widthAndScale[1] = 0.5f * static_cast<float>(state.viewport.width);
  widthAndScale[2] = 0.5f * static_cast<float>(state.viewport.height);
  const std::size_t count = edges.ends.size() / edgeVertexFloats;
  if (batch.referenceOn) {
    // Each end under its own normal, and twice its polygon's window area, by which the CPU path
    // keeps or culls it (emitPolygon, for a polygon in front of the eye).
    for (std::size_t v = 0; v < count; ++v) {
      const float* p = &edges.ends[v * edgeVertexFloats];
      std::copy(p + litNormalFloat, p + litNormalFloat + 3, state.normal);
      addReference(p[0], p[1], p[2]);
      const float* c = &edges.corners[v / 2 * 3 * polygonCorners];
      const bool triangle = c[6] == c[9] && c[7] == c[10] && c[8] == c[11];
      ffgl::Vertex corners[polygonCorners];
      for (std::size_t k = 0; k < polygonCorners; ++k) {
        const float* corner = c + 3 * k;
        corners[k] = processVertex(corner[0], corner[1], corner[2]).out;
        toWindow(corners[k]);
      }
      batch.reference.push_back(twiceWindowArea(corners, triangle ? 3 : polygonCorners));
    }
  }
  ffgl::LitBatch lit = litBatch(edges.ends.data(), count, batch.edges, u, true);
  lit.mesh = mesh.id;
  lit.edges = true;
  lit.edgeWidth = edgeWidth;
  sink->litTriangles(lit, drawState());
  batch.reference.clear();
}

// A rehearsal's batch gives its shader at its first vertex, as the batch itself would.
void litRehearsed() { makeShaderCurrent(); }
void edgesRehearsed() { makeEdgeShaderCurrent(); }

void flushLit() {
  batch.filled.current = false;
  batch.edges.current = false;
  handOn();
}

void setLitReference(bool on) { batch.referenceOn = on; }

}  // namespace ffgl::subset

namespace ffgl {

void compareWithCpuPath(bool on) { subset::setLitReference(on); }

void setEdgeWidth(int pixels) { subset::edgeWidth = pixels > 1 ? pixels : 1; }

}  // namespace ffgl
