// The two functions that every plug-in exports, and nothing else.
#pragma once

#include "engine/result.h"

namespace engine {

constexpr int kInterfaceVersion = 528;

}  // namespace engine

extern "C" {

/// Registers the plug-in's classes, or answers WrongVersion unless `version` is kInterfaceVersion.
[[gnu::visibility("default")]] engine::Result DLLRegister(int version);
[[gnu::visibility("default")]] void DLLUnRegister();
}
