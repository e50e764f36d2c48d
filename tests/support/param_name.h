// A parameterised test's name from its case's own words: each character that a test name cannot
// hold becomes '_'.
#pragma once

#include <cctype>
#include <string>

namespace support {

inline std::string paramName(std::string words) {
  for (char& ch : words) {
    ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  }
  return words;
}

}  // namespace support
