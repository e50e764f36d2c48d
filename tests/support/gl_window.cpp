#include "support/gl_window.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#if defined(BENZENE_SANITIZED) && defined(__has_include)
#if __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define BENZENE_EARLY_LEAK_CHECK 1
#endif
#endif

#include "app/render_state.h"
#include "app/view_state.h"
#include "scene/frame.h"
#include "support/driver.h"

namespace support {

namespace {

int displayCount = 0;
void countingDisplay() {
  ++displayCount;
  display();
}

// A connection of our own that watches the window. A swap reaches the X server on the driver's
// own schedule, from another connection or thread on some drivers (zink presents from a thread
// of its own, and its first present damages the window twice), so a frame is on screen only
// once the server has reported it, and a report is this frame's only when every earlier swap
// has been shown.
Display* watcher = nullptr;
Window watched = 0;
int damageEventBase = 0;

// A generous bound for a frame to reach the screen, which no frame of this program comes near,
// however busy the machine.
constexpr double patienceSeconds = 30.0;

double secondsSince(std::chrono::steady_clock::time_point begin) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Sleeps until the server has something for the watcher, or a little while.
void awaitWatcher() {
  pollfd connection = {ConnectionNumber(watcher), POLLIN, 0};
  poll(&connection, 1, 5);
}

// Swaps in a picture the program never draws, a window of magenta (the program clears to
// black), waits until the server shows it, and drops the damage reported so far: every earlier
// swap is on screen by then, for swaps are shown in the order they were made.
bool showEveryEarlierSwap() {
  glPushAttrib(GL_COLOR_BUFFER_BIT);
  glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glPopAttrib();
  glutSwapBuffers();
  XFlush(glXGetCurrentDisplay());
  constexpr unsigned long magenta = 0xff00ff;
  const auto begin = std::chrono::steady_clock::now();
  for (;;) {
    XImage* corner = XGetImage(watcher, watched, 0, 0, 1, 1, AllPlanes, ZPixmap);
    const bool shown = corner != nullptr && (XGetPixel(corner, 0, 0) & 0xffffff) == magenta;
    if (corner != nullptr) {
      XDestroyImage(corner);
    }
    if (shown) {
      break;
    }
    if (secondsSince(begin) > patienceSeconds) {
      return false;
    }
    awaitWatcher();
  }
  XSync(watcher, False);
  while (XPending(watcher) > 0) {
    XEvent event;
    XNextEvent(watcher, &event);
  }
  return true;
}

// Waits until the server has reported damage to the whole window: the one swap made since
// showEveryEarlierSwap. A swap damages the whole window, whether or not the picture changed,
// and may reach the server in pieces, whose shares of the window add up.
bool waitForTheNextSwap() {
  XFlush(glXGetCurrentDisplay());
  constexpr double roundingSlack = 1e-6;
  double shown = 0.0;
  const auto begin = std::chrono::steady_clock::now();
  for (;;) {
    XSync(watcher, False);
    while (XPending(watcher) > 0) {
      XEvent event;
      XNextEvent(watcher, &event);
      if (event.type == damageEventBase + XDamageNotify) {
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        const double window = static_cast<double>(notify.geometry.width) * notify.geometry.height;
        shown += window > 0 ? notify.area.width * notify.area.height / window : 0.0;
      }
    }
    if (shown + roundingSlack >= 1.0) {
      return true;
    }
    if (secondsSince(begin) > patienceSeconds) {
      return false;
    }
    awaitWatcher();
  }
}

constexpr int pumpRounds = 20;  // a map or resize settles in a handful of round trips
constexpr int settleMicroseconds = 2000;

}  // namespace

void GlWindowEnvironment::SetUp() {
  if (std::getenv("DISPLAY") == nullptr) {
    abortRun("DISPLAY is not set: run the tests on an X server (the test command starts Xvfb)");
  }
  const GlDriver driver = selectGlDriver();
  int argc = 1;
  char name[] = "scene_tests";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(windowSize, windowSize);
  glutInitWindowPosition(50, 50);
  glutCreateWindow("Une molecule de benzene eclairee");
  watcher = XOpenDisplay(nullptr);
  int errorBase = 0;
  if (watcher == nullptr || !XDamageQueryExtension(watcher, &damageEventBase, &errorBase)) {
    abortRun("a second connection to the X server, with its DAMAGE extension, is needed");
  }
  watched = glXGetCurrentDrawable();
  XDamageCreate(watcher, watched, XDamageReportRawRectangles);
  std::string why;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!isDriversRenderer(driver, renderer != nullptr ? renderer : "", why)) {
    abortRun(why);
  }
  initRenderState();
  glutDisplayFunc(countingDisplay);
  glutReshapeFunc(reshape);
  // Wait for the first expose, so that the window is on screen before anything is read back.
  for (int i = 0; i < 500 && displayCount == 0; ++i) {
    glutMainLoopEvent();
    usleep(settleMicroseconds);
  }
  if (displayCount == 0) {
    abortRun("the window was never shown");
  }
}

