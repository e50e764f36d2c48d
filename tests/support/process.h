// What the kernel says of a running process.
#pragma once

#include <sys/types.h>

namespace support {

// The process's resident set size in KiB (VmRSS in /proc/PID/status); -1 when it is gone.
long residentKilobytes(pid_t pid);

}  // namespace support
