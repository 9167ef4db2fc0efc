// The scene commands: primitives made under names, listed, selected and deleted.
#include "MenuHost.h"

namespace halodeck::mel::testing {
namespace {

// Runs short MEL scripts that create, list, select, edit and delete primitives, each on its own
// empty UiModel without the menu. One test compares the value of the script's last statement with
// an expected Value; the other expects the script to fail with an exact message. Earlier
// statements in a script only prepare the scene, so a case that ends in ls checks the state they
// left.
struct SceneCase {
  const char* name;
  const char* source;
  Value expected;
};

TEST(SceneCommands, MakeListSelectAndDelete) {
  // Objects and nodes are numbered apart: a second "polyCube -n box" gives box1 but polyCube2. A
  // taken name moves to the next free number, so with b2, b3 and b5 in use, asking for b2 gives b4
  // and asking again gives b6, while the fifth cube's node is polyCube5. Numbers freed by delete
  // are reused lowest first, yet ls keeps creation order: pCube2, then the new pCube1 and pCube3.
  const std::vector<SceneCase> cases = {
      {"a primitive returns its object and node", "polyCube", SA({"pCube1", "polyCube1"})},
      {"-name names the object", "polySphere -n ball", SA({"ball", "polySphere1"})},
      {"-ch 0 makes no node", "polyCone -ch 0", SA({"pCone1"})},
      {"a name in use gets the next number", "polyCube -n box; polyCube -n box",
       SA({"box1", "polyCube2"})},
      {"a name that ends in a number counts on", "polyPlane -n p7; polyPlane -n p7",
       SA({"p8", "polyPlane2"})},
      {"a window's name is taken too", "window W; polyCube -n W", SA({"W1", "polyCube1"})},
      {"ls lists objects and nodes", "polyCube -n a; polyTorus -n b; ls",
       SA({"a", "polyCube1", "b", "polyTorus1"})},
      {"ls -tr lists objects", "polyCube -n a; polyTorus -n b; ls -tr", SA({"a", "b"})},
      {"ls -type lists nodes of a type", "polyCube; polyCylinder; ls -type polyCylinder",
       SA({"polyCylinder1"})},
      {"ls with a pattern",
       "polyCube -n boxA; polySphere -n ball; polyCube -n boxB; ls -tr \"box*\"",
       SA({"boxA", "boxB"})},
      {"ls -showType", "polyCube -n a; ls -st a", SA({"a", "transform"})},
      {"a new object is the selection", "polyCube -n a; polyCube -n b; ls -sl", SA({"b"})},
      {"select replaces", "polyCube -n a; polyCube -n b; select a; ls -sl", SA({"a"})},
      {"select -add adds", "polyCube -n a; polyCube -n b; select a; select -add b; ls -sl",
       SA({"a", "b"})},
      {"select -d takes away", "polyCube -n a; polyCube -n b; select -all; select -d a; ls -sl",
       SA({"b"})},
      {"select -tgl toggles", "polyCube -n a; polyCube -n b; select a; select -tgl a b; ls -sl",
       SA({"b"})},
      {"select -cl clears", "polyCube -n a; select -cl; ls -sl", SA({})},
      {"select a node selects its object", "polyCube -n a; polyCube -n b; select polyCube1; ls -sl",
       SA({"a"})},
      {"delete removes objects and their nodes", "polyCube -n a; polyCube -n b; delete a; ls",
       SA({"b", "polyCube2"})},
      {"delete without names deletes the selection", "polyCube -n a; polyCube -n b; delete; ls -tr",
       SA({"a"})},
      {"a number freed by delete is given again",
       "polyCube; polyCube; polyCube; delete pCube2; polyCube", SA({"pCube2", "polyCube2"})},
      {"the lowest freed number comes first",
       "polyCube; polyCube; polyCube; delete pCube3 pCube1; polyCube; polyCube; ls -tr",
       SA({"pCube2", "pCube1", "pCube3"})},
      {"a control's name is skipped in the count", "window pCube2; polyCube; polyCube",
       SA({"pCube3", "polyCube2"})},
      {"a name counted on skips every taken number",
       "polyCube -n b2; polyCube -n b3; polyCube -n b5; polyCube -n b2; polyCube -n b2",
       SA({"b6", "polyCube5"})},
      {"a name with a leading zero is a name of its own", "polyCube -n c01; polyCube -n c",
       SA({"c", "polyCube2"})},
      {"query a size", "polyCube -w 3; polyCube -q -w polyCube1", F(3.0)},
      {"query a default size", "polyTorus; polyTorus -q -sr pTorus1", F(0.5)},
      {"edit a size", "polySphere; polySphere -e -r 4 polySphere1; polySphere -q -r pSphere1",
       F(4.0)},
  };
  for (const SceneCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Numbering depends on the names already in the model, so a shared model would turn an
    // expected pCube1 into a later number.
    UiModel ui;
    Interpreter mel(ui);
    Outcome o = mel.run(c.source);
    ASSERT_TRUE(o.ok) << c.source << ": " << o.message;
    // Array elements are compared in order, so the ls cases fix the order of the listing as well
    // as its contents.
    EXPECT_TRUE(sameValue(o.value, c.expected)) << c.source;
  }
}

TEST(SceneCommands, ErrorsNameTheObject) {
  struct Case {
    const char* source;
    const char* message;
  };
  // Where a script has several statements, the last one must be the one that fails. A bare
  // "delete" fails here because nothing has been made, so there is no selection to fall back on;
  // after a polyCube it would delete the new object.
  const std::vector<Case> cases = {
      {"select nothing", "No object matches name: nothing"},
      {"delete nothing", "No object matches name: nothing"},
      {"delete", "\"delete\" needs the objects to delete, or a selection"},
      {"polyCube -q -w nothing", "No object matches name: nothing"},
      {"polyCube; polySphere -q -r polyCube1", "\"polyCube1\" was not made by polySphere"},
      {"polyCube -n \"a b\"", "invalid object name \"a b\""},
      {"polyCube box", "\"polyCube\" makes a new object; name it with -name"},
      {"polyCube -n a; select -add -d a",
       "\"select\": use one of -add, -deselect, -toggle and -replace"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    UiModel ui;
    Interpreter mel(ui);
    Outcome o = mel.run(c.source);
    // Not fatal, so a script that wrongly succeeds is reported and the remaining cases still run.
    EXPECT_FALSE(o.ok);
    // The whole message is compared, including the quoted name, so a change of wording in the
    // interpreter must be repeated in this table.
    EXPECT_EQ(o.message, c.message);
  }
}

}  // namespace
}  // namespace halodeck::mel::testing
