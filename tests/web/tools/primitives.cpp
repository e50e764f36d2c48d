#include "web/tools/primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace primitives {
namespace {

// Window positions: both sides transform in single precision, in a different order of
// operations; the coordinates are at most a few hundred pixels, where a float's step is 3e-5,
// and half a dozen matrix products and a division leave the results some 1e-4 apart. A
// thousandth of a pixel is far below anything a rasterizer could show.
constexpr double positionTolerance = 1e-3;
// Depth in [0, 1]: the same single-precision arithmetic, some ten steps of 6e-8 near 0.96.
constexpr double depthTolerance = 1e-5;
// Lit colours: single-precision lighting of terms below 1, a few 1e-7 apart. A hundredth of an
// 8-bit step is far above that, and every fault of the lighting the subset could make (a light
// missing, misplaced, unattenuated, a wrong cone) is many steps.
constexpr double colourTolerance = 0.01 / 255.0;

// A polygon seen edge-on: whether it faces the viewer, and so whether culling keeps it, turns
// on the last bits of its window coordinates, which OpenGL leaves to the implementation. With
// positions 1e-3 pixels apart and sides of a few pixels (a carbon's 36 slices are some 3 pixels
// wide), the two sides' areas can differ by some 0.01 square pixels; one that is below
// 0.05 square pixels on either side covers at most a pixel's centre or two and may be kept by
// one and culled by the other.
constexpr double edgeOnArea = 0.05;

// Order-free within a primitive; polygons of more than three vertices become the fan of
// triangles from their first vertex, as both sides' rasterizers fill them.
void addPrimitive(std::vector<Primitive>& out, char kind, const std::vector<Vertex>& vertices) {
  auto finish = [&out](char k, std::vector<Vertex> v) {
    std::sort(v.begin(), v.end());
    Primitive p{k, v};
    for (const Vertex& x : v) {
      p.centreX += x[0] / static_cast<double>(v.size());
    }
    out.push_back(p);
  };
  if (kind == 'P' && vertices.size() > 3) {
    for (std::size_t i = 1; i + 1 < vertices.size(); ++i) {
      finish('P', {vertices[0], vertices[i], vertices[i + 1]});
    }
  } else {
    finish(kind, vertices);
  }
}

bool near(const Primitive& a, const Primitive& b) {
  if (a.kind != b.kind || a.vertices.size() != b.vertices.size()) {
    return false;
  }
  for (std::size_t v = 0; v < a.vertices.size(); ++v) {
    for (int k = 0; k < 7; ++k) {
      const double tolerance =
          k < 2 ? positionTolerance : (k == 2 ? depthTolerance : colourTolerance);
      if (std::fabs(a.vertices[v][k] - b.vertices[v][k]) > tolerance) {
        return false;
      }
    }
  }
  return true;
}

std::string describe(const Primitive& p) {
  std::ostringstream text;
  text << p.kind;
  for (const Vertex& v : p.vertices) {
    text << " (" << v[0] << ", " << v[1] << ", " << v[2] << " | " << v[3] << " " << v[4] << " "
         << v[5] << ")";
  }
  return text.str();
}

double area(const std::vector<const Vertex*>& polygon) {
  double twice = 0.0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vertex& a = *polygon[i];
    const Vertex& b = *polygon[(i + 1) % polygon.size()];
    twice += a[0] * b[1] - b[0] * a[1];
  }
  return std::fabs(twice) / 2.0;
}

bool samePoint(const Vertex& a, const Vertex& b) {
  return std::fabs(a[0] - b[0]) <= positionTolerance && std::fabs(a[1] - b[1]) <= positionTolerance;
}

// Takes out of `left` what one side drew of polygons seen edge-on: filled triangles of almost no
// area, and, in line mode, the closed loops of three or four edges that outline such polygons.
// What remains is a real difference.
std::vector<const Primitive*> withoutEdgeOnPolygons(std::vector<const Primitive*> left) {
  std::vector<const Primitive*> kept;
  std::vector<const Primitive*> lines;
  for (const Primitive* p : left) {
    if (p->kind == 'P' && area({&p->vertices[0], &p->vertices[1], &p->vertices[2]}) < edgeOnArea) {
      continue;
    }
    (p->kind == 'L' ? lines : kept).push_back(p);
  }
  std::vector<bool> used(lines.size(), false);
  for (std::size_t start = 0; start < lines.size(); ++start) {
    if (used[start]) {
      continue;
    }
    // Walk from the start line's second end along unused lines until the loop closes.
    std::vector<std::size_t> loop = {start};
    std::vector<const Vertex*> corners = {&lines[start]->vertices[0]};
    const Vertex* at = &lines[start]->vertices[1];
    bool closed = false;
    while (loop.size() < 4 && !closed) {
      bool stepped = false;
      for (std::size_t next = 0; next < lines.size() && !stepped; ++next) {
        if (used[next] || std::find(loop.begin(), loop.end(), next) != loop.end()) {
          continue;
        }
        for (int end = 0; end < 2 && !stepped; ++end) {
          if (samePoint(lines[next]->vertices[end], *at)) {
            corners.push_back(at);
            at = &lines[next]->vertices[1 - end];
            loop.push_back(next);
            stepped = true;
          }
        }
      }
      if (!stepped) {
        break;
      }
      closed = loop.size() >= 3 && samePoint(*at, *corners[0]);
    }
    if (closed && area(corners) < edgeOnArea) {
      for (std::size_t i : loop) {
        used[i] = true;
      }
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!used[i]) {
      kept.push_back(lines[i]);
    }
  }
  return kept;
}

}  // namespace

