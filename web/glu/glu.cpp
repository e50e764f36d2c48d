// The GLU calls that the viewer makes: the perspective projection, the camera, and quadrics
// with the cylinder. Each computes what Mesa's libGLU (SGI's GLU, Debian's libglu) computes, in
// the same precision and the same order, and hands OpenGL the same matrices and vertices.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "gl/entry.h"
#include "gl/mesh.h"
#include "web_gl.h"

struct GLUquadric {
  GLenum drawStyle;  // only GLU_FILL is in the subset
};

namespace {

constexpr double pi = 3.14159265358979323846;

void normalise(float v[3]) {
  const float r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (r == 0.0f) {
    return;
  }
  v[0] /= r;
  v[1] /= r;
  v[2] /= r;
}

void cross(const float a[3], const float b[3], float r[3]) {
  r[0] = a[1] * b[2] - a[2] * b[1];
  r[1] = a[2] * b[0] - a[0] * b[2];
  r[2] = a[0] * b[1] - a[1] * b[0];
}

void perspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  const double radians = fovy / 2 * pi / 180;
  const double deltaZ = zFar - zNear;
  const double sine = std::sin(radians);
  if (deltaZ == 0 || sine == 0 || aspect == 0) {
    return;  // GLU leaves the matrix alone for a degenerate volume
  }
  const double cotangent = std::cos(radians) / sine;
  const GLdouble m[16] = {cotangent / aspect,
                          0,
                          0,
                          0,  //
                          0,
                          cotangent,
                          0,
                          0,  //
                          0,
                          0,
                          -(zFar + zNear) / deltaZ,
                          -1,
                          0,
                          0,
                          -2 * zNear * zFar / deltaZ,
                          0};
  glMultMatrixd(m);
}

void lookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
            GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
  // In single precision, as GLU has it.
  float forward[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                      static_cast<float>(centerZ - eyeZ)};
  float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
  normalise(forward);
  float side[3];
  cross(forward, up, side);  // side = forward x up
  normalise(side);
  cross(side, forward, up);                               // up = side x forward
  const GLfloat m[16] = {side[0], up[0], -forward[0], 0,  //
                         side[1], up[1], -forward[1], 0,  //
                         side[2], up[2], -forward[2], 0,  //
                         0,       0,     0,           1};
  glMultMatrixf(m);
  glTranslated(-eyeX, -eyeY, -eyeZ);
}

}  // namespace

// The implementations of GLU's entry points, which the table makes (gl/entry.h): each tells the
// render mode's observer of itself, and the GL calls it makes are marked as GLU's.
namespace ffgl::implementation {

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  perspective(fovy, aspect, zNear, zFar);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
  lookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
}

GLUquadric* gluNewQuadric() { return new (std::nothrow) GLUquadric{GLU_FILL}; }

void gluDeleteQuadric(GLUquadric* quad) { delete quad; }

void gluQuadricDrawStyle(GLUquadric* quad, GLenum draw) {
  // GLU's other styles (lines, points, silhouette) are outside the subset; GLU ignores a style
  // it does not know, and so does this.
  if (draw == GLU_FILL) {
    quad->drawStyle = draw;
  }
}

}  // namespace ffgl::implementation

