// The haloDeckContext command of the real module, loaded by the simulated host and
// driven by MEL: queries, edits, their failures and the order in which flags apply.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Simulator.h"

using halodeck::sim::Simulator;
using halodeck::sim::TraceEntry;

namespace {

// A simulated host with the module loaded and one context in $gCtx, made with the
// left menu "oldLeft", the middle menu "oldMiddle" and the delay 0.75.
class Session {
 public:
  // Each Session owns its own host, so settings changed in one case can't reach the next. A failed
  // setup is recorded as a test failure, but the assertion in mel() leaves only mel(), so the
  // constructor and the test after it still run on.
  Session() : sim_(std::make_unique<Simulator>()) {
    sim_->setDefaultPluginPath(HALODECK_PLUGIN_PATH);
    mel("loadPlugin \"haloDeckContext\";"
        "global string $gCtx;"
        "$gCtx = `haloDeckContext -mlb oldLeft -mmb oldMiddle -obd 0.75`;");
    // Dropping what the setup recorded lets the tests count entries from zero: one test expects an
    // empty trace after its command, another reads positions 0 to 2.
    sim_->trace().clear();
  }

  Simulator& sim() { return *sim_; }

  // For setup that has to succeed. The return type must stay void, because ASSERT_TRUE returns
  // from the function without a value.
  void mel(const std::string& source) {
    const halodeck::mel::Outcome outcome = sim_->run(source);
    ASSERT_TRUE(outcome.ok) << source << "\n" << outcome.message << "\n" << sim_->output();
  }

  // Runs one haloDeckContext command on the context: "haloDeckContext MODE FLAGS $gCtx".
  halodeck::mel::Outcome command(const std::string& mode, const std::string& flags) {
    // The flags stand directly before the name, so a last flag without its argument has $gCtx as
    // its next word. Several failure cases are built on this.
    return sim_->run("haloDeckContext " + mode + " " + flags + " $gCtx");
  }

  // Reads a setting back through the command itself. As a query records its results in the trace,
  // tests that count or compare entries do so before calling this, or make the same query in each
  // run.
  std::string query(const std::string& flag) {
    const halodeck::mel::Outcome outcome = command("-q", flag);
    EXPECT_TRUE(outcome.ok) << outcome.message;
    return outcome.value.asString();
  }

  // Keeps the order of recording and returns copies, so the result stays usable when a later
  // command adds to the trace.
  std::vector<TraceEntry> entries(const std::string& op) const {
    std::vector<TraceEntry> out;
    for (const TraceEntry& e : sim_->trace().entries())
      if (e.op == op) out.push_back(e);
    return out;
  }

  // Suits operations whose entries carry text. A numeric result has its value in `number`, which
  // this leaves out.
  std::vector<std::string> texts(const std::string& op) const {
    std::vector<std::string> out;
    for (const TraceEntry& e : entries(op)) out.push_back(e.text);
    return out;
  }

  // Recognizes the loop by the line it prints at its end. The match is exact, newline included.
  bool loopRan() const {
    for (const std::string& text : texts("info"))
      if (text == "doRelease\n") return true;
    return false;
  }

 private:
  std::unique_ptr<Simulator> sim_;
};

// ---- queries

struct QueryCase {
  std::string flags;
  // The results the command sets, in order, each as text ("0.75" for a number).
  std::vector<std::string> results;
};

// Every queried flag sets a result and the last one set is what the caller gets. The order is
// delay, left menu, middle menu: "-mlb -obd" sets 0.75 and then oldLeft, so it returns oldLeft
// although -obd was written last.
TEST(ContextQuery, TheLastFlagInTableOrderGivesTheResult) {
  const QueryCase cases[] = {
      {"-mlb -mmb", {"oldLeft", "oldMiddle"}},
      {"-mmb -mlb", {"oldLeft", "oldMiddle"}},
      {"-obd -mlb", {"0.75", "oldLeft"}},
      {"-mlb -obd", {"0.75", "oldLeft"}},
      {"-obd", {"0.75"}},
      {"-mmb -i -sl -smc -obd", {"0.75", "oldMiddle"}},
      {"-menuLeftButton -optionBoxDelay", {"0.75", "oldLeft"}},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.flags);
    Session s;
    const halodeck::mel::Outcome outcome = s.command("-q", c.flags);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    std::vector<std::string> results;
    // A number goes through the same Value conversion as the command's outcome, so 0.75 becomes
    // the text that the cases list.
    for (const TraceEntry& e : s.entries("result"))
      results.push_back(e.numeric ? halodeck::mel::Value::makeFloat(e.number).asString() : e.text);
    EXPECT_EQ(results, c.results);
    // Calling back() needs at least one expected result per case; queries without a result are
    // tested separately below.
    EXPECT_EQ(outcome.value.asString(), c.results.back());
    // One case queries -sl as well, which must not start the loop.
    EXPECT_FALSE(s.loopRan());
  }
}

