// Makes docs/lighting.md, its diagram and its pictures from the program itself: the rig as the
// program hands it to OpenGL (queried back with glGetLightfv and its kin after placeLights,
// and taken back to world coordinates through the camera matrix), the default material and the
// light model as OpenGL holds them, the pictures drawn by the program's own scene code in the
// real window, and the colours it draws read back from the screen.
//
// With BENZENE_DOCS_WRITE naming a folder, it writes the page there (scripts/docs.sh names
// docs/). Without, it makes the page in a scratch folder and fails where it differs from the
// page in the source tree, or where a colour that the equation predicts is not the colour that
// the program draws.
#include <unistd.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/view_state.h"
#include "gl_headers.h"
#include "scene/axes.h"
#include "scene/benzene.h"
#include "scene/frame.h"
#include "support/geometry.h"
#include "support/gl_window.h"

namespace {

using support::Vec3;
using support::operator+;
using support::operator-;
using support::operator*;

// The colour at an atom's front pixel is lit at the sphere's vertices and interpolated across
// its facets: a 36-slice sphere's normals are 10 degrees apart, so the drawn colour may be a
// few 8-bit steps from the equation's value at the exact front point, never more than this.
constexpr double predictionTolerance = 6.0;

// ---- What OpenGL holds -----------------------------------------------------------------------

struct Light {
  // Offset from GL_LIGHT0. It also picks the light's name in lightName, and so its row label and
  // its arrow marker in the diagram.
  int index;
  std::array<double, 4> position;  // world coordinates; w = 0 for a direction
  bool positionInitial;            // OpenGL's initial (0, 0, 1, 0) in eye coordinates: never set
  // Red, green, blue, alpha as OpenGL returns them; the lighting sums below read the first three
  // and ignore alpha.
  std::array<double, 4> ambient, diffuse, specular;
  Vec3 spotDirection;  // world coordinates
  // The cut-off is in degrees, measured from the spot's axis to the cone's edge; exactly 180 means
  // no cone at all.
  double cutoff, exponent;
  // Factors of 1, d and d² in the attenuation's denominator, d being the distance to the light.
  double constant, linear, quadratic;
  // Whether the light was enabled after placeLights with viewState.colouredLights at 1, and at 0.
  // queryRig drops a light that is off in both states, so at least one of these is true.
  bool onWithColouredLights, onWithout;
};

// The front-face material as OpenGL holds it when queryRig reads it. It is read once and used for
// every atom, which holds as long as the drawing code sets no material of its own.
struct Material {
  std::array<double, 4> ambient, diffuse, specular, emission;
  double shininess;
};

// Everything the page's numbers are derived from. The table, the diagram and the predictions all
// take their values from here, so a change in placeLights reaches each of them.
struct Rig {
  std::vector<Light> lights;  // the lights the program uses, in order
  std::array<double, 4> sceneAmbient;
  Material material;
};

// Matrices are column-major as in OpenGL: element (row, column) is at column * 4 + row, and 12 to
// 14 hold the translation. The shortcut below holds for a rigid camera matrix; with a scale in it,
// the result would not be the inverse.
support::Mat4 inverse(const support::Mat4& m) {
  // The camera matrix is a rotation and a translation: its inverse is the transposed rotation
  // and the rotated, negated translation.
  support::Mat4 r{};
  // Transposes the upper 3 by 3 block: for i = 1, j = 0 the element m[4] (row 0, column 1) lands
  // in r[1] (row 1, column 0).
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[j * 4 + i] = m[i * 4 + j];
    }
  }
  // Needs the rotation already in r, so it must follow the loop above. With no rotation and a
  // translation of (0, 0, -5), the inverse gets (0, 0, 5).
  for (int i = 0; i < 3; ++i) {
    r[12 + i] = -(r[i] * m[12] + r[4 + i] * m[13] + r[8 + i] * m[14]);
  }
  // The value-initialised r already has zeros in the rest of the bottom row, so setting this
  // corner completes it.
  r[15] = 1.0;
  return r;
}

std::array<double, 4> toArray(const GLfloat v[4]) { return {v[0], v[1], v[2], v[3]}; }

// The rig as the program sets it: placeLights under the camera matrix, as display calls it,
// with the coloured lights on and then off, and every parameter read back.
Rig queryRig() {
  // Parameters of a light stay in OpenGL's state when it is disabled, so one read after both
  // passes covers all lights; just the enabled flags must be noted per pass.
  Rig rig{};
  // The reset comes before the matrix is read: what is on the modelview stack now is taken as the
  // camera alone, and a turn of the model left in it would end up in every world position.
  support::resetScene();
  GLdouble camera[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, camera);
  support::Mat4 c{};
  // Copied in OpenGL's own column-major order, which inverse relies on.
  for (int k = 0; k < 16; ++k) {
    c[k] = camera[k];
  }
  const support::Mat4 toWorld = inverse(c);
  std::vector<bool> onWith, onWithout;
  // Off first, then on: the loop ends with the coloured lights on, so the parameters read
  // afterwards are those that placeLights leaves in that state.
  for (int coloured : {0, 1}) {
    viewState.colouredLights = coloured;
    // OpenGL transforms a light's position and spot direction by the modelview matrix current when
    // they are set. The push and pop give both passes the same camera matrix, whatever placeLights
    // does to it.
    glPushMatrix();
    placeLights();
    glPopMatrix();
    // Eight is the number of lights that every fixed-function OpenGL offers at least.
    for (int i = 0; i < 8; ++i) {
      (coloured ? onWith : onWithout).push_back(glIsEnabled(GL_LIGHT0 + i) == GL_TRUE);
    }
  }
  for (int i = 0; i < 8; ++i) {
    // Off in both passes means the program does not use the light, so it gets no entry. Indices in
    // rig.lights may therefore differ from the OpenGL light numbers; light.index keeps the latter.
    if (!onWith[i] && !onWithout[i]) {
      continue;
    }
    const GLenum l = GL_LIGHT0 + i;
    Light light{};
    light.index = i;
    GLfloat v[4];
    glGetLightfv(l, GL_POSITION, v);  // eye coordinates
    // Tested on the raw eye coordinates, before the line below turns them into world ones, where
    // the initial value would no longer be recognisable. The exact comparison is right because
    // OpenGL returns an untouched value unchanged.
    light.positionInitial = v[0] == 0.0f && v[1] == 0.0f && v[2] == 1.0f && v[3] == 0.0f;
    // The fourth coordinate goes through the transform too: with w = 0 the camera's translation
    // drops out and a direction is merely rotated, with w = 1 the point is moved as well.
    light.position = support::transform(toWorld, toArray(v));
    glGetLightfv(l, GL_AMBIENT, v);
    light.ambient = toArray(v);
    glGetLightfv(l, GL_DIFFUSE, v);
    light.diffuse = toArray(v);
    glGetLightfv(l, GL_SPECULAR, v);
    light.specular = toArray(v);
    glGetLightfv(l, GL_SPOT_DIRECTION, v);
    // The spot direction is kept in eye coordinates and has three components. The added w of 0
    // makes the transform rotate it without moving it.
    const auto d = support::transform(toWorld, {v[0], v[1], v[2], 0.0});
    light.spotDirection = {d[0], d[1], d[2]};
    // This query and the four after it return a single number, so just v[0] is meaningful; the
    // other elements still hold values from earlier queries.
    glGetLightfv(l, GL_SPOT_CUTOFF, v);
    light.cutoff = v[0];
    glGetLightfv(l, GL_SPOT_EXPONENT, v);
    light.exponent = v[0];
    glGetLightfv(l, GL_CONSTANT_ATTENUATION, v);
    light.constant = v[0];
    glGetLightfv(l, GL_LINEAR_ATTENUATION, v);
    light.linear = v[0];
    glGetLightfv(l, GL_QUADRATIC_ATTENUATION, v);
    light.quadratic = v[0];
    light.onWithColouredLights = onWith[i];
    light.onWithout = onWithout[i];
    rig.lights.push_back(light);
  }
  GLfloat v[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
  rig.sceneAmbient = toArray(v);
  // The front material alone is read, which is the one that counts with one-sided lighting.
  glGetMaterialfv(GL_FRONT, GL_AMBIENT, v);
  rig.material.ambient = toArray(v);
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, v);
  rig.material.diffuse = toArray(v);
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, v);
  rig.material.specular = toArray(v);
  glGetMaterialfv(GL_FRONT, GL_EMISSION, v);
  rig.material.emission = toArray(v);
  glGetMaterialfv(GL_FRONT, GL_SHININESS, v);
  rig.material.shininess = v[0];
  // The loop left viewState.colouredLights at 1 and the lights switched on; resetting here keeps
  // the query from affecting what the caller draws next.
  support::resetScene();
  return rig;
}

