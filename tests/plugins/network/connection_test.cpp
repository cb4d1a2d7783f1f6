/*
 * Checks how a proxy is chosen from the connected networks and how one network connection is held,
 * lost and made again. The choice is a plain function, tested with a table of connections and
 * provider rows. The connection tests install a fake device and write provider rows to the
 * registry, then call NetInit and NetConnect and read the fake's counters to see what was really
 * asked of it. The device is shared by the whole process, so each test installs its own and takes
 * it away at the end.
 */
#include "plugins/network/connection.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/core/registry.h"
#include "tests/support/fake_device.h"
#include "tests/support/scratch_home.h"

namespace plugins::network {
namespace {

using platform::ConnectionInfo;
using platform::ConnectionStatus;
using platform::ConnectionType;
using platform::ProxyProvider;
using platform::ProxyType;

constexpr std::u16string_view kCarrier = u"{7022E968-5A97-4051-BC1C-C578E2FBA5D9}";
constexpr std::u16string_view kOther = u"{A1182988-0D73-439E-87AD-2A5B369F808B}";

// A connected network on the carrier's GUID unless another is given; this GUID is what a provider
// row's source is matched with.
ConnectionInfo Up(ConnectionType type, std::u16string_view guid = kCarrier) {
  return {type, ConnectionStatus::Connected, std::u16string(guid), {}};
}

ProxyProvider Row(std::u16string_view source, ProxyType type, std::u16string_view proxy) {
  return {.source_guid = std::u16string(source), .proxy = std::u16string(proxy), .type = type};
}

struct ProxyCase {
  std::string_view name;
  std::vector<ConnectionInfo> connections;
  std::vector<ProxyProvider> providers;
  std::u16string expected;
};

class ChooseProxyTest : public testing::TestWithParam<ProxyCase> {};

TEST_P(ChooseProxyTest, FollowsTheConnectedNetworks) {
  const ProxyCase& choice = GetParam();
  // The old proxy matches no row, so it shows up in the result only when the choice leaves the
  // current proxy alone.
  EXPECT_EQ(ChooseProxy(u"old:1", choice.connections, choice.providers), choice.expected);
}

// A Wap row gets port 80 whether it names another port, such as 9201, or none, while an Http row
// is taken as written. A row for a network that isn't connected is skipped, and the first match
// decides even if a later row also fits. With an adapter up beside the carrier the carrier's row
// isn't used, and with nothing connected the old proxy stays.
INSTANTIATE_TEST_SUITE_P(
    Networks, ChooseProxyTest,
    testing::Values(ProxyCase{"WapGatewayAtPort80",
                              {Up(ConnectionType::Cellular)},
                              {Row(kCarrier, ProxyType::Wap, u"10.1.2.3:9201")},
                              u"10.1.2.3:80"},
                    ProxyCase{"WapGatewayWithoutPort",
                              {Up(ConnectionType::Cellular)},
                              {Row(kCarrier, ProxyType::Wap, u"10.1.2.3")},
                              u"10.1.2.3:80"},
                    ProxyCase{"HttpProxyAsItStands",
                              {Up(ConnectionType::Cellular)},
                              {Row(kOther, ProxyType::Http, u"9.9.9.9:1"),
                               Row(kCarrier, ProxyType::Http, u"10.1.2.3:9201")},
                              u"10.1.2.3:9201"},
                    ProxyCase{"FirstMatchingRowDecides",
                              {Up(ConnectionType::Cellular)},
                              {Row(kCarrier, ProxyType::Http, u""),
                               Row(kCarrier, ProxyType::Http, u"1.1.1.1:8")},
                              u""},
                    ProxyCase{"WifiBesideGoesDirectly",
                              {Up(ConnectionType::Cellular), Up(ConnectionType::Adapter, kOther)},
                              {Row(kCarrier, ProxyType::Wap, u"10.1.2.3:9201")},
                              u""},
                    ProxyCase{"NothingConnectedKeepsTheProxy",
                              {{ConnectionType::Cellular, ConnectionStatus::Disconnected,
                                std::u16string(kCarrier)}},
                              {Row(kCarrier, ProxyType::Wap, u"10.1.2.3:9201")},
                              u"old:1"}),
    [](const auto& choice) { return std::string(choice.param.name); });

/// Counts how often the detailed status of the connections is asked for.
class CountingDevice : public testing_support::FakeDevice {
 public:
  // Counts the call, then hands on the fake's own list unchanged.
  std::vector<ConnectionInfo> Connections() override {
    ++queries;
    return FakeDevice::Connections();
  }
  std::atomic<int> queries = 0;
};

class NetConnectTest : public testing::Test {
 protected:
  // URLs lead to the carrier, which is connected but not yet reachable; a test that wants
  // NetConnect to succeed adds its GUID to the reachable ones.
  NetConnectTest() {
    device_->destination_of_urls = std::u16string(kCarrier);
    device_->connections = {Up(ConnectionType::Cellular)};
    platform::Device::Install(device_);
  }
  // The shutdown runs while the fake is still installed, so whatever it releases goes to the
  // device that gave it.
  ~NetConnectTest() override {
    NetShutdown();
    platform::Device::Install(nullptr);
  }

