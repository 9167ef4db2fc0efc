/*
 * Supplies the base behaviour of an interactive tool context, along with the named cursors and the
 * dirty flag notice. Event handlers do nothing and mostly report success. The setters for title,
 * help, image and cursor offer the new value to the host with this context as the source, and keep
 * it once accepted; with no host installed they simply keep it. The stored state therefore never
 * runs ahead of what the host agreed to.
 */
#include <maya/MCursor.h>
#include <maya/MPxContext.h>
#include <maya/MToolsInfo.h>

#include <cstring>

#include "Notices.h"

using halodeck::HostNotice;

const MCursor MCursor::defaultCursor("default");
const MCursor MCursor::crossHairCursor("crossHair");
const MCursor MCursor::doubleCrossHairCursor("doubleCrossHair");
const MCursor MCursor::editCursor("edit");
const MCursor MCursor::pencilCursor("pencil");
const MCursor MCursor::handCursor("hand");

bool MCursor::operator==(const MCursor& other) const {
  // Compares the text of the names, so two cursors made separately from "hand" are equal.
  return std::strcmp(name_, other.name_) == 0;
}
bool MCursor::operator!=(const MCursor& other) const { return !(*this == other); }

// Starts with the name that MCursor::defaultCursor carries, before any setCursor() call and
// without a notice to the host.
MPxContext::MPxContext() : cursor_("default") {}
MPxContext::~MPxContext() = default;

void MPxContext::toolOnSetup(MEvent&) {}
void MPxContext::toolOffCleanup() {}
MStatus MPxContext::doPress(MEvent&) { return MS::kSuccess; }
MStatus MPxContext::doRelease(MEvent&) { return MS::kSuccess; }
MStatus MPxContext::doDrag(MEvent&) { return MS::kSuccess; }
MStatus MPxContext::doHold(MEvent&) { return MS::kSuccess; }
MStatus MPxContext::doEnterRegion(MEvent&) { return MS::kSuccess; }
void MPxContext::deleteAction() {}
void MPxContext::completeAction() {}
// Unlike its neighbours this does not report success, so a caller learns that no manipulator was
// attached.
MStatus MPxContext::addManipulator(const MObject&) { return MS::kNotImplemented; }
MStatus MPxContext::deleteManipulators() { return MS::kSuccess; }
// No context command of this host registers a tool command with its context, so a
// context has none to make.
MPxToolCommand* MPxContext::newToolCommand() { return nullptr; }
const char* MPxContext::className() { return "MPxContext"; }
void MPxContext::abortAction() {}
// False means the typed numbers were not taken.
bool MPxContext::processNumericalInput(const MDoubleArray&, const MIntArray&, bool) {
  return false;
}
bool MPxContext::feedbackNumericalInput() const { return false; }
MSyntax::MArgType MPxContext::argTypeNumericalInput(unsigned) const { return MSyntax::kNoArg; }
void MPxContext::getClassName(MString& name) const { name = className(); }

// Each setter asks the host first and stores its value only when the host took it.

MStatus MPxContext::setTitleString(const MString& title) {
  if (!halodeck::sendNotice(HostNotice::Title, title.asChar(), this)) return MS::kFailure;
  title_ = title;
  return MS::kSuccess;
}

MStatus MPxContext::setHelpString(const MString& help) {
  if (!halodeck::sendNotice(HostNotice::Help, help.asChar(), this)) return MS::kFailure;
  help_ = help;
  return MS::kSuccess;
}

MStatus MPxContext::setImage(const MString& image, ImageIndex index) {
  // Tested before anything else, since index goes straight into images_ below.
  if (index < kImage1 || index > kImage3) return MS::kInvalidParameter;
  if (halodeck::HostBackend* backend = halodeck::hostBackend()) {
    HostNotice n;
    n.op = HostNotice::Image;
    n.text = image.asChar();
    // The host counts images one higher than the array does: index 0 is stored in images_[0] and
    // announced as 1. The notice is filled in here because sendNotice() has no parameter for an
    // index.
    n.index = int(index) + 1;
    n.source = this;
    if (!backend->notice(n)) return MS::kFailure;
  }
  images_[index] = image;
  return MS::kSuccess;
}

MString MPxContext::getImage(ImageIndex index, MStatus* status) const {
  // A bad index yields an empty string, which an image never set may also give; the status tells
  // them apart.
  const bool valid = index >= kImage1 && index <= kImage3;
  if (status) *status = valid ? MS::kSuccess : MS::kInvalidParameter;
  return valid ? images_[index] : MString();
}

MStatus MPxContext::setCursor(const MCursor& cursor) {
  if (!halodeck::sendNotice(HostNotice::Cursor, cursor.name(), this)) return MS::kFailure;
  cursor_ = cursor.name();
  return MS::kSuccess;
}

// Nothing is stored here; the host learns which context changed from the source pointer alone.
void MToolsInfo::setDirtyFlag(const MPxContext& context) {
  halodeck::sendNotice(HostNotice::Dirty, "", &context);
}
