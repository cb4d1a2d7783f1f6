// What the desktop does for the user while our windows wait: they keep painting and get their
// messages, but no input.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/process.h"
#include "platform/core/text.h"

namespace platform {

/// The file dialog. `filter` is of the form "Name (*.a *.b)". Gives the chosen file's host path,
/// which HostPath takes as it stands.
OptionalText PickFile(std::u16string_view title, std::u16string_view filter);

/// Gives the exit status; none when the program quits first.
std::optional<int> AwaitExit(Process& process);

}  // namespace platform
