// The subset lights and shades a primitive as Mesa does, under any material that glMaterial sets
// and either shade model: the same calls run through Mesa, in feedback mode, and through the
// subset, whose CPU path hands its lines and polygons to a sink of the test's
// (subset_colours.h), and each vertex's colour must agree.
#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include "support/gl_window.h"
#include "support/param_name.h"
#include "web/gl/gl_entry_points.h"
#include "web/gl/subset_colours.h"

namespace {

using Gl = GlEntryPoints;
using subset_colours::Primitive;
const Gl mesa = {BENZENE_GL_ENTRY_POINTS(BENZENE_ENTRY_ADDRESS)};
const Gl& subset = subsetEntryPoints;

// Both sides light in single precision, each term below 1 a few units in the last place apart
// (1e-7); pow multiplies the last-place error of its logarithm by the exponent, 20 here at most.
// A hundredth of an 8-bit step is far above both, and any fault of a term (a colour taken from
// the wrong material, a specular term where N.L <= 0, the shininess unused) is many steps.
constexpr float colourTolerance = 0.01f / 255.0f;

struct Case {
  const char* name;
  std::function<void(const Gl&)> material;  // the calls made after the lights are placed
  // and those made between glBegin and glEnd, halfway through the lines, where there are any
  std::function<void(const Gl&)> midway = nullptr;
  void (*draw)(const Gl&) = nullptr;  // the lines where none is given
  // Flat shading on the subset's side, where Mesa's feedback, which gives each vertex's own
  // colour whatever the shade model, gives the colours that the provoking vertex hands on.
  bool flat = false;
  // In line mode, how many edges the subset gives each polygon in turn: flat, all of them take
  // the polygon's provoking vertex's colour.
  std::vector<int> outlines = {};
};

const Case* current = nullptr;

const GLfloat white[4] = {1, 1, 1, 1};

// The lights, the light model and both faces' materials as OpenGL starts them, made through
// `gl`, which keeps them from the program's frames and the case before; then two lights in eye
// coordinates: light 0 positional and white, light 1 directional with coloured diffuse and
// specular colours.
constexpr int viewportSize = 300;

void placeLights(const Gl& gl) {
  gl.glViewport(0, 0, viewportSize, viewportSize);
  gl.glMatrixMode(GL_PROJECTION);
  gl.glLoadIdentity();
  gl.glMatrixMode(GL_MODELVIEW);
  gl.glLoadIdentity();
  for (int i = 0; i < 8; ++i) {
    gl.glDisable(GL_LIGHT0 + i);
  }
  const GLfloat sceneAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
  const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  const GLfloat black[4] = {0, 0, 0, 1};
  gl.glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  gl.glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  gl.glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
  gl.glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
  gl.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
  // Lights 0 and 1 as OpenGL starts them, but for the colours given below.
  const GLfloat down[3] = {0, 0, -1};
  for (const GLenum light : {GL_LIGHT0, GL_LIGHT1}) {
    gl.glLightfv(light, GL_AMBIENT, black);
    gl.glLightfv(light, GL_SPOT_DIRECTION, down);
    gl.glLightf(light, GL_SPOT_EXPONENT, 0.0f);
    gl.glLightf(light, GL_SPOT_CUTOFF, 180.0f);
    gl.glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
    gl.glLightf(light, GL_LINEAR_ATTENUATION, 0.0f);
    gl.glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
  }
  const GLfloat position0[4] = {0.5f, 1.0f, 2.0f, 1.0f};
  gl.glLightfv(GL_LIGHT0, GL_POSITION, position0);
  gl.glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  gl.glLightfv(GL_LIGHT0, GL_SPECULAR, white);
  const GLfloat position1[4] = {-1.0f, 0.5f, 1.0f, 0.0f};
  const GLfloat diffuse1[4] = {0.2f, 0.6f, 0.3f, 1.0f}, specular1[4] = {0.9f, 0.5f, 0.1f, 1.0f};
  gl.glLightfv(GL_LIGHT1, GL_POSITION, position1);
  gl.glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse1);
  gl.glLightfv(GL_LIGHT1, GL_SPECULAR, specular1);
  gl.glEnable(GL_LIGHT0);
  gl.glEnable(GL_LIGHT1);
  gl.glEnable(GL_LIGHTING);
  gl.glEnable(GL_NORMALIZE);
  gl.glDisable(GL_CULL_FACE);  // the program's start-up culls back faces in Mesa's context
}

