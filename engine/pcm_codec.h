// Linear PCM, A-law and µ-law, which the engine decodes itself.
#pragma once

#include "engine/codec.h"

namespace engine {

constexpr FourCC kPcmCodecClass = "PCM_"_cc;

void RegisterPcmCodec();

}  // namespace engine
