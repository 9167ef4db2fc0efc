// Hands a plug-in's bookkeeping calls to the installed backend.
#pragma once

#include <halodeck/HostBackend.h>

#include <string>

namespace halodeck {

// True when the host took the call, or when no host is installed: a setter then
// stores its value. False when the host refused it.
inline bool sendNotice(HostNotice::Op op, std::string text, const void* source = nullptr) {
  if (HostBackend* backend = hostBackend()) {
    HostNotice n;
    n.op = op;
    n.text = std::move(text);
    n.source = source;
    return backend->notice(n);
  }
  return true;
}

}  // namespace halodeck
