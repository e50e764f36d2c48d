// The harness of the in-process tests: one real GLUT window on the X server named by DISPLAY,
// opened once, with helpers to read back what was drawn and where a world point lands.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gl_headers.h"

namespace support {

constexpr int windowSize = 300;  // the window the program asks for

// Opens the window as the program does and sets the one-time render state. Its display callback
// is the program's display, counted, so that a test can tell whether GLUT was asked for a
// redraw; the tests also draw by calling display themselves.
class GlWindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
};

// Runs GLUT's event loop until nothing is pending: X events, a posted redraw, a resize.
void pumpEvents();
int displayCallbackCount();
void resetDisplayCallbackCount();

// Asks GLUT for a new window size and waits until the window, and the viewport set by the
// program's reshape, have it.
void resizeWindow(int width, int height);

// Puts back what every test starts from: the initial view state, a 300 by 300 window with the
// camera loaded, lighting off as at start, no pending GL error.
void resetScene();

struct Rgb {
  int r, g, b;
};

// The colour buffer as displayed after the last swap, bottom row first, as GL numbers rows.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  Rgb at(int x, int y) const;
  bool operator==(const Frame& other) const;
};

Frame readFrame();
// Writes the frame as a PPM picture into GoogleTest's temporary folder, for a look after a
// failure, and returns the path.
std::string saveFrame(const Frame& frame, const std::string& name);
// Writes the frame as a binary PPM picture at `path`; false if it could not.
bool writeFrame(const Frame& frame, const std::string& path);
Frame drawFrame();  // display(), then readFrame()
// The same for a frame that `draw` makes, ending with its own swap.
Frame drawFrameWith(void (*draw)());

// An 8-bit colour step. The flat grey 0.1 lies at 25.5 steps, right between two levels.
constexpr double colourStep = 1.0 / 255.0;

// Compares the pixel at (x, y) with an expected colour in [0, 1], to within `tolerance` steps
// in each channel, and reports position, expected and observed colour when it is off.
bool probe(const Frame& frame, int x, int y, const std::array<double, 3>& expected,
           double tolerance, const std::string& what);

struct WindowPoint {
  double x, y, depth;
};

// Projects a point through the model-view matrix, projection and viewport currently in GL.
WindowPoint project(const std::array<double, 3>& point);
// And back: the point of window position (x, y) at window depth `depth`.
std::array<double, 3> unproject(double x, double y, double depth);

// Runs `body` with standard output sent to a file and returns what it printed.
std::string captureStdout(const std::function<void()>& body);

// In the sanitizer build, makes the leak check run at exit before the GL driver unloads itself,
// while its allocations can still be named and suppressed. Does nothing in other builds.
void checkLeaksBeforeTheDriverUnloads();

std::array<double, 16> modelviewMatrix();
int modelviewDepth();

}  // namespace support
