/*
 * Checks which connection CConnectionManager holds and which proxy it chooses, given a fake device
 * and registry rows written by each test. ConnectedPhone and ProxyEntry set up what Connect reads,
 * so they run before it. The manager is a singleton that outlives a test's body, so the tests that
 * use it end by destroying it, before the next device takes over. The last two tests send a search
 * task through the manager to see that requests follow its choice.
 */
#include "client/net/connection_manager.h"

#include <gmock/gmock.h>

#include "client/net/request_builders.h"
#include "client/net/task_messages.h"
#include "client/net/web_requests.h"
#include "platform/core/proxy_providers.h"
#include "platform/core/registry.h"
#include "tests/client/net/net_fixture.h"
#include "tests/support/fake_device.h"

namespace vemla {
namespace {

using platform::ConnectionStatus;
using platform::ConnectionType;
using platform::Registry;
using testing::ElementsAre;
using testing::SizeIs;
using testing_support::ScopedDevice;

constexpr std::u16string_view kWap = u"{11111111-2222-3333-4444-555555555555}";
constexpr std::u16string_view kLine = u"GPRS";

/// A phone whose one cellular connection is up, through a dial-up entry of the given kind.
void ConnectedPhone(ScopedDevice& device, const platform::DialUpEntry& entry) {
  // kWap ties together the connection, the destination, the reachable network and both registry
  // rows, and kLine ties the connection to its dial-up entry and its cellular row. A change to one
  // of these places has to be made in the others too.
  device->connections = {{ConnectionType::Cellular, ConnectionStatus::Connected,
                          std::u16string(kWap), std::u16string(kLine)}};
  device->dial_up_entries[std::u16string(kLine)] = entry;
  device->destinations = {{std::u16string(kWap), u"WAP network"}};
  device->reachable_guids = {std::u16string(kWap)};
  const Registry cellular = Registry(kCellularConnectionsKey).SubKey(kLine);
  // A failed ASSERT leaves only this helper; the test that called it goes on, already marked as
  // failed.
  ASSERT_TRUE(cellular.Write(u"DestId", std::u16string(kWap)));
  ASSERT_TRUE(cellular.Write(u"Enabled", 1u));
  ASSERT_TRUE(Registry(kDestinationsKey).SubKey(u"WAP").Write(u"DestId", std::u16string(kWap)));
}

// Writes one proxy row whose source is the network kWap. A row with `enabled` 0 is present but
// switched off, which is a different case from having no row.
void ProxyEntry(std::u16string_view name, std::u16string_view proxy, std::uint32_t enabled) {
  const Registry row = Registry(platform::kProxyProvidersKey).SubKey(name);
  ASSERT_TRUE(row.Write(u"SrcId", std::u16string(kWap)));
  ASSERT_TRUE(row.Write(u"DestId", u"{00000000-0000-0000-0000-000000000001}"));
  ASSERT_TRUE(row.Write(u"Proxy", std::u16string(proxy)));
  ASSERT_TRUE(row.Write(u"Enable", enabled));
  ASSERT_TRUE(row.Write(u"Type", 1u));
}

TEST(ConnectionManager, ChoosesTheCarriersProxyByTheAccessPoint) {
  struct Case {
    platform::DialUpEntry entry;
    std::u16string_view proxy_entry;  ///< Empty for none.
    std::uint32_t enabled;
    std::u16string_view proxy;
  };
  const Case cases[] = {
      {{u"cmwap", u""}, u"", 0, u"10.0.0.172:80"},
      {{u"UNIWAP", u""}, u"", 0, u"10.0.0.172:80"},
      {{u"ctwap", u""}, u"", 0, u"10.0.0.200:80"},
      {{u"CMNET", u""}, u"10.9.9.9:80", 1, u""},
      {{u"", u"cArD"}, u"", 0, u""},
      {{u"", u"wap"}, u"", 0, u"10.0.0.200:80"},
      {{u"", u"CTWAP@carrier.example"}, u"", 0, u"10.0.0.200:80"},
      {{u"internet", u""}, u"10.1.2.3:8080", 1, u"10.1.2.3:8080"},
      {{u"internet", u""}, u"gw.example:8080", 1, u""},
      {{u"internet", u""}, u"10.1.2.3:8080", 0, u""},
      {{u"internet", u""}, u"10.1.2.3", 1, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.entry.access_point + u"/" + c.entry.user_name + u"/" +
                        std::u16string(c.proxy_entry)));
    // Made anew in each round, so that no row or device state of one case reaches the next.
    const testing_support::ScratchHome home;
    ScopedDevice device;
    ConnectedPhone(device, c.entry);
    if (!c.proxy_entry.empty()) ProxyEntry(u"HTTP-WAP", c.proxy_entry, c.enabled);
    auto& manager = CConnectionManager::GetInstance();
    EXPECT_TRUE(manager.Connect());
    EXPECT_EQ(manager.GetProxy(), c.proxy);
    EXPECT_THAT(device->attempts, ElementsAre(kWap));
    EXPECT_EQ(device->held_connections, 1);
    // Its configuration and its connection belong to this device.
    CConnectionManager::DestroyInstance();
  }
}

TEST(ConnectionManager, GoesDirectInTheCradleAndOverALan) {
  const testing_support::ScratchHome home;
  ScopedDevice device;
  ConnectedPhone(device, {u"CMWAP", u""});
  auto& manager = CConnectionManager::GetInstance();
  ASSERT_TRUE(manager.Connect());
  EXPECT_EQ(device->held_connections, 1);

  // A cellular adapter is no LAN.
  device->adapters = {{u"WWAN1", true}, {u"WLAN1", true}};
  // Connect can be called again on a live manager: it looks at the adapters anew, and with WLAN1
  // up it lets go of the cellular connection and empties the proxy.
  EXPECT_TRUE(manager.Connect());
  EXPECT_EQ(manager.GetProxy(), u"");
  EXPECT_EQ(device->held_connections, 0);

  // With the adapter down the cellular connection is taken again, so the direct way found below is
  // due to the cradle alone.
  device->adapters = {{u"WLAN1", false}};
  ASSERT_TRUE(manager.Connect());
  EXPECT_EQ(manager.GetProxy(), u"10.0.0.172:80");
  ASSERT_TRUE(Registry(kHardwareStateKey).Write(u"Cradled", 1u));
  EXPECT_TRUE(manager.Connect());
  EXPECT_EQ(manager.GetProxy(), u"");
  EXPECT_EQ(device->held_connections, 0);
  CConnectionManager::DestroyInstance();
}

// A key found neither as a GUID nor as a description is read as the description of an enumerated
// destination; one that names none still gets the second walk, with an empty GUID.
TEST(ConnectionManager, FindsADestinationByItsGuidOrItsDescription) {
  const testing_support::ScratchHome home;
  ScopedDevice device;
  device->destinations = {{std::u16string(kWap), u"WAP network"}};
  ASSERT_TRUE(Registry(kDestinationsKey).SubKey(u"WAP").Write(u"DestId", std::u16string(kWap)));
  // This row has no DestId, so Own is listed with an empty GUID. That is why the lookup of
  // "Nowhere", which ends up comparing an empty GUID, finds Own.
  ASSERT_TRUE(Registry(kDestinationsKey).SubKey(u"Own").Write(u"Other", u"x"));
  const CConnMgrConfig config;
  const auto find = [&](std::u16string_view key) {
    CDestinationEntry entry;
    // "-" stands for not found, which keeps it apart from "Own|", an entry that was found without
    // a GUID.
    return config.FindDestination(entry, key) ? entry.description + u"|" + entry.guid : u"-";
  };
  EXPECT_EQ(find(kWap), u"WAP network|" + std::u16string(kWap));
  EXPECT_EQ(find(u"WAP network"), u"WAP network|" + std::u16string(kWap));
  EXPECT_EQ(find(u"Own"), u"Own|");
  EXPECT_EQ(find(u"Nowhere"), u"Own|") << "the destination without a GUID";
}

TEST(ConnectionManager, FailsWithoutADestinationAndReportsWhenNoneConnects) {
  const testing_support::ScratchHome home;
  ScopedDevice device;
  auto& manager = CConnectionManager::GetInstance();
  // With no destination there is nothing to try, so Connect fails without an attempt and without
  // an error report.
  EXPECT_FALSE(manager.Connect());
  EXPECT_THAT(device->attempts, testing::IsEmpty());
  EXPECT_THAT(device->reported_errors, testing::IsEmpty());
  // The next GetInstance makes a new manager, which starts from the rows written below instead of
  // the empty state above.
  CConnectionManager::DestroyInstance();

  // A configured proxy names a network that never comes up, and so do the 25 others.
  ProxyEntry(u"HTTP-WAP", u"10.0.0.172:80", 1);
  ASSERT_TRUE(Registry(kDestinationsKey).SubKey(u"WAP").Write(u"DestId", std::u16string(kWap)));
  for (int i = 0; i < 25; ++i) {
    // The number runs from 10 to 34, so it has two digits throughout and the GUIDs are distinct
    // and of the right length.
    device->destinations.push_back(
        {FromUtf8("{00000000-0000-0000-0000-0000000000" + std::to_string(10 + i) + "}"), u"other"});
  }
  EXPECT_FALSE(CConnectionManager::GetInstance().Connect());
  // The proxy's own network takes the one attempt, and the others are tried only up to the limit.
  // The loop above has to list at least that many for this count to hold.
  EXPECT_THAT(device->attempts, SizeIs(1 + CConnectionManager::kMaxDestinationsTried));
  // The failure is reported once for the whole run, not once for each attempt.
  EXPECT_THAT(device->reported_errors, ElementsAre(ConnectionStatus::Disconnected));
  CConnectionManager::DestroyInstance();
}

class ThroughTheConnection : public NetTest {
 protected:
  // Runs before device_ and the base class are destroyed, so the manager lets go of its connection
  // while the device still exists.
  ~ThroughTheConnection() override { CConnectionManager::DestroyInstance(); }

