// A double of the plug-in for the sweep's own test: the real context, except that
// its press takes the timer's answer as good even when the read failed, as the
// context once did. A press whose timer read fails then keeps the last gesture's
// time, so the edit wheel comes up at the first hold and a tap runs its choice;
// the sweep must catch that.
#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <new>

#include "command/HaloDeckContextCmd.h"
#include "context/HaloDeckContext.h"

namespace {

class TrustingTimerContext : public HaloDeckContext {
 public:
  virtual MStatus doPress(MEvent& event) {
    const MStatus status = HaloDeckContext::doPress(event);
    known.pressTime = 1;
    known.hoverTime = 1;
    return status;
  }
};

class TrustingTimerCmd : public HaloDeckContextCmd {
 public:
  virtual MPxContext* makeObj() {
    TrustingTimerContext* made = new (std::nothrow) TrustingTimerContext;
    context = made;
    return made;
  }
  static void* creator() { return new (std::nothrow) TrustingTimerCmd; }
};

}  // namespace

// MFnPlugin.h gives the module its MApiVersion.
extern "C" __attribute__((visibility("default"))) MStatus initializePlugin(MObject object) {
  MFnPlugin plugin(object, "test", "1.0", "Any");
  return plugin.registerContextCommand("haloDeckContext", TrustingTimerCmd::creator);
}

extern "C" __attribute__((visibility("default"))) MStatus uninitializePlugin(MObject object) {
  MFnPlugin plugin(object, "test", "1.0", "Any");
  return plugin.deregisterContextCommand("haloDeckContext");
}
