// The end-to-end harness: the real benzene binary on the X server named by DISPLAY, driven with
// real key events from xdotool and watched from a connection of our own, as a person would.
#pragma once

// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace e2e {

// A screenshot of the window: 8-bit RGB, top row first as X gives it.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

// Pixels whose channels differ by more than one 8-bit step. The 0.1 grey falls right between two
// levels, so one step either way is the same picture.
int differingPixels(const Picture& a, const Picture& b);
bool samePicture(const Picture& a, const Picture& b);

// A look: the key that brings it and the key that takes it back.
struct LookKeys {
  const char* key;
  const char* back;
};

struct ExitStatus {
  bool exited = false;  // ended by exit, not by a signal or still running
  int code = -1;
  int signal = 0;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts `prefix` (a tool to run it under, or nothing) then the binary with `arguments`, gives
  // its window the focus and waits until the window shows a frame drawn since.
  void start(const std::vector<std::string>& prefix = {},
             const std::vector<std::string>& arguments = {}, double timeoutSeconds = 60.0);

  // Sends key presses through the XTEST extension, as a keyboard would, to the window, which
  // holds the input focus. Names are X keysyms as xdotool takes them ("Up", "space", "alt+o").
  void press(const std::vector<std::string>& keys);

  // Sends the window an exposure of all of it, which the program answers with a frame.
  void askForFrame();

  Picture snapshot();
  // Polls the window until its picture is `reference`, but for at most `differing` pixels.
  bool waitForPicture(const Picture& reference, double seconds = 60.0, int differing = 0);
  // Polls the window until its picture is not `reference`, and returns it: the frame drawn for
  // the one key just pressed.
  Picture waitForChangeFrom(const Picture& reference, double seconds = 60.0);
  // Presses a switch key to find the look it gives, and again to switch it back: returns whether
  // the window came back to `initial`, with the look left in `look`.
  bool lookOfSwitch(const std::string& key, const Picture& initial, Picture& look);
  // Shows each look in turn, from `initial` and back, and leaves its picture in `pictures`, in
  // the order of `looks`. Returns whether every look came back to `initial`, and says which did
  // not.
  bool showLooks(const std::vector<LookKeys>& looks, const Picture& initial,
                 std::vector<Picture>& pictures);

  // Frames the window has shown since start, as the X server reports its damage.
  int framesShown();
  // Sleeps on the X connection until the window has shown `count` frames since start; false if
  // the program ended or `seconds` passed first.
  bool waitForFrameCount(int count, double seconds = 60.0);

  // A path for `name` in a folder of this test's own, made on first use and removed with the
  // test, so that runs from two checkouts at once cannot meet.
  std::string scratchPath(const std::string& name);

  ExitStatus waitForExit(double seconds = 60.0);
  bool running() const { return !reaped_ && waitpid(pid_, nullptr, WNOHANG) == 0; }
  // What the program wrote, read after it has ended.
  std::string standardOutput();
  std::string standardError();

  // Presses Esc and waits for the program to end, so that another can be started.
  ExitStatus quit();

  // Window-manager close: the WM_DELETE_WINDOW message that a window manager sends.
  void sendDeleteWindow();
  // Resizes the window and waits for the frame that the program draws at the new size; false
  // if none came in `seconds`.
  bool resize(int width, int height, double seconds = 60.0);

  // Opens the connection again, to the X server that DISPLAY names now.
  void reconnect();
  // Moves the pointer over the window through XTEST: where there is no seat to give the focus,
  // as on a headless compositor, the X focus follows the pointer.
  void pointAtWindow();
  // Whether start() gives the window the focus by the pointer rather than by asking for it.
  bool focusByPointer_ = false;
  // The command that runs the program, before the arguments: the Linux build by default.
  std::vector<std::string> program_ = {BENZENE_BINARY};
  // Variables of the test's environment that start() leaves out of the program's.
  std::vector<std::string> unsetForProgram_;

  Display* display_ = nullptr;
  Window window_ = 0;
  pid_t pid_ = -1;

 private:
  void countDamage();
  // Empties the damage gathered towards the next frame.
  void forgetDamage();
  std::string drain(int& fd, std::string& buffer);

  int outFd_ = -1;
  int errFd_ = -1;
  std::string out_, err_;
  unsigned long damage_ = 0;
  struct {
    int x = 0, y = 0;
  } onRoot_;  // the window's top-left corner on the screen
  int damageEvent_ = 0;
  int frames_ = 0;
  // The damage reported since the last frame counted, at the window's size then.
  Region covered_ = nullptr;
  int coveredWidth_ = 0, coveredHeight_ = 0;
  // Frames that the server reported at the size that resize() last asked for.
  int sizedWidth_ = 0, sizedHeight_ = 0, sizedFrames_ = 0;
  bool reaped_ = false;
  ExitStatus status_;
  std::string scratch_;
};

// Starts a command in the background with standard input from /dev/null, and standard output
// and error on `outFd` and `errFd` (or the test's own where they are -1); its process id, or -1.
pid_t spawn(const std::vector<std::string>& command, int outFd, int errFd,
            char** environment = environ);

// Runs a command to its end and returns its exit code.
int run(const std::vector<std::string>& command);

// Runs the benzene binary with `arguments` and `environment` changes ("NAME=value") to its end,
// or kills it after `seconds`.
struct Finished {
  ExitStatus status;
  bool timedOut = false;
  double seconds = 0;
  std::string out, err;
};
Finished runBenzene(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment, double seconds);
// The same for any command.
Finished runCaptured(const std::vector<std::string>& command,
                     const std::vector<std::string>& environment, double seconds);

}  // namespace e2e
