/*
 * Sends the caller's message to the host as an error notice, with null sent as empty text; the
 * status's own value is not added.
 */
#include <maya/MStatus.h>

#include "Notices.h"

void MStatus::perror(const char* message) const {
  halodeck::sendNotice(halodeck::HostNotice::Error, message ? message : "");
}
