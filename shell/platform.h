// The one place where the effect library differs between platforms: how its entry is exported.
#pragma once

#if defined(_WIN32)
#define CHAINRIG_EXPORT __declspec(dllexport)
#else
#define CHAINRIG_EXPORT __attribute__((visibility("default")))
#endif
