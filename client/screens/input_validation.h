// The checks that a typed text must pass before its box takes it, one rule set for each kind of
// box, each with its own limit and message.
#pragma once

#include <optional>
#include <string_view>

#include "client/ui/shell_services.h"
#include "platform/core/text.h"
#include "platform/gui/window.h"

namespace vemla {

/// The message that refuses the text, or none when it is accepted. Kind PasswordRepeated compares
/// with `reference`; every other kind ignores it.
std::optional<std::u16string_view> CheckInput(ValidationKind kind,
                                              const platform::OptionalText& text,
                                              const platform::OptionalText& reference = {});

/// The most characters that a text of the kind may hold; none when the kind has no such limit.
std::optional<std::size_t> MaxLength(ValidationKind kind);

/// Whether the text is a well-formed e-mail address; shows nothing.
bool IsValidEmailSyntax(std::u16string_view text);

/// Shows the refusal over the owner and waits until it is dismissed. True when the text passes.
bool ValidateInput(platform::Window& owner, ValidationKind kind, const platform::OptionalText& text,
                   const platform::OptionalText& reference = {});

}  // namespace vemla
