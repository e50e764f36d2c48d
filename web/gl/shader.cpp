// Filled polygons under lighting, for a sink that lights them itself: the vertices go to it in
// eye coordinates with their normals, and the lighting equation runs in a vertex shader that is
// built from the state of the lights, as Mesa's ffvertex_prog.c builds a vertex program from a
// key of the fixed-function state. Only the enabled lights have code, and each only the terms
// its kind has: attenuation for a positional light, the cone for a spot.
//
// The shader computes what lightVertex (lighting.cpp) computes, in the same order: that is the
// reference, and the browser suite compares the two vertex by vertex. Clipping and the culling
// of filled polygons are WebGL's; line mode, whose culling must come before a polygon is reduced
// to its edges, stays on the CPU path.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "subset.h"

namespace ffgl::subset {

namespace {

// The uniforms, as vec4s: the projection's four columns, the scene's term, then for each
// enabled light in the order of their names, five.
constexpr int projectionVector = 0;
constexpr int sceneVector = 4;
constexpr int firstLightVector = 5;
constexpr int vectorsPerLight = 5;  // position; ambient; diffuse; spot axis, cut-off; attenuation

// Storage that only grows, its new elements left unset: every element in use is written before
// the batch is handed on, and zero-filling the first frame's 2.6 MB would cost that frame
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
  // The primitive being assembled: how many vertices so far, and the last ones.
  int count = 0;
  unsigned last[3] = {0, 0, 0};
  GLenum mode = GL_TRIANGLE_STRIP;
  bool rehearsed = false;  // in a rehearsal, a vertex came: the batch's shader is to be given
  // The batch's shader and uniforms, made at its first vertex: whatever they depend on (the
  // lights, the light model, the projection, GL_NORMALIZE) flushes the batch as it changes.
  std::string shader;
  std::vector<float> uniforms;
};

Batch batch;

constexpr std::size_t firstCapacity = 1 << 16;  // vertices: the model's in one batch

void appendTriangle(unsigned a, unsigned b, unsigned c) {
  unsigned* out = makeRoom(batch.indices, batch.indexCount, 3, 3 * firstCapacity);
  out[0] = a;
  out[1] = b;
  out[2] = c;
  batch.indexCount += 3;
}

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

// The shader for the lights as they are, and its uniforms.
std::string buildShader(std::vector<float>& u) {
  u.clear();
  const Matrix& projection = state.projection.top();
  for (std::size_t column = 0; column < 4; ++column) {
    const float* c = &projection.m[column * 4];
    addVector(u, c[0], c[1], c[2], c[3]);
  }
  // The scene's part of the equation: the material's emission and its ambient colour under the
  // light model's ambient light.
  addVector(u, materialEmission[0] + materialAmbient[0] * state.sceneAmbient[0],
            materialEmission[1] + materialAmbient[1] * state.sceneAmbient[1],
            materialEmission[2] + materialAmbient[2] * state.sceneAmbient[2], 0.0f);

  std::string body;
  int vector = firstLightVector;
  for (int index = 0; index < lightCount; ++index) {
    const Light& light = state.lights[index];
    if (!light.enabled) {
      continue;
    }
    addVector(u, light.position[0], light.position[1], light.position[2], light.position[3]);
    addVector(u, materialAmbient[0] * light.ambient[0], materialAmbient[1] * light.ambient[1],
              materialAmbient[2] * light.ambient[2], 0.0f);
    addVector(u, materialDiffuse[0] * light.diffuse[0], materialDiffuse[1] * light.diffuse[1],
              materialDiffuse[2] * light.diffuse[2], 0.0f);
    float axis[3] = {light.spotDirection[0], light.spotDirection[1], light.spotDirection[2]};
    normalise3(axis);
    addVector(u, axis[0], axis[1], axis[2], spotCutoffCosine(light));
    addVector(u, light.constantAttenuation, light.linearAttenuation, light.quadraticAttenuation,
              light.spotExponent);
    const int position = vector, ambient = vector + 1, diffuse = vector + 2, cone = vector + 3,
              falloff = vector + 4;
    vector += vectorsPerLight;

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
    // No specular term: the default material's specular colour is black, so it adds nothing.
    line(body, "    float diffuse = max(dot(n, toLight), 0.0);");
    line(body, "    c += attenuation * spot * (u[%d].xyz + diffuse * u[%d].xyz);", ambient,
         diffuse);
    line(body, "  }");
  }
  std::string s;
  line(s, "#version 300 es");
  line(s, "in vec4 eyePosition;");
  line(s, "in vec3 eyeNormal;");
  line(s, "out vec4 shade;");
  // One uniform block, which a linked program reads from binding point 0.
  line(s, "layout(std140) uniform Lights { vec4 u[%d]; };", vector);
  line(s, "vec3 unit(vec3 v) { float l = length(v); return l > 0.0 ? v / l : v; }");
  line(s, "void main() {");
  line(s, "  gl_Position = mat4(u[%d], u[%d], u[%d], u[%d]) * eyePosition;", projectionVector,
       projectionVector + 1, projectionVector + 2, projectionVector + 3);
  line(s, "  vec3 vertex = eyePosition.xyz / eyePosition.w;");
  line(s, state.normalize ? "  vec3 n = unit(eyeNormal);" : "  vec3 n = eyeNormal;");
  line(s, "  vec3 c = u[%d].xyz;", sceneVector);
  s += body;
  line(s, "  shade = vec4(clamp(c, 0.0, 1.0), %.9g);",
       static_cast<double>(clamp01(materialDiffuse[3])));
  line(s, "}");
  return s;
}

}  // namespace

