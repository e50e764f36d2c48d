// The log: each of the program's calls written to the file that BENZENE_CALL_LOG names, as
// web_capture --calls writes it (gl/call.h's line), a dropped call too.
#include <cstdio>
#include <string>

#include "call_log.h"

namespace {

std::FILE* logFile() {
  static std::FILE* file = call_log::openNamed("BENZENE_CALL_LOG");
  return file;
}

}  // namespace

void call_log::write(const ffgl::Call& call) {
  if (logFile() != nullptr) {
    std::fprintf(logFile(), "%s\n", ffgl::callLine(call).c_str());
    std::fflush(logFile());
  }
}