std::vector<Primitive> parseFeedback(const std::vector<GLfloat>& buffer, int size) {
  std::vector<Primitive> out;
  int i = 0;
  auto vertex = [&]() {
    Vertex v{};
    for (double& x : v) {
      x = buffer[i++];
    }
    return v;
  };
  while (i < size) {
    const auto token = static_cast<GLenum>(buffer[i++]);
    std::vector<Vertex> vertices;
    if (token == GL_POLYGON_TOKEN) {
      const int n = static_cast<int>(buffer[i++]);
      for (int k = 0; k < n; ++k) {
        vertices.push_back(vertex());
      }
      addPrimitive(out, 'P', vertices);
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      vertices = {vertex(), vertex()};
      addPrimitive(out, 'L', vertices);
    } else if (token == GL_BITMAP_TOKEN) {
      vertices = {vertex()};
      addPrimitive(out, 'B', vertices);
    } else {
      ADD_FAILURE() << "unexpected feedback token " << token;
      break;
    }
  }
  return out;
}

std::vector<Primitive> parseCapture(const std::string& path, std::vector<Vertex>* fragments) {
  std::vector<Primitive> out;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream in(line);
    char kind = 0;
    in >> kind;
    if (kind == 'F') {
      Vertex f{};
      for (double& x : f) {
        in >> x;
      }
      fragments->push_back(f);
      continue;
    }
    int n = kind == 'P' ? 0 : (kind == 'L' ? 2 : 1);
    if (kind == 'P') {
      in >> n;
    }
    std::vector<Vertex> vertices(static_cast<std::size_t>(n));
    for (Vertex& v : vertices) {
      for (double& x : v) {
        in >> x;
      }
    }
    addPrimitive(out, kind, vertices);
  }
  return out;
}

std::vector<Primitive> parseFeedbackFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  int count = -1;
  if (!(file >> count) || file.get() != '\n' || count < 0) {
    ADD_FAILURE() << path << ": no feedback, or a buffer that overflowed";
    return {};
  }
  std::vector<GLfloat> buffer(static_cast<std::size_t>(count));
  if (!file.read(reinterpret_cast<char*>(buffer.data()),
                 static_cast<std::streamsize>(buffer.size() * sizeof(GLfloat)))) {
    ADD_FAILURE() << path << ": fewer floats than its " << count;
    return {};
  }
  return parseFeedback(buffer, count);
}

void expectSamePrimitives(const std::vector<Primitive>& mesa, std::vector<Primitive> subset) {
  std::sort(subset.begin(), subset.end(),
            [](const Primitive& a, const Primitive& b) { return a.centreX < b.centreX; });
  std::vector<bool> taken(subset.size(), false);
  std::vector<const Primitive*> unmatched;
  for (const Primitive& p : mesa) {
    auto first = std::lower_bound(subset.begin(), subset.end(), p.centreX - positionTolerance,
                                  [](const Primitive& q, double x) { return q.centreX < x; });
    bool found = false;
    for (auto it = first; it != subset.end() && it->centreX <= p.centreX + positionTolerance;
         ++it) {
      const auto index = static_cast<std::size_t>(it - subset.begin());
      if (!taken[index] && near(p, *it)) {
        taken[index] = true;
        found = true;
        break;
      }
    }
    if (!found) {
      unmatched.push_back(&p);
    }
  }
  std::vector<const Primitive*> extra;
  for (std::size_t i = 0; i < subset.size(); ++i) {
    if (!taken[i]) {
      extra.push_back(&subset[i]);
    }
  }
  const std::size_t matched = mesa.size() - unmatched.size();
  unmatched = withoutEdgeOnPolygons(unmatched);
  extra = withoutEdgeOnPolygons(extra);
  EXPECT_GT(matched, 0U);
  EXPECT_TRUE(unmatched.empty()) << unmatched.size() << " of Mesa's " << mesa.size()
                                 << " primitives have no match in the subset's, the first: "
                                 << describe(*unmatched.front());
  EXPECT_TRUE(extra.empty()) << extra.size() << " of the subset's " << subset.size()
                             << " primitives have no match in Mesa's, the first: "
                             << describe(*extra.front());
}

}  // namespace primitives
