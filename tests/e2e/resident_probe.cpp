// The program's resident size at the same point of every frame, read from inside: loaded with
// LD_PRELOAD before libglut, it forwards each glutSwapBuffers and then writes one line, the
// frame's number and VmRSS in KiB, to the file that BENZENE_RESIDENT_LOG names.
//
// Read from outside, the size depends on when the sample falls: the driver maps and unmaps
// buffers of some hundred kilobytes as it draws, and a busy machine moves a sample anywhere in a
// frame. Just after the swap has returned the frame is done, the rasterizer has handed the
// picture over, and the program holds what it holds between frames.
//
// The probe allocates nothing, so that it does not move the size it reads: a stack buffer, read(2)
// and write(2).
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using SwapBuffers = void (*)();

constexpr int notOpened = -1, givenUp = -2;
int logFile = notOpened;
long framesSwapped = 0;

// The second field of /proc/self/statm is the resident size in pages, as VmRSS counts it.
long residentKilobytes() {
  const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (statm < 0) {
    return -1;
  }
  constexpr int statmCapacity = 128;  // seven decimal numbers
  char text[statmCapacity];
  const ssize_t length = read(statm, text, sizeof text - 1);
  close(statm);
  if (length <= 0) {
    return -1;
  }
  text[length] = '\0';
  long totalPages = 0, residentPages = 0;
  if (std::sscanf(text, "%ld %ld", &totalPages, &residentPages) != 2) {
    return -1;
  }
  constexpr long bytesPerKilobyte = 1024;
  return residentPages * (sysconf(_SC_PAGESIZE) / bytesPerKilobyte);
}

}  // namespace

extern "C" void glutSwapBuffers() {
  static const auto realSwap = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
  if (realSwap == nullptr) {
    std::abort();  // preloaded into a program without GLUT: nothing sensible to do
  }
  realSwap();
  if (logFile == notOpened) {
    const char* path = std::getenv("BENZENE_RESIDENT_LOG");
    logFile =
        path == nullptr ? givenUp : open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (logFile < 0) {
      logFile = givenUp;
    }
  }
  if (logFile == givenUp) {
    return;
  }
  // The bytes the allocator has handed out and not had back, in its heaps and in the blocks it
  // maps on their own.
  const struct mallinfo2 heap = mallinfo2();
  constexpr int lineCapacity = 96;  // three decimal numbers and a newline
  char line[lineCapacity];
  const int length = std::snprintf(line, sizeof line, "%ld %ld %zu\n", ++framesSwapped,
                                   residentKilobytes(), heap.uordblks + heap.hblkhd);
  if (length > 0 && write(logFile, line, static_cast<size_t>(length)) != length) {
    close(logFile);  // a full disk: stop writing rather than log half lines
    logFile = givenUp;
  }
}