// The vertices drawn, in their order, in window coordinates: where the subset's primitive has
// each of its corners in the drawing, and so which of them it was given last.
std::vector<std::array<float, 2>> drawnInOrder;
void vertex(const Gl& gl, float x, float y, float z) {
  drawnInOrder.push_back({(x + 1.0f) * 0.5f * viewportSize, (y + 1.0f) * 0.5f * viewportSize});
  gl.glVertex3f(x, y, z);
}

// Lines inside the view volume, their ends' normals turned from facing the lights to facing
// away, where the specular term must vanish with the diffuse one.
constexpr int lineCount = 12;
void drawLines(const Gl& gl) {
  gl.glBegin(GL_LINES);
  for (int i = 0; i < lineCount; ++i) {
    if (i == lineCount / 2 && current->midway) {
      current->midway(gl);
    }
    const float a = static_cast<float>(i) * 0.55f;
    gl.glNormal3f(std::cos(a), std::sin(a), 0.6f);
    vertex(gl, -0.6f + 0.1f * static_cast<float>(i), -0.5f, -0.2f);
    gl.glNormal3f(-std::sin(a), 0.3f, std::cos(a));
    vertex(gl, -0.5f + 0.1f * static_cast<float>(i), 0.5f, 0.3f);
  }
  gl.glEnd();
}

// A triangle strip and a quad strip facing the eye, each vertex with a normal of its own.
void drawStrips(const Gl& gl) {
  for (const GLenum mode : {GL_TRIANGLE_STRIP, GL_QUAD_STRIP}) {
    const float y = mode == GL_TRIANGLE_STRIP ? -0.6f : 0.1f;
    gl.glBegin(mode);
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * 0.4f;
      gl.glNormal3f(std::cos(a), std::sin(a), 1.0f);
      vertex(gl, -0.8f + 0.2f * static_cast<float>(i / 2), y + 0.4f * static_cast<float>(i % 2),
             0.1f * std::sin(a));
    }
    gl.glEnd();
  }
}