  // An ASSERT in a helper leaves only the helper, so a failed write marks the test as failed but
  // the test body goes on.
  static void WriteRow(std::u16string_view name, ProxyType type, std::u16string_view proxy) {
    const platform::Registry row = platform::Registry(platform::kProxyProvidersKey).SubKey(name);
    ASSERT_TRUE(row.Write(u"SrcId", std::u16string(kCarrier)));
    ASSERT_TRUE(row.Write(u"Type", static_cast<uint32_t>(type)));
    ASSERT_TRUE(row.Write(u"Proxy", std::u16string(proxy)));
  }

  testing_support::ScratchHome home_;
  std::shared_ptr<CountingDevice> device_ = std::make_shared<CountingDevice>();
};

TEST_F(NetConnectTest, HoldsOneConnectionAndTakesTheNewestRowsProxy) {
  // Both rows match the carrier. The proxy expected below comes from the one written last, with
  // its gateway port 9201 turned into 80.
  WriteRow(u"old", ProxyType::Http, u"10.0.0.1:8080");
  WriteRow(u"new", ProxyType::Wap, u"10.1.2.3:9201");
  NetInit();
  NetInit();  // A second registration starts afresh.
  device_->reachable_guids.insert(std::u16string(kCarrier));

  ASSERT_EQ(NetConnect(u"http://www.vemla.example"), engine::Result::Ok);
  EXPECT_EQ(NetCurrentProxy(), "10.1.2.3:80");
  EXPECT_FALSE(NetConnectionLost());
  // A second connect while the first one holds makes no new attempt and doesn't ask for the
  // detailed status again.
  ASSERT_EQ(NetConnect(u"http://www.vemla.example"), engine::Result::Ok);
  EXPECT_EQ(device_->attempts.size(), 1u);
  EXPECT_EQ(device_->queries, 1);

  // Once the held connection drops, the next connect makes a second attempt. The count of held
  // connections stays at one, so the lost one has been let go.
  device_->held_status = ConnectionStatus::Disconnected;
  EXPECT_TRUE(NetConnectionLost());
  ASSERT_EQ(NetConnect(u"http://www.vemla.example"), engine::Result::Ok);
  EXPECT_EQ(device_->attempts.size(), 2u);
  EXPECT_EQ(device_->held_connections, 1);
}

// No GUID is marked reachable here, so the attempt fails and its status is reported to the user
// exactly once.
TEST_F(NetConnectTest, AFailedConnectionIsShownToTheUser) {
  NetInit();
  EXPECT_EQ(NetConnect(u"http://www.vemla.example"), engine::Result::Failed);
  EXPECT_EQ(device_->reported_errors, std::vector{ConnectionStatus::Disconnected});
  EXPECT_TRUE(NetConnectionLost());
  EXPECT_EQ(NetCurrentProxy(), "");
}

}  // namespace
}  // namespace plugins::network