// query() turns every answer into text and would hide a change of type, so the types are checked
// on the raw outcome.
TEST(ContextQuery, ADelayAnswersAsANumberAndAMenuAsText) {
  Session s;
  EXPECT_EQ(s.command("-q", "-obd").value.type, halodeck::mel::Type::Float);
  EXPECT_EQ(s.command("-q", "-mmb").value.type, halodeck::mel::Type::String);
}

// Such a query succeeds, yet returns void and leaves no entry of any kind in the trace.
TEST(ContextQuery, OnlyImageStartLoopOrSourceMelCodeSetsNoResult) {
  for (const char* flags : {"-i", "-sl", "-smc", "-i -sl -smc"}) {
    SCOPED_TRACE(flags);
    Session s;
    const halodeck::mel::Outcome outcome = s.command("-q", flags);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_TRUE(outcome.value.isVoid());
    EXPECT_TRUE(s.entries("result").empty());
    EXPECT_TRUE(s.sim().trace().entries().empty()) << s.sim().trace().jsonLines();
  }
}

// ---- failing edits

struct EditFailure {
  std::string flags;
  std::string message;              // what perror reports
  std::string left, middle, delay;  // the settings afterwards
};

// Flags act in table order, and the first bad one ends the edit. With "-obd 2 -mmb -mlb L" the
// delay becomes 2, the left menu becomes L, then -mmb fails and oldMiddle stays. With "-mlb -mmb M
// -obd 1.5" only the delay changes, since -mlb fails before M is reached. A flag with a word too
// many applies nothing, not even its first word.
TEST(ContextEdit, AnUnreadableArgumentStopsAtItsFlagAndKeepsWhatWasApplied) {
  const std::string obd = "haloDeckContext: -obd/-optionBoxDelay takes a number of seconds.";
  const std::string mlb = "haloDeckContext: -mlb/-menuLeftButton takes the name of a menu.";
  const std::string mmb = "haloDeckContext: -mmb/-menuMiddleButton takes the name of a menu.";
  const std::string image = "haloDeckContext: -i/-image takes the name of an image file.";
  const std::string sl = "haloDeckContext: -sl/-startLoop takes no argument.";
  const std::string smc = "haloDeckContext: -smc/-sourceMelCode takes no argument.";
  const EditFailure cases[] = {
      // a missing argument
      {"-mlb L -mmb M -i -sl", image, "L", "M", "0.75"},
      {"-sl -i -mmb M -mlb L", image, "L", "M", "0.75"},
      {"-obd 2 -mmb -mlb L", mmb, "L", "oldMiddle", "2"},
      {"-mlb -mmb M -obd 1.5", mlb, "oldLeft", "oldMiddle", "1.5"},
      {"-obd", obd, "oldLeft", "oldMiddle", "0.75"},
      // a wrong type
      {"-obd abc", obd, "oldLeft", "oldMiddle", "0.75"},
      {"-obd abc -mlb L -sl", obd, "oldLeft", "oldMiddle", "0.75"},
      {"-mlb L -obd abc", obd, "oldLeft", "oldMiddle", "0.75"},
      // a word too many
      {"-obd 1 2", obd, "oldLeft", "oldMiddle", "0.75"},
      {"-mlb L extra", mlb, "oldLeft", "oldMiddle", "0.75"},
      {"-mlb L -mmb M extra", mmb, "L", "oldMiddle", "0.75"},
      {"-i a.bmp b.bmp", image, "oldLeft", "oldMiddle", "0.75"},
      {"-mlb L -sl now", sl, "L", "oldMiddle", "0.75"},
      {"-smc code", smc, "oldLeft", "oldMiddle", "0.75"},
  };
  for (const EditFailure& c : cases) {
    SCOPED_TRACE(c.flags);
    Session s;
    const halodeck::mel::Outcome outcome = s.command("-e", c.flags);
    EXPECT_FALSE(outcome.ok);
    // Comparing the whole list also proves that no second error follows the first.
    EXPECT_EQ(s.texts("error"), std::vector<std::string>{c.message});
    // The loop's flag comes after the delay, menus and image, so a failure in one of those must
    // keep it from starting.
    EXPECT_FALSE(s.loopRan());
    EXPECT_EQ(s.query("-mlb"), c.left);
    EXPECT_EQ(s.query("-mmb"), c.middle);
    EXPECT_EQ(s.query("-obd"), c.delay);
  }
}

