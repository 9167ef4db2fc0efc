// The corpus of public UI scripts that work in the host: every file is sourced and
// every driver (a script's own entry procedure, which opens its tool's window) is
// run with --lenient. The figures reached are the floor: the test fails below them,
// so they only ever rise. A file that does not parse, or a driver that stops, is
// listed below with why, and the run's error must say it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "SimProcess.h"

namespace fs = std::filesystem;
using halodeck::test::ProcessResult;
using halodeck::test::runSim;
using halodeck::test::TempDir;
using halodeck::test::writeText;

namespace {

// The figures reached: the test fails below them.
constexpr int kFilesThatParse = 53;
constexpr int kDriversThatReachTheEnd = 41;

struct Known {
  const char* why;    // why it stops, in a line
  const char* error;  // what the run's error says, which shows that reason
};

// The files that do not parse, by name.
const std::map<std::string, Known> kUnparsed = {
    {"Jap3dWorks__MelScripts__multyConstraint.mel",
     {"defines its procedures inside a { } block around the whole file; the simulator takes "
      "procedure definitions at top level only",
      "procedures can only be defined at top level"}},
};

// The drivers that stop before the end, by name.
const std::map<std::string, Known> kStopped = {
    {"tomhuntcouk__mayaSettings_2016.5__scripts__cometScripts__cometTransferWeights.mel",
     {"a file it reads: it sources libSkin.mel, a library of its own that the corpus does not "
      "hold",
      "source: cannot find \"libSkin.mel\""}},
};

std::vector<fs::path> filesIn(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Corpus, TheScriptsParseAndTheDriversReachTheEndAsFarAsReached) {
  const fs::path corpus = HALODECK_MEL_CORPUS;
  const std::vector<fs::path> scripts = filesIn(corpus / "scripts");
  const std::vector<fs::path> drivers = filesIn(corpus / "drivers");
  ASSERT_FALSE(scripts.empty());
  ASSERT_FALSE(drivers.empty());
  TempDir dir;

  int parsed = 0;
  for (const fs::path& script : scripts) {
    const std::string name = script.filename().string();
    SCOPED_TRACE(name);
    // Sourced whole: a file that parses may still stop on what it runs at top level.
    writeText(dir / "source.mel", "source \"" + script.string() + "\";\n");
    const ProcessResult r = runSim({"--lenient", (dir / "source.mel").string()}, dir.path());
    const std::string said = r.out + r.err;
    const bool parses = !contains(said, "syntax error");
    parsed += parses ? 1 : 0;
    auto known = kUnparsed.find(name);
    if (parses) {
      EXPECT_TRUE(known == kUnparsed.end()) << "it parses now: take it out of the table";
    } else if (known == kUnparsed.end()) {
      ADD_FAILURE() << "it does not parse:\n" << said;
    } else {
      EXPECT_TRUE(contains(said, known->second.error))
          << "the listed reason (" << known->second.why << ") is not what stops it:\n"
          << said;
    }
  }

  int reached = 0;
  for (const fs::path& driver : drivers) {
    const std::string name = driver.filename().string();
    SCOPED_TRACE(name);
    const ProcessResult r = runSim({"--lenient", driver.string()}, dir.path());
    const bool ends = r.exitStatus == 0;
    reached += ends ? 1 : 0;
    auto known = kStopped.find(name);
    if (ends) {
      EXPECT_TRUE(known == kStopped.end()) << "it reaches the end now: take it out of the table";
    } else if (known == kStopped.end()) {
      ADD_FAILURE() << "it stops (exit " << r.exitStatus << "):\n" << r.err;
    } else {
      EXPECT_TRUE(contains(r.err, known->second.error))
          << "the listed reason (" << known->second.why << ") is not what stops it:\n"
          << r.err;
    }
  }

  std::cout << parsed << " of " << scripts.size() << " parse, " << reached << " of "
            << drivers.size() << " drivers reach the end\n";
  EXPECT_GE(parsed, kFilesThatParse);
  EXPECT_GE(reached, kDriversThatReachTheEnd);
}

}  // namespace
