#include "support/driver.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace support {

namespace {

struct DriverSetting {
  const char* name;
  const char* renderer;
  const char* variables[3];  // NAME=value, as many as the driver needs
  bool privateRuntimeFolder;
};

// llvmpipe is what Mesa picks on a display without direct rendering; softpipe is the reference
// rasterizer of the same Gallium layer; zink runs GL on Vulkan, here on lavapipe. zink needs the
// loader override and software rendering together (either alone fails: no context, or black
// frames), and a private XDG_RUNTIME_DIR of mode 0700, or Vulkan's loader complains.
const DriverSetting settings[] = {
    {"llvmpipe", "llvmpipe", {nullptr, nullptr, nullptr}, false},
    {"softpipe", "softpipe", {"GALLIUM_DRIVER=softpipe", nullptr, nullptr}, false},
    {"zink",
     "zink",
     {"MESA_LOADER_DRIVER_OVERRIDE=zink", "LIBGL_ALWAYS_SOFTWARE=1", nullptr},
     true},
};

std::string runtimeFolder;

}  // namespace

GlDriver selectGlDriver() {
  const char* named = std::getenv("BENZENE_GL_DRIVER");
  if (named == nullptr || *named == '\0') {
    return {};
  }
  for (const DriverSetting& setting : settings) {
    if (setting.name != std::string(named)) {
      continue;
    }
    for (const char* variable : setting.variables) {
      if (variable != nullptr) {
        const std::string text = variable;
        const std::size_t equals = text.find('=');
        setenv(text.substr(0, equals).c_str(), text.substr(equals + 1).c_str(), 1);
      }
    }
    if (setting.privateRuntimeFolder && runtimeFolder.empty()) {
      std::string pattern = ::testing::TempDir() + "benzene-runtime-XXXXXX";
      if (mkdtemp(pattern.data()) != nullptr) {  // mkdtemp makes it with mode 0700
        runtimeFolder = pattern;
        setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
      }
    }
    return {setting.name, setting.renderer};
  }
  abortRun(std::string("BENZENE_GL_DRIVER names no driver the tests know: ") + named);
}

bool isDriversRenderer(const GlDriver& driver, const std::string& rendererString,
                       std::string& why) {
  // The driver's name starts the string: zink names the Vulkan device after it, "zink
  // (llvmpipe ...)" on lavapipe, which must not pass for llvmpipe itself.
  if (driver.name.empty() || rendererString.rfind(driver.renderer, 0) == 0) {
    return true;
  }
  why = "the run is for " + driver.name + ", but GL_RENDERER is \"" + rendererString + "\"";
  return false;
}

void abortRun(const std::string& why) {
  std::fprintf(stderr, "The test run cannot go on: %s\n", why.c_str());
  std::fflush(stderr);
  releaseGlDriver();
  std::_Exit(EXIT_FAILURE);
}

void releaseGlDriver() {
  if (!runtimeFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtimeFolder, ignored);
    runtimeFolder.clear();
  }
}

}  // namespace support
