#include "e2e/program.h"

#include "e2e/x_server.h"
#include "support/driver.h"
#include "support/process.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

namespace e2e {

namespace {

constexpr char windowTitle[] = "Une molecule de benzene eclairee";
using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void sleepSeconds(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// Windows with the program's title, searched down from the root: a window manager, where there
// is one, puts each client window inside a frame of its own.
void findTitled(Display* display, Window parent, int depth, std::set<Window>& found) {
  constexpr int deepest = 3;  // root, a manager's frame, maybe a wrapper inside it
  Window root = 0, above = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root, &above, &children, &count) == 0) {
    return;
  }
  for (unsigned int i = 0; i < count; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      if (std::strcmp(name, windowTitle) == 0) {
        found.insert(children[i]);
      }
      XFree(name);
    }
    if (depth < deepest) {
      findTitled(display, children[i], depth + 1, found);
    }
  }
  if (children != nullptr) {
    XFree(children);
  }
}

std::set<Window> titledWindows(Display* display) {
  std::set<Window> found;
  findTitled(display, DefaultRootWindow(display), 1, found);
  return found;
}

}  // namespace

pid_t spawn(const std::vector<std::string>& command, int outFd, int errFd, char** environment) {
  std::vector<char*> argv;
  for (const std::string& word : command) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  }
  if (errFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  }
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

int differingPixels(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) {
    return a.width * a.height + 1;
  }
  int differing = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (std::abs(a.rgb[i + c] - b.rgb[i + c]) > 1) {
        ++differing;
        break;
      }
    }
  }
  return differing;
}

bool samePicture(const Picture& a, const Picture& b) { return differingPixels(a, b) == 0; }

int run(const std::vector<std::string>& command) {
  const pid_t pid = spawn(command, -1, -1);
  if (pid < 0) {
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Finished runBenzene(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment, double seconds) {
  std::vector<std::string> command = {BENZENE_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return runCaptured(command, environment, seconds);
}

Finished runCaptured(const std::vector<std::string>& command,
                     const std::vector<std::string>& environment, double seconds) {
  std::vector<std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string variable = *e;
    bool replaced = false;
    for (const std::string& change : environment) {
      replaced |=
          variable.substr(0, variable.find('=') + 1) == change.substr(0, change.find('=') + 1);
    }
    if (!replaced) {
      variables.push_back(variable);
    }
  }
  variables.insert(variables.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (std::string& v : variables) {
    envp.push_back(v.data());
  }
  envp.push_back(nullptr);

  Finished finished;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) {
    ADD_FAILURE() << "no pipes";
    return finished;
  }
  const auto begin = Clock::now();
  const pid_t pid = spawn(command, out[1], err[1], envp.data());
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    ADD_FAILURE() << "could not start " << command.front();
    close(out[0]);
    close(err[0]);
    return finished;
  }
  int status = 0;
  for (;;) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    poll(fds, 2, 20);
    char chunk[4096];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents & (POLLIN | POLLHUP)) {
        const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
        if (n > 0) {
          (i == 0 ? finished.out : finished.err).append(chunk, static_cast<std::size_t>(n));
        }
      }
    }
    if (waitpid(pid, &status, WNOHANG) == pid) {
      break;
    }
    if (since(begin) > seconds) {
      finished.timedOut = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
  }
  finished.seconds = since(begin);
  for (int fd : {out[0], err[0]}) {
    char chunk[4096];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) {
      (fd == out[0] ? finished.out : finished.err).append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
  }
  finished.status.exited = WIFEXITED(status);
  finished.status.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  finished.status.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return finished;
}

namespace {
// A window can go away while it is being looked at (the program quits); the request that
// finds it gone fails, and that is no reason to end the test process.
int ignoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

namespace {

// Chooses the X server and the OpenGL driver for the whole run before any program starts, and
// makes sure that the driver is the one Mesa really gives a program started with this
// environment.
class DriverEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    startOwnXServer();
    const support::GlDriver driver = support::selectGlDriver();
    if (driver.name.empty()) {
      return;
    }
    const Finished info = runCaptured({"glxinfo", "-B"}, {}, 60.0);
    const std::string label = "OpenGL renderer string: ";
    const std::size_t at = info.out.find(label);
    if (at == std::string::npos) {
      support::abortRun("glxinfo -B named no renderer:\n" + info.out + info.err);
    }
    const std::size_t from = at + label.size();
    const std::string renderer = info.out.substr(from, info.out.find('\n', from) - from);
    std::string why;
    if (!support::isDriversRenderer(driver, renderer, why)) {
      support::abortRun(why);
    }
  }
  void TearDown() override {
    support::releaseGlDriver();
    stopOwnXServer();
  }
};