void GlWindowEnvironment::TearDown() { releaseGlDriver(); }

void pumpEvents() {
  for (int i = 0; i < pumpRounds; ++i) {
    glFinish();
    glutMainLoopEvent();
    usleep(settleMicroseconds / 4);
  }
}

int displayCallbackCount() { return displayCount; }
void resetDisplayCallbackCount() { displayCount = 0; }

void resizeWindow(int width, int height) {
  glutReshapeWindow(width, height);
  GLint viewport[4] = {0, 0, 0, 0};
  for (int i = 0; i < 500; ++i) {
    glutMainLoopEvent();
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height &&
        viewport[2] == width && viewport[3] == height) {
      break;
    }
    usleep(settleMicroseconds);
  }
  ASSERT_EQ(glutGet(GLUT_WINDOW_WIDTH), width);
  ASSERT_EQ(glutGet(GLUT_WINDOW_HEIGHT), height);
  ASSERT_EQ(viewport[2], width);
  ASSERT_EQ(viewport[3], height);
  pumpEvents();  // let the expose of the new size pass before anything is drawn
  // As in the program, the first frame at the new size is drawn from GLUT's display callback
  // right after the resize; Mesa's software renderer takes up the new size there.
  glutPostRedisplay();
  pumpEvents();
}

void resetScene() {
  viewState = initialViewState;
  if (glutGet(GLUT_WINDOW_WIDTH) != windowSize || glutGet(GLUT_WINDOW_HEIGHT) != windowSize) {
    resizeWindow(windowSize, windowSize);
  }
  pumpEvents();
  reshape(windowSize, windowSize);
  glDisable(GL_LIGHTING);
  glDisable(GL_LIGHT0);
  glDisable(GL_LIGHT1);
  glDisable(GL_LIGHT2);
  glDisable(GL_LIGHT3);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  while (glGetError() != GL_NO_ERROR) {
  }
  resetDisplayCallbackCount();
}

Rgb Frame::at(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool Frame::operator==(const Frame& other) const {
  return width == other.width && height == other.height && rgb == other.rgb;
}

Frame readFrame() {
  // Read what is on screen, as a person sees it: the window's pixels from the X server, after
  // the last swap has reached it.
  glFinish();
  Display* display = glXGetCurrentDisplay();
  const GLXDrawable window = glXGetCurrentDrawable();
  XSync(display, False);
  Frame frame;
  frame.width = glutGet(GLUT_WINDOW_WIDTH);
  frame.height = glutGet(GLUT_WINDOW_HEIGHT);
  frame.rgb.assign(static_cast<std::size_t>(frame.width) * frame.height * 3, 0);
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(frame.width),
                            static_cast<unsigned>(frame.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    ADD_FAILURE() << "XGetImage could not read the window";
    return frame;
  }
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const unsigned long pixel =
          XGetPixel(image, x, frame.height - 1 - y);  // X counts from the top
      const std::size_t i = (static_cast<std::size_t>(y) * frame.width + x) * 3;
      frame.rgb[i] = static_cast<unsigned char>((pixel & image->red_mask) >> 16);
      frame.rgb[i + 1] = static_cast<unsigned char>((pixel & image->green_mask) >> 8);
      frame.rgb[i + 2] = static_cast<unsigned char>(pixel & image->blue_mask);
    }
  }
  XDestroyImage(image);
  return frame;
}

