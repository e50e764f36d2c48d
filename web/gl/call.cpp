// A call written as a line (call.h).
#include "call.h"

#include <cstdio>

namespace ffgl {

namespace {

// The value arrives as a double, which holds any 32-bit enum exactly; 2929 becomes "0x0b71",
// padded to four digits, and a wider value simply takes more.
void appendHex(std::string& text, double value) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%04x", static_cast<unsigned>(value));
  text += hex;
}

void appendNumber(std::string& text, double value) {
  char number[32];
  std::snprintf(number, sizeof number, "%.9g", value);
  text += number;
}

// An address can differ between runs and builds, so writing it would make equal calls compare as
// different.
void appendPointer(std::string& text, const void* /*pointer*/) { text += 'p'; }

}  // namespace

std::string callLine(const Call& call, const CallSpelling& spelling) {
  // Each null member falls back on its own, so a caller can replace one spelling and keep the
  // rest.
  const auto enumerant = spelling.enumerant != nullptr ? spelling.enumerant : appendHex;
  const auto bitfield = spelling.bitfield != nullptr ? spelling.bitfield : appendHex;
  const auto number = spelling.number != nullptr ? spelling.number : appendNumber;
  const auto pointer = spelling.pointer != nullptr ? spelling.pointer : appendPointer;
  std::string text = call.name;
  text += '(';
  for (int i = 0; i < call.count; ++i) {
    const CallArgument& a = call.arguments[i];
    text += i > 0 ? ", " : "";
    switch (a.kind) {
      case ArgumentKind::enumerant:
        enumerant(text, a.value);
        break;
      case ArgumentKind::bitfield:
        bitfield(text, a.value);
        break;
      case ArgumentKind::integer:
      case ArgumentKind::real:
        number(text, a.value);
        break;
      case ArgumentKind::floats:
      case ArgumentKind::doubles:
        text += '{';
        for (int k = 0; k < a.count; ++k) {
          text += k > 0 ? ", " : "";
          // `values` is untyped, so `kind` must match the array's real element type; a count of 0
          // leaves "{}".
          number(text, a.kind == ArgumentKind::floats ? static_cast<const float*>(a.values)[k]
                                                      : static_cast<const double*>(a.values)[k]);
        }
        text += '}';
        break;
      case ArgumentKind::pointer:
        pointer(text, a.values);
        break;
    }
  }
  text += ')';
  return text;
}

}  // namespace ffgl
