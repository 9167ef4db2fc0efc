#include <halodeck/HostBackend.h>

namespace halodeck {
namespace {
HostBackend* installed = nullptr;
}

HostBackend::~HostBackend() = default;

void setHostBackend(HostBackend* backend) { installed = backend; }
HostBackend* hostBackend() { return installed; }

}  // namespace halodeck
