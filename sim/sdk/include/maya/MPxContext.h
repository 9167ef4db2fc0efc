// Base class of tool contexts: the host calls the virtual handlers while the context
// is the current tool; the context sets its title, help, image and cursor.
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
  MPxContext(const MPxContext&) = delete;
  MPxContext& operator=(const MPxContext&) = delete;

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

  // Setters return a failure, and store nothing, when the host refuses them.
  MStatus setTitleString(const MString& title);
  MStatus setHelpString(const MString& help);
  MStatus setImage(const MString& image, ImageIndex index);
  MString getImage(ImageIndex index, MStatus* status = nullptr) const;
  MStatus setCursor(const MCursor& cursor);

 private:
  friend struct halodeck::ContextAccess;
  MString title_;
  MString help_;
  MString images_[3];
  const char* cursor_ = "default";
};
