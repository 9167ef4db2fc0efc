// The flags a command accepts, each with up to six argument types.
#pragma once

#include <maya/MApiExport.h>
#include <maya/MStatus.h>

namespace halodeck {
// Describes a command's flags through a handle: an MSyntax holds just a pointer to the flag data,
// so copying one shares that data instead of duplicating it.
struct SyntaxData;
struct ContextAccess;
}  // namespace halodeck

class HALODECK_SDK_API MSyntax {
 public:
  enum MArgType {
    kInvalidArgType = 0,
    kNoArg = 1,
    kBoolean = 2,
    kLong = 3,
    kDouble = 4,
    kString = 5,
    kUnsigned = 6,
    kDistance = 7,
    kAngle = 8,
    kTime = 9,
    kSelectionItem = 10,
    kLastArgType
  };

  MSyntax();
  // Argument positions left out stay kNoArg, so a flag taking two doubles passes kDouble twice and
  // leaves the other four alone.
  MStatus addFlag(const char* shortName, const char* longName, MArgType argType1 = kNoArg,
                  MArgType argType2 = kNoArg, MArgType argType3 = kNoArg,
                  MArgType argType4 = kNoArg, MArgType argType5 = kNoArg,
                  MArgType argType6 = kNoArg);

 private:
  friend struct halodeck::ContextAccess;
  friend class MPxContextCommand;
  explicit MSyntax(halodeck::SyntaxData* data) : data_(data) {}
  halodeck::SyntaxData* data_;
};
