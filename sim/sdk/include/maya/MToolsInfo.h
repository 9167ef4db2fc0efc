// Tool-settings bookkeeping of the host.
#pragma once

#include <maya/MApiExport.h>

class MPxContext;

class HALODECK_SDK_API MToolsInfo {
 public:
  // Marks the tool settings of the context as changed.
  static void setDirtyFlag(const MPxContext& context);
};