[[maybe_unused]] ::testing::Environment* const driverEnvironment =
    ::testing::AddGlobalTestEnvironment(new DriverEnvironment);

}  // namespace

void ProgramTest::SetUp() {
  XSetErrorHandler(ignoreXError);
  display_ = XOpenDisplay(nullptr);
  ASSERT_NE(display_, nullptr) << "cannot open the X display \"" << XDisplayName(nullptr) << "\" ("
                               << std::strerror(errno)
                               << "): run the tests on one (the test command starts Xvfb)";
  int errorBase = 0;
  ASSERT_TRUE(XDamageQueryExtension(display_, &damageEvent_, &errorBase))
      << "the X server has no DAMAGE extension";
}

void ProgramTest::TearDown() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {outFd_, errFd_}) {
    if (fd >= 0) {
      close(fd);
    }
  }
  if (covered_ != nullptr) {
    XDestroyRegion(covered_);
    covered_ = nullptr;
  }
  if (display_ != nullptr) {
    XCloseDisplay(display_);
  }
  if (!scratch_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }
}

std::string ProgramTest::scratchPath(const std::string& name) {
  if (scratch_.empty()) {
    std::string pattern = ::testing::TempDir() + "benzene-e2e-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "could not make a folder in " << ::testing::TempDir();
      return name;
    }
    scratch_ = pattern;
  }
  return scratch_ + "/" + name;
}

void ProgramTest::start(const std::vector<std::string>& prefix,
                        const std::vector<std::string>& arguments, double timeoutSeconds) {
  for (int* fd : {&outFd_, &errFd_}) {
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
  }
  window_ = 0;
  reaped_ = false;
  frames_ = 0;
  out_.clear();
  err_.clear();
  status_ = ExitStatus{};
  // The window of a program that has just ended can outlive it for a moment (Wine's does), and
  // the server may hand its identifier to the next window: wait until it has gone, so that a
  // window that was there before is never taken for the new one.
  const auto leaving = Clock::now();
  std::set<Window> before = titledWindows(display_);
  while (!before.empty() && since(leaving) < timeoutSeconds) {
    sleepSeconds(0.02);
    before = titledWindows(display_);
  }
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  std::vector<std::string> command = prefix;
  command.insert(command.end(), program_.begin(), program_.end());
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string name = std::string(*e).substr(0, std::string(*e).find('='));
    if (std::find(unsetForProgram_.begin(), unsetForProgram_.end(), name) ==
        unsetForProgram_.end()) {
      environment.push_back(*e);
    }
  }
  environment.push_back(nullptr);
  pid_ = spawn(command, out[1], err[1], environment.data());
  close(out[1]);
  close(err[1]);
  outFd_ = out[0];
  errFd_ = err[0];
  ASSERT_GT(pid_, 0) << "could not start " << command.front();
  fcntl(outFd_, F_SETFL, O_NONBLOCK);
  fcntl(errFd_, F_SETFL, O_NONBLOCK);

  const auto begin = Clock::now();
  while (window_ == 0 && since(begin) < timeoutSeconds) {
    for (Window w : titledWindows(display_)) {
      // Only a window on screen: Wine, for one, names a window before it maps it.
      XWindowAttributes attributes;
      if (before.count(w) == 0 && XGetWindowAttributes(display_, w, &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        window_ = w;
      }
    }
    if (window_ == 0) {
      ASSERT_EQ(waitpid(pid_, nullptr, WNOHANG), 0) << "the program ended before its window showed";
      sleepSeconds(0.02);
    }
  }
  ASSERT_NE(window_, 0u) << "no window titled \"" << windowTitle << "\" appeared";
  Window child = 0;
  XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &onRoot_.x,
                        &onRoot_.y, &child);
  // The focus first, so that whatever taking it brings comes before the frame waited for below.
  if (focusByPointer_) {
    pointAtWindow();
  } else {
    ASSERT_EQ(run({"xdotool", "windowfocus", "--sync", std::to_string(window_)}), 0);
  }
  // Made on a window already on screen, a Damage object reports the whole window at once, drawn
  // or not, and any frame drawn before it is not reported at all. So that report says nothing:
  // it is dropped, and the window is asked for a frame of its own, which shows the picture it
  // has before any key (the program draws one for each exposure).
  damage_ = XDamageCreate(display_, window_, XDamageReportRawRectangles);
  XSync(display_, False);
  countDamage();
  forgetDamage();
  frames_ = 0;
  askForFrame();
  ASSERT_TRUE(waitForFrameCount(1, std::max(0.0, timeoutSeconds - since(begin))))
      << "the window never showed a frame";
}