// ---- The lighting equation with the queried values --------------------------------------------

bool isDirectional(const Light& l) { return l.position[3] == 0.0; }
// OpenGL accepts cut-offs from 0 to 90 and the special value 180, which a float holds exactly, so
// comparing for equality is enough.
bool isSpot(const Light& l) { return l.cutoff != 180.0; }
// Alpha is left out on purpose of the test: a black light commonly has an alpha of 1, and that
// adds nothing to the colour.
bool isAmbientOnly(const Light& l) {
  return l.diffuse[0] == 0 && l.diffuse[1] == 0 && l.diffuse[2] == 0 && l.specular[0] == 0 &&
         l.specular[1] == 0 && l.specular[2] == 0;
}
// For a directional light this is the direction towards it, not a point, and its length may be
// anything. For the others w is not divided out, so their w has to be 1.
Vec3 where(const Light& l) { return {l.position[0], l.position[1], l.position[2]}; }

// One light's share at a point p with unit normal n, and the steps that lead to it.
struct Share {
  // Points from the surface to the light, so it is the opposite of the way the light travels.
  Vec3 toLight;        // L, unit
  double nDotL = 0.0;  // before the max with 0
  // Stays 0 for a directional light, which has no distance; attenuation then keeps its 1.
  double distance = 0.0;
  double attenuation = 1.0;
  // Stays 0, with spot at 1, for a light that has no cone.
  double spotAngle = 0.0;  // degrees off the spot's axis
  double spot = 1.0;
  // Before attenuation and spot, which are applied in total.
  Vec3 ambient, diffuse;  // the terms, red green blue
  Vec3 total;
};

// Evaluates one light at one point without asking whether the light is on; the caller chooses
// which lights to add up. The normal n must have unit length, and p must not be the light's own
// position, where no direction to the light exists.
Share shareOf(const Light& l, const Material& m, const Vec3& p, const Vec3& n) {
  Share s;
  // The direction is the same for every point, so p plays no part, and distance and attenuation
  // keep their defaults.
  if (isDirectional(l)) {
    s.toLight = support::normalised(where(l));
  } else {
    const Vec3 d = where(l) - p;
    s.distance = support::length(d);
    s.toLight = support::normalised(d);
    // With the factors 1, 0 and 0.25 at a distance of 2, this is 1 / (1 + 0 + 1) = 0.5.
    s.attenuation =
        1.0 / (l.constant + l.linear * s.distance + l.quadratic * s.distance * s.distance);
  }
  if (isSpot(l)) {
    // The cone is measured from the light outwards, so L is reversed to run from the light to the
    // point. The spot direction is normalised here because it is stored with the length the
    // program gave it.
    const double cosine = support::dot(-1.0 * s.toLight, support::normalised(l.spotDirection));
    s.spotAngle = support::degrees(std::acos(cosine));
    // An angle equal to the cut-off still counts as inside. With a cut-off of 30 and an exponent
    // of 0, 29 degrees gives 1 and 31 gives 0. The max keeps the base of the power from going
    // below zero.
    s.spot = s.spotAngle <= l.cutoff ? std::pow(std::fmax(cosine, 0.0), l.exponent) : 0.0;
  }
  // Kept with its sign, so the worked table can show a surface that faces away; the diffuse term
  // below does the clamping.
  s.nDotL = support::dot(n, s.toLight);
  for (int k = 0; k < 3; ++k) {
    // The ambient term has no N·L in it, yet the total scales it by attenuation and spot like the
    // diffuse one. A point outside a spot's cone thus gets nothing from that light, not even its
    // ambient.
    s.ambient[k] = m.ambient[k] * l.ambient[k];
    s.diffuse[k] = std::fmax(s.nDotL, 0.0) * m.diffuse[k] * l.diffuse[k];
    // The specular term is the material's specular (black) times the rest: nothing.
    s.total[k] = s.attenuation * s.spot * (s.ambient[k] + s.diffuse[k]);
  }
  return s;
}

// Halves round away from zero: 0.5 × 255 = 127.5 gives 128. Nothing is clamped, so 1.2 gives 306;
// a caller that needs a real 8-bit level must limit x to 0..1 first.
int eightBit(double x) { return static_cast<int>(std::lround(x * 255.0)); }

// ---- Atoms -----------------------------------------------------------------------------------

using support::Atom;
using support::atoms;

// An atom's front point, which the eye sees over its centre, and the unit normal there.
Vec3 frontNormal(const Atom& atom) { return support::normalised(support::eye - atom.centre); }
// Must belong to the same surface point as frontNormal, since shareOf is given the two as p and N.
Vec3 frontPoint(const Atom& atom) { return support::frontPoint(atom.centre, atom.radius); }

// ---- Words and numbers -----------------------------------------------------------------------

