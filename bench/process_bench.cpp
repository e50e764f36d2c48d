// The whole process, measured from outside as a user meets it, against glxgears, the plainest GL
// program there is: time from exec to the first frame on screen, CPU used while idle, resident
// size, and frames drawn per key. Runs on the X server named by DISPLAY.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

Display* display = nullptr;
int damageEvent = 0;

double since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

pid_t spawn(const std::vector<std::string>& command, bool quiet) {
  std::vector<char*> argv;
  for (const std::string& word : command) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void runQuietly(const std::vector<std::string>& command) {
  const pid_t pid = spawn(command, true);
  waitpid(pid, nullptr, 0);
}

bool named(Window w, const char* title) {
  char* name = nullptr;
  bool match = false;
  if (XFetchName(display, w, &name) != 0 && name != nullptr) {
    match = std::strcmp(name, title) == 0;
    XFree(name);
  }
  return match;
}

struct Started {
  pid_t pid = -1;
  Window window = 0;
  double secondsToFirstFrame = -1;
};

// Starts a program and waits for the first frame on its window. The damage watch is set up as
// soon as the window is created, before it can be mapped and drawn, so no frame is missed.
Started startAndWaitForFirstFrame(const std::vector<std::string>& command, const char* title) {
  Started s;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, True);  // drop stale events
  const auto t0 = Clock::now();
  s.pid = spawn(command, true);
  std::vector<Window> candidates;
  while (since(t0) < 30.0) {
    while (XPending(display) > 0) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type == CreateNotify) {
        // Watch every new top-level window: the title may come only after creation.
        XDamageCreate(display, e.xcreatewindow.window, XDamageReportNonEmpty);
        candidates.push_back(e.xcreatewindow.window);
      } else if (e.type == damageEvent + XDamageNotify) {
        const auto& n = reinterpret_cast<XDamageNotifyEvent&>(e);
        if (named(n.drawable, title)) {
          s.secondsToFirstFrame = since(t0);
          s.window = n.drawable;
        } else {
          XDamageSubtract(display, n.damage, None, None);
        }
      }
      if (s.window != 0) {
        break;
      }
    }
    if (s.window != 0) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  XSelectInput(display, DefaultRootWindow(display), NoEventMask);
  return s;
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14)
      utime = std::stoul(field);
    if (i == 15)
      stime = std::stoul(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Frames the window shows over `seconds`, one per damage report of the whole window.
int framesOver(double seconds) {
  int frames = 0;
  const auto t0 = Clock::now();
  do {
    while (XPending(display) > 0) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type == damageEvent + XDamageNotify) {
        const auto& n = reinterpret_cast<XDamageNotifyEvent&>(e);
        frames += n.area.x == 0 && n.area.y == 0 && !n.more;
      }
    }
    if (seconds > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  } while (since(t0) < seconds);
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  const int starts = argc > 1 ? std::atoi(argv[1]) : 7;
  display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "process_bench: no X display\n");
    return 1;
  }
  int errorBase = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &errorBase)) {
    std::fprintf(stderr, "process_bench: the X server has no DAMAGE extension\n");
    return 1;
  }
  const char* title = "Une molecule de benzene eclairee";

  std::vector<double> benzeneStart, gearsStart;
  for (int i = 0; i < starts; ++i) {
    Started b = startAndWaitForFirstFrame({BENZENE_BINARY}, title);
    benzeneStart.push_back(b.secondsToFirstFrame);
    stop(b.pid);
    Started g = startAndWaitForFirstFrame({"glxgears"}, "glxgears");
    gearsStart.push_back(g.secondsToFirstFrame);
    stop(g.pid);
  }

  // One more start for the rest, kept running.
  Started b = startAndWaitForFirstFrame({BENZENE_BINARY}, title);
  const long rssStart = support::residentKilobytes(b.pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const double cpu0 = cpuSeconds(b.pid);
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const double idleCpu = cpuSeconds(b.pid) - cpu0;

  XDamageCreate(display, b.window, XDamageReportRawRectangles);
  XSync(display, False);
  // Made on a window on screen, the Damage object reports all of it at once, drawn or not: that
  // report is no frame.
  framesOver(0);
  runQuietly({"xdotool", "windowfocus", "--sync", std::to_string(b.window)});
  // Whatever the focus change itself brings is counted apart from the keys.
  const int focusFrames = framesOver(0.5);
  constexpr int keys = 20;
  int handledFrames = 0, ignoredFrames = 0;
  for (int i = 0; i < keys; ++i) {
    runQuietly({"xdotool", "key", "Up"});
    handledFrames += framesOver(0.1);
  }
  handledFrames += framesOver(0.3);
  for (int i = 0; i < keys; ++i) {
    runQuietly({"xdotool", "key", "a"});
    ignoredFrames += framesOver(0.1);
  }
  ignoredFrames += framesOver(0.3);

  constexpr int soakFrames = 10000;
  const auto soakStart = Clock::now();
  for (int i = 0; i < soakFrames; ++i) {
    XClearArea(display, b.window, 0, 0, 0, 0, True);  // an exposure: GLUT redraws
    XFlush(display);
    while (framesOver(0) == 0) {
    }  // wait for that frame before asking for the next
  }
  const double soakSeconds = since(soakStart);
  const long rssSoaked = support::residentKilobytes(b.pid);
  stop(b.pid);

  const double bStart = median(benzeneStart), gStart = median(gearsStart);
  std::printf("| Measure | benzene | glxgears | Ratio or goal |\n|---|---|---|---|\n");
  std::printf(
      "| Exec to first frame, median of %d (ms) | %.1f | %.1f | %.2f (goal 1.2 or less) |\n",
      starts, bStart * 1e3, gStart * 1e3, bStart / gStart);
  std::printf("| CPU in 10 idle seconds (s) | %.3f | | goal under 0.01 |\n", idleCpu);
  std::printf("| Resident size after start (MiB) | %.1f | | |\n", rssStart / 1024.0);
  std::printf("| Resident size after %d more frames (MiB) | %.1f | | %+ld KiB |\n", soakFrames,
              rssSoaked / 1024.0, rssSoaked - rssStart);
  std::printf("| Frames on taking the keyboard focus | %d | | |\n", focusFrames);
  std::printf("| Frames for %d handled keys, 0.1 s apart | %d | | goal %d |\n", keys, handledFrames,
              keys);
  std::printf("| Frames for %d ignored keys, 0.1 s apart | %d | | goal 0 |\n", keys, ignoredFrames);
  std::printf("| Exposure-driven frames per second | %.0f | | |\n", soakFrames / soakSeconds);
  XCloseDisplay(display);
  return 0;
}
