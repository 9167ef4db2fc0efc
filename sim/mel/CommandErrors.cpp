// The shared wording of a command's wrong number of values and of an unknown flag.
#include "CommandErrors.h"

namespace halodeck::mel {

namespace {

// Only a count of exactly 1 drops the "s", so 0 gives "0 arguments".
std::string counted(std::size_t n, Counted what) {
  const char* noun = what == Counted::Objects ? "object" : "argument";
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

}  // namespace

std::string quoted(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  out += '"';
  out += name;
  out += '"';
  return out;
}

// The order of the tests matters: the open upper bound must be caught before the later branches,
// which would print kAnyNumber as a huge number. From 0 to 1 gives "takes at most 1 argument", 2
// to 3 "takes 2 or 3 arguments", 2 to 4 "takes 2 to 4 arguments".
std::string takesWording(std::size_t least, std::size_t most, Counted what) {
  const std::string plural = what == Counted::Objects ? "objects" : "arguments";
  if (most == 0) return "takes no " + plural;
  if (least == most) return "takes " + counted(least, what);
  if (most == kAnyNumber) return "takes at least " + counted(least, what);
  if (least == 0) return "takes at most " + counted(most, what);
  if (most == least + 1) return "takes " + std::to_string(least) + " or " + counted(most, what);
  return "takes " + std::to_string(least) + " to " + counted(most, what);
}

void checkCount(std::string_view subject, std::size_t got, std::size_t least, std::size_t most,
                Counted what) {
  // Both bounds are inclusive; kAnyNumber is the largest size_t, so with it only `least` can fail.
  if (got >= least && got <= most) return;
  fail(std::string(subject) + " " + takesWording(least, most, what) + ", got " +
       std::to_string(got));
}

void failInvalidFlag(std::string_view command, std::string_view flag) {
  fail("invalid flag -" + std::string(flag) + " for " + quoted(command));
}

void checkNoFlags(const Invocation& inv) {
  for (const Arg& a : inv.args) {
    if (a.isFlag) failInvalidFlag(inv.name, a.text);
  }
}

void checkArguments(const Invocation& inv, std::size_t least, std::size_t most) {
  // Flags are rejected first, so inv.args.size() below counts plain values only and a stray flag
  // is reported by name, not as an extra argument.
  checkNoFlags(inv);
  checkCount(quoted(inv.name), inv.args.size(), least, most);
}

}  // namespace halodeck::mel