std::string num(double x, int digits = 3) {
  // What would round to zero is made exactly zero, so a tiny negative left over from matrix
  // arithmetic does not print with a minus sign. With 3 digits the limit is 0.0005.
  if (std::fabs(x) < 0.5 * std::pow(10.0, -digits)) {
    x = 0.0;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", digits, x);
  std::string s = text;
  // Trailing zeros go only where there is a decimal point, or else 340 printed with 0 digits would
  // shrink to 34. So 0.250 becomes 0.25, and 2.000 loses its zeros and then the bare point,
  // leaving 2.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') {
      s.pop_back();
    }
    if (s.back() == '.') {
      s.pop_back();
    }
  }
  // A negative value right at the limit above can still be printed as -0.000 and stripped to -0;
  // the sign is dropped here.
  return s == "-0" ? "0" : s;
}

// Joins n numbers starting at v, which must point to at least that many, in the form (5, 10, 15).
std::string vec(const double* v, int n, int digits = 3) {
  std::string s = "(";
  for (int i = 0; i < n; ++i) {
    s += (i ? ", " : "") + num(v[i], digits);
  }
  return s + ")";
}
std::string vec3(const Vec3& v, int digits = 3) { return vec(v.data(), 3, digits); }
std::string vec4(const std::array<double, 4>& v) { return vec(v.data(), 4); }

// The name goes by the light's number, not by the colour read back. If placeLights gives a number
// another colour, this table has to change with it, as do the picture names and the switches in
// drawWithSomeLights.
const char* lightName(int index) {
  static const char* const names[] = {"yellow", "cyan", "magenta", "grey"};
  return index < 4 ? names[index] : "unused";
}

// The order of the tests matters. OpenGL's initial position has w = 0, so an ambient light that
// was never placed would come out as directional if that were asked first.
std::string kindOf(const Light& l) {
  if (isAmbientOnly(l)) {
    return "ambient only";
  }
  if (isDirectional(l)) {
    return "directional";
  }
  return isSpot(l) ? "spot" : "positional";
}

// ---- Pictures --------------------------------------------------------------------------------

// The program's frame with some of its coloured lights switched off after placeLights: the
// program's own overlay, rig and model, in display's order.
bool keepYellow = true, keepCyan = true, keepMagenta = true;
// Handed to support::drawFrameWith as a plain function without arguments, which is why the choice
// of lights is passed through the three flags above.
void drawWithSomeLights() {
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Filled whatever the view state says, so the pictures of single lights show shaded surfaces.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  // Everything up to the pop works on a copy of the camera matrix, so the next frame starts from
  // the same camera.
  glPushMatrix();
  drawAxes();
  // Must come before the switches below, because placeLights itself enables lights and would turn
  // them on again. It must also come before the model, which is lit by the state in force when its
  // vertices are sent.
  placeLights();
  // The numbers 0, 1 and 2 follow the order in lightName. GL_LIGHT3, the grey ambient, is left
  // alone and stays under each single light.
  if (!keepYellow) {
    glDisable(GL_LIGHT0);
  }
  if (!keepCyan) {
    glDisable(GL_LIGHT1);
  }
  if (!keepMagenta) {
    glDisable(GL_LIGHT2);
  }
  drawBenzene();
  glPopMatrix();
  glFlush();
  glutSwapBuffers();
}

// Goes through a temporary PPM beside the target, since that is what support::writeFrame makes.
// False means that either the PPM or the conversion failed. The path is put between single quotes
// for the shell, so it must not contain one.
bool writePng(const support::Frame& frame, const std::string& path) {
  const std::string ppm = path + ".ppm";
  if (!support::writeFrame(frame, ppm)) {
    return false;
  }
  // No time stamps or other metadata: the same picture makes the same file.
  const std::string command =
      "/usr/bin/convert '" + ppm + "' -strip -define png:exclude-chunks=date,time '" + path + "'";
  // Zero means that the shell ran and convert succeeded; a missing convert also gives a non-zero
  // result. The PPM is removed in both cases.
  const bool made = std::system(command.c_str()) == 0;
  std::remove(ppm.c_str());
  return made;
}

// ---- The diagram -----------------------------------------------------------------------------

struct View {
  // A string literal, written into the SVG unescaped, so it must hold no markup characters.
  const char* title;
  int across, up;                   // world axes drawn to the right and upwards
  Vec3 towards;                     // the direction the view looks along
  double left, right, bottom, top;  // the world window shown
};

// Alpha is dropped: (1, 1, 0, 1) gives #ffff00. Channels have to lie in 0..1, as a larger one
// would need more than two hex digits.
std::string svgColour(const std::array<double, 4>& c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", eightBit(c[0]), eightBit(c[1]), eightBit(c[2]));
  return text;
}

