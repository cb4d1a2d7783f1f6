// Secrets at rest that only this user can read back: sealed under a key of the user's own, which
// lies in the home, readable by its owner alone, and is made on first use.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Base64 text that holds the secret sealed. None when no key can be had: a damaged key file is
/// left alone rather than replaced, so what it sealed stays readable once it is mended.
std::optional<std::string> SealSecret(std::string_view secret);

/// None for text that the user's key did not seal, or that was changed since.
std::optional<std::string> OpenSecret(std::string_view sealed);

/// Whether the text has the form that SealSecret gives, whether or not the key at hand opens it:
/// Base64 of a nonce, a tag and the secret, so never shorter than kShortestSealed characters.
bool IsSealed(std::string_view text);
inline constexpr std::size_t kShortestSealed = 56;

}  // namespace platform
