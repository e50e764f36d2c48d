/*
 * Appends JSON pieces to the caller's string, which is the only state: whether a key needs a comma
 * is read from its last character.
 */
#include "json/json.h"

#include <cmath>
#include <cstdio>

namespace json {

void number(std::string& out, double value) {
  // The longest result, such as -1.23456789e-308, takes 16 characters.
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", std::isfinite(value) ? value : 0.0);
  out += text;
}

void numbers(std::string& out, const float* values, int count) {
  out += '[';
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      out += ',';
    }
    number(out, values[i]);
  }
  out += ']';
}

void string(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

void key(std::string& out, const char* name) {
  // After {"a":1 a comma is due; after {"a":{ none is.
  if (!out.empty() && out.back() != '{') {
    out += ',';
  }
  out += '"';
  out += name;
  out += "\":";
}

void boolean(std::string& out, const char* name, bool value) {
  key(out, name);
  out += value ? "true" : "false";
}

}  // namespace json
