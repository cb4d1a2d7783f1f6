/*
 * Finds the site's records by a field, makes random secrets and formats the time.
 */
#include "demo/site.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <stdexcept>

#include <sodium.h>

namespace demo {
namespace {

// The pointer leads into the vector itself, so changes reach the site, and it holds only until the
// vector grows or is rearranged.
template <typename Record>
Record* FindBy(std::vector<Record>& records, std::string Record::*field, const std::string& value) {
  const auto found = std::ranges::find(records, value, field);
  return found == records.end() ? nullptr : &*found;
}

}  // namespace

Video* Site::FindVideo(const std::string& id) { return FindBy(videos, &Video::id, id); }

User* Site::FindUser(const std::string& id) { return FindBy(users, &User::id, id); }

User* Site::FindUserByEmail(const std::string& email) { return FindBy(users, &User::email, email); }

std::string Site::NewSecret() {
  constexpr size_t kBytes = 16;
  if (sodium_init() < 0) throw std::runtime_error("cannot initialise libsodium");
  std::array<unsigned char, kBytes> secret;
  randombytes_buf(secret.data(), secret.size());
  std::array<char, 2 * kBytes + 1> hex;
  return sodium_bin2hex(hex.data(), hex.size(), secret.data(), secret.size());
}

std::string Now(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 32> text{};
  // strftime returns the length it wrote, so the text carries no trailing nulls; a result that
  // doesn't fit into 32 characters with its null gives an empty text.
  return {text.data(), std::strftime(text.data(), text.size(), format, &local)};
}

}  // namespace demo
