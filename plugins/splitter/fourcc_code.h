// FourCCs as case labels. A switch over the enum itself won't do: GCC refuses case values that the
// enum doesn't list.
#pragma once

#include <cstdint>

#include "engine/fourcc.h"

namespace splitter {

constexpr uint32_t Code(engine::FourCC code) { return static_cast<uint32_t>(code); }

}  // namespace splitter