// ---- command lines the host cannot read

struct CommandLineCase {
  std::string line;     // after "haloDeckContext "
  std::string message;  // the error that stops the command
};

// Which word counts as the name depends on the mode. In "-e -obd 1 nowhere" the 1 is the argument
// and nowhere the name; in "-q -obd nowhere" the flag takes no value, so nowhere is the name at
// once.
TEST(ContextCommandLine, ErrorsSayWhatIsMissingAndNameNoContextThatWasNeverNamed) {
  const CommandLineCase cases[] = {
      {"-e -obd 0.5",
       "haloDeckContext -edit needs the name of a context after the flags; \"0.5\" stands where "
       "-obd takes its argument"},
      {"-e -mlb main",
       "haloDeckContext -edit needs the name of a context after the flags; \"main\" "
       "stands where -mlb takes its argument"},
      {"-e -sl", "haloDeckContext -edit needs the name of a context after the flags"},
      {"-e", "haloDeckContext -edit needs the name of a context after the flags"},
      {"-q -mlb", "haloDeckContext -query needs the name of a context after the flags"},
      {"-e -obd 1 nowhere",
       "haloDeckContext: no context named \"nowhere\" was made by this command"},
      {"-q -obd nowhere", "haloDeckContext: no context named \"nowhere\" was made by this command"},
      {"-q -obd 1 $gCtx",
       "haloDeckContext -query: \"1\" is a word too many; a queried flag takes no value"},
      {"-e junk -sl $gCtx",
       "haloDeckContext -edit: \"junk\" is a word too many; only the "
       "context's name may follow the flags"},
      {"-e -nosuch 1 $gCtx", "invalid flag -nosuch for \"haloDeckContext\""},
      {"stray -mlb main",
       "haloDeckContext: too many arguments; only a context name may follow the flags"},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.line);
    Session s;
    // Run directly, not through command(), which would append $gCtx and so supply the name that
    // several cases leave out.
    const halodeck::mel::Outcome outcome = s.sim().run("haloDeckContext " + c.line);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_FALSE(s.loopRan());
    // The existing context must be untouched, for instance by "-e -mlb main", which names no
    // context.
    EXPECT_EQ(s.query("-mlb"), "oldLeft");
  }
}

// Differs from "-e -obd 0.5" above in that the last word names an existing context. It is taken as
// the name, and the flag reaches the plug-in without an argument.
TEST(ContextCommandLine, AFlagBeforeTheNameThatLacksItsArgumentIsThePlugInsToReport) {
  Session s;
  const halodeck::mel::Outcome outcome = s.command("-e", "-obd");
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(
      s.texts("error"),
      std::vector<std::string>{"haloDeckContext: -obd/-optionBoxDelay takes a number of seconds."});
  EXPECT_EQ(s.query("-obd"), "0.75");
  // Creating, the last word after a flag's argument names the new context.
  ASSERT_TRUE(s.sim().run("haloDeckContext -mlb m named").ok);
  // Here m is the argument of -mlb and the word after it becomes the context's name.
  EXPECT_EQ(s.sim().run("haloDeckContext -q -mlb named").value.asString(), "m");
  EXPECT_TRUE(s.sim().run("haloDeckContext -mlb m2").ok);  // its argument, not a name
  EXPECT_FALSE(s.sim().isTool("m2"));
}

// ---- edits that succeed

struct EditCase {
  std::string flags;
  size_t dirty;  // tool settings marked changed
  std::vector<std::string> images;
  std::string left, middle, delay;
};

