#include "platform/core/text.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <limits>
#include <system_error>

namespace platform {
namespace {

constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

const char* NameOf(CodePage page) { return page == CodePage::Ansi ? "CP936" : "UTF-8"; }

template <class Unit>
bool IsAscii(std::basic_string_view<Unit> text) {
  return std::all_of(text.begin(), text.end(), [](Unit unit) { return (unit & ~0x7F) == 0; });
}

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::system_error(errno, std::generic_category(), "iconv_open");
    }
  }
  Converter(const Converter&) = delete;
  ~Converter() { iconv_close(handle_); }

  /// Each unit that can't be converted gives one `substitute`.
  template <class To, class From>
  std::basic_string<To> Convert(std::basic_string_view<From> text, To substitute) {
    std::basic_string<To> result;
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
    std::size_t in_left = text.size() * sizeof(From);
    while (in_left > 0) {
      std::array<To, 256> block;
      char* out = reinterpret_cast<char*>(block.data());
      std::size_t out_left = sizeof block;
      const bool stuck =
          iconv(handle_, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) &&
          errno != E2BIG;
      result.append(block.data(), block.size() - out_left / sizeof(To));
      if (stuck) {
        result += substitute;
        in += sizeof(From);
        in_left -= sizeof(From);
      }
    }
    return result;
  }

 private:
  iconv_t handle_;
};

char16_t UpperCase(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
}

}  // namespace

std::string Encode(std::u16string_view text, CodePage page) {
  if (IsAscii(text)) return {text.begin(), text.end()};
  return Converter(NameOf(page), kUtf16).Convert(text, '?');
}

std::u16string Decode(std::string_view bytes, CodePage page) {
  if (IsAscii(bytes)) return {bytes.begin(), bytes.end()};
  return Converter(kUtf16, NameOf(page)).Convert(bytes, u'\uFFFD');
}

OptionalText NonEmpty(std::u16string_view text) {
  if (text.empty()) return std::nullopt;
  return std::u16string(text);
}

std::u16string_view Truncate(std::u16string_view text, std::size_t units) {
  if (units > 0 && units < text.size() && IsHighSurrogate(text[units - 1])) --units;
  return text.substr(0, units);
}

std::u16string ToUpper(std::u16string_view text) {
  std::u16string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperCase);
  return upper;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return std::ranges::equal(a, b, {}, UpperCase, UpperCase);
}

std::u16string_view TrimWhiteSpace(std::u16string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  return EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::int64_t LeadingInteger(std::u16string_view text) {
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max();
  text.remove_prefix(std::min(text.find_first_not_of(u" \t\r\n"), text.size()));
  const bool negative = text.starts_with(u'-');
  if (negative || text.starts_with(u'+')) text.remove_prefix(1);

  std::int64_t number = 0;
  for (const char16_t unit : text) {
    if (!IsDigit(unit)) break;
    const int digit = unit - u'0';
    number = number > (kLimit - digit) / 10 ? kLimit : number * 10 + digit;
  }
  return negative ? -number : number;
}

std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view separators) {
  std::vector<std::u16string> pieces;
  std::size_t start = text.find_first_not_of(separators);
  while (start != text.npos) {
    const std::size_t end = text.find_first_of(separators, start);
    pieces.emplace_back(text.substr(start, end - start));
    start = text.find_first_not_of(separators, end);
  }
  return pieces;
}

}  // namespace platform
