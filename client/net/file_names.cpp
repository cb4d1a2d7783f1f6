/*
 * Turns texts into file names by replacing characters one for one and by measuring length in UTF-8
 * bytes while the texts stay UTF-16. CacheFileName joins these steps: it cleans the key, keeps it
 * if nothing had to change and it fits, and otherwise cuts it and adds a tag hashed from the
 * original key.
 */
#include "client/net/file_names.h"

#include <sodium.h>

#include <array>

#include "platform/core/text.h"

namespace vemla {
namespace {

/// Bytes of the hash that tells apart keys whose names would be alike.
constexpr std::size_t kTagBytes = 8;
constexpr char16_t kTagMark = u'~';

// The UTF-8 bytes that one UTF-16 unit accounts for: 1 for a Latin letter, 2 for é, 3 for 中.
std::size_t Utf8Length(char16_t unit) {
  if (unit < 0x80) return 1;
  if (unit < 0x800) return 2;
  // A surrogate pair is four bytes, two for each half.
  return unit >= 0xD800 && unit < 0xE000 ? 2 : 3;
}

std::u16string Tag(std::u16string_view key) {
  std::array<unsigned char, kTagBytes> hash{};
  // Without the faster code that the start chooses, the portable one gives the same hash.
  [[maybe_unused]] const bool fast = sodium_init() >= 0;
  // The key's raw UTF-16 bytes are hashed, before any cleaning, so a/b and a:b get different tags
  // though both clean to a_b.
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(key.data()),
                     key.size() * sizeof(char16_t), nullptr, 0);
  // Two digits for each byte and the NUL that sodium_bin2hex writes at the end.
  std::array<char, kTagBytes * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
  return kTagMark + platform::FromUtf8(hex.data());
}

}  // namespace

// The length stays the same, as one character replaces one: a/b<c> becomes a_b[c].
std::u16string SanitizeFileName(std::u16string_view name) {
  std::u16string safe(name);
  for (char16_t& unit : safe) {
    switch (unit) {
      case u'\\':
      case u'/':
      case u':':
      case u'*':
      case u'?':
      case u'"':
      case u'|': unit = u'_'; break;
      case u'<': unit = u'['; break;
      case u'>': unit = u']'; break;
      default: break;
    }
  }
  return safe;
}

std::u16string SafeFileName(std::u16string_view text) {
  std::u16string safe = SanitizeFileName(text);
  for (char16_t& unit : safe) {
    if (unit < u' ' || unit == u'\x7f') unit = u'_';
  }
  return safe;
}

std::size_t Utf8Length(std::u16string_view text) {
  std::size_t length = 0;
  for (const char16_t unit : text) length += Utf8Length(unit);
  return length;
}

std::u16string_view CutToBytes(std::u16string_view text, std::size_t bytes) {
  std::size_t used = 0;
  std::size_t end = 0;
  while (end < text.size()) {
    const bool pair = text[end] >= 0xD800 && text[end] < 0xDC00 && end + 1 < text.size();
    const std::size_t units = pair ? 2 : 1;
    std::size_t length = 0;
    for (std::size_t i = 0; i < units; ++i) length += Utf8Length(text[end + i]);
    // A pair counts as one step of four bytes, so it is taken or left whole. With a limit of 4,
    // "a中b" gives "a中", but "a" followed by a pair gives "a", since 1 + 4 is too much.
    if (used + length > bytes) break;
    used += length;
    end += units;
  }
  return text.substr(0, end);
}

std::u16string CacheFileName(std::u16string_view prefix, std::u16string_view key,
                             std::u16string_view extension) {
  const std::u16string safe = SafeFileName(key);
  const std::size_t fixed = Utf8Length(prefix) + Utf8Length(extension);
  // A lone surrogate would not survive the way to the file system's bytes.
  const bool kept = safe == key && platform::FromUtf8(platform::ToUtf8(safe)) == safe;
  if (kept && fixed + Utf8Length(safe) <= kMaxFileNameBytes) {
    return std::u16string(prefix) + safe + std::u16string(extension);
  }
  const std::u16string tag = Tag(key);
  // The tag is 17 ASCII characters, so its size is also its bytes. With 10 bytes of prefix and
  // extension, 255 - 10 - 17 leaves 228 for the key. Prefix and extension together must not pass
  // 238 bytes, because the subtraction is unsigned.
  return std::u16string(prefix) +
         std::u16string(CutToBytes(safe, kMaxFileNameBytes - fixed - tag.size())) + tag +
         std::u16string(extension);
}

}  // namespace vemla
