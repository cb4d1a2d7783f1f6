// printf-style formatting of UTF-16 text in which the arguments carry their own types.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/text.h"

namespace platform {

struct FormatArgument {
  FormatArgument(std::u16string_view text) : value(text) {}
  FormatArgument(const std::u16string& text) : value(text) {}
  FormatArgument(const char16_t* text) : value(text) {}
  FormatArgument(const OptionalText& text) : value(OrEmpty(text)) {}
  FormatArgument(std::signed_integral auto number) : value(std::int64_t{number}) {}
  FormatArgument(std::unsigned_integral auto number) : value(std::uint64_t{number}) {}
  FormatArgument(double number) : value(number) {}

  std::variant<std::u16string_view, std::int64_t, std::uint64_t, double> value;
};

std::u16string FormatArguments(std::u16string_view pattern,
                               std::initializer_list<FormatArgument> arguments);

/// Takes %s, %d, %u, %x, %X, %f and %%, with flags, width and precision for the numbers. Lengths
/// such as "ll" are accepted and mean nothing. A missing text formats as empty.
template <class... Arguments>
std::u16string Format(std::u16string_view pattern, const Arguments&... arguments) {
  return FormatArguments(pattern, {FormatArgument(arguments)...});
}

}  // namespace platform