std::string diagram(const Rig& rig) {
  // Pixels for one view; the picture is two of them side by side, 680 by 400.
  constexpr int width = 340, height = 400, margin = 20, titleHeight = 30;
  const View views[] = {
      {"From above: looking down z onto the ring", 0, 1, {0, 0, -1}, -5, 8, -5, 12},
      {"From the side: looking along y", 0, 2, {0, 1, 0}, -5, 8, -3, 16},
  };
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << 2 * width << "\" height=\""
      << height << "\" viewBox=\"0 0 " << 2 * width << " " << height
      << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  for (int v = 0; v < 2; ++v) {
    const View& view = views[v];
    // One scale for both directions keeps spheres round and the cone's angle true, so the tighter
    // direction decides. The first view is 13 by 17 units in 300 by 330 pixels: 23.1 against 19.4,
    // so 19.4 pixels a unit.
    const double scale =
        std::fmin((width - 2.0 * margin) / (view.right - view.left),
                  (height - titleHeight - 2.0 * margin) / (view.top - view.bottom));
    // The lower left corner of this view's drawing area, the second view being shifted right by
    // one width.
    const double x0 = v * width + margin, y0 = height - margin;
    // In the first view the left edge, x = -5, falls on pixel 20 and the origin on 20 + 5 × 19.4 =
    // 117.
    auto X = [&](const Vec3& p) { return x0 + (p[view.across] - view.left) * scale; };
    // SVG counts y downwards while the world axis points up, hence the subtraction.
    auto Y = [&](const Vec3& p) { return y0 - (p[view.up] - view.bottom) * scale; };
    auto line = [&](const Vec3& a, const Vec3& b, const std::string& colour,
                    const std::string& extra = "") {
      // One decimal of a pixel is finer than the eye can tell, and it keeps tiny arithmetic
      // differences out of a file that the test compares exactly.
      svg << "<line x1=\"" << num(X(a), 1) << "\" y1=\"" << num(Y(a), 1) << "\" x2=\""
          << num(X(b), 1) << "\" y2=\"" << num(Y(b), 1) << "\" stroke=\"" << colour << "\" "
          << extra << "/>\n";
    };
    // The offsets dx and dy are in pixels, not world units, and a positive dy moves the text down.
    auto label = [&](const Vec3& p, const std::string& text, double dx, double dy) {
      svg << "<text x=\"" << num(X(p) + dx, 1) << "\" y=\"" << num(Y(p) + dy, 1) << "\">" << text
          << "</text>\n";
    };
    svg << "<text x=\"" << x0 << "\" y=\"" << margin << "\" font-weight=\"bold\">" << view.title
        << "</text>\n";
    // The axes, one unit each, in the triad's colours.
    const char* axisColour[3] = {"#c8b400", "#00a0a0", "#c000c0"};
    const char* axisName[3] = {"x", "y", "z"};
    // The axis along the line of sight would shrink to a point, so just the two that lie in the
    // view are drawn.
    for (int a = 0; a < 3; ++a) {
      Vec3 tip{};
      tip[a] = 1.0;
      if (a == view.across || a == view.up) {
        line({0, 0, 0}, tip, axisColour[a], "stroke-width=\"2\"");
        label(tip, axisName[a], 3, -3);
      }
    }
    // The ring and its hydrogens, drawn from the far side to the near one.
    for (int i = 0; i < 6; ++i) {
      // The modulo closes the ring: carbon 5 is joined to carbon 0.
      line(support::carbonCentre(i), support::carbonCentre((i + 1) % 6), "#555555",
           "stroke-width=\"3\"");
      line(support::carbonCentre(i), support::hydrogenCentre(i), "#555555");
    }
    // Drawn after the bonds and partly transparent, so the bonds' ends still show through the
    // spheres.
    for (const Atom& atom : atoms()) {
      svg << "<circle cx=\"" << num(X(atom.centre), 1) << "\" cy=\"" << num(Y(atom.centre), 1)
          << "\" r=\"" << num(atom.radius * scale, 1)
          << "\" fill=\"#999999\" fill-opacity=\"0.6\" stroke=\"#333333\"/>\n";
    }
    // The ring lies in the plane z = 0, so from the side it is seen edge-on and the names would
    // run into each other.
    if (v == 0) {
      for (int i = 0; i < 6; ++i) {
        // Pushed 0.35 units outwards from the ring's centre at the origin, then shifted by pixels
        // to bring the two characters roughly over that spot.
        label(support::carbonCentre(i) + 0.35 * support::normalised(support::carbonCentre(i)),
              "C" + std::to_string(i), -6, 4);
      }
    }
    // The camera, looking at the origin.
    line(support::eye, {0, 0, 0}, "#000000", "stroke-dasharray=\"4 3\"");
    // An SVG rectangle is placed by its upper left corner, so half of its 10 pixels is taken off
    // to centre it on the eye.
    svg << "<rect x=\"" << num(X(support::eye) - 5, 1) << "\" y=\"" << num(Y(support::eye) - 5, 1)
        << "\" width=\"10\" height=\"10\" fill=\"#000000\"/>\n";
    label(support::eye, "camera " + vec3(support::eye), -40, -10);
    for (const Light& l : rig.lights) {
      // Such a light shines equally on every side, so neither a place nor a direction would mean
      // anything in the diagram.
      if (isAmbientOnly(l)) {
        continue;
      }
      const std::string colour = svgColour(l.diffuse);
      const std::string name = lightName(l.index);
      if (isDirectional(l)) {
        // Parallel rays from the direction of the light.
        const Vec3 d = support::normalised(where(l));
        // Three rays one unit apart, each running from 9 to 6 units from the origin towards the
        // scene. They are offset along the view's horizontal axis, so they stay parallel in the
        // picture.
        for (double offset : {-1.0, 0.0, 1.0}) {
          Vec3 side{};
          side[view.across] = offset;
          const Vec3 from = 9.0 * d + side, to = 6.0 * d + side;
          line(from, to, colour, "stroke-width=\"2\" marker-end=\"url(#arrow" + name + ")\"");
        }
        // The marker is named after the light so that the arrowhead takes its colour. It may
        // follow the lines that refer to it, because SVG resolves such references over the whole
        // document.
        svg << "<defs><marker id=\"arrow" << name
            << "\" markerWidth=\"8\" markerHeight=\"8\" refX=\"6\" refY=\"3\" orient=\"auto\">"
            << "<path d=\"M0,0 L6,3 L0,6 z\" fill=\"" << colour << "\"/></marker></defs>\n";
        // The text ends at the tail of the middle ray, 8 pixels higher, and so runs left, away
        // from the rays.
        svg << "<text x=\"" << num(X(9.0 * d), 1) << "\" y=\"" << num(Y(9.0 * d) - 8, 1)
            << "\" text-anchor=\"end\">" << name << ", from " << vec3(where(l)) << "</text>\n";
        continue;
      }
      if (isSpot(l)) {
        // The cone's outline as this view shows it: the axis turned by the cut-off either way,
        // about the direction that lies in the view along the axis, so that the two edges open
        // square to the view's line of sight.
        const Vec3 axis = support::normalised(l.spotDirection);
        // Perpendicular both to the axis and to the line of sight, so it lies in the picture's
        // plane. A spot aimed straight along the line of sight would make the cross product zero
        // and leave no such direction.
        const Vec3 u = support::normalised(support::cross(axis, view.towards));
        const double reach = 9.0, a = l.cutoff * support::pi / 180.0;
        line(where(l), where(l) + reach * axis, colour, "stroke-dasharray=\"2 2\"");
        for (double sign : {-1.0, 1.0}) {
          // Axis and u are perpendicular unit vectors, so the edge has unit length too. For a
          // cut-off of 30 degrees it is 0.866 of the axis plus or minus 0.5 of u.
          const Vec3 edge = std::cos(a) * axis + (sign * std::sin(a)) * u;
          line(where(l), where(l) + reach * edge, colour, "stroke-width=\"1.5\"");
        }
      }
      // Reached by point lights and spots alike, after the cone's lines so that the disc covers
      // the point where they meet.
      svg << "<circle cx=\"" << num(X(where(l)), 1) << "\" cy=\"" << num(Y(where(l)), 1)
          << "\" r=\"6\" fill=\"" << colour << "\" stroke=\"#000000\"/>\n";
      label(where(l), name + " " + vec3(where(l)), 8, 4);
    }
  }
  svg << "</svg>\n";
  return svg.str();
}

// ---- The page --------------------------------------------------------------------------------

struct Worked {
  std::string text;
  int predicted[3];
  int measured[3];
  int atCentre[3];  // the equation at the pixel's centre
};

// The equation at point p with normal n, under the lights that Enter switches on: each
// channel's sum, before the clamp.
Vec3 equationAt(const Rig& rig, const Vec3& p, const Vec3& n) {
  Vec3 sum{};
  for (int k = 0; k < 3; ++k) {
    sum[k] = rig.material.emission[k] + rig.material.ambient[k] * rig.sceneAmbient[k];
  }
  for (const Light& l : rig.lights) {
    if (l.onWithColouredLights) {
      sum = sum + shareOf(l, rig.material, p, n).total;
    }
  }
  return sum;
}

