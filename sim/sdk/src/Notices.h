// Hands a plug-in's bookkeeping calls to the installed backend.
#pragma once

#include <halodeck/HostBackend.h>

#include <string>

namespace halodeck {

inline void sendNotice(HostNotice::Op op, std::string text, const void* source = nullptr) {
  if (HostBackend* backend = hostBackend()) {
    HostNotice n;
    n.op = op;
    n.text = std::move(text);
    n.source = source;
    backend->notice(n);
  }
}

}  // namespace halodeck
