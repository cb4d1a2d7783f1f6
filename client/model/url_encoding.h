// Percent-encoding of query and form values.
#pragma once

#include <string>
#include <string_view>

namespace vemla {

/// Only ASCII letters and digits stay as they are, and a space becomes "+".
std::string UrlEncode(std::string_view bytes);

/// Encodes the text's UTF-8 form.
std::u16string UrlEncodeWide(std::u16string_view text);

}  // namespace vemla
