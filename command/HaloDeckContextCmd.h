// The haloDeckContext command: makes a radial-menu context, edits its menus, delay
// and icon, starts the polling loop, and queries the settings back.
#pragma once

#include <maya/MPxContextCommand.h>
#include <maya/MStatus.h>

class HaloDeckContext;

class HaloDeckContextCmd : public MPxContextCommand {
 public:
  HaloDeckContextCmd();
  virtual ~HaloDeckContextCmd();

  virtual MStatus doEditFlags();
  virtual MStatus doQueryFlags();
  virtual MPxContext* makeObj();
  virtual MStatus appendSyntax();

  static void* creator();

  // The context this object's makeObj made; not owned. Null before makeObj and
  // when the allocation failed.
  HaloDeckContext* context;
};
