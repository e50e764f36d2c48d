// What the frame drew, written at its swap over the last frame's:
//   BENZENE_FEEDBACK_LOG=F  each frame drawn in OpenGL's feedback mode (GL_3D_COLOR), from its
//                           glClearColor to its glutSwapBuffers: a line with the number of
//                           floats, then the floats as they are in memory. The window is left
//                           undrawn.
//   BENZENE_DEPTH_LOG=F     the window's depth buffer as glReadPixels gives it in floats: a line
//                           "WIDTH HEIGHT", then the floats, from the lower left, row by row.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "call_log.h"

namespace {

#define REAL_GL(name) call_log::next<decltype(&name)>(#name)

// The depth buffer as the frame leaves it, before the swap.
void writeDepth() {
  const char* path = std::getenv("BENZENE_DEPTH_LOG");
  if (path == nullptr) {
    return;
  }
  static const auto getIntegers = REAL_GL(glGetIntegerv);
  static const auto readPixels = REAL_GL(glReadPixels);
  GLint viewport[4] = {0, 0, 0, 0};
  getIntegers(GL_VIEWPORT, viewport);
  std::vector<GLfloat> depths(static_cast<std::size_t>(viewport[2]) *
                              static_cast<std::size_t>(viewport[3]));
  readPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_DEPTH_COMPONENT, GL_FLOAT,
             depths.data());
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) {
    return;
  }
  std::fprintf(out, "%d %d\n", viewport[2], viewport[3]);
  std::fwrite(depths.data(), sizeof(GLfloat), depths.size(), out);
  std::fclose(out);
}

// Feedback's buffer: larger than any frame's primitives (some 40,000 triangles of 23 floats).
constexpr GLsizei feedbackFloats = 4 << 20;
std::vector<GLfloat> feedback;

const char* feedbackPath() {
  static const char* path = std::getenv("BENZENE_FEEDBACK_LOG");
  return path;
}

// As the frame begins: its primitives into the buffer from here on.
void startFeedback() {
  static const auto feedbackBuffer = REAL_GL(glFeedbackBuffer);
  static const auto renderMode = REAL_GL(glRenderMode);
  static const auto getIntegers = REAL_GL(glGetIntegerv);
  GLint mode = GL_RENDER;
  getIntegers(GL_RENDER_MODE, &mode);
  if (mode == GL_FEEDBACK) {
    return;  // a frame that cleared twice: one feedback from the first
  }
  feedback.resize(feedbackFloats);
  feedbackBuffer(feedbackFloats, GL_3D_COLOR, feedback.data());
  renderMode(GL_FEEDBACK);
}

// At the swap: the frame's primitives, as feedback reports them, after a line with their number
// of floats; -1 for a buffer that overflowed.
void writeFeedback() {
  static const auto renderMode = REAL_GL(glRenderMode);
  const GLint count = renderMode(GL_RENDER);
  std::FILE* out = std::fopen(feedbackPath(), "wb");
  if (out == nullptr) {
    return;
  }
  std::fprintf(out, "%d\n", count);
  if (count > 0) {
    std::fwrite(feedback.data(), sizeof(GLfloat), static_cast<std::size_t>(count), out);
  }
  std::fclose(out);
}

}  // namespace

void call_log::feedbackBefore(const ffgl::Call& call) {
  if (std::strcmp(call.name, "glClearColor") == 0 && feedbackPath() != nullptr) {
    startFeedback();
  } else if (std::strcmp(call.name, "glutSwapBuffers") == 0) {
    writeDepth();
    if (feedbackPath() != nullptr) {
      writeFeedback();
    }
  }
}