// The count is one per menu flag, not per changed value: "-mlb oldLeft" sets what was already
// there and still counts 1, and both menus together count 2. Zero and negative delays are stored
// as given.
TEST(ContextEdit, MenusMarkTheToolSettingsChangedAndTheDelayDoesNot) {
  const EditCase cases[] = {
      {"-obd 2", 0, {}, "oldLeft", "oldMiddle", "2"},
      {"-obd -1.5", 0, {}, "oldLeft", "oldMiddle", "-1.5"},
      {"-mlb a", 1, {}, "a", "oldMiddle", "0.75"},
      {"-mmb b", 1, {}, "oldLeft", "b", "0.75"},
      {"-mmb b -mlb a -obd 0", 2, {}, "a", "b", "0"},
      {"-mlb oldLeft", 1, {}, "oldLeft", "oldMiddle", "0.75"},
      {"-i \"Tesk/OVK/other.bmp\"", 0, {"Tesk/OVK/other.bmp"}, "oldLeft", "oldMiddle", "0.75"},
      {"-smc", 0, {}, "oldLeft", "oldMiddle", "0.75"},
      {"-sourceMelCode -menuMiddleButton c", 1, {}, "oldLeft", "c", "0.75"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.flags);
    Session s;
    const halodeck::mel::Outcome outcome = s.command("-e", c.flags);
    ASSERT_TRUE(outcome.ok) << outcome.message << "\n" << s.sim().output();
    EXPECT_EQ(s.entries("dirty").size(), c.dirty);
    EXPECT_EQ(s.texts("image"), c.images);
    for (const TraceEntry& e : s.entries("image")) EXPECT_EQ(e.index, 1);
    EXPECT_TRUE(s.texts("error").empty());
    EXPECT_TRUE(s.sim().trace().commands().empty()) << "an edit without -sl runs no MEL";
    EXPECT_EQ(s.query("-mlb"), c.left);
    EXPECT_EQ(s.query("-mmb"), c.middle);
    EXPECT_EQ(s.query("-obd"), c.delay);
  }
}

// Each flag's effect is in place before the next flag in table order acts: the menus
// and the icon come before the loop, which loads the new left menu.
TEST(ContextEdit, FlagsApplyInTableOrderWhateverTheirOrderOnTheCommandLine) {
  // The same five flags with the same arguments in three orders, so one set of expectations holds
  // for them all.
  const char* const orders[] = {
      "-obd 0.1 -mlb left2 -mmb mid2 -i \"Tesk/OVK/other.bmp\" -sl",
      "-sl -i \"Tesk/OVK/other.bmp\" -mmb mid2 -mlb left2 -obd 0.1",
      "-mmb mid2 -sl -obd 0.1 -i \"Tesk/OVK/other.bmp\" -mlb left2",
  };
  std::string firstTrace;
  for (const char* flags : orders) {
    SCOPED_TRACE(flags);
    Session s;
    // The left button is down for the loop's first poll and up at the next.
    s.mel("simTime 5; simCursor 300 200; simButton left 1; simButtonScript left \"1 0\";");
    const halodeck::mel::Outcome outcome = s.command("-e", flags);
    ASSERT_TRUE(outcome.ok) << outcome.message;

    // The whole trace is needed here, because filtering by operation would lose the order between
    // entries of different kinds.
    const auto& entries = s.sim().trace().entries();
    // An empty text matches any entry of that operation. When nothing matches, the test is marked
    // failed and the size is returned, so the comparisons below still have a number to work with.
    auto firstIndex = [&](const std::string& op, const std::string& text) {
      for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].op == op && (text.empty() || entries[i].text == text)) return i;
      ADD_FAILURE() << "no " << op << " " << text;
      return entries.size();
    };
    // Guards the fixed positions read next: two menu changes, the image, and at least one entry
    // from the loop.
    ASSERT_GE(entries.size(), 4u);
    EXPECT_EQ(entries[0].op, "dirty");
    EXPECT_EQ(entries[1].op, "dirty");
    EXPECT_EQ(entries[2].op, "image");
    EXPECT_EQ(entries[2].text, "Tesk/OVK/other.bmp");
    // The array's name is built from the new left menu, so finding left2 in it shows that the loop
    // started after -mlb had been applied.
    const size_t loadMenu = firstIndex("exec", "string $fakeStringArray[] =$gOVK_left2");
    const size_t loopEnd = firstIndex("info", "doRelease\n");
    EXPECT_LT(2u, loadMenu);
    EXPECT_LT(loadMenu, loopEnd);
    // A delay leaves no entry in the trace when set, so it can only be checked by asking for it.
    EXPECT_EQ(s.query("-obd"), "0.1");

    // The first order supplies the trace that the other two must equal in full. Empty can only
    // mean the first pass, since at least four entries were required above.
    if (firstTrace.empty()) firstTrace = s.sim().trace().jsonLines();
    else EXPECT_EQ(s.sim().trace().jsonLines(), firstTrace);
  }
}

}  // namespace
