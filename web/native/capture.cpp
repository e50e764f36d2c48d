// The viewer's frame through the browser's OpenGL subset, natively and without a window, written
// out as OpenGL's feedback mode would report it (GL_3D_COLOR): the comparison with Mesa's own
// fixed-function OpenGL reads this.
//
//   web_capture OUTPUT [--window WIDTHxHEIGHT] [--pick X,Y | --calls | --step N | --gpu-edges]
//               [KEY...]
//
// It sets the render state, sizes the view to 300 by 300 (or the window given) and draws the
// first frame, as the program starts; then it hands each KEY to the program's own key handlers,
// drawing a frame whenever one was asked for, and writes the primitives of the last frame to
// OUTPUT, one a line:
//
//   P n  x y z r g b a  (n vertices)   a filled polygon
//   L    x y z r g b a  x y z r g b a  a line, or an edge of a polygon in line mode
//   B    x y z r g b a                 a bitmap at that raster position
//   F    x y z r g b a                 one of its fragments, at its pixel's centre, after it
//
// Feedback reports no fragments; the comparison holds them to the pixels that Mesa draws.
//
// With --pick, the last frame is drawn once more into a pick of pixel (X, Y), counted from the
// lower left (gl/pick.h), and OUTPUT holds that pixel's history instead, a primitive a line and
// then the pixel:
//
//   H kind n depth test culled kept r g b a place surface name
//                     kind: polygon, edge, segment or bitmap; test, culled, kept: 0 or 1; place:
//                     its place among the frame's meshes, segments or bitmaps (pick.h), or -1;
//                     surface: sphere, cylinder or none; name: the page's, to the line's end
//   V x y z w r g b a weight wx wy wz nx ny nz
//                     each of its n corners: clip position, colour, weight, then the point and
//                     its normal in the world
//   S r g b  r g b    where it was lit: the scene's part, and the sum before the clamp
//   T light lx ly lz n.l distance attenuation spot-cosine spot r g b
//                     and each light's: L in the world, N.L, ..., its share
//   E ...             as V, the exact point of the mesh's surface under the pixel's centre
//   C r g b a         the pixel's colour
//
// With --calls, the last frame is drawn once more, watched by a render mode (gl/mode.h), and
// OUTPUT holds its calls, one a line, as the program made them: two spaces before each one that
// GLU or GLUT made inside its own; an enum or a bitfield in hexadecimal, an array in braces, a
// pointer as "p".
//
// With --step, the last frame is drawn once more, cut after its call N (from 0, as --calls
// numbers the program's own): OUTPUT holds what the calls up to N draw, as above, and nothing of
// the calls after.
//
// With --gpu-edges (alone or with --step), a look in line mode is drawn as the page's GPU path
// draws it, its lit meshes handed over in batches, as the page's renderer takes them: each recorded
// mesh as its polygons' edges, kept or dropped by the facing rule of the page's edge shader (its
// polygon's normal against the direction to the eye), the others as above. OUTPUT holds the
// primitives, the kept edges as L lines, each end where the CPU path puts it, with its colour.
// KEY is a character (o, O, x), or one of enter, escape, space, up, down, left, right, pageup,
// pagedown, f1, home.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/render_state.h"
#include "explain/explain.h"
#include "gl/entry.h"
#include "gl/pick.h"
#include "gl/sink.h"
#include "scene/frame.h"
#include "steps/calls.h"
#include "steps/steps.h"

