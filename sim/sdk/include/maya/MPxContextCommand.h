// Base class of the commands that make, edit and query tool contexts.
#pragma once

#include <maya/MApiExport.h>
#include <maya/MArgParser.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

class MPxContext;

namespace halodeck {
struct ContextCommandState;
struct ContextAccess;
}  // namespace halodeck

class HALODECK_SDK_API MPxContextCommand {
 public:
  MPxContextCommand();
  virtual ~MPxContextCommand();
  MPxContextCommand(const MPxContextCommand&) = delete;
  MPxContextCommand& operator=(const MPxContextCommand&) = delete;

  virtual MStatus doEditFlags();
  virtual MStatus doQueryFlags();
  virtual MPxContext* makeObj() = 0;
  virtual MStatus appendSyntax();

  MSyntax syntax(MStatus* status = nullptr);
  MArgParser parser(MStatus* status = nullptr);
  // Each call replaces the command's result.
  MStatus setResult(double value);
  MStatus setResult(int value);
  MStatus setResult(bool value);
  MStatus setResult(const MString& value);
  MStatus setResult(const char* value);

 private:
  friend struct halodeck::ContextAccess;
  halodeck::ContextCommandState* state_;
};
