// Secrets sealed under the user's own key.
#include "platform/core/secret_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/core/file.h"
#include "tests/support/scratch_home.h"

namespace platform {
namespace {

// Gives each test a scratch home, where the key file is looked for.
class SecretStore : public testing::Test {
 protected:
  std::filesystem::path KeyFile() const { return home.path() / "secret.key"; }

  testing_support::ScratchHome home;
};

TEST_F(SecretStore, SealsUnderAKeyThatOnlyItsOwnerReads) {
  const auto sealed = SealSecret("密码 secret");
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->find("secret"), sealed->npos);
  EXPECT_NE(SealSecret("密码 secret"), sealed) << "every seal has its own nonce";
  EXPECT_EQ(OpenSecret(*sealed), "密码 secret");
  // An empty secret still opens as empty text, not as nullopt, which stands for failure.
  EXPECT_EQ(OpenSecret(*SealSecret("")), "");

  struct stat status;
  ASSERT_EQ(stat(KeyFile().c_str(), &status), 0);
  // The mask leaves the permission bits: the owner may read and write, group and others nothing.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(status.st_size, 32);
}

TEST_F(SecretStore, RefusesWhatItDidNotSeal) {
  std::string sealed = *SealSecret("secret");
  for (const std::string& text : {std::string("secret"), std::string(""), std::string("c2VjcmV0"),
                                  sealed.substr(0, sealed.size() - 4), sealed + "AAAA"}) {
    EXPECT_EQ(OpenSecret(text), std::nullopt) << text;
  }
  // Picks a character that surely differs from the old one, so the length stays and only the
  // content is damaged.
  sealed[sealed.size() / 2] = sealed[sealed.size() / 2] == 'A' ? 'B' : 'A';
  EXPECT_EQ(OpenSecret(sealed), std::nullopt);
}

TEST_F(SecretStore, TellsItsFormFromAPasswordWhetherOrNotTheKeyOpensIt) {
  // Passwords in clear, of the lengths that the forms take, Base64 among them.
  for (const std::string text : {"abcd", "c2VjcmV0", "AAAAAAAAAAAA", "hunter2!", "~ ~ ~ ~ ~ ~"}) {
    EXPECT_FALSE(IsSealed(text)) << text;
  }
  const std::string sealed = *SealSecret("secret");
  // Ties the constant to what SealSecret really gives for the shortest secret there is.
  EXPECT_EQ(SealSecret("")->size(), kShortestSealed);
  // Without the key the form alone must still tell a sealed text.
  std::filesystem::remove(KeyFile());
  EXPECT_TRUE(IsSealed(sealed));
  EXPECT_EQ(OpenSecret(sealed), std::nullopt);
}

TEST_F(SecretStore, DamagedKeyIsNotReplaced) {
  const std::string sealed = *SealSecret("secret");
  const auto key = ReadWholeFile(KeyFile()).value();
  // Cuts the key from 32 bytes to 16. A new key in its place would leave earlier seals unreadable,
  // so sealing must fail and the file stay as it is.
  ASSERT_TRUE(WriteFileAtomically(KeyFile(), ByteView(key).first(16)));
  EXPECT_EQ(SealSecret("secret"), std::nullopt);
  EXPECT_EQ(OpenSecret(sealed), std::nullopt);
  EXPECT_EQ(ReadWholeFile(KeyFile())->size(), 16u);

  ASSERT_TRUE(WriteFileAtomically(KeyFile(), key));
  EXPECT_EQ(OpenSecret(sealed), "secret");
}

}  // namespace
}  // namespace platform
