// How a command fails, and the one check of how many values it was given, shared by
// the built-in commands, the simulated host's commands and the scenario commands, so
// that every command words the same mistake the same way:
//
//   "size" takes 1 argument, got 0
//   "tokenize" takes 2 or 3 arguments, got 4
//   "timerX" takes no arguments, got 1
//   "loadPlugin" takes at least 1 argument, got 0
//   "window" takes at most 1 object, got 2
//   procedure "f" takes 1 argument, got 2
//   invalid flag -q for "currentCtx"
//
// The counted values are those that are not a flag's: an argument of a command that
// takes no flags, an object of one that acts on named objects. The noun agrees with
// the last number it follows ("1 argument", "2 or 3 arguments", "at most 1 object").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mel/Interpreter.h"

namespace halodeck::mel {

// Makes the command running now fail with `message`, reported as
// "// Error: line L: message".
[[noreturn]] inline void fail(std::string message) { throw MelError{std::move(message)}; }

// No upper bound, for `most`.
inline constexpr std::size_t kAnyNumber = static_cast<std::size_t>(-1);

enum class Counted { Arguments, Objects };

// "\"NAME\"": a command's name as messages write it.
std::string quoted(std::string_view name);

// "takes 1 argument", "takes 2 or 3 arguments", "takes no objects", ...: what a
// command with from `least` to `most` values takes.
std::string takesWording(std::size_t least, std::size_t most, Counted what = Counted::Arguments);

// Fails with `SUBJECT takes ..., got N` unless `got` is from `least` to `most`.
// `subject` is written as given: quoted(name) for a command, `procedure "f"`, ...
void checkCount(std::string_view subject, std::size_t got, std::size_t least, std::size_t most,
                Counted what = Counted::Arguments);

// Fails with `invalid flag -FLAG for "COMMAND"`.
[[noreturn]] void failInvalidFlag(std::string_view command, std::string_view flag);

// For a command that takes no flags: fails on the first flag given.
void checkNoFlags(const Invocation& inv);

// For a command that takes no flags and from `least` to `most` arguments.
void checkArguments(const Invocation& inv, std::size_t least, std::size_t most);

}  // namespace halodeck::mel
