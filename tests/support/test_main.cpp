#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/gl_window.h"

#if defined(BENZENE_SANITIZED) && defined(__has_include)
#if __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define BENZENE_EARLY_LEAK_CHECK 1
#endif
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new support::GlWindowEnvironment);
  const int result = RUN_ALL_TESTS();
#if defined(BENZENE_EARLY_LEAK_CHECK)
  // LeakSanitizer's own check runs at the very end, after the GL driver has unloaded itself,
  // when the driver's allocations can no longer be named and so not be suppressed. Look now,
  // with the driver still loaded.
  __lsan_do_leak_check();
#endif
  // End here, with GLUT's window and context still open, as the program itself ends through
  // exit from a callback. Returning would run the libraries' static destructors while a driver
  // may still be busy on threads of its own: lavapipe, under zink, compiles shaders on a thread
  // with LLVM, and LLVM's destructors pulled from under it crash the process after every test
  // has passed.
  std::fflush(nullptr);
  std::_Exit(result);
}
