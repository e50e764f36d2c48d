// The long runs: the real program's memory over ten thousand frames, and valgrind's memcheck
// through every look. Labelled slow; `ctest -LE slow` leaves them out.
#include <algorithm>
#include <fstream>
#include <iostream>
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

// Each frame makes and frees its quadrics, so the process does not grow. With the allocator
// pinned, the settled resident size was seen to move by 40 KiB at most, from lowest to highest,
// over 10,000 frames (in four runs, one of them with both cores busy). The bound is 96 KiB, more
// than twice that. A single leaked quadric a frame, 24 bytes, took it up by 156 KiB over the
// 9,600 frames after the baseline (the allocator puts new blocks in the holes that freed ones
// left before it grows the heap, so a leak shows at about half its size), and fails it.
TEST_F(SlowTest, ResidentSizeStaysFlatOverTenThousandFrames) {
  start({"env", pinnedAllocator});
  // A generous bound for one frame, however busy the machine: a frame takes milliseconds.
  constexpr double secondsPerFrame = 60.0;
  auto drawFrames = [this](int count) {
    for (int i = 0; i < count; ++i) {
      const int frames = framesShown();
      // An exposure from the server makes GLUT redraw.
      XClearArea(display_, window_, 0, 0, 0, 0, True);
      XFlush(display_);
      ASSERT_TRUE(waitForFrameCount(frames + 1, secondsPerFrame)) << "no frame for an exposure";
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
  for (int drawn = 0; drawn < soakFrames && !HasFatalFailure(); drawn += framesPerSample) {
    drawFrames(framesPerSample);
    samples.push_back(residentKilobytes());
  }
  ASSERT_FALSE(HasFatalFailure());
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
  constexpr long toleranceKilobytes = 96;
  EXPECT_LE(highest - baseline, toleranceKilobytes);
#endif
  EXPECT_EQ(quit().code, 0) << standardError();
}

// One frame of a stack in a memcheck report, as valgrind prints it with full source paths.
enum class Owner { valgrind, program, glutOrGlu, other };

Owner ownerOf(const std::string& frame) {
  if (frame.find("vg_replace_") != std::string::npos ||
      frame.find("/vgpreload_") != std::string::npos) {
    return Owner::valgrind;  // its own malloc, memcpy and the like, standing in for the C library's
  }
  if (frame.find(std::string("(") + BENZENE_SOURCE_DIR) != std::string::npos ||
      frame.find(std::string("(in ") + BENZENE_BINARY + ")") != std::string::npos) {
    return Owner::program;
  }
  if (frame.find("/libglut.so") != std::string::npos ||
      frame.find("/libGLU.so") != std::string::npos) {
    return Owner::glutOrGlu;
  }
  return Owner::other;
}

// A report: its first line, then the frames of its first stack, innermost first.
struct Report {
  std::string text;
  std::vector<std::string> stack;
};

std::vector<Report> reportsIn(const std::string& log) {
  std::vector<Report> reports;
  std::istringstream lines(log);
  std::string line;
  bool inReport = false, inStack = false;
  while (std::getline(lines, line)) {
    const std::size_t mark = line.find("== ");
    const std::string body = mark == std::string::npos ? line : line.substr(mark + 3);
    if (body.empty()) {
      inReport = inStack = false;
      continue;
    }
    if (!inReport) {
      reports.push_back({body + "\n", {}});
      inReport = inStack = true;
      continue;
    }
    reports.back().text += body + "\n";
    const bool isFrame = body.rfind("   at ", 0) == 0 || body.rfind("   by ", 0) == 0;
    if (inStack && isFrame) {
      reports.back().stack.push_back(body);
    } else if (!reports.back().stack.empty()) {
      inStack = false;  // "Address ... was alloc'd" and its own stack follow
    }
  }
  return reports;
}

bool isInvalidAccess(const Report& r) {
  for (const char* kind : {"Invalid ", "Conditional jump", "Use of uninitialised", "Syscall param",
                           "Mismatched free", "Source and destination overlap"}) {
    if (r.text.rfind(kind, 0) == 0) {
      return true;
    }
  }
  return false;
}

bool isLostBlock(const Report& r) {
  const std::string firstLine = r.text.substr(0, r.text.find('\n'));
  return firstLine.find(" lost in loss record ") != std::string::npos;
}

// An access is the program's when its own code made it: the innermost frame, past valgrind's
// stand-ins for the C library, is one of the program's. What a library does on a call from the
// program, further down the stack, is the library's.
bool accessedByTheProgram(const Report& r) {
  for (const std::string& frame : r.stack) {
    const Owner owner = ownerOf(frame);
    if (owner != Owner::valgrind) {
      return owner == Owner::program;
    }
  }
  return false;
}

// A block is the program's when the program allocated it, itself or through GLU or GLUT; one
// that the GL driver, X or the C library allocated is theirs, whoever called them.
bool allocatedByTheProgram(const Report& r) {
  for (const std::string& frame : r.stack) {
    const Owner owner = ownerOf(frame);
    if (owner != Owner::valgrind && owner != Owner::glutOrGlu) {
      return owner == Owner::program;
    }
  }
  return false;
}

TEST(MemcheckReport, BlamesTheProgramOnlyForWhatItsOwnCodeDid) {
  const std::string own = std::string(BENZENE_SOURCE_DIR) + "scene/axes.cpp:61)";
  const std::string log =
      "==1== Invalid read of size 8\n"
      "==1==    at 0x1: strncmp (string/strcmp-sse2.S:162)\n"
      "==1==    by 0x2: is_dst (elf/dl-load.c:216)\n"
      "==1==    by 0x3: main (" +
      std::string(BENZENE_SOURCE_DIR) +
      "app/main.cpp:20)\n"
      "==1==  Address 0x4 is 9 bytes inside a block of size 15 alloc'd\n"
      "==1==    at 0x5: malloc (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)\n"
      "==1==    by 0x6: drawAxes() (" +
      own +
      "\n"
      "==1== \n"
      "==1== Invalid read of size 4\n"
      "==1==    at 0x7: memcpy (vg_replace_strmem.c:1035)\n"
      "==1==    by 0x8: drawAxes() (" +
      own +
      "\n"
      "==1==  Address 0x9 is 0 bytes after a block of size 16 alloc'd\n"
      "==1== \n"
      "==1== 56 bytes in 1 blocks are definitely lost in loss record 1 of 3\n"
      "==1==    at 0xa: calloc (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)\n"
      "==1==    by 0xb: ??? (in /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so)\n"
      "==1==    by 0xc: drawAxes() (" +
      own +
      "\n"
      "==1== \n"
      "==1== 48 bytes in 1 blocks are definitely lost in loss record 2 of 3\n"
      "==1==    at 0xd: malloc (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)\n"
      "==1==    by 0xe: gluNewQuadric (in /usr/lib/x86_64-linux-gnu/libGLU.so.1.3.1)\n"
      "==1==    by 0xf: drawBondCylinder(double, double, int, int) (" +
      std::string(BENZENE_SOURCE_DIR) +
      "scene/benzene.cpp:51)\n"
      "==1== \n";
  const std::vector<Report> reports = reportsIn(log);
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_TRUE(isInvalidAccess(reports[0]));
  EXPECT_EQ(reports[0].stack.size(), 3u) << "the allocation's stack is not the access's";
  EXPECT_FALSE(accessedByTheProgram(reports[0])) << "the loader's read, though main is below it";
  EXPECT_TRUE(accessedByTheProgram(reports[1])) << "a copy the program's own code asked for";
  EXPECT_TRUE(isLostBlock(reports[2]));
  EXPECT_FALSE(allocatedByTheProgram(reports[2])) << "the driver's block";
  EXPECT_TRUE(allocatedByTheProgram(reports[3])) << "a quadric, made by GLU for the program";
}

// valgrind's memcheck over the real binary through every look: no invalid access made by the
// program's own code and no lost block that it allocated. The loader's, the C library's and the
// driver's known reports are suppressed, each with its reason, in the project's own file.
TEST_F(SlowTest, MemcheckFindsNothingInTheProgramsOwnCode) {
#if defined(BENZENE_SANITIZED)
  GTEST_SKIP() << "valgrind cannot run a sanitized build";
#endif
  const std::string log = scratchPath("memcheck.log");
  // --keep-debuginfo: the driver is unloaded before the leak check, and its frames would show
  // as ??? without it. --fullpath-after= with nothing after it gives each frame its whole path.
  start({"valgrind", "--leak-check=full", "--num-callers=50", "--smc-check=all-non-file",
         "--keep-debuginfo=yes", "--fullpath-after=",
         std::string("--suppressions=") + BENZENE_VALGRIND_SUPPRESSIONS, "--log-file=" + log},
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
  ASSERT_NE(text.str().find("ERROR SUMMARY"), std::string::npos) << "no memcheck report";
  int invalid = 0, lost = 0;
  for (const Report& r : reportsIn(text.str())) {
    if (isInvalidAccess(r)) {
      ++invalid;
      EXPECT_FALSE(accessedByTheProgram(r)) << "an invalid access by the program:\n" << r.text;
    } else if (isLostBlock(r)) {
      ++lost;
      EXPECT_FALSE(allocatedByTheProgram(r)) << "a block the program allocated is lost:\n"
                                             << r.text;
    }
  }
  std::cout << "memcheck: " << invalid << " invalid accesses and " << lost
            << " lost blocks that no suppression covers\n";
}

}  // namespace
}  // namespace e2e