const Case cases[] = {
    {"the default material", [](const Gl&) {}},
    {"a white specular material of shininess 20",
     [](const Gl& gl) {
       gl.glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
       gl.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);
     }},
    {"a specular material of shininess 0, whose factor is 1 wherever N.L is above 0",
     [](const Gl& gl) {
       const GLfloat specular[4] = {0.5f, 0.4f, 0.3f, 1.0f};
       gl.glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
     }},
    {"the shininess at its greatest, 128",
     [](const Gl& gl) {
       gl.glMaterialfv(GL_FRONT, GL_SPECULAR, white);
       gl.glMaterialf(GL_FRONT, GL_SHININESS, 128.0f);
     }},
    {"an emission, and ambient and diffuse given at once",
     [](const Gl& gl) {
       const GLfloat emission[4] = {0.1f, 0.2f, 0.3f, 1.0f}, both[4] = {0.9f, 0.5f, 0.1f, 1.0f};
       gl.glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
       gl.glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, both);
     }},
    {"the alpha of the diffuse colour",
     [](const Gl& gl) {
       const GLfloat diffuse[4] = {0.3f, 0.6f, 0.9f, 0.25f};
       gl.glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
     }},
    {"the back face's material, which one-sided lighting never uses",
     [](const Gl& gl) {
       const GLfloat diffuse[4] = {1.0f, 0.0f, 0.0f, 1.0f};
       gl.glMaterialfv(GL_BACK, GL_DIFFUSE, diffuse);
       gl.glMaterialfv(GL_BACK, GL_SPECULAR, white);
       gl.glMaterialf(GL_BACK, GL_SHININESS, 5.0f);
     }},
    {"a shininess of 129, refused with the material before it kept",
     [](const Gl& gl) {
       gl.glMaterialfv(GL_FRONT, GL_SPECULAR, white);
       gl.glMaterialf(GL_FRONT, GL_SHININESS, 10.0f);
       gl.glMaterialf(GL_FRONT, GL_SHININESS, 129.0f);
     }},
    {"a specular colour and a shininess given between glBegin and glEnd, for the ends after them",
     [](const Gl&) {},
     [](const Gl& gl) {
       const GLfloat specular[4] = {0.3f, 0.9f, 0.6f, 1.0f};
       gl.glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
       gl.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 7.0f);
     }},
    {"flat lines, each in its second end's colour", [](const Gl&) {}, nullptr, nullptr, true},
    {"smooth strips, each corner in its own colour", [](const Gl&) {}, nullptr, drawStrips},
    {"flat strips, each triangle and quad in its last vertex's colour", [](const Gl&) {}, nullptr,
     drawStrips, true},
    {"flat strips in line mode, each outline in its polygon's colour",
     [](const Gl& gl) { gl.glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); },
     nullptr,
     drawStrips,
     true,
     // the triangle strip's six triangles, then the quad strip's three quads
     {3, 3, 3, 3, 3, 3, 4, 4, 4}},
    {"a shade model that is not one, refused", [](const Gl& gl) { gl.glShadeModel(GL_LINE); }},
    {"a negative shininess and an unknown face, refused",
     [](const Gl& gl) {
       gl.glMaterialf(GL_FRONT, GL_SHININESS, -1.0f);
       gl.glMaterialfv(GL_LEFT, GL_DIFFUSE, white);
     }},
};

void PrintTo(const Case& value, std::ostream* out) { *out << value.name; }

// The whole case through `gl`: the lights, the case's material, the lines. The first error it
// set is left for the caller.
void run(const Gl& gl) {
  placeLights(gl);
  while (gl.glGetError() != GL_NO_ERROR) {
  }
  current->material(gl);
  if (current->flat && &gl == &subset) {
    gl.glShadeModel(GL_FLAT);
  }
  (current->draw != nullptr ? current->draw : drawLines)(gl);
  gl.glShadeModel(GL_SMOOTH);
  gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void runOnSubset() { run(subset); }

// Mesa's colour of each vertex, by its window position, from feedback: GL_3D_COLOR gives x, y,
// z and RGBA a vertex.
std::vector<subset_colours::Vertex> mesaVertices() {
  constexpr int feedbackFloats = 1 << 12;
  std::vector<GLfloat> buffer(feedbackFloats);
  glFeedbackBuffer(feedbackFloats, GL_3D_COLOR, buffer.data());
  glRenderMode(GL_FEEDBACK);
  run(mesa);
  const int size = glRenderMode(GL_RENDER);
  std::vector<subset_colours::Vertex> vertices;
  constexpr int vertexFloats = 7, colourAt = 3;
  for (int i = 0; i < size;) {
    const auto token = static_cast<GLenum>(buffer[i++]);
    int count = 2;
    if (token == GL_POLYGON_TOKEN) {
      count = static_cast<int>(buffer[i++]);
    } else if (token != GL_LINE_TOKEN && token != GL_LINE_RESET_TOKEN) {
      ADD_FAILURE() << "feedback token " << token;
      break;
    }
    for (int v = 0; v < count; ++v, i += vertexFloats) {
      vertices.push_back({buffer[i],
                          buffer[i + 1],
                          {buffer[i + colourAt], buffer[i + colourAt + 1], buffer[i + colourAt + 2],
                           buffer[i + colourAt + 3]}});
    }
  }
  return vertices;
}

// Window positions a thousandth of a pixel apart are the same vertex: both sides transform it in
// single precision, some 1e-4 apart (as the looks' comparison holds them).
constexpr float samePosition = 1e-3f;
bool at(const subset_colours::Vertex& v, float x, float y) {
  return std::fabs(v.x - x) <= samePosition && std::fabs(v.y - y) <= samePosition;
}

class SubsetLightingTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { support::resetScene(); }
  void TearDown() override { support::resetScene(); }
};

