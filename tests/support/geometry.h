// First-principles numbers the tests compare against: the camera, the projection, the model's
// published coordinates and the fixed-function lighting equation with the default material.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace support {

using Vec3 = std::array<double, 3>;
using Mat4 = std::array<double, 16>;  // column-major, as GL stores it

constexpr double pi = 3.14159265358979323846;
constexpr double sqrt3 = 1.7320508075688772;

inline Vec3 operator+(const Vec3& a, const Vec3& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
inline Vec3 operator-(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Vec3 operator*(double s, const Vec3& a) { return {s * a[0], s * a[1], s * a[2]}; }
inline double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double length(const Vec3& a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalised(const Vec3& a) { return (1.0 / length(a)) * a; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double degrees(double radians) { return radians * 180.0 / pi; }

// The eye looks from (5, 10, 15) at the origin with y up.
const Vec3 eye = {5.0, 10.0, 15.0};

// gluLookAt by its definition: rows s, u, -f, then a translation by -eye.
inline Mat4 cameraMatrix() {
  const Vec3 f = normalised(Vec3{0, 0, 0} - eye);
  const Vec3 s = normalised(cross(f, Vec3{0, 1, 0}));
  const Vec3 u = cross(s, f);
  return {s[0], u[0], -f[0], 0, s[1],         u[1],         -f[1],       0,
          s[2], u[2], -f[2], 0, -dot(s, eye), -dot(u, eye), dot(f, eye), 1};
}

// gluPerspective by its definition, for a vertical field of view of 23 degrees, near 1, far 50.
inline Mat4 perspectiveMatrix(double aspect) {
  const double fovy = 23.0, nearPlane = 1.0, farPlane = 50.0;
  const double f = 1.0 / std::tan(fovy * pi / 360.0);
  Mat4 m{};
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
  m[11] = -1.0;
  m[14] = 2.0 * farPlane * nearPlane / (nearPlane - farPlane);
  return m;
}

inline std::array<double, 4> transform(const Mat4& m, const std::array<double, 4>& v) {
  std::array<double, 4> r{};
  for (int row = 0; row < 4; ++row) {
    for (int k = 0; k < 4; ++k) {
      r[row] += m[k * 4 + row] * v[k];
    }
  }
  return r;
}

// Centres in the unturned model, which is the world: carbon i at 2 from the centre, hydrogen i at
// 3.2, at 60 i degrees from +x.
inline Vec3 carbonCentre(int i) {
  const double a = i * pi / 3.0;
  return {2.0 * std::cos(a), 2.0 * std::sin(a), 0.0};
}
inline Vec3 hydrogenCentre(int i) {
  const double a = i * pi / 3.0;
  return {3.2 * std::cos(a), 3.2 * std::sin(a), 0.0};
}
constexpr double carbonRadius = 0.5;
constexpr double hydrogenRadius = 0.25;

// The point of a sphere that the eye sees over its centre, and the normal there.
inline Vec3 frontPoint(const Vec3& centre, double radius) {
  return centre + radius * normalised(eye - centre);
}

// One atom of the unturned model.
struct Atom {
  bool carbon;
  int index;  // 0 to 5, from +x counter-clockwise
  Vec3 centre;
  double radius;
  std::string symbol() const { return (carbon ? "C" : "H") + std::to_string(index); }
  std::string name() const { return (carbon ? "carbon " : "hydrogen ") + std::to_string(index); }
};

// The twelve atoms: the six carbons, then their six hydrogens.
inline std::vector<Atom> atoms() {
  std::vector<Atom> all;
  for (int i = 0; i < 6; ++i) {
    all.push_back({true, i, carbonCentre(i), carbonRadius});
  }
  for (int i = 0; i < 6; ++i) {
    all.push_back({false, i, hydrogenCentre(i), hydrogenRadius});
  }
  return all;
}

// The rig's light in world coordinates.
const Vec3 yellowAt = {1.0, -1.0, 1.0};
const Vec3 cyanFrom = {1.0, 1.0, 1.0};
const Vec3 spotAt = {4.0, 3.0, 5.0};
const Vec3 spotAim = {-3.0, -2.0, -5.0};
constexpr double spotCutoffDegrees = 15.0;

// Angle between the spot's axis and the ray from the spot to p.
inline double spotAngle(const Vec3& p) {
  return degrees(std::acos(dot(normalised(p - spotAt), normalised(spotAim))));
}

// The lighting equation with OpenGL's default material (ambient 0.2, diffuse 0.8, no specular),
// a black scene ambient, the grey ambient light 0.5 and, when `coloured`, the three coloured
// lights: yellow with 1/d^2 fall-off, cyan from the direction of (1, 1, 1), and the magenta spot
// with a 15-degree cut-off and no fall-off.
inline Vec3 litColour(const Vec3& p, const Vec3& normal, bool coloured) {
  const double ambient = 0.2 * 0.5;
  Vec3 c = {ambient, ambient, ambient};
  if (coloured) {
    const Vec3 n = normalised(normal);
    const Vec3 toYellow = yellowAt - p;
    const double d = length(toYellow);
    const double yellow = 0.8 * std::fmax(0.0, dot(n, normalised(toYellow))) / (d * d);
    const double cyan = 0.8 * std::fmax(0.0, dot(n, normalised(cyanFrom)));
    const double magenta = spotAngle(p) <= spotCutoffDegrees
                               ? 0.8 * std::fmax(0.0, dot(n, normalised(spotAt - p)))
                               : 0.0;
    c = c + Vec3{yellow + magenta, yellow + cyan, cyan + magenta};
  }
  for (double& channel : c) {
    channel = std::fmin(channel, 1.0);
  }
  return c;
}

}  // namespace support
