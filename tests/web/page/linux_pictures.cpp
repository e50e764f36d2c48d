// The Linux build's pictures of each look, which the browser test compares the page with: the
// real binary on the suite's X server, turned to each look by real keys, read back from the
// window. Written as binary PPM files into the folder that BENZENE_WEB_PICTURES names. Where
// BENZENE_WEB_PICTURES_REFERENCE names another folder, made on the suite's own server, each
// picture must be the same to the byte: the same driver draws them, whatever way the X server
// is reached (over TCP, without MIT-SHM).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/program.h"
#include "web/tools/linux_files.h"

namespace e2e {
namespace {

class LinuxPictures : public ProgramTest {};

// Writes `picture` as `name` into `folder`, and compares it with the reference's picture of
// that name where there is a reference.
void keep(const Picture& picture, const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name;
  EXPECT_TRUE(linux_files::writePicture(picture, path));
  const char* reference = std::getenv("BENZENE_WEB_PICTURES_REFERENCE");
  if (reference == nullptr) {
    return;
  }
  auto bytesOf = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string expected = bytesOf(std::string(reference) + "/" + name);
  EXPECT_FALSE(expected.empty()) << "no " << name << " in " << reference;
  EXPECT_TRUE(bytesOf(path) == expected) << name << " differs from the suite's own server's";
}

// Each look from the start and back, named as the browser test names it.
struct NamedLook {
  const char* name;
  LookKeys keys;
};

const NamedLook namedLooks[] = {
    {"wireframe", {"space", "space"}}, {"coloured-lights", {"Return", "Return"}},
    {"alternating-bonds", {"o", "o"}}, {"up", {"Up", "Down"}},
    {"down", {"Down", "Up"}},          {"left", {"Left", "Right"}},
    {"right", {"Right", "Left"}},      {"page-up", {"Prior", "Next"}},
    {"page-down", {"Next", "Prior"}},
};

TEST_F(LinuxPictures, OfEveryLook) {
  const char* folder = std::getenv("BENZENE_WEB_PICTURES");
  ASSERT_NE(folder, nullptr) << "BENZENE_WEB_PICTURES names no folder";
  std::filesystem::create_directories(folder);
  start();
  const Picture initial = snapshot();
  std::vector<LookKeys> keys;
  for (const NamedLook& look : namedLooks) {
    keys.push_back(look.keys);
  }
  std::vector<Picture> pictures;
  ASSERT_TRUE(showLooks(keys, initial, pictures));
  keep(initial, folder, "start.ppm");
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    keep(pictures[i], folder, std::string(namedLooks[i].name) + ".ppm");
  }
  // Three presses of Up, as a held key repeats them, each alone and its frame waited for: keys
  // sent at once may share a frame, and a wait for the last of several frames has no event.
  Picture turned = initial;
  for (int degree = 1; degree <= 3; ++degree) {
    press({"Up"});
    const Picture next = waitForChangeFrom(turned);
    ASSERT_FALSE(samePicture(next, turned)) << "no frame for Up number " << degree;
    turned = next;
  }
  keep(turned, folder, "up-three.ppm");
  EXPECT_EQ(quit().code, 0);
}

// The looks in a window of 600 and of 900 pixels: what the page draws at 2x and 3x, where its
// buffer is that size (its overlay aside, whose pixels are CSS pixels there).
TEST_F(LinuxPictures, OfTheLooksAtTwiceAndThreeTimesTheSize) {
  const char* folder = std::getenv("BENZENE_WEB_PICTURES");
  ASSERT_NE(folder, nullptr) << "BENZENE_WEB_PICTURES names no folder";
  std::filesystem::create_directories(folder);
  const NamedLook filled[] = {{"coloured-lights", {"Return", "Return"}},
                              {"alternating-bonds", {"o", "o"}}};
  start();
  for (const int size : {600, 900}) {
    resize(size, size);
    const Picture initial = snapshot();
    ASSERT_EQ(initial.width, size);
    ASSERT_EQ(initial.height, size);
    std::vector<LookKeys> keys;
    for (const NamedLook& look : filled) {
      keys.push_back(look.keys);
    }
    std::vector<Picture> pictures;
    ASSERT_TRUE(showLooks(keys, initial, pictures));
    const std::string suffix = "-" + std::to_string(size) + ".ppm";
    keep(initial, folder, "start" + suffix);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      keep(pictures[i], folder, filled[i].name + suffix);
    }
  }
  EXPECT_EQ(quit().code, 0);
}

// The wireframe in a window of 600 and of 900 pixels, its lines two and three pixels wide: what
// the page draws at 2x and 3x, where a line is a CSS pixel wide. Mesa draws them, as OpenGL's
// wide aliased lines, told the width by the call-logging library.
TEST_F(LinuxPictures, OfTheWireframeAtTwiceAndThreeTimesTheSizeInWideLines) {
#ifndef BENZENE_CALL_LOG_LIBRARY
  GTEST_SKIP() << "the call-logging library is not built";
#else
  const char* folder = std::getenv("BENZENE_WEB_PICTURES");
  ASSERT_NE(folder, nullptr) << "BENZENE_WEB_PICTURES names no folder";
  std::filesystem::create_directories(folder);
  constexpr int cssSize = 300;  // the page's canvas, in CSS pixels
  for (const int size : {600, 900}) {
    start({"env", std::string("LD_PRELOAD=") + BENZENE_CALL_LOG_LIBRARY,
           "BENZENE_LINE_WIDTH=" + std::to_string(size / cssSize)});
    ASSERT_FALSE(HasFatalFailure());
    resize(size, size);
    const Picture initial = snapshot();
    std::vector<Picture> pictures;
    ASSERT_TRUE(showLooks({{"space", "space"}}, initial, pictures));
    keep(pictures[0], folder, "wireframe-" + std::to_string(size) + ".ppm");
    EXPECT_EQ(quit().code, 0);
  }
#endif
}

}  // namespace
}  // namespace e2e
