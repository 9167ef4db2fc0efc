// nlohmann::json for reading trace lines. GCC's -Wnull-dereference reports false
// positives inside the library's inlined accessors, so it is silenced for the header.
#pragma once

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#endif
#include <nlohmann/json.hpp>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