void ProgramTest::askForFrame() {
  XWindowAttributes attributes;
  XGetWindowAttributes(display_, window_, &attributes);
  // A sent exposure, not a real one: it paints nothing, so the only damage that follows it is
  // the program's frame.
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xexpose.type = Expose;
  event.xexpose.window = window_;
  event.xexpose.width = attributes.width;
  event.xexpose.height = attributes.height;
  event.xexpose.count = 0;
  XSendEvent(display_, window_, False, ExposureMask, &event);
  XSync(display_, False);
}

void ProgramTest::pointAtWindow() {
  XWindowAttributes attributes;
  XGetWindowAttributes(display_, window_, &attributes);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), attributes.width / 2,
                        attributes.height / 2, &x, &y, &child);
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  XSync(display_, False);
}

void ProgramTest::reconnect() {
  if (display_ != nullptr) {
    XCloseDisplay(display_);
    display_ = nullptr;
  }
  SetUp();
}

void ProgramTest::forgetDamage() {
  if (covered_ != nullptr) {
    XDestroyRegion(covered_);
  }
  covered_ = XCreateRegion();
}

void ProgramTest::countDamage() {
  XSync(display_, False);
  if (covered_ == nullptr) {
    forgetDamage();
  }
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == damageEvent_ + XDamageNotify) {
      const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
      // A swap puts the whole window, as far as the screen shows it: in one request where the
      // driver shares memory with the server, and in strips of rows where it cannot (over TCP,
      // as through ssh -X, or without MIT-SHM), for an image is put in requests of at most the
      // server's request size. The rectangles reported at one size of the window are gathered
      // until they cover that much of it: one frame. (A frame begun before a resize and put
      // after it covers only its old size when the window has grown: it is not the frame of
      // the new size.)
      if (notify.geometry.width != coveredWidth_ || notify.geometry.height != coveredHeight_) {
        forgetDamage();
        coveredWidth_ = notify.geometry.width;
        coveredHeight_ = notify.geometry.height;
      }
      XRectangle area = {notify.area.x, notify.area.y, notify.area.width, notify.area.height};
      XUnionRectWithRegion(&area, covered_, covered_);
      const int screen = DefaultScreen(display_);
      const int shownWidth = std::min(static_cast<int>(notify.geometry.width),
                                      DisplayWidth(display_, screen) - std::max(0, onRoot_.x));
      const int shownHeight = std::min(static_cast<int>(notify.geometry.height),
                                       DisplayHeight(display_, screen) - std::max(0, onRoot_.y));
      if (XRectInRegion(covered_, 0, 0, static_cast<unsigned>(shownWidth),
                        static_cast<unsigned>(shownHeight)) == RectangleIn) {
        ++frames_;
        if (notify.geometry.width == sizedWidth_ && notify.geometry.height == sizedHeight_) {
          ++sizedFrames_;
        }
        forgetDamage();
      }
    }
  }
}

int ProgramTest::framesShown() {
  countDamage();
  return frames_;
}

bool ProgramTest::waitForFrameCount(int count, double seconds) {
  const auto begin = Clock::now();
  while (framesShown() < count) {
    if (!running() || since(begin) > seconds) {
      return false;
    }
    // countDamage has emptied Xlib's queue, so the socket is all there is to wait on; the
    // timeout only lets the loop see now and then that the program still runs.
    pollfd connection = {ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1, 100);
  }
  return true;
}

void ProgramTest::press(const std::vector<std::string>& keys) {
  std::vector<std::string> command = {"xdotool", "key", "--delay", "0"};
  command.insert(command.end(), keys.begin(), keys.end());
  ASSERT_EQ(run(command), 0) << "xdotool could not send the keys";
}