// Where the ray from the eye through window position (x, y) first meets the atom's sphere.
bool rayMeetsSphere(const Atom& atom, double x, double y, Vec3& point) {
  const Vec3 from = support::unproject(x, y, 0.0);
  const Vec3 d = support::normalised(support::unproject(x, y, 1.0) - from);
  const Vec3 o = from - atom.centre;
  const double b = support::dot(d, o);
  const double c = support::dot(o, o) - atom.radius * atom.radius;
  if (b * b - c < 0.0) {
    return false;
  }
  point = from + (-b - std::sqrt(b * b - c)) * d;
  return true;
}

Worked workedExample(const Rig& rig, const Atom& atom, const support::Frame& frame) {
  const Vec3 n = frontNormal(atom);
  const Vec3 p = frontPoint(atom);
  const support::WindowPoint w = support::project(p);
  const int px = static_cast<int>(w.x), py = static_cast<int>(w.y);
  std::ostringstream md;
  md << "The front point of " << atom.symbol() << " is the point of its sphere nearest the camera: "
     << "centre " << vec3(atom.centre) << " plus " << num(atom.radius) << " towards the eye, "
     << "p = " << vec3(p) << ", where the normal is N = " << vec3(n) << ". It falls on pixel ("
     << px << ", " << py << "), counted from the lower left.\n\n";
  md << "| Light | L | N·L | Distance | Attenuation | Spot | Red | Green | Blue |\n"
     << "|---|---|---|---|---|---|---|---|---|\n";
  Vec3 sum = equationAt(rig, p, n);
  md << "| scene ambient, " << num(rig.material.ambient[0]) << " × " << num(rig.sceneAmbient[0])
     << " | | | | | | "
     << num(rig.material.emission[0] + rig.material.ambient[0] * rig.sceneAmbient[0], 4) << " | "
     << num(rig.material.emission[1] + rig.material.ambient[1] * rig.sceneAmbient[1], 4) << " | "
     << num(rig.material.emission[2] + rig.material.ambient[2] * rig.sceneAmbient[2], 4) << " |\n";
  for (const Light& l : rig.lights) {
    if (!l.onWithColouredLights) {
      continue;
    }
    const Share s = shareOf(l, rig.material, p, n);
    std::string spot = "";
    if (isSpot(l)) {
      spot = num(s.spotAngle, 1) + "° off the axis, " +
             (s.spotAngle <= l.cutoff ? "inside" : "outside") + " the " + num(l.cutoff) +
             "° cone by " + num(std::fabs(l.cutoff - s.spotAngle), 1) + "°: " + num(s.spot);
    }
    const bool positional = !isDirectional(l) && !isAmbientOnly(l);
    md << "| " << lightName(l.index) << " | "
       << (isAmbientOnly(l) ? std::string("") : vec3(s.toLight)) << " | "
       << (isAmbientOnly(l) ? std::string("") : num(s.nDotL)) << " | "
       << (positional ? num(s.distance) : std::string("")) << " | "
       << (positional ? num(s.attenuation, 4) : std::string("")) << " | " << spot << " | "
       << num(s.total[0], 4) << " | " << num(s.total[1], 4) << " | " << num(s.total[2], 4)
       << " |\n";
  }
  Worked worked{};
  for (int k = 0; k < 3; ++k) {
    sum[k] = std::fmin(sum[k], 1.0);
    worked.predicted[k] = eightBit(sum[k]);
  }
  const support::Rgb seen = frame.at(px, py);
  worked.measured[0] = seen.r;
  worked.measured[1] = seen.g;
  worked.measured[2] = seen.b;
  md << "| **sum**, each channel at most 1 | | | | | | **" << num(sum[0], 4) << "** | **"
     << num(sum[1], 4) << "** | **" << num(sum[2], 4) << "** |\n\n";
  md << "Times 255 and rounded, the equation predicts (" << worked.predicted[0] << ", "
     << worked.predicted[1] << ", " << worked.predicted[2] << "). The program draws ("
     << worked.measured[0] << ", " << worked.measured[1] << ", " << worked.measured[2]
     << ") there.\n";

  // OpenGL samples the pixel at its centre, not at the front point: the equation there, on the
  // true sphere, against the front point's and the colour drawn.
  const double cx = px + 0.5, cy = py + 0.5;
  Vec3 atCentre{};
  if (rayMeetsSphere(atom, cx, cy, atCentre)) {
    const Vec3 centreNormal = support::normalised(atCentre - atom.centre);
    Vec3 centre = equationAt(rig, atCentre, centreNormal);
    // The channel that the sample's position moves most. The colour drawn is left out of the
    // sentence, which stays the same on any correct OpenGL: the reader has it above.
    int channel = 0;
    for (int k = 0; k < 3; ++k) {
      centre[k] = std::fmin(centre[k], 1.0);
      worked.atCentre[k] = eightBit(centre[k]);
      if (std::fabs(sum[k] - centre[k]) > std::fabs(sum[channel] - centre[channel])) {
        channel = k;
      }
    }
    static const char* const channels[] = {"red", "green", "blue"};
    md << "\nThe front point lands at (" << num(w.x, 2) << ", " << num(w.y, 2)
       << ") in the window: in pixel (" << px << ", " << py << "), but "
       << num(std::fabs(w.x - cx), 2) << " px " << (w.x >= cx ? "right" : "left")
       << " of its centre and " << num(std::fabs(w.y - cy), 2) << " px "
       << (w.y >= cy ? "above" : "below")
       << " it. OpenGL samples a pixel at its centre, where the ray from the eye meets the sphere "
       << "at p = " << vec3(atCentre) << ", with N = " << vec3(centreNormal)
       << ". There the equation gives (" << num(centre[0] * 255.0, 1) << ", "
       << num(centre[1] * 255.0, 1) << ", " << num(centre[2] * 255.0, 1) << ") in 8-bit steps, ("
       << worked.atCentre[0] << ", " << worked.atCentre[1] << ", " << worked.atCentre[2]
       << ") rounded. The front point's " << channels[channel] << ", "
       << num(sum[channel] * 255.0, 1) << ", is "
       << num(std::fabs(sum[channel] - centre[channel]) * 255.0, 1)
       << " steps from the centre's: that part of the gap is the sample's position. What is left, "
       << "between the centre's colour and the colour drawn, is interpolation across the facet "
       << "from its corners' colours.\n";
  }
  worked.text = md.str();
  return worked;
}

// Everything is made in memory first, so the test can check the predictions before it writes any
// file.
struct Page {
  std::string markdown;
  std::string svg;
  // File name and frame. The same names are used in the page's image links, so the two must be
  // changed together.
  std::vector<std::pair<std::string, support::Frame>> pictures;
  std::vector<Worked> worked;
};

