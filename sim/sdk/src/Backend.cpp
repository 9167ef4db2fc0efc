#include <halodeck/HostBackend.h>

#include <algorithm>
#include <vector>

namespace halodeck {
namespace {

HostBackend* installed = nullptr;

// Live guards, so that one ending out of turn can hand its predecessor on to the
// guard installed after it instead of leaving that one a dangling pointer.
std::vector<ScopedHostBackend*>& liveGuards() {
  static std::vector<ScopedHostBackend*> live;
  return live;
}

}  // namespace

HostBackend::~HostBackend() = default;

void setHostBackend(HostBackend* backend) { installed = backend; }
HostBackend* hostBackend() { return installed; }

ScopedHostBackend::ScopedHostBackend(HostBackend* backend)
    : backend_(backend), previous_(installed) {
  installed = backend;
  liveGuards().push_back(this);
}

ScopedHostBackend::~ScopedHostBackend() {
  if (installed == backend_) installed = previous_;
  std::vector<ScopedHostBackend*>& live = liveGuards();
  for (ScopedHostBackend* other : live)
    if (other != this && other->previous_ == backend_) other->previous_ = previous_;
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

}  // namespace halodeck
