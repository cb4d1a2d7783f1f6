#include "client/model/url_encoding.h"

#include "client/model/vocabulary.h"

namespace vemla {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

constexpr bool IsLetterOrDigit(std::uint8_t byte) {
  return platform::IsDigit(byte) || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

constexpr int HexValue(char digit) {
  const auto at = kHexDigits.find(digit >= 'a' && digit <= 'f' ? digit - 'a' + 'A' : digit);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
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

std::string UrlDecode(std::string_view encoded) {
  std::string bytes;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char unit = encoded[i];
    const bool escape = unit == '%' && i + 2 < encoded.size() && HexValue(encoded[i + 1]) >= 0 &&
                        HexValue(encoded[i + 2]) >= 0;
    if (escape) {
      bytes += static_cast<char>(HexValue(encoded[i + 1]) * 16 + HexValue(encoded[i + 2]));
      i += 2;
    } else {
      bytes += unit == '+' ? ' ' : unit;
    }
  }
  return bytes;
}

std::u16string UrlDecodeWide(std::u16string_view encoded) {
  return FromUtf8(UrlDecode(ToUtf8(encoded)));
}

std::u16string JoinQuery(std::initializer_list<QueryParam> params) {
  std::u16string query;
  for (const QueryParam& param : params) {
    if (!param.value) continue;
    if (!query.empty()) query += u'&';
    if (!param.key.empty()) query.append(param.key).append(u"=");
    query += *param.value;
  }
  return query;
}

}  // namespace vemla
