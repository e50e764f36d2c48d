// A rehearsal of the drawing through the browser's OpenGL subset: the browser draws nothing of
// it and learns from it the shaders of the frame to come. Nothing may reach the sink but those
// shaders, exactly the ones that the frame names for its lit batches, and the frame after it
// must be the frame drawn without one. Every lit batch, a recorded mesh's too, comes with the
// shader named last.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gl/mesh.h"
#include "gl/mode.h"
#include "gl/sink.h"
#include "web_gl.h"

namespace {

// What the sink was given, one entry a call: its kind, and for lit batches the shader.
std::vector<std::string> calls;
std::vector<float> litVertices;  // the lit batches' vertices, one after the other
std::string lastNamed;           // the shader named last
bool namedLast = true;           // every lit batch came with it
// Each shader's text under its key: a key names one text.
std::map<std::string, std::string> keyed;
bool oneTextAKey = true;

void onClear(GLbitfield /*mask*/, const float* /*colour*/, const ffgl::DrawState& /*state*/) {
  calls.emplace_back("clear");
}
void onPolygon(const ffgl::Vertex* /*vertices*/, int /*count*/, const ffgl::DrawState& /*state*/) {
  calls.emplace_back("polygon");
}
void onLine(const ffgl::Vertex& /*from*/, const ffgl::Vertex& /*to*/, ffgl::LineKind /*kind*/,
            const ffgl::DrawState& /*state*/) {
  calls.emplace_back("line");
}
void onBitmap(const ffgl::Vertex& /*raster*/, const float* /*origin*/,
              const ffgl::Vertex* /*fragments*/, int /*count*/, const ffgl::DrawState& /*state*/) {
  calls.emplace_back("bitmap");
}
void onFlush() { calls.emplace_back("flush"); }
void onLitTriangles(const ffgl::LitBatch& batch, const ffgl::DrawState& /*state*/) {
  calls.push_back(std::string("lit ") + batch.vertexShader);
  namedLast = namedLast && lastNamed == batch.vertexShader;
  oneTextAKey = oneTextAKey && keyed[batch.shaderKey] == batch.vertexShader;
  litVertices.insert(litVertices.end(), batch.vertices,
                     batch.vertices + batch.vertexCount * ffgl::litVertexFloats);
}
// How many of a strip's vertices the test had given when the sink was given each shader.
int verticesGiven = 0;
std::vector<int> verticesAtShader;
void onLitShader(const ffgl::LitShader& named) {
  const std::string shader = named.text;
  calls.push_back("shader " + shader);
  lastNamed = shader;
  const auto kept = keyed.emplace(named.key, shader).first;
  oneTextAKey = oneTextAKey && kept->second == shader;
  verticesAtShader.push_back(verticesGiven);
}

const ffgl::Sink recording = {onClear, onPolygon,      onLine,     onBitmap,
                              onFlush, onLitTriangles, onLitShader};

void strip(float z) {
  glBegin(GL_TRIANGLE_STRIP);
  glNormal3f(0.0f, 0.0f, 1.0f);
  glVertex3f(-0.5f, -0.5f, z);
  glVertex3f(0.5f, -0.5f, z);
  glVertex3f(-0.5f, 0.5f, z);
  glVertex3f(0.5f, 0.5f, z);
  glEnd();
}

// A strip recorded as a mesh, as GLUT's sphere and GLU's cylinder record theirs.
const ffgl::Mesh& square() {
  static ffgl::Mesh mesh;
  if (mesh.id == 0) {
    const float normal[3] = {0.0f, 0.0f, 1.0f};
    ffgl::startMesh(mesh);
    ffgl::meshStrip(mesh, GL_TRIANGLE_STRIP);
    ffgl::meshVertex(mesh, normal, -0.5f, -0.5f, 0.0f);
    ffgl::meshVertex(mesh, normal, 0.5f, -0.5f, 0.0f);
    ffgl::meshVertex(mesh, normal, -0.5f, 0.5f, 0.0f);
    ffgl::meshVertex(mesh, normal, 0.5f, 0.5f, 0.0f);
  }
  return mesh;
}

// A frame of what the viewer's frame holds: a clear, unlit lines, a bitmap, and lit strips and
// meshes under two states of the lights, each change of state starting a batch.
void frame() {
  const GLfloat position[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  // Two rows of eight bits, each padded to the unpack alignment's four bytes.
  const GLubyte glyph[8] = {0xff, 0, 0, 0, 0x81, 0, 0, 0};
  glViewport(0, 0, 300, 300);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glBegin(GL_LINES);
  glVertex3f(0.0f, 0.0f, 0.0f);
  glVertex3f(0.5f, 0.0f, 0.0f);
  glEnd();
  glRasterPos3f(0.5f, 0.0f, 0.0f);
  glBitmap(8, 2, 0.0f, 0.0f, 8.0f, 0.0f, glyph);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  strip(0.0f);
  strip(-0.25f);
  glLightfv(GL_LIGHT1, GL_POSITION, position);
  glEnable(GL_LIGHT1);
  strip(-0.5f);
  glPushMatrix();
  glTranslatef(0.0f, 0.0f, -0.75f);
  ffgl::drawMesh(square());
  glPopMatrix();
  glDisable(GL_LIGHT1);
  glDisable(GL_LIGHT0);
  glDisable(GL_LIGHTING);
  glFlush();
}

// The shaders that the lit batches came with, in their order.
std::vector<std::string> litShaders(const std::vector<std::string>& given, const char* prefix) {
  std::vector<std::string> shaders;
  const std::string p(prefix);
  for (const std::string& call : given) {
    if (call.compare(0, p.size(), p) == 0) {
      shaders.push_back(call.substr(p.size()));
    }
  }
  return shaders;
}

TEST(SubsetRehearsal, GivesTheFramesShadersAndNothingElse) {
  ffgl::setSink(&recording);
  keyed.clear();
  calls.clear();
  litVertices.clear();
  namedLast = true;
  frame();
  const std::vector<std::string> drawn = calls;
  const std::vector<float> drawnVertices = litVertices;
  const std::vector<std::string> named = litShaders(drawn, "shader ");
  const std::vector<std::string> shaders = litShaders(drawn, "lit ");
  ASSERT_EQ(shaders.size(), 3u) << "two states of the lights: two strips' batches, and the mesh";
  EXPECT_NE(shaders[0], shaders[1]);
  EXPECT_EQ(named, (std::vector<std::string>{shaders[0], shaders[1]}));
  EXPECT_TRUE(namedLast) << "a lit batch came with another shader than the one named last";
  EXPECT_TRUE(oneTextAKey) << "one key named two shaders";
  EXPECT_EQ(keyed.size(), 2u) << "two states of the lights, two keys";

  calls.clear();
  ffgl::rehearse(true);
  frame();
  ffgl::rehearse(false);
  EXPECT_EQ(litShaders(calls, "shader "), named);
  EXPECT_EQ(calls.size(), named.size()) << "a rehearsal drew something";

  // The frame after the rehearsal is the frame without it, call for call and vertex for vertex.
  calls.clear();
  litVertices.clear();
  frame();
  EXPECT_EQ(calls, drawn);
  EXPECT_EQ(litVertices, drawnVertices);
  ffgl::setSink(nullptr);
}

// A lit batch names its shader as its first vertex comes, before any other is processed, so that
// the browser may have the GPU compile it meanwhile; and it is the shader the batch is drawn with.
TEST(SubsetLitBatch, NamesItsShaderAtItsFirstVertex) {
  ffgl::setSink(&recording);
  calls.clear();
  verticesAtShader.clear();
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  constexpr int stripVertices = 6;
  glBegin(GL_TRIANGLE_STRIP);
  glNormal3f(0.0f, 0.0f, 1.0f);
  for (verticesGiven = 0; verticesGiven < stripVertices; ++verticesGiven) {
    glVertex3f(static_cast<float>(verticesGiven / 2), static_cast<float>(verticesGiven % 2), 0.0f);
  }
  glEnd();
  ASSERT_EQ(calls.size(), 1u) << "the shader, and nothing drawn before the batch ends";
  EXPECT_EQ(verticesAtShader, std::vector<int>{0});
  glFlush();
  glDisable(GL_LIGHT0);
  glDisable(GL_LIGHTING);
  ASSERT_EQ(litShaders(calls, "lit ").size(), 1u);
  EXPECT_EQ(litShaders(calls, "lit "), litShaders(calls, "shader "));
  ffgl::setSink(nullptr);
}

}  // namespace
