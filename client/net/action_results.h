// What the service's answer to one of the user's actions on a video means: one table of the
// action, the result code that the reply gives, the text for the user and whether it succeeded.
#pragma once

#include <string_view>

#include "client/net/request_status.h"

namespace vemla {

struct ActionResult {
  enum class Kind { Success, Failure };

  std::u16string_view text;  ///< Empty: nothing to tell.
  Kind kind;
};

/// For the result code of a share, a favourite, a dig, a bury or a comment, as the reply gave it
/// or without one; none for another kind.
std::optional<ActionResult> ActionResultOf(MessageKind action, const OptionalText& code);

}  // namespace vemla
