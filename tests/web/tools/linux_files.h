// What the tests that run the Linux program write and read: a log's lines, the last whole frame
// of a call log, a call found in it, and a picture as binary PPM.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/program.h"

namespace linux_files {

inline std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    lines.push_back(line);
  }
  return lines;
}

// The last whole frame in a log of calls: from its clear colour through its swap and the error
// read after it.
inline std::vector<std::string> lastFrame(const std::vector<std::string>& calls) {
  std::size_t swap = calls.size();
  for (std::size_t i = calls.size(); i-- > 0;) {
    if (calls[i] == "glutSwapBuffers()") {
      swap = i;
      break;
    }
  }
  if (swap == calls.size()) {
    return {};
  }
  std::size_t start = swap;
  while (start > 0 && calls[start].rfind("glClearColor(", 0) != 0) {
    --start;
  }
  std::size_t end = swap + 1;
  if (end < calls.size() && calls[end] == "glGetError()") {
    ++end;
  }
  return {calls.begin() + static_cast<std::ptrdiff_t>(start),
          calls.begin() + static_cast<std::ptrdiff_t>(end)};
}

// The first call from `from` on that begins with `prefix`; -1 where there is none.
inline int findCall(const std::vector<std::string>& calls, const std::string& prefix,
                    int from = 0) {
  for (int i = from; i < static_cast<int>(calls.size()); ++i) {
    if (calls[static_cast<std::size_t>(i)].rfind(prefix, 0) == 0) {
      return i;
    }
  }
  return -1;
}

inline bool writePicture(const e2e::Picture& picture, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
  const bool written =
      std::fwrite(picture.rgb.data(), 1, picture.rgb.size(), file) == picture.rgb.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace linux_files
