// What the client tells the service about itself at sign-in.
#include "client/model/client_identity.h"

#include <gmock/gmock.h>

#include "tests/support/fake_device.h"
#include "tests/support/scratch_home.h"

namespace vemla {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

constexpr std::u16string_view kBrowser =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\User Agent";

/// In UTF-8, for the matchers.
std::string Query(const CClientIdentity& identity) { return ToUtf8(identity.BuildClientQuery()); }

class ClientIdentity : public testing::Test {
 protected:
  void AddLine(std::u16string name, std::u16string subscriber, std::u16string serial = u"") {
    device->phone_lines.push_back(
        {.name = std::move(name), .serial_number = serial, .subscriber_number = subscriber});
  }

  testing_support::ScratchHome home;
  testing_support::ScopedDevice device;
  const platform::Registry key{kClientRegistryKey};
};

TEST_F(ClientIdentity, FirstRunQuery) {
  EXPECT_EQ(CClientIdentity().BuildClientQuery(),
            u"ci=&imei=&imsi=&ua=&ver=2%2E0%2E14%2E10092813&pn=\"\"&pf=02&subpf=000&projid=1017"
            u"&op=0&chid=9999&subchid=0000&sw=480&sh=800");
}

TEST_F(ClientIdentity, SubscriberNumberNamesTheOperator) {
  struct Case {
    std::u16string subscriber;
    std::u16string stored;
    Operator op;
  };
  const Case cases[] = {
      {u"460001234567890", u"460001234567890", Operator::Mobile},
      {u"99460021234567890", u"460021234567890", Operator::Mobile},
      {u"460071", u"460071", Operator::Mobile},
      {u"46001", u"46001", Operator::Unicom},
      {u"12346003", u"12346003", Operator::Telecom},
      {u"46004", u"46004", Operator::Unknown},
      {u"123460", u"123460", Operator::Unknown},
      {u"4601", u"4601", Operator::Unknown},
      {u"31000", u"31000", Operator::Unknown},
  };
  for (const Case& test : cases) {
    device->phone_lines.clear();
    AddLine(u"Cellular Line", test.subscriber, u"35");
    const CClientIdentity identity;
    EXPECT_EQ(identity.device.subscriber_number, test.stored);
    EXPECT_EQ(identity.params.imsi, test.stored);
    EXPECT_EQ(identity.params.imei, u"35");
    EXPECT_EQ(identity.params.op, test.op) << ToUtf8(test.subscriber);
  }
}

TEST_F(ClientIdentity, OnlyTheLastCellularLineCounts) {
  AddLine(u"Cellular Line", u"46000", u"first");
  AddLine(u"Cellular Line", u"46001", u"last");
  AddLine(u"Cellular Line 2", u"46003", u"other");
  const CClientIdentity identity;
  EXPECT_EQ(identity.params.imei, u"last");
  EXPECT_EQ(identity.params.op, Operator::Unicom);
}

TEST_F(ClientIdentity, UserAgentFollowsTheBrowser) {
  const platform::Registry browser(kBrowser);
  const auto platform_key = browser.SubKey(u"Post Platform");
  EXPECT_EQ(CClientIdentity().params.ua, std::nullopt);

  ASSERT_TRUE(browser.Write(u"(default)", u"Mozilla/4.0"));
  EXPECT_EQ(CClientIdentity().params.ua, std::nullopt) << "no platform key";
  ASSERT_TRUE(platform_key.Write(u"other", 1u));
  EXPECT_EQ(CClientIdentity().params.ua, u"Mozilla/4.0 (compatible; MSIE 4.01; Windows CE; PPC)");

  ASSERT_TRUE(browser.Write(u"(default)", u"Opera"));
  ASSERT_TRUE(platform_key.Write(u"(default)", u"Smartphone; 240x320"));
  const CClientIdentity identity;
  EXPECT_EQ(identity.params.ua,
            u"Opera Mozilla/4.0 (compatible; MSIE 4.01; Windows CE; Smartphone; 240x320)");
  EXPECT_THAT(Query(identity), HasSubstr("&ua=Opera+Mozilla%2F4%2E0+%28compatible%3B+MSIE+4%2E01"));
}

TEST_F(ClientIdentity, KeepsWhatTheServiceAssigns) {
  CClientIdentity identity;
  identity.session.ci = u"c 1";
  identity.SaveClientIds();
  EXPECT_EQ(key.ReadText(u"CI"), u"c 1");
  EXPECT_EQ(key.ReadText(u"PN"), std::nullopt);
  EXPECT_THAT(Query(identity), StartsWith("ci=c+1&imei="));

  identity.session.pn = u"p";
  identity.SaveClientIds();
  EXPECT_THAT(Query(identity), HasSubstr("&pn=\"\"")) << "until the next start";

  CClientIdentity next;
  EXPECT_EQ(next.params.pn, u"p");
  EXPECT_THAT(Query(next), StartsWith("ci=c+1&imei="));
  EXPECT_THAT(Query(next), Not(HasSubstr("pn=")));
  next.ResetClientCi();
  EXPECT_THAT(Query(next), StartsWith("ci=&imei="));
  EXPECT_EQ(key.ReadText(u"CI"), u"c 1");
}

TEST_F(ClientIdentity, EmptyOrMistypedRegistryValuesAreMissing) {
  ASSERT_TRUE(key.Write(u"CI", u""));
  ASSERT_TRUE(key.Write(u"PN", 7u));
  const CClientIdentity identity;
  EXPECT_EQ(identity.params.ci, std::nullopt);
  EXPECT_EQ(identity.params.pn, std::nullopt);
}

}  // namespace
}  // namespace vemla