bool litPathFor(GLenum mode) {
  return sink != nullptr && sink->litTriangles != nullptr && state.lighting &&
         state.frontMode == GL_FILL && state.backMode == GL_FILL &&
         (mode == GL_TRIANGLE_STRIP || mode == GL_QUAD_STRIP);
}

void litBegin(GLenum mode) {
  batch.count = 0;
  batch.mode = mode;
}

void litVertex(float x, float y, float z) {
  const auto index = static_cast<unsigned>(batch.vertexCount);
  if (index == 0) {
    // The sink is given the shader before the batch's vertices are processed, so that it may have
    // the GPU compile it meanwhile: a program's first use waits for its compiling and linking.
    batch.shader = buildShader(batch.uniforms);
    if (sink != nullptr && sink->litShader != nullptr) {
      sink->litShader(batch.shader.c_str());
    }
  }
  float* out = makeRoom(batch.vertices, batch.vertexCount * litVertexFloats, litVertexFloats,
                        litVertexFloats * firstCapacity);
  ++batch.vertexCount;
  const float* m = state.modelview.top().m;
  for (int row = 0; row < 4; ++row) {
    out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
  }
  transformNormalByInverse(state.normal, out + 4);
  if (batch.referenceOn) {
    const Processed p = processVertex(x, y, z);
    batch.reference.insert(batch.reference.end(), p.out.clip, p.out.clip + 4);
    batch.reference.insert(batch.reference.end(), p.out.colour, p.out.colour + 4);
  }
  // The triangles that the CPU path makes of the same vertices, in the same orientation.
  const int n = ++batch.count;
  if (batch.mode == GL_TRIANGLE_STRIP) {
    // Triangle i is (i, i+1, i+2), its first two swapped when i is odd (section 2.6.1).
    if (n >= 3) {
      if (n % 2 == 0) {
        appendTriangle(batch.last[1], batch.last[0], index);
      } else {
        appendTriangle(batch.last[0], batch.last[1], index);
      }
    }
    batch.last[0] = batch.last[1];
    batch.last[1] = index;
  } else {
    // Quad i is (2i, 2i+1, 2i+3, 2i+2), filled as the fan from its first vertex; the quad's
    // last two vertices are the next one's first two.
    if (n >= 4 && n % 2 == 0) {
      const unsigned q0 = batch.last[0], q1 = batch.last[1], q2 = batch.last[2], q3 = index;
      appendTriangle(q0, q1, q3);
      appendTriangle(q0, q3, q2);
      batch.last[0] = q2;
      batch.last[1] = q3;
    } else if (n <= 2) {
      batch.last[n - 1] = index;
    } else {
      batch.last[2] = index;
    }
  }
}

void litRehearsed() { batch.rehearsed = true; }

void flushLit() {
  if (batch.rehearsed) {
    batch.rehearsed = false;
    if (sink != nullptr && sink->litShader != nullptr) {
      std::vector<float> uniforms;  // set by the frame itself: the rehearsal needs only the text
      sink->litShader(buildShader(uniforms).c_str());
    }
    clearBatch();
    return;
  }
  if (batch.indexCount == 0 || sink == nullptr || sink->litTriangles == nullptr) {
    clearBatch();
    return;
  }
  ffgl::LitBatch lit{};
  lit.vertices = batch.vertices.elements.get();
  lit.vertexCount = static_cast<int>(batch.vertexCount);
  lit.indices = batch.indices.elements.get();
  lit.indexCount = static_cast<int>(batch.indexCount);
  lit.vertexShader = batch.shader.c_str();
  lit.uniforms = batch.uniforms.data();
  lit.uniformVectors = static_cast<int>(batch.uniforms.size() / 4);
  lit.cullBackFaces = state.cullFace;
  lit.reference = batch.referenceOn ? batch.reference.data() : nullptr;
  sink->litTriangles(lit, drawState());
  clearBatch();
}

void setLitReference(bool on) { batch.referenceOn = on; }

}  // namespace ffgl::subset

namespace ffgl {

void compareWithCpuPath(bool on) { subset::setLitReference(on); }

}  // namespace ffgl
