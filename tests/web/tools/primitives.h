// What OpenGL's feedback mode (GL_3D_COLOR) reports of a frame, and what web_capture writes of
// the browser build's, read into one form and paired primitive by primitive: the same triangles,
// lines and bitmaps, with the same window positions, depths and lit colours, within the
// tolerances below and but for polygons seen edge-on.
#pragma once

#include <GL/gl.h>

#include <array>
#include <string>
#include <vector>

namespace primitives {

using Vertex = std::array<double, 7>;  // x, y, z, r, g, b, a

struct Primitive {
  char kind;  // 'P' a filled triangle, 'L' a line, 'B' a bitmap
  std::vector<Vertex> vertices;
  double centreX = 0.0;
};

// The first `size` floats of a feedback buffer.
std::vector<Primitive> parseFeedback(const std::vector<GLfloat>& buffer, int size);
// A feedback buffer written to a file: a line with its number of floats, then the floats as they
// are in memory. A failure where the file is missing or short, or says the buffer overflowed.
std::vector<Primitive> parseFeedbackFile(const std::string& path);
// web_capture's primitives, and apart from them the fragments of its bitmaps.
std::vector<Primitive> parseCapture(const std::string& path, std::vector<Vertex>* fragments);

// Pairs every primitive of `mesa` with one of `subset`, and reports as GoogleTest failures what
// is left on either side but for polygons seen edge-on.
void expectSamePrimitives(const std::vector<Primitive>& mesa, std::vector<Primitive> subset);

}  // namespace primitives
