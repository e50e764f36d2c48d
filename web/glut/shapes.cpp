// GLUT's solid sphere and bitmap characters, drawn through the subset. The sphere gives the
// vertices and normals of freeglut 3's glutSolidSphere, in the same order: one triangle strip a
// stack, the two polar stacks included. The glyphs are freeglut's own 8 by 13 font data,
// compiled from Debian's source package of freeglut.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "gl/entry.h"
#include "gl/mesh.h"
#include "web_gl.h"

extern "C" {
#include "fg_internal.h"
extern SFG_Font fgFontFixed8x13;
}

char glutBitmap8By13 = 0;

namespace {

constexpr float pi = 3.14159265358979323846f;

// Sines and cosines round a circle of n steps (a half circle when `half`), n + 1 entries with
// the last closing the loop; a negative n runs the other way. As freeglut computes them: the
// angle in single precision, its sine and cosine in double.
void circleTable(std::vector<float>& sines, std::vector<float>& cosines, int n, bool half) {
  const int size = std::abs(n);
  const float angle = (half ? 1.0f : 2.0f) * pi / static_cast<float>(n == 0 ? 1 : n);
  sines.assign(static_cast<std::size_t>(size) + 1, 0.0f);
  cosines.assign(static_cast<std::size_t>(size) + 1, 0.0f);
  sines[0] = 0.0f;
  cosines[0] = 1.0f;
  for (int i = 1; i < size; ++i) {
    sines[i] = static_cast<float>(std::sin(static_cast<double>(angle * static_cast<float>(i))));
    cosines[i] = static_cast<float>(std::cos(static_cast<double>(angle * static_cast<float>(i))));
  }
  if (half) {
    sines[size] = 0.0f;
    cosines[size] = -1.0f;
  } else {
    sines[size] = sines[0];
    cosines[size] = cosines[0];
  }
}

// A sphere's mesh as glutSolidSphere sends it: a triangle strip for each stack, its normals and
// vertices in order.
struct SphereMesh {
  double radius = 0.0;
  int slices = 0, stacks = 0;
  ffgl::Mesh mesh;
};

// The meshes of the last few spheres, which a program draws again frame after frame (the viewer
// has two sizes of atom): the same numbers made once, where freeglut makes them on every call.
constexpr std::size_t keptMeshes = 4;
SphereMesh meshes[keptMeshes];
std::size_t nextMesh = 0;

void buildMesh(SphereMesh& mesh, double radius, int slices, int stacks) {
  mesh.radius = radius;
  mesh.slices = slices;
  mesh.stacks = stacks;
  ffgl::startMesh(mesh.mesh);
  mesh.mesh.surface = ffgl::MeshSurface::sphere;
  mesh.mesh.radius = static_cast<float>(radius);
  if (slices <= 0) {
    // Negative slices: each stack's strip has no vertices.
    for (int i = 0; i < stacks; ++i) {
      ffgl::meshStrip(mesh.mesh, GL_TRIANGLE_STRIP);
    }
    return;
  }
  const auto r = static_cast<float>(radius);
  // Vertex 0 is the north pole (0, 0, r), then each inner ring from the north, slice by slice,
  // then the south pole. The unit direction is both the normal and the vertex over r.
  std::vector<float> sines1, cosines1, sines2, cosines2;
  circleTable(sines1, cosines1, -slices, false);
  circleTable(sines2, cosines2, stacks, true);
  std::vector<float> unit;
  unit.reserve(static_cast<std::size_t>(slices * (stacks - 1) + 2) * 3);
  unit.insert(unit.end(), {0.0f, 0.0f, 1.0f});
  for (int i = 1; i < stacks; ++i) {
    for (int j = 0; j < slices; ++j) {
      unit.insert(unit.end(), {cosines1[j] * sines2[i], sines1[j] * sines2[i], cosines2[i]});
    }
  }
  unit.insert(unit.end(), {0.0f, 0.0f, -1.0f});
  const int south = slices * (stacks - 1) + 1;

  auto vertex = [&](int index) {
    const float* n = &unit[static_cast<std::size_t>(index) * 3];
    ffgl::meshVertex(mesh.mesh, n, n[0] * r, n[1] * r, n[2] * r);
  };
  // The north stack: each slice's first-ring vertex paired with the pole, closing on slice 0.
  ffgl::meshStrip(mesh.mesh, GL_TRIANGLE_STRIP);
  for (int j = 0; j <= slices; ++j) {
    vertex(1 + j % slices);
    vertex(0);
  }
  // The stacks between: each vertex of the next ring paired with the one above it.
  for (int i = 0; i < stacks - 2; ++i) {
    const int offset = 1 + i * slices;
    ffgl::meshStrip(mesh.mesh, GL_TRIANGLE_STRIP);
    for (int j = 0; j <= slices; ++j) {
      vertex(offset + j % slices + slices);
      vertex(offset + j % slices);
    }
  }
  // The south stack: the pole paired with each vertex of the last ring.
  const int offset = 1 + (stacks - 2) * slices;
  ffgl::meshStrip(mesh.mesh, GL_TRIANGLE_STRIP);
  for (int j = 0; j <= slices; ++j) {
    vertex(south);
    vertex(offset + j % slices);
  }
}

const SphereMesh& sphereMesh(double radius, int slices, int stacks) {
  const SphereMesh* kept =
      std::find_if(std::begin(meshes), std::end(meshes), [&](const SphereMesh& m) {
        return m.radius == radius && m.slices == slices && m.stacks == stacks;
      });
  if (kept != std::end(meshes)) {
    return *kept;
  }
  SphereMesh& mesh = meshes[nextMesh];
  nextMesh = (nextMesh + 1) % keptMeshes;
  buildMesh(mesh, radius, slices, stacks);
  return mesh;
}

void solidSphere(GLdouble radius, GLint slices, GLint stacks) {
  if (slices == 0 || stacks < 2) {
    return;
  }
  // One triangle strip a stack, the two polar stacks included.
  ffgl::drawMeshFromArrays(sphereMesh(radius, slices, stacks).mesh);
}

void bitmapCharacter(const void* font, int character) {
  // The 8 by 13 font is the one in the subset; GLUT draws nothing outside 1 to 255.
  const SFG_Font& f = fgFontFixed8x13;
  if (font != GLUT_BITMAP_8_BY_13 || character < 1 || character >= f.Quantity) {
    return;
  }
  const GLubyte* face = f.Characters[character];
  const int width = face[0];
  // freeglut's rows are packed a byte apart; glBitmap, with OpenGL's initial unpack alignment
  // of 4, takes each row on a 4-byte boundary.
  constexpr int alignment = 4;
  const int rowBytes = (width + 7) / 8;
  const int paddedBytes = (rowBytes + alignment - 1) / alignment * alignment;
  std::vector<GLubyte> rows(static_cast<std::size_t>(paddedBytes) * f.Height, 0);
  for (int row = 0; row < f.Height; ++row) {
    for (int b = 0; b < rowBytes; ++b) {
      rows[static_cast<std::size_t>(row) * paddedBytes + b] = face[1 + row * rowBytes + b];
    }
  }
  glBitmap(width, f.Height, f.xorig, f.yorig, static_cast<float>(width), 0.0f, rows.data());
}

}  // namespace

// The implementations of GLUT's shapes, whose entry points the table makes (gl/entry.h): each
// tells the render mode's observer of itself, and the GL calls it makes are marked as GLUT's.
namespace ffgl::implementation {

void glutSolidSphere(GLdouble radius, GLint slices, GLint stacks) {
  solidSphere(radius, slices, stacks);
}

// GLUT's own signature, whose font handles are plain untyped pointers.
// cppcheck-suppress constParameter
void glutBitmapCharacter(void* font, int character) { bitmapCharacter(font, character); }

}  // namespace ffgl::implementation

BENZENE_GLUT_ENTRY_POINTS(BENZENE_DEFINE_ENTRY_POINT)
