// The long runs: the real program's memory over ten thousand frames, and valgrind's memcheck
// through every look. Labelled slow; `ctest -LE slow` leaves them out.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>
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

#if !defined(BENZENE_SANITIZED)
// The memory at the end of a frame, as the probe preloaded before libglut writes it on one line
// a frame: the frame's number, the resident size in KiB, and the heap's bytes in use.
struct FrameMemory {
  long residentKilobytes = 0;
  long heapBytes = 0;
};

std::map<long, FrameMemory> memoryIn(const std::string& path) {
  std::map<long, FrameMemory> frames;
  std::ifstream log(path);
  long frame = 0;
  FrameMemory memory;
  while (log >> frame >> memory.residentKilobytes >> memory.heapBytes) {
    frames[frame] = memory;
  }
  return frames;
}
#endif

// Another client of the X server, as a window manager or a compositor is: bursts of exposures
// of the whole window (twenty, ten milliseconds apart, every half second) from a connection of
// its own, for as long as it stands. GLUT draws a frame for some of them, between and beside the
// frames the test asks for, as it would under any desktop; how many depends on the machine's
// load, and no verdict may hang on it.
class ExposingClient {
 public:
  explicit ExposingClient(Window window) : thread_([this, window] { expose(window); }) {}
  ~ExposingClient() {
    stop_ = true;
    thread_.join();
  }
  ExposingClient(const ExposingClient&) = delete;
  ExposingClient& operator=(const ExposingClient&) = delete;

 private:
  void expose(Window window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      return;
    }
    constexpr int exposuresPerBurst = 20;
    constexpr auto betweenExposures = std::chrono::milliseconds(10);
    constexpr auto betweenBursts = std::chrono::milliseconds(500);
    while (!stop_) {
      for (int i = 0; i < exposuresPerBurst && !stop_; ++i) {
        XClearArea(display, window, 0, 0, 0, 0, True);
        XFlush(display);
        std::this_thread::sleep_for(betweenExposures);
      }
      std::this_thread::sleep_for(betweenBursts);
    }
    XCloseDisplay(display);
  }

  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Each frame makes and frees its quadrics, so the program does not grow. The probe reads its
// memory just after each swap has returned, the one point of a frame where the frame is done and
// the driver holds what it keeps between frames; read from outside, a sample falls anywhere in a
// frame, and on a busy machine its size moved by 800 KiB.
//
// At that point the driver still keeps a 64 KiB block for one frame and not for the next, and
// now and then for two: the heap in use takes two or three values and the resident size moves
// with it. The lowest over a thousand frames is the memory held between frames, without those
// blocks. The test compares the lowest over the last thousand frames with the lowest over the
// first thousand after the warm-up, both taken by the probe's own numbers of the frames.
//
// In the heap that lowest was the same to the byte at both ends, in runs alone and beside CPU
// hogs; its bound, 64 KiB, is one of the driver's blocks. A quadric leaked once a frame, a
// 32-byte block, adds 288 KB over the 9,000 frames between the two windows, and fails it. The
// resident size grows by less than a leak, because the allocator fills the pages it already has
// before it takes new ones; its bound, 96 KiB, catches memory that the program maps without the
// allocator.
//
// The test counts the frames it asked for, each exposure's own, while another client sends the
// window exposures of its own: the frames the server's other events add are said, never counted
// against the program.
TEST_F(SlowTest, ResidentSizeStaysFlatOverTenThousandFrames) {
  const std::string log = scratchPath("memory.log");
#if defined(BENZENE_SANITIZED)
  // A sanitizer's runtime must come first among the libraries, so the probe is not loaded.
  start({"env", pinnedAllocator});
#else
  start({"env", pinnedAllocator, std::string("LD_PRELOAD=") + BENZENE_RESIDENT_PROBE,
         "BENZENE_RESIDENT_LOG=" + log});
#endif
  // A generous bound for one frame, however busy the machine: a frame takes milliseconds.
  constexpr double secondsPerFrame = 60.0;
  constexpr long warmUpFrames = 100;
  constexpr long soakFrames = 10000;
  {
    const ExposingClient otherClient(window_);
    for (long i = 0; i < warmUpFrames + soakFrames && !HasFatalFailure(); ++i) {
      const int frames = framesShown();
      // An exposure from the server makes GLUT redraw: a frame shown after this one was sent
      // is at least as new as the exposure's own.
      askForFrame();
      ASSERT_TRUE(waitForFrameCount(frames + 1, secondsPerFrame)) << "no frame for an exposure";
    }
  }
  EXPECT_EQ(quit().code, 0) << standardError();
#if defined(BENZENE_SANITIZED)
  // AddressSanitizer holds freed memory in quarantine and maps shadow memory as it goes: the
  // memory says nothing here, while the frames still run under its checks.
#else
  // The program's frames, numbered by the probe from 1: its first, and at least one for each
  // exposure the test sent, each waited for; any more came from the other client or the server.
  constexpr long framesPerWindow = 1000;
  constexpr long askedFrames = 1 + warmUpFrames + soakFrames;
  const std::map<long, FrameMemory> frames = memoryIn(log);
  ASSERT_FALSE(frames.empty()) << "the probe wrote nothing in " << log;
  const long lastFrame = frames.rbegin()->first;
  ASSERT_EQ(frames.begin()->first, 1) << "the probe did not write the first frame in " << log;
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(lastFrame))
      << "the probe did not write every frame up to its last, " << lastFrame << ", in " << log;
  ASSERT_GE(lastFrame, askedFrames) << "fewer frames than the exposures waited for";
  std::cout << "frames: " << askedFrames << " asked for, and " << lastFrame - askedFrames
            << " more for the other client's exposures and the server's own events\n";
  RecordProperty("frames_beyond_those_asked_for", static_cast<int>(lastFrame - askedFrames));
  auto lowestOver = [&frames](long first, long last) {
    FrameMemory lowest = frames.at(first);
    for (long frame = first; frame <= last; ++frame) {
      lowest.residentKilobytes =
          std::min(lowest.residentKilobytes, frames.at(frame).residentKilobytes);
      lowest.heapBytes = std::min(lowest.heapBytes, frames.at(frame).heapBytes);
    }
    return lowest;
  };
  const FrameMemory before = lowestOver(warmUpFrames + 2, warmUpFrames + 1 + framesPerWindow);
  const FrameMemory after = lowestOver(lastFrame - framesPerWindow + 1, lastFrame);
  RecordProperty("rss_kib_before", static_cast<int>(before.residentKilobytes));
  RecordProperty("rss_kib_after", static_cast<int>(after.residentKilobytes));
  RecordProperty("heap_bytes_before", static_cast<int>(before.heapBytes));
  RecordProperty("heap_bytes_after", static_cast<int>(after.heapBytes));
  std::cout << "between frames, the lowest over " << framesPerWindow << " frames after "
            << warmUpFrames << " and over the last " << framesPerWindow << " of " << lastFrame
            << ": resident " << before.residentKilobytes << " and " << after.residentKilobytes
            << " KiB, heap " << before.heapBytes << " and " << after.heapBytes << " bytes\n";
  constexpr long bytesPerKilobyte = 1024;
  constexpr long heapToleranceBytes = 64 * bytesPerKilobyte;
  constexpr long residentToleranceKilobytes = 96;
  EXPECT_LE(after.heapBytes - before.heapBytes, heapToleranceBytes);
  EXPECT_LE(after.residentKilobytes - before.residentKilobytes, residentToleranceKilobytes);
#endif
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
