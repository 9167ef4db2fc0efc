// Base class of tool contexts: the host calls the virtual handlers while the context
// is the current tool. The context sets its image; its title, help and cursor are
// set by the context itself only (those setters are protected, as in the host).
#pragma once

#include <maya/MApiExport.h>
#include <maya/MCursor.h>
#include <maya/MEvent.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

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
  virtual MStatus newToolCommand();
  virtual MString className() const;
  virtual void abortAction();
  virtual bool processNumericalInput();
  virtual bool feedbackNumericalInput() const;
  virtual int argTypeNumericalInput(unsigned index) const;
  virtual void getClassName(MString& name) const;

  MStatus setImage(const MString& image, ImageIndex index);
  MString getImage(ImageIndex index, MStatus* status = 0) const;

 protected:
  // Setters return a failure, and store nothing, when the host refuses them.
  MStatus setTitleString(const MString& title);
  MStatus setHelpString(const MString& help);
  MStatus setCursor(const MCursor& cursor);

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
