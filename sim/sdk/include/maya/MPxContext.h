// Base class of tool contexts: the host calls the virtual handlers while the context
// is the current tool. The context sets its image; its title, help and cursor are
// set by the context itself only (those setters are protected, as in the host).
//
// Who calls what, and when (the rest of the host contract is in
// halodeck/HostBackend.h):
// - toolOnSetup: the host, each time the context becomes the current tool
//   (setToolTo), with an event that carries nothing of use.
// - toolOffCleanup: the host, when the context stops being the current tool: another
//   tool is set, or the context is discarded while current (its command is
//   deregistered, its module unloaded).
// - doPress, doDrag, doHold, doRelease: the host, for a pointer event in a viewport
//   while the context is the current tool (in the simulator: simEvent, and the
//   viewer's events); a press, any number of drags (the pointer moved) and holds
//   (it rests), then the release. A context may also call them itself (the start
//   loop). The host does not look at the status they return. The simulator hands a
//   default event (left button, position 0, 0), so a context that needs the pointer
//   reads the cursor itself.
// - The inherited virtuals below doPress..doHold: never called by the simulator;
//   their defaults do nothing.
// Every call comes on the host's user-interface thread and may call back into the
// host (run MEL, read the desktop) before it returns.
#pragma once

#include <maya/MApiExport.h>
#include <maya/MCursor.h>
#include <maya/MEvent.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

class MDoubleArray;
class MIntArray;
class MPxToolCommand;

namespace halodeck {
struct ContextAccess;
}

class HALODECK_SDK_API MPxContext {
 public:
  enum ImageIndex { kImage1 = 0, kImage2, kImage3 };

  MPxContext();
  virtual ~MPxContext();

  virtual void toolOnSetup(MEvent& event);
  virtual void toolOffCleanup();
  virtual MStatus doPress(MEvent& event);
  virtual MStatus doRelease(MEvent& event);
  virtual MStatus doDrag(MEvent& event);
  virtual MStatus doHold(MEvent& event);
  virtual MStatus doEnterRegion(MEvent& event);
  virtual void deleteAction();
  virtual void completeAction();
  virtual MStatus addManipulator(const MObject& manipulator);
  virtual MStatus deleteManipulators();
  virtual void abortAction();
  // Numbers typed into the host's numerical input field while the tool is current.
  virtual bool processNumericalInput(const MDoubleArray& values, const MIntArray& flags,
                                     bool isAbsolute);
  virtual bool feedbackNumericalInput() const;
  virtual MSyntax::MArgType argTypeNumericalInput(unsigned index) const;
  virtual void getClassName(MString& name) const;

  // Image 1 to 3 of the tool. An index out of range gives kInvalidParameter without
  // asking the host. getImage gives the image stored last ("" before any).
  MStatus setImage(const MString& image, ImageIndex index);
  MString getImage(ImageIndex index, MStatus* status = 0) const;

 protected:
  // Each setter asks the host first. It returns kFailure, and stores nothing (the
  // value from before stays), when the host refuses it; with no host installed it
  // succeeds and stores its value. None calls back into the context.
  MStatus setTitleString(const MString& title);
  MStatus setHelpString(const MString& help);
  MStatus setCursor(const MCursor& cursor);
  // A new instance of the tool command registered with the context's command, or
  // null when it has none.
  MPxToolCommand* newToolCommand();
  static const char* className();

 private:
  // A context is owned by the host and never copied.
  MPxContext(const MPxContext&);
  MPxContext& operator=(const MPxContext&);

  friend struct halodeck::ContextAccess;
  MString title_;
  MString help_;
  MString images_[3];
  const char* cursor_;
};
