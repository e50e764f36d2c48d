// The long runs: the real program's memory over ten thousand frames, and valgrind's memcheck
// through every look. Labelled slow; `ctest -LE slow` leaves them out.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <vector>

#include "e2e/program.h"

namespace e2e {
namespace {

using SlowTest = ProgramTest;

// The C library's allocator, pinned at its default policy. By default glibc raises its mmap
// threshold to the size of the largest mapped block yet freed, and its trim threshold to twice
// that. The driver frees its first half-megabyte vertex buffers within a few hundred frames, and
// from then on the heap keeps up to a megabyte or two that it would otherwise hand back: a
// one-off step in the resident size that differs from run to run (0.8 to 2.1 MiB seen) and says
// nothing of what the program holds. Setting the threshold, here to its default of 128 KiB,
// turns that adaptation off, so the resident size follows the memory in use.
constexpr const char* pinnedAllocator = "GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072";

// Each frame makes and frees its quadrics, so the process does not grow: after the first hundred
// frames, 10,000 more leave its resident size within 1 MiB.
TEST_F(SlowTest, ResidentSizeStaysFlatOverTenThousandFrames) {
  start({"env", pinnedAllocator});
  auto drawFrames = [this](int count) {
    for (int i = 0; i < count; ++i) {
      const int frames = framesShown();
      // An exposure from the server makes GLUT redraw.
      XClearArea(display_, window_, 0, 0, 0, 0, True);
      XFlush(display_);
      while (framesShown() == frames) {
        ASSERT_TRUE(running());
      }
    }
  };
  constexpr int warmUpFrames = 100;
  constexpr int soakFrames = 10000;
  constexpr int framesPerSample = 100;
  // The size after the first hundred frames is the largest of the five samples at frames 100 to
  // 500, so that a sample caught just as the driver handed a buffer back does not set the mark
  // low.
  constexpr int baselineSamples = 5;

  drawFrames(warmUpFrames);
  std::vector<long> samples{residentKilobytes()};
  for (int drawn = 0; drawn < soakFrames; drawn += framesPerSample) {
    drawFrames(framesPerSample);
    samples.push_back(residentKilobytes());
  }
  const long baseline = *std::max_element(samples.begin(), samples.begin() + baselineSamples);
  const long highest = *std::max_element(samples.begin(), samples.end());
  const long lowest = *std::min_element(samples.begin(), samples.end());
  RecordProperty("rss_kib_after_100", static_cast<int>(baseline));
  RecordProperty("rss_kib_highest", static_cast<int>(highest));
  std::cout << "resident size: " << baseline << " KiB after " << warmUpFrames << " frames, "
            << lowest << " to " << highest << " KiB over the " << soakFrames << " after\n";
#if defined(BENZENE_SANITIZED)
  // AddressSanitizer holds freed memory in quarantine and maps shadow memory as it goes: the
  // resident size says nothing here, while the frames still run under its checks.
#else
  constexpr long toleranceKilobytes = 1024;
  EXPECT_LE(highest - baseline, toleranceKilobytes);
#endif
  EXPECT_EQ(quit().code, 0) << standardError();
}

// valgrind's memcheck over the real binary through every look: no invalid access and no lost
// block allocated under the program's own drawing or input code.
TEST_F(SlowTest, MemcheckFindsNothingInTheProgramsOwnCode) {
#if defined(BENZENE_SANITIZED)
  GTEST_SKIP() << "valgrind cannot run a sanitized build";
#endif
  const std::string log = ::testing::TempDir() + "benzene-memcheck.log";
  start({"valgrind", "--leak-check=full", "--num-callers=50", "--smc-check=all-non-file",
         "--log-file=" + log},
        {}, 180.0);
  for (const char* key : {"space", "space", "Return", "o", "Up", "Left", "Prior"}) {
    const Picture before = snapshot();
    press({key});
    waitForChangeFrom(before, 120.0);
  }
  press({"Escape"});
  const ExitStatus status = waitForExit(180.0);
  EXPECT_EQ(status.code, 0);

  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // Blocks of the report, one per error or leak, split at the blank lines.
  const std::string report = text.str();
  ASSERT_NE(report.find("ERROR SUMMARY"), std::string::npos) << "no memcheck report in " << log;
  std::istringstream lines(report);
  std::string line, block;
  std::vector<std::string> blocks;
  while (std::getline(lines, line)) {
    const std::size_t mark = line.find("== ");
    const std::string body = mark == std::string::npos ? line : line.substr(mark + 3);
    if (body.empty()) {
      if (!block.empty()) {
        blocks.push_back(block);
      }
      block.clear();
    } else {
      block += body + "\n";
    }
  }
  // A block is the program's when it was allocated by the program's own code, or by GLU or GLUT
  // on its behalf. Allocations that the GL driver makes while it carries out a GL call (frames
  // valgrind cannot name, in the driver it has unloaded by then) are the driver's.
  const std::regex ownCode(R"(\((input|axes|benzene|frame|render_state|view_state|main)\.cpp:)");
  auto allocatedByTheProgram = [&](const std::string& b) {
    std::istringstream frames(b);
    std::string frame;
    bool inStack = false;
    while (std::getline(frames, frame)) {
      if (frame.find("   at ") != std::string::npos) {
        inStack = true;  // the allocator itself
        continue;
      }
      if (!inStack) {
        continue;
      }
      if (std::regex_search(frame, ownCode)) {
        return true;
      }
      if (frame.find("???") != std::string::npos || frame.find("_dri.so") != std::string::npos ||
          frame.find("libGLX_mesa") != std::string::npos ||
          frame.find("libLLVM") != std::string::npos) {
        return false;
      }
    }
    return false;
  };
  int invalid = 0, lost = 0;
  for (const std::string& b : blocks) {
    const bool isInvalid = b.rfind("Invalid", 0) == 0 || b.rfind("Conditional jump", 0) == 0 ||
                           b.rfind("Use of uninitialised", 0) == 0 ||
                           b.find("Mismatched free") != std::string::npos;
    const bool isLost = b.find("are definitely lost") != std::string::npos ||
                        b.find("are indirectly lost") != std::string::npos ||
                        b.find("are possibly lost") != std::string::npos;
    invalid += isInvalid;
    lost += isLost;
    if (isInvalid && std::regex_search(b, ownCode)) {
      ADD_FAILURE() << "memcheck: an invalid access through the program's own code:\n" << b;
    }
    if (isLost && allocatedByTheProgram(b)) {
      ADD_FAILURE() << "memcheck: a block the program allocated is lost:\n" << b;
    }
  }
  std::cout << "memcheck: " << invalid << " invalid accesses and " << lost
            << " lost blocks in all, none of them the program's\n";
}

}  // namespace
}  // namespace e2e
