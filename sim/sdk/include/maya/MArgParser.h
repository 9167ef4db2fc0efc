// Reads the flags and flag arguments of one invocation of a command.
#pragma once

#include <maya/MApiExport.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

namespace halodeck {
struct ParsedArgs;
struct ContextAccess;
}  // namespace halodeck

class HALODECK_SDK_API MArgParser {
 public:
  MArgParser() : args_(0) {}

  // True when the flag, by its short or long name, was given.
  bool isFlagSet(const char* flag, MStatus* status = 0) const;
  // Argument `index` of the flag; fails when the flag or argument is missing or the
  // argument is not of the type asked for.
  MStatus getFlagArgument(const char* flag, unsigned int index, double& result) const;
  MStatus getFlagArgument(const char* flag, unsigned int index, int& result) const;
  MStatus getFlagArgument(const char* flag, unsigned int index, bool& result) const;
  MStatus getFlagArgument(const char* flag, unsigned int index, MString& result) const;
  bool isEdit() const;
  bool isQuery() const;

 private:
  friend struct halodeck::ContextAccess;
  friend class MPxContextCommand;
  explicit MArgParser(const halodeck::ParsedArgs* args) : args_(args) {}
  const halodeck::ParsedArgs* args_;
};