Page makePage() {
  const Rig rig = queryRig();
  Page page;
  page.svg = diagram(rig);

  // The pictures: the program's frame at the start and with all its lights, and each coloured
  // light alone over the grey ambient.
  support::resetScene();
  page.pictures.push_back({"lighting-start.png", support::drawFrame()});
  viewState.colouredLights = 1;
  const support::Frame all = support::drawFrame();
  const struct {
    const char* file;
    bool yellow, cyan, magenta;
  } alone[] = {{"lighting-yellow.png", true, false, false},
               {"lighting-cyan.png", false, true, false},
               {"lighting-magenta.png", false, false, true}};
  for (const auto& a : alone) {
    keepYellow = a.yellow;
    keepCyan = a.cyan;
    keepMagenta = a.magenta;
    page.pictures.push_back({a.file, support::drawFrameWith(drawWithSomeLights)});
  }
  page.pictures.push_back({"lighting-all.png", all});

  std::ostringstream md;
  md << "# The lighting rig, light by light\n\n"
     << "The viewer lights its molecule with four of OpenGL's fixed-function lights and the "
     << "default material. This page says what each light is, how OpenGL turns them into a "
     << "colour, and works one pixel out by hand. Every number and picture on it was made by "
     << "the program itself: the rig is read back from OpenGL after the program has placed its "
     << "lights, and the pictures are the program's own frames. `scripts/docs.sh` makes the "
     << "page again, and the test suite fails when the page no longer matches the program.\n\n";

  // 1. The rig.
  md << "## 1. The rig\n\n"
     << "Positions and directions are in world coordinates: the frame of the axis triad, in "
     << "which the unturned ring lies in the plane z = 0. OpenGL keeps them in eye coordinates; "
     << "they were taken back through the camera matrix (the eye at (5, 10, 15) looking at the "
     << "origin).\n\n"
     << "In the browser, \"Pas a pas\" shows the frame call by call. Its group \"Les lumieres, "
        "placees sous la camera\" places the four lights while the model-view matrix is the "
        "camera's alone, before the model's turns, which is why the lights stay fixed in the "
        "world as the model turns. After the group's last call, glEnable(GL_LIGHTING), OpenGL "
        "holds the lights as this table gives them, the axes are drawn, unlit, and nothing of "
        "the model is yet.\n\n"
     << "| | Kind | Position or direction | Ambient | Diffuse | Specular | Attenuation "
        "(constant, linear, quadratic) | Spot: direction, cut-off, exponent | On | Reaches, "
        "at the front of the atoms |\n"
     << "|---|---|---|---|---|---|---|---|---|---|\n";
  for (const Light& l : rig.lights) {
    std::string place;
    if (isAmbientOnly(l) && l.positionInitial) {
      place = "never set: OpenGL's initial (0, 0, 1, 0), which an ambient light does not use";
    } else if (isDirectional(l)) {
      place = "from the direction of " + vec3(where(l));
    } else {
      place = "at " + vec3(where(l));
    }
    const std::string attenuation =
        isDirectional(l) || isAmbientOnly(l)
            ? "none"
            : num(l.constant) + ", " + num(l.linear) + ", " + num(l.quadratic);
    const std::string spot = isSpot(l) ? "along " + vec3(l.spotDirection) + ", " + num(l.cutoff) +
                                             "°, " + num(l.exponent)
                                       : "none (cut-off " + num(l.cutoff) + "°)";
    const std::string on = l.onWithout && l.onWithColouredLights ? "always"
                           : l.onWithColouredLights ? "with the coloured lights (Enter)"
                                                    : "without them";
    // Which atoms it reaches: its share at each front point, in 8-bit steps.
    std::string reaches;
    int reached = 0;
    for (const Atom& atom : atoms()) {
      const Share s = shareOf(l, rig.material, frontPoint(atom), frontNormal(atom));
      const double most = std::fmax(s.total[0], std::fmax(s.total[1], s.total[2]));
      if (eightBit(most) > 0) {
        reaches += (reached++ ? ", " : "") + atom.symbol() + " " + std::to_string(eightBit(most));
      }
    }
    md << "| GL_LIGHT" << l.index << ", " << lightName(l.index) << " | " << kindOf(l) << " | "
       << place << " | " << vec4(l.ambient) << " | " << vec4(l.diffuse) << " | " << vec4(l.specular)
       << " | " << attenuation << " | " << spot << " | " << on << " | "
       << (reached == 12 ? "all twelve: " : "") << (reached ? reaches : "none") << " |\n";
  }
  md << "\nThe last column gives the light's share, in 8-bit steps of its strongest channel "
     << "before the sum is clamped, at "
     << "each atom's front point (C for carbon, H for hydrogen, numbered from +x "
     << "counter-clockwise).\n\n"
     << "The light model's ambient is " << vec4(rig.sceneAmbient)
     << ": the program sets it to black, so all light comes from the four lights. No material "
     << "is ever set, so every surface has OpenGL's default material:\n\n"
     << "| Ambient | Diffuse | Specular | Emission | Shininess |\n|---|---|---|---|---|\n"
     << "| " << vec4(rig.material.ambient) << " | " << vec4(rig.material.diffuse) << " | "
     << vec4(rig.material.specular) << " | " << vec4(rig.material.emission) << " | "
     << num(rig.material.shininess) << " |\n\n";

  // 2. The equation.
  const Light* grey = nullptr;
  for (const Light& l : rig.lights) {
    if (isAmbientOnly(l)) {
      grey = &l;
    }
  }
  md << "## 2. The equation\n\n"
     << "OpenGL lights each vertex (section 2.14.1 of the OpenGL 1.5 specification). With one-"
     << "sided lighting and a viewer at infinity, the colour of a vertex at p with unit normal "
     << "N is\n\n"
     << "    colour = e + a·A + Σ over the lights on: att · spot · (a·Aᵢ + max(N·L, 0)·d·Dᵢ "
        "+ f·max(N·H, 0)^s·m·Sᵢ)\n\n"
     << "with, for the material, e its emission, a its ambient, d its diffuse, m its specular "
     << "and s its shininess; A the light model's ambient; for light i, Aᵢ, Dᵢ and Sᵢ its "
     << "ambient, diffuse and specular colours; L the unit vector from p towards the light (or "
     << "the light's direction, for a directional one); H the unit vector halfway between L and "
     << "(0, 0, 1); f 1 where N·L > 0 and 0 elsewhere. Each channel is then clamped to 1.\n\n"
     << "- **att**, the attenuation, is 1 / (constant + linear·d + quadratic·d²) for a light "
     << "at a distance d, and 1 for a directional light.\n"
     << "- **spot** is 1 for a light whose cut-off is 180°. For a spot it is 0 outside its cone "
     << "(where the angle between −L and the spot's direction exceeds the cut-off) and "
     << "cos(that angle)^exponent inside: with an exponent of 0, a flat 1 right up to the edge.\n\n"
     << "With the default material several terms vanish. The emission is black, and the light "
     << "model's ambient is black here, so e + a·A = 0. The specular reflectance m is black, so "
     << "the white specular colours of the coloured lights leave no highlight at all. What is "
     << "left is a·Aᵢ + max(N·L, 0)·d·Dᵢ, attenuated and cut by the spot.\n\n";
  if (grey != nullptr) {
    md << "**Why the start is one flat grey of " << num(rig.material.ambient[0] * grey->ambient[0])
       << ".** At the start only the grey light is on. Its diffuse and specular colours are "
       << "black, so only its ambient term is left: a·A" << grey->index << " = "
       << num(rig.material.ambient[0]) << " × " << num(grey->ambient[0]) << " = "
       << num(rig.material.ambient[0] * grey->ambient[0])
       << " in each channel. That term has neither N nor L in it, so it is the same at every "
       << "vertex, facing any way: no shading, no edge, only the silhouette on black. As 8-bit "
       << "colour, 0.1 × 255 = 25.5, which a rasterizer may draw as 25 or 26.\n\n";
  }

  // 3. The worked examples.
  const std::vector<Atom> all12 = atoms();
  const Light* spotLight = nullptr;
  for (const Light& l : rig.lights) {
    if (!isAmbientOnly(l) && isSpot(l)) {
      spotLight = &l;
    }
  }
  // The carbon the spot misses by the least: its cone's edge falls closest to it.
  const Atom* missed = nullptr;
  double closest = 1e9;
  if (spotLight != nullptr) {
    for (int i = 0; i < 6; ++i) {
      const Atom& atom = all12[i];
      const Share s = shareOf(*spotLight, rig.material, frontPoint(atom), frontNormal(atom));
      if (s.spotAngle > spotLight->cutoff && s.spotAngle - spotLight->cutoff < closest) {
        closest = s.spotAngle - spotLight->cutoff;
        missed = &atom;
      }
    }
  }
  md << "## 3. A worked example\n\n"
     << "With the coloured lights on (Enter), the model unturned. Each row is one light's share; "
     << "the colour is their sum.\n\n### Carbon 0\n\n";
  page.worked.push_back(workedExample(rig, all12[0], all));
  md << page.worked.back().text << "\n";
  if (missed != nullptr) {
    md << "### " << (missed->carbon ? "Carbon " : "Hydrogen ") << missed->index
       << ", just outside the spot\n\n";
    page.worked.push_back(workedExample(rig, *missed, all));
    md << page.worked.back().text << "\n";
  }
  md << "The drawn colour can differ from the prediction by a few steps, at most "
     << num(predictionTolerance) << " (the suite checks it), for two reasons that the examples "
     << "tell apart. The prediction lights the front point, and OpenGL samples the pixel at its "
     << "centre, some way off it. And OpenGL lights the sphere's vertices, whose normals on a "
     << "36-slice sphere are 10° apart, and interpolates the colours across each facet. In the "
     << "browser, \"Expliquer un pixel\" shows both for any pixel: the equation at the exact "
     << "point under the pixel's centre, and the corners' colours with their weights.\n\n";

  // 4. The diagram.
  md << "## 4. A diagram\n\n"
     << "Drawn from the values in the table, to scale, looking along an axis (no perspective). "
     << "The spot's cone is drawn as the view shows its outline: an atom inside the outline of "
     << "one view may still lie above or below the cone, which the other view tells. The cyan "
     << "light's rays come from far away, parallel.\n\n"
     << "![The ring, the camera, the lights and the spot's cone, from above and from the "
        "side](lighting-diagram.svg)\n\n";

  // 5. The pictures.
  md << "## 5. Each light alone\n\n"
     << "The program's own frames, 300 by 300. Each coloured light is shown alone over the "
     << "grey ambient (the program switches the three together; for these pictures two of "
     << "them are switched off after the program has placed its rig).\n\n"
     << "| Start | Yellow alone | Cyan alone | Magenta alone | All together |\n"
     << "|---|---|---|---|---|\n"
     << "| ![start](lighting-start.png) | ![yellow](lighting-yellow.png) | "
        "![cyan](lighting-cyan.png) | ![magenta](lighting-magenta.png) | "
        "![all](lighting-all.png) |\n\n"
     << "- **Start**: the flat " << (grey ? num(rig.material.ambient[0] * grey->ambient[0]) : "")
     << " grey of section 2, on black. Only the outline tells the atoms.\n";
  for (const Light& l : rig.lights) {
    if (isAmbientOnly(l)) {
      continue;
    }
    const std::string name = lightName(l.index);
    const std::string title =
        std::string(1, static_cast<char>(std::toupper(name[0]))) + name.substr(1) + " alone";
    if (!isDirectional(l) && !isSpot(l)) {
      // The carbon nearest the light, and how much less the farthest one gets.
      int nearest = 0, farthest = 0;
      for (int i = 1; i < 6; ++i) {
        const double d = support::length(where(l) - support::carbonCentre(i));
        nearest = d < support::length(where(l) - support::carbonCentre(nearest)) ? i : nearest;
        farthest = d > support::length(where(l) - support::carbonCentre(farthest)) ? i : farthest;
      }
      const double dn = support::length(where(l) - support::carbonCentre(nearest));
      const double df = support::length(where(l) - support::carbonCentre(farthest));
      md << "- **" << title << "**: a point light close to the ring, by carbon " << nearest
         << ", falling off with the square of the distance: carbon " << farthest << ", "
         << num(df, 2) << " away against " << num(dn, 2) << ", gets (" << num(dn, 2) << " / "
         << num(df, 2) << ")² = " << num(dn * dn / (df * df), 2)
         << " as much, for the same N·L. The atoms near it glow; the far side of the ring "
         << "stays almost grey.\n";
    } else if (isDirectional(l)) {
      md << "- **" << title << "**: a directional light, with no distance and so no "
         << "fall-off. Every atom is lit alike on the side that faces " << vec3(where(l))
         << ": the same gradient on each sphere.\n";
    } else {
      std::string inside;
      int count = 0;
      for (int i = 0; i < 6; ++i) {
        const Atom& atom = all12[i];
        if (shareOf(l, rig.material, frontPoint(atom), frontNormal(atom)).spot > 0.0) {
          inside += (count++ ? " and " : "") + std::to_string(i);
        }
      }
      md << "- **" << title << "**: a spot with a hard edge, its exponent " << num(l.exponent)
         << ". Inside its " << num(l.cutoff) << "° cone (at their front, carbon"
         << (count == 1 ? " " : "s ") << inside << ") the surfaces take its colour; outside, "
         << "nothing at all. The cone's edge cuts sharply across the spheres and bonds it "
         << "meets, between the carbons it takes in and their neighbours.\n";
    }
  }
  md << "- **All together**: the three shares and the grey ambient, added, channel by channel, "
     << "each clamped to 1.\n";
  page.markdown = md.str();
  return page;
}

