// Comparisons of addresses, headers and pages in any case of their ASCII letters, whatever bytes
// beyond ASCII they hold.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace plugins::network {

constexpr char AsciiUpper(char letter) {
  return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

inline std::string Upper(std::string_view text) {
  std::string upper(text);
  std::ranges::transform(upper, upper.begin(), AsciiUpper);
  return upper;
}

/// Just past the first match at or after `from`; npos when there is none.
inline size_t FindNoCase(std::string_view text, std::string_view pattern, size_t from = 0) {
  if (from > text.size()) return text.npos;
  // Iterators rather than ranges::search, whose result clang 14 can't instantiate.
  const std::string_view rest = text.substr(from);
  const auto found = std::search(rest.begin(), rest.end(), pattern.begin(), pattern.end(),
                                 [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
  if (found == rest.end() && !pattern.empty()) return text.npos;
  return static_cast<size_t>(found - text.begin()) + pattern.size();
}

inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         FindNoCase(text.substr(0, prefix.size()), prefix) == prefix.size();
}

}  // namespace plugins::network
