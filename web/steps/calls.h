// A call that the program made, written as a line of text: the name and the arguments as the
// program passed them, enums and bitfields in hexadecimal, numbers to nine significant digits
// (a float's every digit), arrays in braces and pointers as "p". Both the page's list of a
// frame's calls and web_capture --calls write calls so, and so can any tool that watches the
// program from outside, to compare the two lists line by line.
#pragma once

#include <string>

#include "gl/mode.h"

std::string callLine(const ffgl::Call& call);

// The same call as a student reads it: enums by their names (GL_LIGHT0, GL_FILL), bitfields as
// their bits joined by " | ", numbers as short as they are exact to a float.
std::string callReading(const ffgl::Call& call);