  void Search() {
    CRequestInfo request;
    BuildSearchRequest(request, u"a", 0);
    CSearchRequest search;
    search.SetRequest(request);
    RunToEnd(search);
  }

  ScopedDevice device_;
};

TEST_F(ThroughTheConnection, ARequestGoesThroughTheChosenProxy) {
  ConnectedPhone(device_, {u"INTERNET", u""});
  ProxyEntry(u"HTTP-WAP", FromUtf8(server_.host()), 1);
  // The API host itself can't be reached: only the proxy can.
  const testing_support::ClosedPort api;
  // Replaces the host that NetTest set. The API address now leads to a port where nothing listens,
  // and server_ plays the proxy.
  testing_support::UseService(api.host());
  server_.Answer(testing_support::RawReply::Ok(R"({"sys_code":"0"})"));
  Search();
  const auto requests = server_.requests();
  ASSERT_THAT(requests, SizeIs(2));
  // A client gives a proxy the whole URL in the request line, and a server only the path, so this
  // line shows which of the two the client took server_ for.
  EXPECT_EQ(requests[0].Line(), "GET " + api.Url("/search?sessionid=") + kEncodedSessionId +
                                    "&kw=a&pagesize=30&page=0&area=1&origin=0 HTTP/1.1");
}

TEST_F(ThroughTheConnection, NoConnectionSendsNothingAndSaysSo) {
  // The device has no connection and no destination, so the task gives up before sending. It still
  // posts its end message, and the list's outcome carries the text for the user.
  Search();
  EXPECT_THAT(server_.requests(), testing::IsEmpty());
  EXPECT_EQ(log_.Count(WM_LIST_DONE), 1);
  EXPECT_EQ(model().video_list.outcome, (CRequestOutcome{OutcomeKind::Failure, u"无法连接网络"}));
}

}  // namespace
}  // namespace vemla
