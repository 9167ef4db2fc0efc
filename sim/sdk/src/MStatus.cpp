#include <maya/MStatus.h>
#include <maya/MString.h>

#include "Notices.h"

void MStatus::perror(const char* message) const {
  halodeck::sendNotice(halodeck::HostNotice::Error, message ? message : "");
}

void MStatus::perror(const MString& message) const { perror(message.asChar()); }
