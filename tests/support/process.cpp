/*
 * Scans a process's proc status text, word by word, for its resident memory.
 */
#include "support/process.h"

#include <fstream>
#include <string>

namespace support {

long residentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kilobytes = 0;
      status >> kilobytes;
      return kilobytes;
    }
  }
  // Zombies also end here: their status file has no VmRSS line.
  return -1;
}

}  // namespace support
