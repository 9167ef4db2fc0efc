// Hides of the ring that the host failed. A window or control whose hide failed
// stays on screen; the context remembers the command and issues it again at the
// next press, so that what a failed release left behind is put right when the
// user next presses. A later hide of the same thing that succeeds makes it moot.
#include "HaloDeckContext.h"
#include "host/HostMel.h"

namespace {

int indexOf(const MStringArray& texts, const MString& text) {
  for (unsigned int i = 0; i < texts.length(); ++i)
    if (texts[i] == text) return static_cast<int>(i);
  return -1;
}

}  // namespace

void HaloDeckContext::noteHide(const MString& command, const MStatus& status) {
  if (status) {
    // Without failures the list is empty and this costs one test.
    if (pendingHides.length() == 0) return;
    const int at = indexOf(pendingHides, command);
    if (at < 0) return;
    MStringArray kept;
    for (unsigned int i = 0; i < pendingHides.length(); ++i)
      if (static_cast<int>(i) != at) kept.append(pendingHides[i]);
    pendingHides = kept;
    return;
  }
  if (indexOf(pendingHides, command) < 0) pendingHides.append(command);
}

void HaloDeckContext::noteControlHide(const MString& control, const MStatus& status) {
  if (status && pendingHides.length() == 0) return;
  MString command;
  HaloDeckText::compose(command, "control -e -vis 0 ", control);
  noteHide(command, status);
}

void HaloDeckContext::reissueFailedHides() {
  const MStringArray hides = pendingHides;
  pendingHides.clear();
  for (unsigned int i = 0; i < hides.length(); ++i) {
    if (!HaloDeckHost::runMel(hides[i])) pendingHides.append(hides[i]);
  }
}
