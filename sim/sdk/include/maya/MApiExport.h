// Symbol visibility for the simulated host's SDK library.
#pragma once

#if defined(_WIN32)
#if defined(HALODECK_SDK_BUILD)
#define HALODECK_SDK_API __declspec(dllexport)
#else
#define HALODECK_SDK_API __declspec(dllimport)
#endif
#else
#define HALODECK_SDK_API __attribute__((visibility("default")))
#endif
