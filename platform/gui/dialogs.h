// What the desktop does for the user while our windows wait: they keep painting and get their
// messages, but no input.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/process.h"
#include "platform/core/text.h"

namespace platform {

/// The file dialog, open in the device's `folder`. `filter` is of the form "Name (*.a *.b)", and
/// "*.*" is every file, as on the device. Gives the chosen file's host path, which HostPath takes
/// as it stands.
OptionalText PickFile(std::u16string_view title, std::u16string_view filter,
                      std::u16string_view folder);

/// Gives the exit status; none when the program quits first.
std::optional<int> AwaitExit(Process& process);

}  // namespace platform
