// What is sent when a video is shared: the prepared text, and the command line that opens the
// messaging program on a new SMS holding it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/text.h"

namespace vemla {

/// The invitation to watch the video, with its title quoted and its address on a second line.
std::u16string ShareText(const platform::OptionalText& title,
                         const platform::OptionalText& address);

struct SmsShare {
  platform::OptionalText recipient;
  platform::OptionalText subject;
  platform::OptionalText body;
};

/// The text as one quoted argument: a quotation mark gets a backslash before it, and backslashes
/// that would otherwise escape a quotation mark are doubled.
std::u16string QuoteArgument(std::u16string_view text);
/// The switches of the messaging program, one quoted argument per field that has text.
std::u16string ShareCommandLine(const SmsShare& share);
/// The arguments that a command line stands for, read by the rules that QuoteArgument writes for.
std::vector<std::u16string> SplitCommandLine(std::u16string_view line);

/// Starts the messaging program on the command line and waits, painting, until it ends. False
/// when it could not be started.
bool LaunchMessagingClient(std::u16string_view line);
/// 0 once the messaging program has run, else the error of its start.
int BuildShareCommand(const SmsShare& share);

}  // namespace vemla