bool writeFrame(const Frame& frame, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  std::fprintf(file, "P6 %d %d 255\n", frame.width, frame.height);
  for (int y = frame.height - 1; y >= 0; --y) {  // PPM starts at the top
    std::fwrite(&frame.rgb[static_cast<std::size_t>(y) * frame.width * 3], 1,
                static_cast<std::size_t>(frame.width) * 3, file);
  }
  return std::fclose(file) == 0;
}

std::string saveFrame(const Frame& frame, const std::string& name) {
  const std::string path = ::testing::TempDir() + name + ".ppm";
  return writeFrame(frame, path) ? path : "";
}

Frame drawFrame() { return drawFrameWith(display); }

Frame drawFrameWith(void (*draw)()) {
  if (!showEveryEarlierSwap()) {
    ADD_FAILURE() << "the frames before this one never reached the screen";
  }
  draw();
  if (!waitForTheNextSwap()) {
    ADD_FAILURE() << "the frame never reached the screen";
  }
  return readFrame();
}

bool probe(const Frame& frame, int x, int y, const std::array<double, 3>& expected,
           double tolerance, const std::string& what) {
  if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) {
    ADD_FAILURE() << what << ": probe (" << x << ", " << y << ") lies outside the " << frame.width
                  << "x" << frame.height << " window";
    return false;
  }
  const Rgb seen = frame.at(x, y);
  const int observed[3] = {seen.r, seen.g, seen.b};
  bool pass = true;
  for (int c = 0; c < 3; ++c) {
    if (std::fabs(observed[c] - expected[c] * 255.0) > tolerance) {
      pass = false;
    }
  }
  if (!pass) {
    ADD_FAILURE() << what << ": probe at (" << x << ", " << y
                  << ")\n  expected: " << expected[0] * 255.0 << " " << expected[1] * 255.0 << " "
                  << expected[2] * 255.0 << " (within " << tolerance
                  << " steps)\n  observed: " << observed[0] << " " << observed[1] << " "
                  << observed[2];
  }
  return pass;
}

WindowPoint project(const std::array<double, 3>& point) {
  GLdouble model[16], proj[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, proj);
  glGetIntegerv(GL_VIEWPORT, viewport);
  WindowPoint w{0, 0, 0};
  gluProject(point[0], point[1], point[2], model, proj, viewport, &w.x, &w.y, &w.depth);
  return w;
}

std::array<double, 3> unproject(double x, double y, double depth) {
  GLdouble model[16], proj[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, proj);
  glGetIntegerv(GL_VIEWPORT, viewport);
  std::array<double, 3> p{};
  gluUnProject(x, y, depth, model, proj, viewport, &p[0], &p[1], &p[2]);
  return p;
}

std::string captureStdout(const std::function<void()>& body) {
  std::fflush(stdout);
  std::FILE* sink = std::tmpfile();
  const int saved = dup(STDOUT_FILENO);
  dup2(fileno(sink), STDOUT_FILENO);
  body();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::rewind(sink);
  std::ostringstream text;
  for (int c = std::fgetc(sink); c != EOF; c = std::fgetc(sink)) {
    text << static_cast<char>(c);
  }
  std::fclose(sink);
  return text.str();
}

void checkLeaksBeforeTheDriverUnloads() {
#if defined(BENZENE_EARLY_LEAK_CHECK)
  // Exit handlers run last registered first: this one runs before the driver's own.
  std::atexit([] { __lsan_do_leak_check(); });
#endif
}

std::array<double, 16> modelviewMatrix() {
  std::array<double, 16> m{};
  glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
  return m;
}

int modelviewDepth() {
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  return depth;
}

}  // namespace support