// A file that cannot be opened yields an empty string rather than an error; the comparisons in the
// test then fail and name the file. Binary mode keeps the bytes as they are.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces an existing file. The stream is flushed and closed when it goes out of scope, so the
// file is complete on return.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The pixels of a PNG, as ImageMagick decodes them.
std::string pixelsOf(const std::string& png) {
  // Written beside the PNG, so for the pictures in the source tree the docs folder must be
  // writable for a moment, even when the test only compares.
  const std::string ppm = png + ".pixels.ppm";
  const std::string command = "/usr/bin/convert '" + png + "' -depth 8 ppm:'" + ppm + "'";
  // The empty result marks a picture that is missing or cannot be decoded, and samePixels refuses
  // it.
  if (std::system(command.c_str()) != 0) {
    return "";
  }
  std::string pixels = readFile(ppm);
  std::remove(ppm.c_str());
  return pixels;
}

// What the program draws is compared to within one 8-bit step: llvmpipe compiles its rasterizer
// for the processor it runs on, and on another one the same frame may round a channel to the
// neighbouring level. Everything else on the page, and the diagram, must be the same.
constexpr int drawnSteps = 1;

bool samePixels(const std::string& a, const std::string& b) {
  // Equal sizes make it possible to use one index for both strings below. Two empty strings are
  // not equal pictures but two failed decodings.
  if (a.size() != b.size() || a.empty()) {
    return false;
  }
  const std::size_t header = a.find("255\n");  // the pixels follow the PPM header
  // The header before the maximum value carries the format and the size, so 300 by 200 is told
  // from 200 by 300 even though the byte counts agree.
  if (header == std::string::npos || a.compare(0, header, b, 0, header) != 0) {
    return false;
  }
  // Starts after the four characters of the maximum value and its newline.
  for (std::size_t i = header + 4; i < a.size(); ++i) {
    // Plain char may be signed: levels 127 and 128 would then be 127 and -128, far apart instead
    // of one step.
    if (std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])) >
        drawnSteps) {
      return false;
    }
  }
  return true;
}

