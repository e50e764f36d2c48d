#include "e2e/x_server.h"

#include "support/driver.h"

// Xlib before its extension's header, which takes its types from it.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace e2e {

namespace {

pid_t serverPid = -1;

// The same screen as the test command's own server.
constexpr const char* screenSize = "1280x1024x24";
// A generous bound for the server to say which display it took, however busy the machine.
constexpr int startMilliseconds = 60000;

bool attachRefused = false;
int noteAttachError(Display*, XErrorEvent* error) {
  attachRefused = attachRefused || error->error_code == BadAccess;
  return 0;
}

// Whether the server attaches a segment of ours, private to our user as a GL driver makes its
// own: over TCP it cannot tell who we are, and refuses.
bool segmentAttaches(Display* display) {
  constexpr std::size_t segmentBytes = 4096;
  XShmSegmentInfo segment{};
  segment.shmid = shmget(IPC_PRIVATE, segmentBytes, IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    support::abortRun("shmget failed: no shared memory to offer the X server");
  }
  segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  attachRefused = false;
  XErrorHandler before = XSetErrorHandler(noteAttachError);
  XShmAttach(display, &segment);
  XSync(display, False);
  const bool attached = !attachRefused;
  if (attached) {
    XShmDetach(display, &segment);
    XSync(display, False);
  }
  XSetErrorHandler(before);
  shmdt(segment.shmaddr);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  return attached;
}

// Reads the display number that Xvfb writes on `fd` once it accepts connections.
std::string displayNumberFrom(int fd) {
  std::string number;
  char c = 0;
  for (;;) {
    pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, startMilliseconds) <= 0 || read(fd, &c, 1) != 1 || c == '\n') {
      return number;
    }
    number += c;
  }
}

}  // namespace

void startOwnXServer() {
  const char* kind = std::getenv("BENZENE_X_SERVER");
  if (kind == nullptr || *kind == '\0') {
    return;
  }
  const std::string server = kind;
  if (server != "no-mitshm" && server != "tcp") {
    support::abortRun("BENZENE_X_SERVER is " + server + ": no-mitshm or tcp");
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    support::abortRun("pipe failed");
  }
  std::vector<std::string> command = {
      "Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", screenSize, "-noreset"};
  if (server == "no-mitshm") {
    command.insert(command.end(), {"-extension", "MIT-SHM", "-nolisten", "tcp"});
  } else {
    command.insert(command.end(), {"-listen", "tcp"});
  }
  serverPid = fork();
  if (serverPid == 0) {
    close(pipeFds[0]);
    std::vector<char*> argv;
    for (std::string& word : command) {
      argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  const std::string number = displayNumberFrom(pipeFds[0]);
  close(pipeFds[0]);
  if (serverPid < 0 || number.empty()) {
    stopOwnXServer();
    support::abortRun("Xvfb (" + server + ") did not start");
  }
  const std::string name = (server == "tcp" ? "127.0.0.1:" : ":") + number;
  setenv("DISPLAY", name.c_str(), 1);

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    stopOwnXServer();
    support::abortRun("cannot open the X server of the run's own at " + name);
  }
  int major = 0, minor = 0;
  Bool pixmaps = False;
  const bool advertised = XShmQueryVersion(display, &major, &minor, &pixmaps) != 0;
  std::string why;
  if (server == "no-mitshm" && advertised) {
    why = "Xvfb -extension MIT-SHM still offers MIT-SHM";
  } else if (server == "tcp" && !advertised) {
    why = "Xvfb over TCP offers no MIT-SHM: the run would not stand for ssh -X";
  } else if (server == "tcp" && segmentAttaches(display)) {
    why = "Xvfb over TCP attached a private segment: the run would not stand for ssh -X";
  }
  XCloseDisplay(display);
  if (!why.empty()) {
    stopOwnXServer();
    support::abortRun(why);
  }
}

void stopOwnXServer() {
  if (serverPid <= 0) {
    return;
  }
  kill(serverPid, SIGTERM);
  waitpid(serverPid, nullptr, 0);
  serverPid = -1;
}

}  // namespace e2e