// Each corner of each of the subset's primitives has Mesa's colour for the vertex there, or,
// flat, for the primitive's provoking vertex: the one of its corners given last (OpenGL 1.5,
// table 2.9: the second of a line's, the last of a strip's triangle or quad).
TEST_P(SubsetLightingTest, LightsAndShadesEachVertexAsMesaDoes) {
  current = &GetParam();
  drawnInOrder.clear();
  const std::vector<subset_colours::Vertex> fromMesa = mesaVertices();
  const std::vector<std::array<float, 2>> order = drawnInOrder;
  const GLenum mesaError = mesa.glGetError();
  const std::vector<Primitive> fromSubset = subset_colours::drawn(runOnSubset);
  EXPECT_EQ(subset.glGetError(), mesaError) << "the first error";
  ASSERT_FALSE(fromSubset.empty());
  const auto mesaAt = [&](float x, float y) -> const subset_colours::Vertex* {
    for (const subset_colours::Vertex& v : fromMesa) {
      if (at(v, x, y)) {
        return &v;
      }
    }
    return nullptr;
  };
  const auto placeInDrawing = [&](const subset_colours::Vertex& v) {
    for (std::size_t i = order.size(); i-- > 0;) {
      if (at(v, order[i][0], order[i][1])) {
        return static_cast<int>(i);
      }
    }
    return -1;
  };
  // The corners among which the provoking vertex is: the primitive's, or in line mode all
  // those of the polygon that the edge outlines.
  std::vector<Primitive> polygons = fromSubset;
  if (!current->outlines.empty()) {
    polygons.clear();
    std::size_t edge = 0;
    for (const int edges : current->outlines) {
      Primitive corners;
      for (int e = 0; e < edges && edge < fromSubset.size(); ++e, ++edge) {
        corners.insert(corners.end(), fromSubset[edge].begin(), fromSubset[edge].end());
      }
      for (int e = 0; e < edges; ++e) {
        polygons.push_back(corners);
      }
    }
    ASSERT_EQ(edge, fromSubset.size()) << "edges of the outlines";
  }
  for (std::size_t p = 0; p < fromSubset.size(); ++p) {
    const Primitive& primitive = fromSubset[p];
    const subset_colours::Vertex* provoking = &polygons[p][0];
    for (const subset_colours::Vertex& v : polygons[p]) {
      if (placeInDrawing(v) > placeInDrawing(*provoking)) {
        provoking = &v;
      }
    }
    for (std::size_t v = 0; v < primitive.size(); ++v) {
      const subset_colours::Vertex& corner = current->flat ? *provoking : primitive[v];
      const subset_colours::Vertex* expected = mesaAt(corner.x, corner.y);
      ASSERT_NE(expected, nullptr) << "no vertex of Mesa's at " << corner.x << ", " << corner.y;
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(primitive[v].colour[k], expected->colour[k], colourTolerance)
            << "primitive " << p << ", corner " << v << ", channel " << k;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Materials, SubsetLightingTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return support::paramName(info.param.name);
                         });

// glMaterialf takes the shininess alone, and GL_INVALID_ENUM for a colour (glMaterial's
// reference page). Mesa takes a colour there too, from its one value; the subset does as the
// reference page says, as for glLightf.
TEST(SubsetMaterial, AColourThroughGlMaterialf) {
  while (subset.glGetError() != GL_NO_ERROR) {
  }
  subset.glMaterialf(GL_FRONT, GL_DIFFUSE, 0.5f);
  EXPECT_EQ(subset.glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
}

}  // namespace
