#include <gtest/gtest.h>

#include "support/gl_window.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new support::GlWindowEnvironment);
  return RUN_ALL_TESTS();
}
