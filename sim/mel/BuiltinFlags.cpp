// The flag tables of the built-in commands. Each row is a flag as the host's
// command reference has it (long name, short name, value types, modes), from the
// oldest reference that has the flag; tests/mel/FlagTableTests.cpp holds every row
// against that reference. Only flags that the simulator models are listed: a flag
// not listed is refused as an invalid flag, as a misspelt one would be.
#include "BuiltinFlags.h"

#include <map>
#include <stdexcept>
#include <string>

namespace halodeck::mel::detail {

namespace {

using Rows = std::vector<FlagSpec>;

Rows join(Rows a, const Rows& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The flags every control and layout command shares.
Rows controlFlags(bool noBackground) {
  Rows rows = {
      kEditFlag,
      kQueryFlag,
      {"exists", "ex", "", "C"},
      {"parent", "p", "s", "C"},
      {"visible", "vis", "b", "CQE"},
      {"width", "w", "i", "CQE"},
      {"height", "h", "i", "CQE"},
      {"annotation", "ann", "s", "CQE"},
      {"docTag", "dtg", "s", "CQE"},
      {"enable", "en", "b", "CQE"},
      {"manage", "m", "b", "CQE"},
      {"backgroundColor", "bgc", "fff", "CE"},
      {"preventOverride", "po", "b", "CQE"},
  };
  if (noBackground) rows.push_back({"noBackground", "nbg", "b", "CE"});
  return rows;
}

// The parts of a primitive's construction that the scene model keeps.
Rows primitiveFlags(const Rows& sizes) {
  return join({kEditFlag,
               kQueryFlag,
               {"name", "n", "s", "C"},
               {"constructionHistory", "ch", "b", "CQ"}},
              sizes);
}

std::map<std::string_view, FlagTable> makeTables() {
  std::map<std::string_view, FlagTable> t;

  // ---- windows
  t["window"] = Rows{
      kEditFlag,
      kQueryFlag,
      {"exists", "ex", "", "C"},
      {"topLeftCorner", "tlc", "ii", "CQE"},
      {"widthHeight", "wh", "ii", "CQE"},
      {"width", "w", "i", "CQE"},
      {"height", "h", "i", "CQE"},
      {"topEdge", "te", "i", "CQE"},
      {"leftEdge", "le", "i", "CQE"},
      {"title", "t", "s", "CQE"},
      {"visible", "vis", "b", "CQE"},
      {"sizeable", "s", "b", "CQE"},
      {"titleBar", "tb", "b", "CQE"},
      {"toolbox", "tlb", "b", "CQE"},
      {"menuBar", "mb", "b", "CQ"},
      {"menuBarVisible", "mbv", "b", "CQE"},
      {"minimizeButton", "mnb", "b", "CQE"},
      {"maximizeButton", "mxb", "b", "CQE"},
      {"resizeToFitChildren", "rtf", "b", "CQE"},
      {"retain", "ret", "", "C"},
      {"iconName", "in", "s", "CQE"},
      {"iconify", "i", "b", "CQE"},
      {"titleBarMenu", "tbm", "b", "CQE"},
      {"docTag", "dtg", "s", "CQE"},
      {"backgroundColor", "bgc", "fff", "CE"},
  };
  t["windowPref"] = Rows{
      kEditFlag,
      kQueryFlag,
      {"exists", "ex", "", "C"},
      {"remove", "r", "", "C"},
      {"removeAll", "ra", "", "C"},
      {"topLeftCorner", "tlc", "ii", "CQE"},
      {"widthHeight", "wh", "ii", "CQE"},
      {"width", "w", "i", "CQE"},
      {"height", "h", "i", "CQE"},
      {"topEdge", "te", "i", "CQE"},
      {"leftEdge", "le", "i", "CQE"},
  };
  t["showWindow"] = Rows{};
  t["setParent"] = Rows{kQueryFlag, {"upLevel", "u", "", "C"}, {"topLevel", "top", "", "C"}};
  t["deleteUI"] = Rows{
      {"window", "wnd", "", "C"}, {"control", "ctl", "", "C"}, {"layout", "lay", "", "C"}};

  // ---- controls
  t["control"] = controlFlags(true);
  t["iconTextButton"] = join(controlFlags(true), {
                                                     {"command", "c", "s", "CQE"},
                                                     {"label", "l", "s", "CQE"},
                                                     {"imageOverlayLabel", "iol", "s", "CQE"},
                                                     {"image", "i", "s", "CQE"},
                                                     {"image1", "i1", "s", "CQE"},
                                                     {"image2", "i2", "s", "CQE"},
                                                     {"image3", "i3", "s", "CQE"},
                                                     {"style", "st", "s", "CQE"},
                                                     {"flat", "fla", "b", "CQE"},
                                                     {"font", "fn", "s", "CQE"},
                                                     {"align", "al", "s", "CQE"},
                                                     {"highlightImage", "hi", "s", "CQE"},
                                                     {"selectionImage", "si", "s", "CQE"},
                                                     {"disabledImage", "di", "s", "CQE"},
                                                     {"doubleClickCommand", "dcc", "s", "CQE"},
                                                     {"labelOffset", "lo", "i", "CQE"},
                                                     {"marginWidth", "mw", "i", "CQE"},
                                                     {"marginHeight", "mh", "i", "CQE"},
                                                     {"overlayLabelColor", "olc", "fff", "CQE"},
                                                     {"overlayLabelBackColor", "olb", "ffff", "CQE"},
                                                     {"useAlpha", "ua", "b", "CQE"},
                                                     {"scaleIcon", "sic", "", "CE"},
                                                     {"commandRepeatable", "rpt", "b", "CQE"},
                                                     {"sourceType", "stp", "s", "CE"},
                                                 });
  t["picture"] = join(controlFlags(false), {{"image", "i", "s", "CQE"}, {"tile", "tl", "b", "CQE"}});
  t["symbolCheckBox"] = join(controlFlags(true), {
                                                     {"value", "v", "b", "CQE"},
                                                     {"image", "i", "s", "CQE"},
                                                     {"onImage", "oni", "s", "CQE"},
                                                     {"offImage", "ofi", "s", "CQE"},
                                                     {"disableOnImage", "dni", "s", "CQE"},
                                                     {"disableOffImage", "dfi", "s", "CQE"},
                                                     {"changeCommand", "cc", "s", "CE"},
                                                     {"onCommand", "onc", "s", "CE"},
                                                     {"offCommand", "ofc", "s", "CE"},
                                                     {"innerMargin", "im", "", "CQE"},
                                                 });

  // ---- layouts
  t["columnLayout"] = join(controlFlags(true), {
                                                   {"adjustableColumn", "adj", "b", "CE"},
                                                   {"rowSpacing", "rs", "i", "CQE"},
                                                   {"columnWidth", "cw", "i", "CQE"},
                                                   {"columnAttach", "cat", "si", "CE"},
                                                   {"columnAlign", "cal", "s", "CE"},
                                                   {"columnOffset", "co", "si", "CE"},
                                               });
  t["rowLayout"] = join(controlFlags(true), {
                                                {"numberOfColumns", "nc", "i", "CQ"},
                                                {"adjustableColumn", "adj", "i", "CE"},
                                                {"columnWidth", "cw", "ii", "CEM"},
                                                {"columnWidth2", "cw2", "ii", "C"},
                                                {"columnWidth3", "cw3", "iii", "C"},
                                                {"columnAttach", "cat", "isi", "CEM"},
                                                {"columnAlign", "cal", "is", "CEM"},
                                                {"rowAttach", "rat", "isi", "CEM"},
                                            });
  t["formLayout"] = join(controlFlags(true), {
                                                 {"attachForm", "af", "ssi", "CEM"},
                                                 {"attachPosition", "ap", "ssii", "CEM"},
                                                 {"attachControl", "ac", "ssis", "CEM"},
                                                 {"attachNone", "an", "ss", "CEM"},
                                                 {"numberOfDivisions", "nd", "i", "CQE"},
                                             });

  // ---- the rest of the interpreter's built-ins
  t["optionVar"] = Rows{
      {"intValue", "iv", "si", "CM"},
      {"floatValue", "fv", "sf", "CM"},
      {"stringValue", "sv", "ss", "CM"},
      {"intValueAppend", "iva", "si", "CM"},
      {"floatValueAppend", "fva", "sf", "CM"},
      {"stringValueAppend", "sva", "ss", "CM"},
      {"query", "q", "s", ""},  // -q NAME: the query form takes the variable's name
      {"exists", "ex", "s", "C"},
      {"remove", "rm", "s", "CM"},
      {"clearArray", "ca", "s", "CM"},
  };
  t["evalDeferred"] = Rows{{"lowPriority", "low", "", "C"}, {"lowestPriority", "lp", "", "C"}};

  // ---- scene commands
  t["polyCube"] = primitiveFlags(
      {{"width", "w", "f", "CQE"}, {"height", "h", "f", "CQE"}, {"depth", "d", "f", "CQE"}});
  t["polySphere"] = primitiveFlags({{"radius", "r", "f", "CQE"}});
  t["polyCone"] = primitiveFlags({{"radius", "r", "f", "CQE"}, {"height", "h", "f", "CQE"}});
  t["polyCylinder"] = primitiveFlags({{"radius", "r", "f", "CQE"}, {"height", "h", "f", "CQE"}});
  t["polyPlane"] = primitiveFlags({{"width", "w", "f", "CQE"}, {"height", "h", "f", "CQE"}});
  t["polyTorus"] =
      primitiveFlags({{"radius", "r", "f", "CQE"}, {"sectionRadius", "sr", "f", "CQE"}});
  t["ls"] = Rows{{"selection", "sl", "", "C"},
                 {"transforms", "tr", "", "C"},
                 {"type", "typ", "s", "CM"},
                 {"showType", "st", "", "C"}};
  t["select"] = Rows{{"add", "add", "", "C"},
                     {"deselect", "d", "", "C"},
                     {"toggle", "tgl", "", "C"},
                     {"replace", "r", "", "C"},
                     {"clear", "cl", "", "C"},
                     {"all", "all", "", "C"}};
  t["delete"] = Rows{};

  // ---- commands of the simulated host
  t["timerX"] = Rows{{"startTime", "st", "f", "C"}};
  t["currentCtx"] = Rows{};
  t["setToolTo"] = Rows{};
  t["loadPlugin"] = Rows{{"quiet", "qt", "", "C"}};
  t["unloadPlugin"] = Rows{{"force", "f", "", "C"}};
  return t;
}

const std::map<std::string_view, FlagTable>& tables() {
  static const std::map<std::string_view, FlagTable> all = makeTables();
  return all;
}

}  // namespace

const FlagTable& builtinFlags(std::string_view command) {
  auto it = tables().find(command);
  if (it == tables().end()) {
    throw std::out_of_range("no flag table for \"" + std::string(command) + "\"");
  }
  return it->second;
}

std::vector<std::string_view> builtinFlagCommands() {
  std::vector<std::string_view> out;
  for (const auto& entry : tables()) out.push_back(entry.first);
  return out;
}

}  // namespace halodeck::mel::detail