namespace {

constexpr int windowSize = 300;

std::vector<std::string> lines;
// The primitives since the last flush: held, as the page's renderer holds them in its buffers
// until it draws them at a flush, so that a flush gone missing loses them here too.
std::vector<std::string> pending;
bool redisplayPosted = false;

void writeVertex(std::string& line, const ffgl::Vertex& v) {
  char text[160];
  std::snprintf(text, sizeof text, " %.6f %.6f %.7f %.6f %.6f %.6f %.6f", v.window[0], v.window[1],
                v.window[2], v.colour[0], v.colour[1], v.colour[2], v.colour[3]);
  line += text;
}

void recordClear(GLbitfield mask, const float* /*colour*/, const ffgl::DrawState& /*state*/) {
  // A clear of the colour buffer starts a new picture; feedback reports no clear.
  if ((mask & GL_COLOR_BUFFER_BIT) != 0) {
    lines.clear();
    pending.clear();
  }
}

void recordPolygon(const ffgl::Vertex* vertices, int count, const ffgl::DrawState& /*state*/) {
  std::string line = "P " + std::to_string(count);
  for (int i = 0; i < count; ++i) {
    writeVertex(line, vertices[i]);
  }
  pending.push_back(line);
}

void recordLine(const ffgl::Vertex& from, const ffgl::Vertex& to, ffgl::LineKind /*kind*/,
                const ffgl::DrawState& /*state*/) {
  std::string line = "L";
  writeVertex(line, from);
  writeVertex(line, to);
  pending.push_back(line);
}

void recordBitmap(const ffgl::Vertex& raster, const float* /*origin*/,
                  const ffgl::Vertex* fragments, int count, const ffgl::DrawState& /*state*/) {
  std::string line = "B";
  writeVertex(line, raster);
  pending.push_back(line);
  for (int i = 0; i < count; ++i) {
    std::string fragment = "F";
    writeVertex(fragment, fragments[i]);
    pending.push_back(fragment);
  }
}

void recordFlush() {
  lines.insert(lines.end(), pending.begin(), pending.end());
  pending.clear();
}

// No lit triangles: every primitive takes the subset's own path, which is what is compared.
const ffgl::Sink recorder = {recordClear, recordPolygon, recordLine, recordBitmap,
                             recordFlush, nullptr,       nullptr};

// ---- The GPU path's edges ----------------------------------------------------------------------

// The uniforms' vectors that the edge shader reads: the model-view matrix's columns, then the
// rows of its inverse's upper left 3x3 (gl/shader.cpp).
constexpr std::size_t modelviewVector = 0, normalVector = 4, floatsPerVector = 4;
bool filledLitBatch = false;  // a filled polygon under lighting came, which this does not draw

// The edge shader's verdict: kept where its polygon's normal, in eye coordinates, points to the
// eye at the origin from the polygon's first corner.
bool edgeKept(const float* vertex, const float* u) {
  const float* n = vertex + ffgl::edgeFaceNormalFloat;
  const float* corner = n + 3;
  float eyeNormal[3], eyeCorner[3];
  for (std::size_t k = 0; k < 3; ++k) {
    const float* row = &u[floatsPerVector * (normalVector + k)];
    eyeNormal[k] = n[0] * row[0] + n[1] * row[1] + n[2] * row[2];
    eyeCorner[k] = u[floatsPerVector * (modelviewVector + 3) + k];
    for (std::size_t j = 0; j < 3; ++j) {
      eyeCorner[k] += u[floatsPerVector * (modelviewVector + j) + k] * corner[j];
    }
  }
  return eyeNormal[0] * eyeCorner[0] + eyeNormal[1] * eyeCorner[1] + eyeNormal[2] * eyeCorner[2] <
         0.0f;
}

// An end from the CPU path's reference: its clip position and colour, then in the window.
ffgl::Vertex referenceEnd(const float* reference, const ffgl::Viewport& vp) {
  ffgl::Vertex v{};
  std::copy(reference, reference + 4, v.clip);
  std::copy(reference + 4, reference + 8, v.colour);
  ffgl::clipToWindow(v, vp);
  return v;
}

void recordLitBatch(const ffgl::LitBatch& lit, const ffgl::DrawState& state) {
  if (!lit.edges) {
    filledLitBatch = true;
    return;
  }
  for (int e = 0; e + 1 < lit.vertexCount; e += 2) {
    const float* from = lit.vertices + static_cast<std::size_t>(e) * ffgl::edgeVertexFloats;
    if (!edgeKept(from, lit.uniforms)) {
      continue;
    }
    const float* reference =
        lit.reference + static_cast<std::size_t>(e) * ffgl::edgeReferenceFloats;
    recordLine(referenceEnd(reference, state.viewport),
               referenceEnd(reference + ffgl::edgeReferenceFloats, state.viewport),
               ffgl::LineKind::polygonEdge, state);
  }
}

void nameShader(const ffgl::LitShader& /*shader*/) {}

// A clear begins the frame whose primitives are written: the earlier frames' do not count.
void clearForEdges(GLbitfield mask, const float* colour, const ffgl::DrawState& state) {
  filledLitBatch = false;
  recordClear(mask, colour, state);
}

const ffgl::Sink gpuEdges = {clearForEdges, recordPolygon,  recordLine, recordBitmap,
                             recordFlush,   recordLitBatch, nameShader};

struct NamedKey {
  const char* name;
  bool special;
  int code;
};

const NamedKey namedKeys[] = {
    {"enter", false, 13},
    {"escape", false, 27},
    {"space", false, 32},
    {"up", true, GLUT_KEY_UP},
    {"down", true, GLUT_KEY_DOWN},
    {"left", true, GLUT_KEY_LEFT},
    {"right", true, GLUT_KEY_RIGHT},
    {"pageup", true, GLUT_KEY_PAGE_UP},
    {"pagedown", true, GLUT_KEY_PAGE_DOWN},
    {"f1", true, GLUT_KEY_F1},
    {"home", true, GLUT_KEY_HOME},
};

bool press(const char* key) {
  for (const NamedKey& named : namedKeys) {
    if (std::strcmp(named.name, key) == 0) {
      if (named.special) {
        specialKey(named.code, 0, 0);
      } else {
        keyboard(static_cast<unsigned char>(named.code), 0, 0);
      }
      return true;
    }
  }
  if (std::strlen(key) == 1) {
    keyboard(static_cast<unsigned char>(key[0]), 0, 0);
    return true;
  }
  return false;
}

const char* surfaceName(ffgl::MeshSurface surface) {
  return surface == ffgl::MeshSurface::sphere     ? "sphere"
         : surface == ffgl::MeshSurface::cylinder ? "cylinder"
                                                  : "none";
}

// A point in the world, its normal there, its colour and, where it was lit, each light's share.
void writePoint(const char* tag, const ffgl::PickedVertex& v, float weight) {
  char text[240];
  std::snprintf(text, sizeof text,
                "%s %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f",
                tag, v.out.clip[0], v.out.clip[1], v.out.clip[2], v.out.clip[3], v.out.colour[0],
                v.out.colour[1], v.out.colour[2], v.out.colour[3], weight, v.world[0], v.world[1],
                v.world[2], v.worldNormal[0], v.worldNormal[1], v.worldNormal[2]);
  lines.emplace_back(text);
  if (!v.lit) {
    return;
  }
  const ffgl::Lighting& l = v.lighting;
  std::snprintf(text, sizeof text, "S %.6f %.6f %.6f %.6f %.6f %.6f", l.scene[0], l.scene[1],
                l.scene[2], l.sum[0], l.sum[1], l.sum[2]);
  lines.emplace_back(text);
  for (int i = 0; i < l.count; ++i) {
    const ffgl::LightTerm& t = l.lights[i];
    std::snprintf(text, sizeof text, "T %d %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f",
                  t.light, t.worldToLight[0], t.worldToLight[1], t.worldToLight[2],
                  t.normalDotLight, t.distance, t.attenuation, t.spotCosine, t.spot, t.share[0],
                  t.share[1], t.share[2]);
    lines.emplace_back(text);
  }
}

void writeHistory(const ffgl::PickedPixel& pixel) {
  lines.clear();
  char text[240];
  for (const ffgl::PickedPrimitive& p : pixel.history) {
    std::snprintf(text, sizeof text, "H %s %d %.7f %d %d %d %.6f %.6f %.6f %.6f %d %s ",
                  kindName(p.kind), p.count, p.depth, p.depthTest ? 1 : 0, p.culled ? 1 : 0,
                  p.kept ? 1 : 0, p.colour[0], p.colour[1], p.colour[2], p.colour[3], p.place,
                  surfaceName(p.surface));
    lines.emplace_back(text + shapeName(p));
    for (int i = 0; i < p.count; ++i) {
      writePoint("V", p.vertices[i], p.weights[i]);
    }
    if (p.exact) {
      writePoint("E", p.exactPoint, 1.0f);
    }
  }
  const float* c = pixel.colour();
  std::snprintf(text, sizeof text, "C %.6f %.6f %.6f %.6f", c[0], c[1], c[2], c[3]);
  lines.emplace_back(text);
}

// ---- The frame's calls -------------------------------------------------------------------------

std::vector<std::string> callLines;

void recordCall(const ffgl::Call& call) {
  callLines.push_back(std::string(2 * static_cast<std::size_t>(call.depth), ' ') + callLine(call));
}

void drawIfPosted() {
  if (redisplayPosted) {
    redisplayPosted = false;
    display();
  }
}

}  // namespace

