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
  const auto found = std::ranges::search(text.substr(from), pattern, {}, AsciiUpper, AsciiUpper);
  if (found.empty() && !pattern.empty()) return text.npos;
  return static_cast<size_t>(found.end() - text.begin());
}

inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         FindNoCase(text.substr(0, prefix.size()), prefix) == prefix.size();
}

}  // namespace plugins::network
