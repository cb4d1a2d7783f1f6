// Percent-encoding of query and form values, and its reverse.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/text.h"

namespace vemla {

/// Only ASCII letters and digits stay as they are, and a space becomes "+".
std::string UrlEncode(std::string_view bytes);

/// Encodes the text's UTF-8 form.
std::u16string UrlEncodeWide(std::u16string_view text);

/// "+" becomes a space and "%" with two hex digits the byte that they name; anything else stays.
std::string UrlDecode(std::string_view encoded);

/// The text whose UTF-8 form UrlEncodeWide encoded.
std::u16string UrlDecodeWide(std::u16string_view encoded);

/// One parameter of a query; without a key, the value is a whole "key=value" already.
struct QueryParam {
  std::u16string_view key;
  platform::OptionalText value;
};

/// The parameters joined by "&", their values as they are. One whose value is missing is left out:
/// "key=" would tell the service an empty value.
std::u16string JoinQuery(std::initializer_list<QueryParam> params);

}  // namespace vemla
