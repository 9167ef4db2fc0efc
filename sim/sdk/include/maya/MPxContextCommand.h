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

  virtual MStatus doEditFlags();
  virtual MStatus doQueryFlags();
  // Makes the command's context; this base makes none (null).
  virtual MPxContext* makeObj();
  virtual MStatus appendSyntax();

  // Each call replaces the command's result. These four are all there is: text
  // without an MString around it would be taken as a bool.
  MStatus setResult(bool value);
  MStatus setResult(int value);
  MStatus setResult(double value);
  MStatus setResult(const MString& value);

 protected:
  // The command's syntax, to add flags to in appendSyntax, and the parsed arguments
  // of the invocation being edited or queried.
  MSyntax syntax() const;
  MArgParser parser() const;

 private:
  // A command object is owned by the host and never copied.
  MPxContextCommand(const MPxContextCommand&);
  MPxContextCommand& operator=(const MPxContextCommand&);

  friend struct halodeck::ContextAccess;
  halodeck::ContextCommandState* state_;
};
