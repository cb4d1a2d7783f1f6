// The full-screen player: one video, a local file or a network address, played by the engine in
// the upper part of the turned screen, with the control bar below it. A tap on the video gives it
// the whole screen; the next tap brings the bar back. Closing it after an online play tells the
// service how far the user watched.
#pragma once

#include <functional>
#include <string>

#include "platform/core/text.h"
#include "platform/gui/window.h"

namespace vemla {

enum class PlayerMode {
  LocalFile = 0,  ///< From the transfer lists: no statistic, no buffering text.
  Online = 1,     ///< A video's address.
  Fetched = 2,    ///< An address that the service answered with: the seek slider stays disabled.
};

/// Shows an engine's error over the player and returns when the user has dismissed it.
using PlayerMessage = std::function<void(platform::Window& owner, const std::u16string& text)>;

/// Runs the player and returns when it has closed: 0 after Return, the end of the video or a
/// failed start, -1 after an engine error, and -1 at once for an address that is missing or empty.
/// `duration` is the video's length in milliseconds as decimal text, when the caller knows it. The
/// screen is left turned: the caller sets its own orientation again.
int PlayVideo(const platform::OptionalText& title, const platform::OptionalText& url,
              PlayerMode mode, const platform::OptionalText& duration,
              const PlayerMessage& show_message = {});

/// "缓冲" and the percentage of the read-ahead buffer that is filled; 0% when it has no blocks.
std::u16string BufferingText(int buffer_kilobytes, int filled_blocks);

/// Whole seconds of a length in milliseconds given as text: its leading integer, 0 when there is
/// none.
std::uint32_t DurationSeconds(std::u16string_view milliseconds);

}  // namespace vemla