Picture ProgramTest::snapshot() {
  XWindowAttributes attributes;
  XGetWindowAttributes(display_, window_, &attributes);
  Picture picture;
  picture.width = attributes.width;
  picture.height = attributes.height;
  XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    ADD_FAILURE() << "XGetImage could not read the window";
    return picture;
  }
  picture.rgb.reserve(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      picture.rgb.push_back(static_cast<unsigned char>((pixel & image->red_mask) >> 16));
      picture.rgb.push_back(static_cast<unsigned char>((pixel & image->green_mask) >> 8));
      picture.rgb.push_back(static_cast<unsigned char>(pixel & image->blue_mask));
    }
  }
  XDestroyImage(image);
  return picture;
}

bool ProgramTest::waitForPicture(const Picture& reference, double seconds, int differing) {
  const auto begin = Clock::now();
  do {
    if (differingPixels(snapshot(), reference) <= differing) {
      return true;
    }
    sleepSeconds(0.02);
  } while (since(begin) < seconds);
  return false;
}

Picture ProgramTest::waitForChangeFrom(const Picture& reference, double seconds) {
  const auto begin = Clock::now();
  Picture now = snapshot();
  while (samePicture(now, reference) && since(begin) < seconds) {
    sleepSeconds(0.02);
    now = snapshot();
  }
  // A swap puts the whole frame in one request, so a changed picture is a whole frame.
  return now;
}

bool ProgramTest::lookOfSwitch(const std::string& key, const Picture& initial, Picture& look) {
  press({key});
  look = waitForChangeFrom(initial);
  press({key});
  return waitForPicture(initial);
}

bool ProgramTest::showLooks(const std::vector<LookKeys>& looks, const Picture& initial,
                            std::vector<Picture>& pictures) {
  bool allBack = true;
  for (const LookKeys& look : looks) {
    press({look.key});
    pictures.push_back(waitForChangeFrom(initial));
    press({look.back});
    if (!waitForPicture(initial)) {
      ADD_FAILURE() << look.back << " did not take back " << look.key;
      allBack = false;
    }
  }
  return allBack;
}

ExitStatus ProgramTest::waitForExit(double seconds) {
  if (reaped_) {
    return status_;
  }
  const auto begin = Clock::now();
  int status = 0;
  while (since(begin) < seconds) {
    drain(outFd_, out_);
    drain(errFd_, err_);
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      status_.exited = WIFEXITED(status);
      status_.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      status_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      drain(outFd_, out_);
      drain(errFd_, err_);
      return status_;
    }
    sleepSeconds(0.02);
  }
  return status_;  // still running
}

std::string ProgramTest::drain(int& fd, std::string& buffer) {
  if (fd < 0) {
    return buffer;
  }
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) {
      break;
    }
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
  return buffer;
}

ExitStatus ProgramTest::quit() {
  press({"Escape"});
  const ExitStatus status = waitForExit();
  damage_ = 0;  // went with the window
  XSync(display_, False);
  return status;
}

std::string ProgramTest::standardOutput() { return drain(outFd_, out_); }
std::string ProgramTest::standardError() { return drain(errFd_, err_); }

void ProgramTest::sendDeleteWindow() {
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window_, False, NoEventMask, &event);
  XSync(display_, False);
}

bool ProgramTest::resize(int width, int height, double seconds) {
  // The program answers a new size with a frame of that size. Only a frame that the server
  // reports at the new size counts. A frame that the program was drawing before may still be
  // put after the resize, at its old viewport: so, once one has come, the window is asked for a
  // frame of its own, which the program draws after the new size, and that one is waited for.
  countDamage();
  sizedWidth_ = width;
  sizedHeight_ = height;
  sizedFrames_ = 0;
  XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
  const auto begin = Clock::now();
  for (int wanted = 1; wanted <= 2; ++wanted) {
    for (countDamage(); sizedFrames_ < wanted; countDamage()) {
      if (!running() || since(begin) > seconds) {
        return false;
      }
      pollfd connection = {ConnectionNumber(display_), POLLIN, 0};
      poll(&connection, 1, 100);
    }
    if (wanted == 1) {
      sizedFrames_ = 1;  // what came meanwhile was drawn before the frame asked for
      askForFrame();
    }
  }
  return true;
}

}  // namespace e2e
