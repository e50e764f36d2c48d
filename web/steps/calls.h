// A call that the program made as a student reads it: enums by their names (GL_LIGHT0, GL_FILL),
// bitfields as their bits joined by " | ", numbers as short as they are exact to a float, and a
// character as itself. The line that tools compare is gl/call.h's callLine.
#pragma once

#include <string>

#include "gl/call.h"

std::string callReading(const ffgl::Call& call);
