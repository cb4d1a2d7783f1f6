// Errors that the user is told of. The texts are the engine's, so a plug-in only names the error.
#pragma once

#include <string_view>

#include "engine/node.h"

namespace engine {

/// What a reader can report beside the result codes.
enum class FormatError {
  AviIndexUnusable = 256,
  MpegScrambled = 512,
  Mp4MixedDescriptions = 513,
};

/// `subject` is what failed, as UTF-8: an address, or "MMS". Nothing is shown once the host has
/// asked to stop, since a cancelled call isn't a fault.
void ShowError(const Host& host, Result error, std::string_view subject = {});
void ShowError(const Host& host, FormatError error);

}  // namespace engine
