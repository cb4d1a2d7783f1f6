#include "client/model/url_encoding.h"

#include "client/model/vocabulary.h"

namespace vemla {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

constexpr bool IsLetterOrDigit(std::uint8_t byte) {
  return platform::IsDigit(byte) || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

}  // namespace

std::string UrlEncode(std::string_view bytes) {
  std::string encoded;
  for (const std::uint8_t byte : AsBytes(bytes)) {
    if (IsLetterOrDigit(byte)) {
      encoded += static_cast<char>(byte);
    } else if (byte == ' ') {
      encoded += '+';
    } else {
      encoded += {'%', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
    }
  }
  return encoded;
}

std::u16string UrlEncodeWide(std::u16string_view text) { return FromUtf8(UrlEncode(ToUtf8(text))); }

}  // namespace vemla
