// The cost of one frame in each look, against the floor for the same picture: the same calls
// compiled once into a display list. The program itself never uses display lists; they exist
// here only to measure how far immediate mode and fresh quadrics stand from that floor.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/render_state.h"
#include "app/view_state.h"
#include "scene/frame.h"

namespace {

constexpr int windowSize = 300;

struct Look {
  const char* name;
  ViewState state;
};

const Look looks[] = {
    {"thick bonds", {1, 0, 0, 0, 0, 0}},
    {"alternating bonds", {1, 0, 1, 0, 0, 0}},
    {"wireframe", {0, 0, 0, 0, 0, 0}},
    {"coloured lights", {1, 1, 0, 0, 0, 0}},
};

void noDisplay() {}

void openWindow() {
  int argc = 1;
  char name[] = "frame_bench";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(windowSize, windowSize);
  glutInitWindowPosition(50, 50);
  glutCreateWindow("frame_bench");
  initRenderState();
  glutDisplayFunc(noDisplay);
  for (int i = 0; i < 50; ++i) {
    glutMainLoopEvent();
  }
  reshape(windowSize, windowSize);
}

// Everything display() sends between the clear and the swap, compiled into a list.
GLuint compileFrame(const ViewState& state) {
  viewState = state;
  display();  // a frame first, so that lighting is on as in every frame after the first
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  drawFrame();
  glEndList();
  return list;
}

void drawFromList(GLuint list) {
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glCallList(list);
  glFlush();
  glutSwapBuffers();
  glGetError();
}

std::vector<unsigned char> backBufferAfter(void (*draw)(GLuint), GLuint list) {
  // Mesa's software renderer keeps the back buffer through the swap.
  draw(list);
  glFinish();
  std::vector<unsigned char> pixels(windowSize * windowSize * 3);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, windowSize, windowSize, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

void programFrame(benchmark::State& state, const Look& look) {
  viewState = look.state;
  for (auto _ : state) {
    display();
    glFinish();
  }
}

void listFrame(benchmark::State& state, GLuint list) {
  for (auto _ : state) {
    drawFromList(list);
    glFinish();
  }
}

// Prints, after the usual table, each look's frame time over its floor's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that the tables can go into a file as they are.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions, the median of them; otherwise the one run.
    for (const Run& run : runs) {
      const std::string name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median"
                                            : times_.count(name) == 0) {
        times_[name] = run.GetAdjustedRealTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n| Look | Frame (ms) | Floor (ms) | Frame / floor |\n|---|---|---|---|\n");
    for (const Look& look : looks) {
      const double frame = times_["frame/" + std::string(look.name)];
      const double floor = times_["floor/" + std::string(look.name)];
      std::printf("| %s | %.3f | %.3f | %.2f |\n", look.name, frame, floor, frame / floor);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  openWindow();
  for (const Look& look : looks) {
    const GLuint list = compileFrame(look.state);
    // The floor must draw the very picture the program draws.
    viewState = look.state;
    const auto program = backBufferAfter([](GLuint) { display(); }, 0);
    const auto floor = backBufferAfter(drawFromList, list);
    if (program != floor) {
      std::fprintf(stderr, "the display list draws another picture than the program (%s)\n",
                   look.name);
      return 1;
    }
    benchmark::RegisterBenchmark(("frame/" + std::string(look.name)).c_str(), programFrame, look)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("floor/" + std::string(look.name)).c_str(), listFrame, list)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