// The page's text, the same but for the colours read back from the screen ("The program draws
// (r, g, b)"), which may each be a step apart.
bool samePage(const std::string& a, const std::string& b) {
  std::istringstream left(a), right(b);
  std::string x, y;
  const std::string drawn = "The program draws (";
  for (;;) {
    // Both sides are read in every round, so the two stay on the same line number and a longer
    // text is noticed whichever side it is on.
    const bool moreLeft = static_cast<bool>(std::getline(left, x));
    const bool moreRight = static_cast<bool>(std::getline(right, y));
    if (moreLeft != moreRight) {
      return false;
    }
    if (!moreLeft) {
      return true;
    }
    const std::size_t i = x.find(drawn), j = y.find(drawn);
    // A line without the phrase must match exactly. So must the text before the phrase, which
    // includes the predicted colour: that is computed, not drawn, and gets no tolerance.
    if (i == std::string::npos || i != j || x.compare(0, i, y, 0, j) != 0) {
      if (x != y) {
        return false;
      }
      continue;
    }
    int p[3] = {0, 0, 0}, q[3] = {0, 0, 0};
    if (std::sscanf(x.c_str() + i + drawn.size(), "%d, %d, %d", &p[0], &p[1], &p[2]) != 3 ||
        std::sscanf(y.c_str() + j + drawn.size(), "%d, %d, %d", &q[0], &q[1], &q[2]) != 3) {
      return false;
    }
    for (int k = 0; k < 3; ++k) {
      // A level of 26 against 27 passes, 26 against 28 does not.
      if (std::abs(p[k] - q[k]) > drawnSteps) {
        return false;
      }
    }
    // The search starts at the phrase and so finds the bracket that closes the drawn colour, not
    // the one after the prediction. What follows it must be the same.
    if (x.substr(x.find(')', i)) != y.substr(y.find(')', j))) {
      return false;
    }
  }
}

TEST(LightingPage, IsWhatTheProgramDoes) {
  const Page page = makePage();
  for (const Worked& w : page.worked) {
    for (int k = 0; k < 3; ++k) {
      // Checked in both modes, so a run that writes the page also reports a prediction that is
      // off. EXPECT lets the remaining channels and examples be checked as well.
      EXPECT_LE(std::abs(w.predicted[k] - w.measured[k]), predictionTolerance)
          << "channel " << k << ": predicted " << w.predicted[k] << ", drawn " << w.measured[k];
    }
  }
  const char* write = std::getenv("BENZENE_DOCS_WRITE");
  // The process number keeps test runs going on at the same time out of each other's scratch
  // folder.
  const std::string folder =
      write != nullptr ? std::string(write) + "/"
                       : ::testing::TempDir() + "lighting-page-" + std::to_string(getpid()) + "/";
  // Creates missing parents too and accepts a folder that already exists, such as the source
  // tree's docs.
  std::filesystem::create_directories(folder);
  writeFile(folder + "lighting.md", page.markdown);
  writeFile(folder + "lighting-diagram.svg", page.svg);
  for (const auto& [name, frame] : page.pictures) {
    // Stops the test at once: without the picture, the comparison further down would have nothing
    // to decode.
    ASSERT_TRUE(writePng(frame, folder + name)) << name;
  }
  // The files just written are the new page, so there is nothing to compare them with, and the
  // folder must not be removed.
  if (write != nullptr) {
    return;
  }
  const std::string docs = BENZENE_DOCS_DIR;
  EXPECT_TRUE(samePage(readFile(docs + "/lighting.md"), page.markdown))
      << "docs/lighting.md is not what the program makes now: run scripts/docs.sh (the new one "
         "is in "
      << folder << ")";
  // Compared byte for byte, since the diagram is made from queried and computed values and holds
  // nothing read from the screen.
  EXPECT_EQ(readFile(docs + "/lighting-diagram.svg"), page.svg)
      << "docs/lighting-diagram.svg is not what the program makes now: run scripts/docs.sh";
  for (const auto& [name, frame] : page.pictures) {
    // Both sides are decoded first, so PNG files that differ in compression alone still count as
    // the same picture.
    EXPECT_TRUE(samePixels(pixelsOf(docs + "/" + name), pixelsOf(folder + name)))
        << "docs/" << name << " is not the picture the program draws now: run scripts/docs.sh";
  }
  // After a failure the scratch folder is kept, because the message above points to the new page
  // in it.
  if (!::testing::Test::HasFailure()) {
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
