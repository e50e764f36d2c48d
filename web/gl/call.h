// A call as the program made it: its name and each argument with its kind, as the table of
// entry points (entry_points.h) describes them, and the call written as a line of text. The
// browser build's observers and hooks are given calls so, and so is the tests' call-logging
// library; neither side includes the other's GL headers, so nothing here does.
#pragma once

#include <string>
#include <type_traits>

namespace ffgl {

enum class ArgumentKind { enumerant, bitfield, integer, real, floats, doubles, pointer };

// One argument as the caller passed it. An array (glLightfv's, glMultMatrixd's) is its values,
// `count` of them, read where the caller keeps them: an observer copies what it keeps, and a
// hook that changes them points `values` at its own, which must last as long as the call.
struct CallArgument {
  ArgumentKind kind;
  double value;        // a number's, an enum's or a bitfield's value
  const void* values;  // an array's first element, or the pointer itself
  int count;           // an array's length
};

constexpr int maxCallArguments = 9;  // gluLookAt's

struct Call {
  const char* name;  // as the program writes it: "glEnable", "gluCylinder", "glutSolidSphere"
  CallArgument arguments[maxCallArguments];
  int count;
  // 0 for a call that the program makes; 1 for one that GLU or GLUT makes inside such a call.
  int depth;
};

// A pointer argument as a call keeps it, and back as its own type; GLUT's callbacks are
// functions, which every platform the viewer runs on addresses as it does data.
template <typename T>
const void* addressOf(T* pointer) {
  return pointer;
}
template <typename R, typename... A>
const void* addressOf(R (*function)(A...)) {
  return reinterpret_cast<const void*>(function);
}
template <typename T>
T pointerAs(const void* pointer) {
  if constexpr (std::is_function_v<std::remove_pointer_t<T>>) {
    return reinterpret_cast<T>(const_cast<void*>(pointer));
  } else {
    return static_cast<T>(const_cast<void*>(pointer));
  }
}

// What a dropped call returns: nothing, no error, no quadric.
template <typename T>
T droppedResult() {
  return T();
}

// How a call's arguments are spelled: each may be null, for the line's own spelling.
struct CallSpelling {
  void (*enumerant)(std::string& text, double value);
  void (*bitfield)(std::string& text, double value);
  void (*number)(std::string& text, double value);
  void (*pointer)(std::string& text, const void* pointer);
};

// The call as a line: the name and the arguments as the program passed them, enums and bitfields
// in hexadecimal, numbers to nine significant digits (a float's every digit), arrays in braces and
// pointers as "p". The page's list of a frame's calls, web_capture --calls and the call-logging
// library all write calls so, to compare the lists line by line; `spelling` changes what it
// names.
std::string callLine(const Call& call, const CallSpelling& spelling = {});

}  // namespace ffgl
