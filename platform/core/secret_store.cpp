#include "platform/core/secret_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

#include "platform/core/bytes.h"
#include "platform/core/file.h"
#include "platform/core/settings.h"

namespace platform {
namespace {

using Key = std::array<std::uint8_t, crypto_secretbox_KEYBYTES>;

constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

std::filesystem::path KeyPath() { return ReadSettings().home / "secret.key"; }

std::optional<Key> ReadKey(const std::filesystem::path& path) {
  const auto bytes = ReadWholeFile(path);
  if (!bytes || bytes->size() != Key().size()) return std::nullopt;
  Key key;
  std::ranges::copy(*bytes, key.begin());
  return key;
}

/// The key is written whole under another name and then linked into place, so that a second
/// process never reads half of it and two first uses agree on one key: whoever links first made it.
std::optional<Key> MakeKey(const std::filesystem::path& path) {
  std::string draft_path = path.parent_path() / ".key-XXXXXX";
  const Descriptor created(mkostemp(draft_path.data(), O_CLOEXEC));  // Mode 0600.
  if (!created) return std::nullopt;

  Key key;
  randombytes_buf(key.data(), key.size());
  auto draft = File::Open(draft_path, File::Mode::Replace);
  if (draft && draft->Write(key) && draft->Close()) {
    static_cast<void>(link(draft_path.c_str(), path.c_str()));
  }
  sodium_memzero(key.data(), key.size());
  unlink(draft_path.c_str());
  return ReadKey(path);
}

/// A key that an earlier version left for others to read is made its owner's alone. Never made
/// here: an empty file in its place would be a damaged key.
void KeepKeyToOwner(const std::filesystem::path& path) {
  constexpr mode_t kOthers = S_IRWXG | S_IRWXO;
  struct stat status;
  if (stat(path.c_str(), &status) == 0 && (status.st_mode & kOthers) != 0) {
    chmod(path.c_str(), status.st_mode & ~kOthers & 07777);
  }
}

std::optional<Key> UserKey() {
  static std::mutex one_maker;
  const std::scoped_lock lock(one_maker);
  if (sodium_init() < 0) return std::nullopt;
  const auto path = KeyPath();
  std::error_code error;
  if (std::filesystem::exists(path, error) || error) {
    KeepKeyToOwner(path);
    return ReadKey(path);
  }
  return MakeKey(path);
}

/// The bytes of a text of the sealed form; none for any other text.
std::optional<Bytes> SealedBytes(std::string_view text) {
  if (text.empty()) return std::nullopt;
  Bytes sealed(text.size(), 0);
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &length,
                        &end, kBase64) != 0 ||
      end != text.data() + text.size() ||
      length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    return std::nullopt;
  }
  sealed.resize(length);
  return sealed;
}

static_assert(sodium_base64_ENCODED_LEN(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES,
                                        kBase64) -
                  1 ==
              kShortestSealed);

}  // namespace

std::optional<std::string> SealSecret(std::string_view secret) {
  auto key = UserKey();
  if (!key) return std::nullopt;
  Bytes sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size(), 0);
  randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const std::uint8_t*>(secret.data()), secret.size(),
                        sealed.data(), key->data());
  sodium_memzero(key->data(), key->size());

  std::string text(sodium_base64_ENCODED_LEN(sealed.size(), kBase64), '\0');
  sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), kBase64);
  text.resize(text.find('\0'));
  return text;
}

bool IsSealed(std::string_view text) { return SealedBytes(text).has_value(); }

std::optional<std::string> OpenSecret(std::string_view sealed_text) {
  const auto sealed = SealedBytes(sealed_text);
  if (!sealed) return std::nullopt;
  const std::size_t length = sealed->size();
  auto key = UserKey();
  if (!key) return std::nullopt;
  std::string secret(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  const bool opened = crypto_secretbox_open_easy(reinterpret_cast<std::uint8_t*>(secret.data()),
                                                 sealed->data() + crypto_secretbox_NONCEBYTES,
                                                 length - crypto_secretbox_NONCEBYTES,
                                                 sealed->data(), key->data()) == 0;
  sodium_memzero(key->data(), key->size());
  if (!opened) return std::nullopt;
  return secret;
}

}  // namespace platform
