// An error's whole place: where it happened, then every place that led there (a
// procedure's call, eval, evalDeferred, a sourced file, a command that runs MEL),
// written as compilers write theirs; the script-editor output stays as the host
// prints it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "mel/ErrorReport.h"
#include "mel/Interpreter.h"

namespace halodeck::mel {
namespace {

using Files = std::map<std::string, std::string>;

// An interpreter with files to source (as halodeck-sim's `source` reads them from
// disk) and a command that runs unnamed MEL and lets its failure go (as a
// plug-in's command does with the commands it issues).
class PlaceHost {
 public:
  explicit PlaceHost(Files files) : files_(std::move(files)) {
    mel.defineCommand("source", [this](Invocation& inv) {
      const std::string name = inv.args.at(0).value.asString();
      auto it = files_.find(name);
      if (it == files_.end()) throw MelError{"source: cannot find \"" + name + "\""};
      const Outcome o = mel.run(it->second, name);
      if (!o.ok) {
        throw errorOfRun("source: " + name + ":" + std::to_string(o.line) + ":" +
                             std::to_string(o.column) + ": " + o.message,
                         o);
      }
      return Value();
    });
    mel.defineCommand("runMel", [this](Invocation& inv) {
      mel.run(inv.args.at(0).value.asString());
      return Value();
    });
    mel.onError = [this](const Outcome& o) { reported.push_back(errorReport(o, "?")); };
  }

  UiModel ui;
  Interpreter mel{ui};
  std::vector<std::string> reported;  // by onError, in order

