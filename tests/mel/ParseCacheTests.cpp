// Parsed programs and literal invocations reused between runs: every run must
// give what a fresh parse and a fresh evaluation of each argument would give.
#include <string>

#include "MenuHost.h"
#include "mel/Lexer.h"
#include "mel/ParseCache.h"

namespace halodeck::mel::testing {
namespace {

struct Step {
  const char* source;
  int maxNesting = Limits().maxNesting;
};

// Sources whose meaning depends on what ran before them, each run where it can
// come from the cache: their outcomes and output must match an interpreter
// that parses every source afresh.
TEST(MelParseCache, RunsFromTheCacheMatchFreshParses) {
  const std::vector<Step> steps = {
      {"p"},  // no procedure yet
      {"proc p() { print \"p1\"; }"},
      {"p"},
      {"p"},
      {"proc p() {\n\n  fooBar;\n}"},  // redefined by another run
      {"p"},                           // its error points at the call
      {"print 1;\np"},
      {"print 1;\np"},
      {"proc q() {\n  fooBar;\n}\nq"},  // defined and called by one run: the line inside
      {"proc q() {\n  fooBar;\n}\nq"},
      {"$x = 1"},
      {"$x = \"2\" + 1"},
      {"$x = 1"},
      {"int $a = ;"},
      {"int $a = ;"},
      {"print $later"},
      {"string $later = \"now\"; print $later"},
      {"print $later"},
      {"window -e -w 3 W"},
      {"window W"},
      {"window -e -w 3 W"},
      {"window W"},  // exists now
      {"window -q -w W"},
      {"mut orig"},  // a host command that changes what it is given
      {"mut orig"},
      {"eval \"print 5\"; eval \"print 5\""},
      {"evalDeferred \"print 6\"; print 7"},
      {"switch (2) { case 1: print \"a\"; case 2: print \"b\"; break; default: print \"c\"; }"},
      {"switch (2) { case 1: print \"a\"; case 2: print \"b\"; break; default: print \"c\"; }"},
      {"catch(`fooBar`); catchQuiet(fooBar -x 1); print (catch(print(\"ok\")))"},
      {"catch(`fooBar`); catchQuiet(fooBar -x 1); print (catch(print(\"ok\")))"},
      {"vector $v = <<1, 2, 3>>; print ($v.y + mag($v ^ <<0, 0, 1>>))"},
      {"vector $v = <<1, 2, 3>>; print ($v.y + mag($v ^ <<0, 0, 1>>))"},
      {"print ((int)\"3x\" + float(\"1.5\") + string(2))"},
      {"print ((int)\"3x\" + float(\"1.5\") + string(2))"},
      {"string $t[]; tokenize \"a b\" $t; print $t"},
      {"string $t[]; tokenize \"a b\" $t; print $t"},
      {"error \"stop\""},
      {"error \"stop\""},
      {"confirmDialog -m \"Sure?\" -b Yes -db Yes"},
      {"confirmDialog -m \"Sure?\" -b Yes -db Yes"},
      {"size((((1))))", 4},  // the nesting cap is part of what a parse gives
      {"size((((1))))"},
      {"size((((1))))", 4},
  };
  struct Run {
    UiModel ui;
    Interpreter mel{ui};
    explicit Run(size_t cached) {
      mel.limits.maxCachedPrograms = cached;
      mel.defineCommand("mut", [](Invocation& inv) {
        Value seen = Value::makeString(inv.args.at(0).text + "/" + inv.args.at(0).value.asString());
        inv.args[0].text = "changed";
        inv.args[0].value = Value::makeString("changed");
        return seen;
      });
    }
  };
  Run cached(Limits().maxCachedPrograms);
  Run fresh(0);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.source);
    cached.mel.limits.maxNesting = fresh.mel.limits.maxNesting = step.maxNesting;
    const Outcome a = cached.mel.run(step.source);
    const Outcome b = fresh.mel.run(step.source);
    EXPECT_EQ(a.ok, b.ok);
    EXPECT_TRUE(sameValue(a.value, b.value));
    EXPECT_EQ(a.message, b.message);
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.column, b.column);
    EXPECT_EQ(cached.mel.output(), fresh.mel.output());
  }
}

// A command's literal arguments are taken at once only when the work limit
// allows them all; otherwise the argument that goes over it is named.
TEST(MelParseCache, LiteralArgumentsOverTheWorkLimitFailWhereTheyAre) {
  struct Case {
    const char* source;
    unsigned long long maxWork;
    int column;
  };
  const std::vector<Case> cases = {
      {"print \"aaaaaaaaaaaaaaaaaaaa\"", 40, 7},  // the string, charged as it is evaluated
      {"print aaaaaaaaaaaaaaaaaaaa", 50, 1},      // its text, charged by the command
      {"print aaaaaaaaaaaaaaaaaaaa", 66, 0},      // fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    UiModel ui;
    Interpreter mel(ui);
    for (int run = 0; run < 2; ++run) {
      mel.limits.maxWork = c.maxWork;
      const Outcome o = mel.run(c.source);
      EXPECT_EQ(o.ok, c.column == 0);
      if (c.column != 0) {
        EXPECT_EQ(o.message, "work limit exceeded");
        EXPECT_EQ(o.column, c.column);
      }
    }
  }
}

TEST(MelParseCache, StaysBoundedAndKeepsWhatIsInUse) {
  detail::ParseCache cache(8, 64);
  const int nesting = Limits().maxNesting;
  const auto hot = cache.parse("print 1", nesting);
  std::vector<std::shared_ptr<const detail::Program>> added;
  for (int k = 0; k < 100; ++k) {
    added.push_back(cache.parse("print " + std::to_string(k + 10), nesting));
    EXPECT_EQ(cache.parse("print 1", nesting), hot);
    EXPECT_LE(cache.size(), 8u);
  }
  for (int k = 93; k < 100; ++k) {  // the seven newest beside the one in use, all still found
    EXPECT_EQ(cache.parse("print " + std::to_string(k + 10), nesting), added[size_t(k)]) << k;
  }
  const size_t kept = cache.size();
  EXPECT_NE(cache.parse("print 1", 2), hot);   // another nesting cap: parsed again
  cache.parse(std::string(65, ' '), nesting);  // too long to keep
  EXPECT_THROW(cache.parse("print (", nesting), detail::SyntaxError);
  EXPECT_EQ(cache.size(), kept);
  cache.setMaxEntries(0);
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_NE(cache.parse("print 1", nesting), cache.parse("print 1", nesting));
}

}  // namespace
}  // namespace halodeck::mel::testing