namespace {

// A cylinder's mesh as gluCylinder sends it, for the arguments it was made for.
struct CylinderMesh {
  double base = -1.0, top = 0.0, height = 0.0;  // no cylinder has a negative base: none made yet
  int slices = 0, stacks = 0;
  ffgl::Mesh mesh;
};

// The last few cylinders' meshes, which a program draws again frame after frame (the viewer has
// three kinds of bond): the same numbers made once, where GLU makes them on every call.
constexpr std::size_t keptCylinders = 4;
CylinderMesh cylinders[keptCylinders];
std::size_t nextCylinder = 0;

constexpr int cacheSize = 240;  // GLU's own limit on the slices

// For each stack a quad strip round the z axis, from z = 0 to z = height, slice i at the angle
// 2 pi i / slices measured from +y towards +x, with the normals facing outward.
void buildCylinder(ffgl::Mesh& mesh, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                   GLint stacks) {
  ffgl::startMesh(mesh);
  // A cone or a truncated one stands for no surface that an explanation knows.
  if (base == top) {
    mesh.surface = ffgl::MeshSurface::cylinder;
    mesh.radius = static_cast<float>(base);
    mesh.height = static_cast<float>(height);
  }
  const auto deltaRadius = static_cast<float>(base - top);
  const auto length = static_cast<float>(std::sqrt(deltaRadius * deltaRadius + height * height));
  const float zNormal = deltaRadius / length;
  const auto xyNormalRatio = static_cast<float>(height / length);

  float sinCache[cacheSize] = {}, cosCache[cacheSize] = {};
  float sinNormal[cacheSize] = {}, cosNormal[cacheSize] = {};
  for (int i = 0; i < slices; ++i) {
    const auto angle = static_cast<float>(2 * pi * i / slices);
    // The sines and cosines in double precision, of the single-precision angle, as GLU takes them.
    sinNormal[i] = static_cast<float>(xyNormalRatio * std::sin(static_cast<double>(angle)));
    cosNormal[i] = static_cast<float>(xyNormalRatio * std::cos(static_cast<double>(angle)));
    sinCache[i] = static_cast<float>(std::sin(static_cast<double>(angle)));
    cosCache[i] = static_cast<float>(std::cos(static_cast<double>(angle)));
  }
  sinCache[slices] = sinCache[0];
  cosCache[slices] = cosCache[0];
  sinNormal[slices] = sinNormal[0];
  cosNormal[slices] = cosNormal[0];

  for (int j = 0; j < stacks; ++j) {
    const auto zLow = static_cast<float>(j * height / stacks);
    const auto zHigh = static_cast<float>((j + 1) * height / stacks);
    const auto radiusLow = static_cast<float>(
        base - deltaRadius * (static_cast<float>(j) / static_cast<float>(stacks)));
    const auto radiusHigh = static_cast<float>(
        base - deltaRadius * (static_cast<float>(j + 1) / static_cast<float>(stacks)));
    ffgl::meshStrip(mesh, GL_QUAD_STRIP);
    for (int i = 0; i <= slices; ++i) {
      const float normal[3] = {sinNormal[i], cosNormal[i], zNormal};
      ffgl::meshVertex(mesh, normal, radiusLow * sinCache[i], radiusLow * cosCache[i], zLow);
      ffgl::meshVertex(mesh, normal, radiusHigh * sinCache[i], radiusHigh * cosCache[i], zHigh);
    }
  }
}

// GLU's cylinder with smooth normals facing outward and no texture coordinates.
void cylinder(const GLUquadric* quad, GLdouble base, GLdouble top, GLdouble height, GLint slices,
              GLint stacks) {
  if (quad == nullptr) {
    return;
  }
  if (slices >= cacheSize) {
    slices = cacheSize - 1;
  }
  // GLU reports these as GLU_INVALID_VALUE through a quadric callback; none is in the subset.
  if (slices < 2 || stacks < 1 || base < 0.0 || top < 0.0 || height < 0.0) {
    return;
  }
  const auto deltaRadius = static_cast<float>(base - top);
  if (static_cast<float>(std::sqrt(deltaRadius * deltaRadius + height * height)) == 0.0f) {
    return;
  }
  CylinderMesh* kept =
      std::find_if(std::begin(cylinders), std::end(cylinders), [&](const CylinderMesh& c) {
        return c.base == base && c.top == top && c.height == height && c.slices == slices &&
               c.stacks == stacks;
      });
  if (kept == std::end(cylinders)) {
    kept = &cylinders[nextCylinder];
    nextCylinder = (nextCylinder + 1) % keptCylinders;
    *kept = {base, top, height, slices, stacks, {}};
    buildCylinder(kept->mesh, base, top, height, slices, stacks);
  }
  ffgl::drawMesh(kept->mesh);
}

}  // namespace

namespace ffgl::implementation {

// GLU's own signature takes the quadric as it is, not as a pointer to const.
// cppcheck-suppress constParameter
void gluCylinder(GLUquadric* quad, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                 GLint stacks) {
  cylinder(quad, base, top, height, slices, stacks);
}

}  // namespace ffgl::implementation

BENZENE_GLU_ENTRY_POINTS(BENZENE_DEFINE_ENTRY_POINT)