 private:
  Files files_;
};

struct PlaceCase {
  const char* name;
  Files files;  // "s.mel" is run
  // The error's report: the failed outcome's, or, when the run went on, the last
  // that onError was given.
  std::string report;
  std::string output;  // the script-editor output
};

std::vector<PlaceCase> placeCases() {
  const std::string lib =
      "// helpers\n"
      "global proc useLib() {\n"
      "  print \"in lib\\n\";\n"
      "  fooBar;\n"
      "}\n";
  return {
      {"a procedure of a sourced file",
       {{"lib.mel", lib}, {"s.mel", "source \"lib.mel\";\nprint \"start\\n\";\nuseLib;\n"}},
       "lib.mel:4:3: error: unknown command \"fooBar\"\n"
       "    4 |   fooBar;\n"
       "      |   ^\n"
       "s.mel:3:1: note: called from here\n"
       "    3 | useLib;\n"
       "      | ^\n",
       // The output places an error in another file's procedure at its call.
       "start\nin lib\n// Error: line 3: unknown command \"fooBar\"\n"},
      {"a syntax error in a sourced file",
       {{"bad.mel", "print \"a\\n\";\nif (1 { print 2; }\n"},
        {"s.mel", "print \"s\\n\";\nsource \"bad.mel\";\n"}},
       "bad.mel:2:7: error: syntax error: expected ')' to close the condition of 'if', found '{'\n"
       "    2 | if (1 { print 2; }\n"
       "      |       ^\n"
       "s.mel:2:1: note: sourced here\n"
       "    2 | source \"bad.mel\";\n"
       "      | ^\n",
       "s\n// Error: line 2: syntax error: expected ')' to close the condition of 'if', found '{'\n"
       "// Error: line 2: source: bad.mel:2:7: syntax error: expected ')' to close the condition "
       "of 'if', found '{'\n"},
      {"inside eval",
       {{"s.mel", "string $c = \"print 1; fooBar 7\";\n  eval $c;\n"}},
       "<eval>:1:10: error: unknown command \"fooBar\"\n"
       "    1 | print 1; fooBar 7\n"
       "      |          ^\n"
       "s.mel:2:3: note: evaluated here\n"
       "    2 |   eval $c;\n"
       "      |   ^\n",
       "1// Error: line 1: unknown command \"fooBar\"\n"},
      {"a syntax error inside eval",
       {{"s.mel", "eval \"print (1 +\";\n"}},
       "<eval>:1:11: error: syntax error: unexpected end of input\n"
       "    1 | print (1 +\n"
       "      |           ^\n"
       "s.mel:1:1: note: evaluated here\n"
       "    1 | eval \"print (1 +\";\n"
       "      | ^\n",
       "// Error: line 1: syntax error: unexpected end of input\n"},
      {"inside evalDeferred: the run goes on",
       {{"s.mel", "print \"a\\n\";\n  evalDeferred \"fooBar 1\";\nprint \"b\\n\";\n"}},
       "<evalDeferred>:1:1: error: unknown command \"fooBar\"\n"
       "    1 | fooBar 1\n"
       "      | ^\n"
       "s.mel:2:3: note: deferred here\n"
       "    2 |   evalDeferred \"fooBar 1\";\n"
       "      |   ^\n",
       "a\n// Error: line 1: unknown command \"fooBar\"\nb\n"},
      {"two levels of procedure calls",
       {{"lib.mel",
         "global proc inner(int $n) {\n  fooBar $n;\n}\nglobal proc outer() {\n  inner 2;\n}\n"},
        {"s.mel", "source \"lib.mel\";\nprint \"x\\n\";\nouter;\n"}},
       "lib.mel:2:3: error: unknown command \"fooBar\"\n"
       "    2 |   fooBar $n;\n"
       "      |   ^\n"
       "lib.mel:5:3: note: called from here\n"
       "    5 |   inner 2;\n"
       "      |   ^\n"
       "s.mel:3:1: note: called from here\n"
       "    3 | outer;\n"
       "      | ^\n",
       "x\n// Error: line 3: unknown command \"fooBar\"\n"},
      {"a procedure of this file, called in call form",
       {{"s.mel", "proc f() {\n  fooBar;\n}\nint $x = 1;\nif ($x) f();\n"}},
       "s.mel:2:3: error: unknown command \"fooBar\"\n"
       "    2 |   fooBar;\n"
       "      |   ^\n"
       "s.mel:5:9: note: called from here\n"
       "    5 | if ($x) f();\n"
       "      |         ^\n",
       "// Error: line 2: unknown command \"fooBar\"\n"},
      {"a sourced file's procedure, called in eval'd text",
       {{"lib.mel", lib}, {"s.mel", "source \"lib.mel\";\neval \"useLib\";\n"}},
       "lib.mel:4:3: error: unknown command \"fooBar\"\n"
       "    4 |   fooBar;\n"
       "      |   ^\n"
       "<eval>:1:1: note: called from here\n"
       "    1 | useLib\n"
       "      | ^\n"
       "s.mel:2:1: note: evaluated here\n"
       "    2 | eval \"useLib\";\n"
       "      | ^\n",
       "in lib\n// Error: line 1: unknown command \"fooBar\"\n"},
      {"MEL that a command runs: the run goes on",
       {{"s.mel", "print \"a\\n\";\nif (1) runMel \"fooBar\";\n"}},
       "<command>:1:1: error: unknown command \"fooBar\"\n"
       "    1 | fooBar\n"
       "      | ^\n"
       "s.mel:2:8: note: run by this command\n"
       "    2 | if (1) runMel \"fooBar\";\n"
       "      |        ^\n",
       "a\n// Error: line 1: unknown command \"fooBar\"\n"},
      {"an error that catch takes has no report",
       {{"lib.mel", lib}, {"s.mel", "source \"lib.mel\";\nint $c = catch(useLib());\n"}},
       "",
       "in lib\n// Error: line 2: unknown command \"fooBar\"\n"},
      {"tabs stay tabs under the caret",
       {{"s.mel", "if (1) {\n\t\tfooBar;\n}\n"}},
       "s.mel:2:3: error: unknown command \"fooBar\"\n"
       "    2 | \t\tfooBar;\n"
       "      | \t\t^\n",
       "// Error: line 2: unknown command \"fooBar\"\n"},
  };
}

TEST(ErrorPlaces, EachErrorNamesWhereItHappenedThenEachPlaceThatLedThere) {
  for (const PlaceCase& c : placeCases()) {
    SCOPED_TRACE(c.name);
    PlaceHost host(c.files);
    const Outcome o = host.mel.run(c.files.at("s.mel"), "s.mel");
    const std::string report = !o.ok                   ? errorReport(o, "?")
                               : host.reported.empty() ? std::string()
                                                       : host.reported.back();
    EXPECT_EQ(report, c.report);
    EXPECT_EQ(host.mel.output(), c.output);
    // A failed run hands what it reports to onError too.
    if (!o.ok) {
      ASSERT_FALSE(host.reported.empty());
      EXPECT_EQ(host.reported.back(), report);
    }
  }
}

// The first place's line and column are those the output reports when the error is
// in the source that was run; the cause is the error's own message.
TEST(ErrorPlaces, TheOutcomeKeepsTheOutputsLineAndTheInnerCause) {
  PlaceHost host(Files{{"lib.mel", "global proc g() {\n\n  fooBar;\n}\n"}});
  const Outcome o = host.mel.run("source \"lib.mel\";\n  g;\n", "s.mel");
  ASSERT_FALSE(o.ok);
  EXPECT_EQ(o.message, "unknown command \"fooBar\"");  // as `g` reports it; the call's line
  EXPECT_EQ(o.line, 2);
  EXPECT_EQ(o.column, 3);
  EXPECT_EQ(o.cause, "unknown command \"fooBar\"");
  ASSERT_EQ(o.places.size(), 2u);
  EXPECT_EQ(o.places[0].file, "lib.mel");
  EXPECT_EQ(o.places[0].line, 3);
  EXPECT_EQ(o.places[0].column, 3);
  EXPECT_EQ(o.places[1].file, "s.mel");
  EXPECT_EQ(o.places[1].via, Via::Call);

  EXPECT_EQ(placesInline(o.places, 1, o.places.size(), "?"), "called from s.mel:2:3");
  const Outcome failedSource =
      PlaceHost(Files{{"x.mel", "\n oops 1;\n"}}).mel.run("source \"x.mel\"");
  ASSERT_FALSE(failedSource.ok);
  EXPECT_EQ(failedSource.message, "source: x.mel:2:2: unknown command \"oops\"");
  EXPECT_EQ(failedSource.cause, "unknown command \"oops\"");
  EXPECT_EQ(errorReport(failedSource, "typed"),
            "x.mel:2:2: error: unknown command \"oops\"\n"
            "    2 |  oops 1;\n"
            "      |  ^\n"
            "typed:1:1: note: sourced here\n"
            "    1 | source \"x.mel\"\n"
            "      | ^\n");
}

// A long line shows the part around the column, its cut start marked.
TEST(ErrorPlaces, ALongLineShowsThePartAroundTheColumn) {
  const std::string padding(300, 'a');
  const std::string source = "string $s = \"" + padding + "\"; fooBar;";
  PlaceHost host(Files{});
  const Outcome o = host.mel.run(source, "long.mel");
  ASSERT_FALSE(o.ok);
  const int column = static_cast<int>(source.find("fooBar")) + 1;
  ASSERT_EQ(o.places.size(), 1u);
  const SourcePlace& p = o.places[0];
  EXPECT_EQ(p.column, column);
  EXPECT_LT(p.text.size(), source.size());
  EXPECT_EQ(source.substr(static_cast<size_t>(p.textColumn - 1), p.text.size()), p.text);
  const std::string report = errorReport(o, "?");
  const std::string caretLine = report.substr(report.rfind("      | "));
  // "..." and then the characters of the shown part before the column.
  const size_t before = 3 + static_cast<size_t>(column - p.textColumn);
  EXPECT_EQ(caretLine, "      | " + std::string(before, ' ') + "^\n");
  EXPECT_NE(report.find("    1 | ..." + p.text + "\n"), std::string::npos) << report;
}

// Text given to run() without a name takes the name its caller gives it.
TEST(ErrorPlaces, UnnamedTextTakesTheCallersName) {
  PlaceHost host(Files{});
  const Outcome o = host.mel.run("print 1;\n  fooBar;\n");
  ASSERT_FALSE(o.ok);
  EXPECT_EQ(errorReport(o, "scenario.mel"),
            "scenario.mel:2:3: error: unknown command \"fooBar\"\n"
            "    2 |   fooBar;\n"
            "      |   ^\n");
}

}  // namespace
}  // namespace halodeck::mel