// ---- The GLUT that the drawing and key code call: no window, a redraw when one is asked for

// The implementations of GLUT's two calls that a frame makes, whose entry points the table
// makes (gl/entry.h).
namespace ffgl::implementation {

void glutPostRedisplay() { redisplayPosted = true; }

void glutSwapBuffers() { ffgl::flush(); }

}  // namespace ffgl::implementation

BENZENE_GLUT_FRAME_ENTRY_POINTS(BENZENE_DEFINE_ENTRY_POINT)

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: web_capture OUTPUT [--window WIDTHxHEIGHT] [--pick X,Y | --calls | "
                 "--step N | --gpu-edges] [KEY...]\n");
    return 2;
  }
  int width = windowSize, height = windowSize;
  bool pick = false, calls = false, edges = false;
  int pickX = 0, pickY = 0;
  int step = -1;  // the call after which the frame is cut, or -1 for none
  int firstKey = 2;
  for (; firstKey < argc && std::strncmp(argv[firstKey], "--", 2) == 0; firstKey += 2) {
    const char* option = argv[firstKey];
    if (std::strcmp(option, "--calls") == 0 || std::strcmp(option, "--gpu-edges") == 0) {
      calls = calls || std::strcmp(option, "--calls") == 0;
      edges = edges || std::strcmp(option, "--gpu-edges") == 0;
      --firstKey;  // these take no value
      continue;
    }
    if (firstKey + 1 >= argc) {
      std::fprintf(stderr, "web_capture: %s wants a value\n", option);
      return 2;
    }
    const char* value = argv[firstKey + 1];
    if (std::strcmp(option, "--window") == 0) {
      if (std::sscanf(value, "%dx%d", &width, &height) != 2 || width < 1 || height < 1) {
        std::fprintf(stderr, "web_capture: not a window size: %s\n", value);
        return 2;
      }
    } else if (std::strcmp(option, "--pick") == 0) {
      if (std::sscanf(value, "%d,%d", &pickX, &pickY) != 2) {
        std::fprintf(stderr, "web_capture: not a pixel: %s\n", value);
        return 2;
      }
      pick = true;
    } else if (std::strcmp(option, "--step") == 0) {
      if (std::sscanf(value, "%d", &step) != 1 || step < 0) {
        std::fprintf(stderr, "web_capture: not a call's number: %s\n", value);
        return 2;
      }
    } else {
      std::fprintf(stderr, "web_capture: no such option: %s\n", option);
      return 2;
    }
  }
  ffgl::attachWindow(width, height);
  ffgl::setSink(edges ? &gpuEdges : &recorder);
  ffgl::compareWithCpuPath(edges);
  initRenderState();
  reshape(width, height);
  display();
  for (int i = firstKey; i < argc; ++i) {
    if (!press(argv[i])) {
      std::fprintf(stderr, "web_capture: no such key: %s\n", argv[i]);
      return 2;
    }
    drawIfPosted();
  }
  if (pick) {
    ffgl::startPick(pickX, pickY);
    display();
    writeHistory(ffgl::endPick());
  } else if (calls) {
    ffgl::RenderMode watch{};
    watch.sink = &recorder;
    watch.observer.call = recordCall;
    ffgl::enterMode(watch);
    display();
    ffgl::leaveMode();
    lines = callLines;
  } else if (step >= 0) {
    lines.clear();  // a cut before the clear draws nothing, not the frame before
    pending.clear();
    steps::startCut(step, edges ? &gpuEdges : &recorder);
    display();
    steps::endCut();
  }
  if (filledLitBatch) {
    std::fprintf(stderr, "web_capture: --gpu-edges draws looks in line mode only\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  for (const std::string& line : lines) {
    std::fprintf(out, "%s\n", line.c_str());
  }
  std::fclose(out);
  std::fflush(stdout);
  return 0;
}
