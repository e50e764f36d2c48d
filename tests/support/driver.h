// Which of Mesa's OpenGL implementations a test run uses. CTest names it in BENZENE_GL_DRIVER;
// the run sets Mesa's own variables for it before anything loads GL, so that the program the
// end-to-end tests start inherits them, and then checks the renderer string, so that a silent
// fallback to another driver cannot pass for the one named.
#pragma once

#include <string>

namespace support {

struct GlDriver {
  std::string name;      // as BENZENE_GL_DRIVER gives it; empty when it is not set
  std::string renderer;  // what GL_RENDERER must start with
};

// Sets the environment for the driver that BENZENE_GL_DRIVER names and returns it. An unknown
// name is a failure of the run; with the variable unset nothing is changed or checked.
GlDriver selectGlDriver();

// Whether `rendererString` is the driver's; says what was seen in `why` when it is not.
bool isDriversRenderer(const GlDriver& driver, const std::string& rendererString, std::string& why);

// Ends the test run at once as failed. A fatal failure in a global environment's set-up would
// only make GoogleTest skip every test, and CTest counts skipped tests as no failure.
[[noreturn]] void abortRun(const std::string& why);

// Removes the private runtime folder that a driver needed, if any.
void releaseGlDriver();

}  // namespace support
