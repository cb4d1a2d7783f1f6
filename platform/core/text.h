// UTF-16 text: conversion to and from the code pages, and the few operations that the standard
// library has for narrow text only. Nothing here depends on the locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A text that may be missing, which is not the same as being empty or "0".
using OptionalText = std::optional<std::u16string>;

enum class CodePage { Ansi = 936, Utf8 = 65001 };

/// What the code page can't hold becomes "?".
std::string Encode(std::u16string_view text, CodePage page);
/// Bytes that mean nothing in the code page become U+FFFD.
std::u16string Decode(std::string_view bytes, CodePage page);

inline std::string ToUtf8(std::u16string_view text) { return Encode(text, CodePage::Utf8); }
inline std::u16string FromUtf8(std::string_view bytes) { return Decode(bytes, CodePage::Utf8); }

/// The text, or none when it is empty.
OptionalText NonEmpty(std::u16string_view text);

inline std::u16string_view OrEmpty(const OptionalText& text) {
  return text ? std::u16string_view(*text) : std::u16string_view();
}

constexpr bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }
/// Unicode's white space, all of it in the basic plane: the ideographic space and the no-break
/// space that input methods type among them.
constexpr bool IsWhiteSpace(char16_t unit) {
  return (unit >= u'\t' && unit <= u'\r') || unit == u' ' || unit == u'\x85' || unit == u'\xA0' ||
         unit == u'\u1680' || (unit >= u'\u2000' && unit <= u'\u200A') || unit == u'\u2028' ||
         unit == u'\u2029' || unit == u'\u202F' || unit == u'\u205F' || unit == u'\u3000';
}
/// Without the white space at either end.
std::u16string_view TrimWhiteSpace(std::u16string_view text);
constexpr bool IsHighSurrogate(char16_t unit) { return (unit & 0xFC00) == 0xD800; }
constexpr bool IsLowSurrogate(char16_t unit) { return (unit & 0xFC00) == 0xDC00; }

/// At most `units` code units from the start, never half of a surrogate pair.
std::u16string_view Truncate(std::u16string_view text, std::size_t units);

// Case is that of the ASCII letters only.
std::u16string ToUpper(std::u16string_view text);
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b);
bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix);

/// The decimal number after any white space and sign: 0 when there is none, the nearest limit
/// when it is too large.
std::int64_t LeadingInteger(std::u16string_view text);

/// The pieces between any of the separators, without the empty ones.
std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view separators);

}  // namespace platform
