#include "client/model/client_identity.h"

#include <algorithm>

#include "client/model/url_encoding.h"
#include "platform/core/device.h"
#include "platform/core/geometry.h"

namespace vemla {
namespace {

using namespace std::literals;

constexpr std::u16string_view kCellularLine = u"Cellular Line";
constexpr std::size_t kSubscriberNumberLength = 15;
constexpr std::u16string_view kBrowserKey =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\User Agent";
constexpr std::u16string_view kOlderPlatformKey =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\User Agent\\Post Platform";
constexpr std::u16string_view kDefaultValue = u"(default)";

constexpr std::u16string_view kChinaCountryCode = u"460";
constexpr std::size_t kNetworkCodeLength = 2;
/// Mobile-network codes after China's country code.
constexpr std::pair<std::u16string_view, Operator> kNetworkCodes[] = {
    {u"00", Operator::Mobile}, {u"02", Operator::Mobile},  {u"07", Operator::Mobile},
    {u"01", Operator::Unicom}, {u"03", Operator::Telecom},
};

CDeviceInfo ReadDeviceInfo() {
  const auto lines = platform::Device::Current()->PhoneLines();
  // When several lines have the name, the last one counts.
  const auto line =
      std::ranges::find(lines.rbegin(), lines.rend(), kCellularLine, &platform::PhoneLine::name);
  if (line == lines.rend()) return {};
  std::u16string_view subscriber = line->subscriber_number;
  if (subscriber.size() > kSubscriberNumberLength) {
    subscriber.remove_prefix(subscriber.size() - kSubscriberNumberLength);
  }
  return {
      .subscriber_number = NonEmpty(subscriber),
      .manufacturer = NonEmpty(line->manufacturer),
      .model = NonEmpty(line->model),
      .revision = NonEmpty(line->revision),
      .serial_number = NonEmpty(line->serial_number),
  };
}

Operator DetectOperator(const OptionalText& subscriber_number) {
  const std::u16string_view number = OrEmpty(subscriber_number);
  const auto country = number.find(kChinaCountryCode);
  if (country == number.npos) return Operator::Unknown;
  const std::u16string_view network =
      number.substr(country + kChinaCountryCode.size(), kNetworkCodeLength);
  for (const auto& [code, network_operator] : kNetworkCodes) {
    if (network == code) return network_operator;
  }
  return Operator::Unknown;
}

/// What the device's browser sends, so that the service treats the client as it treats the
/// browser. None when the browser has left no keys.
OptionalText BuildUserAgent() {
  const platform::Registry browser(kBrowserKey);
  const platform::Registry platform_key = browser.SubKey(u"Post Platform");
  if (!browser.Exists()) return std::nullopt;
  const OptionalText value = ReadRegistryString(browser, kDefaultValue);
  const std::u16string product = !value ? u"Mozilla/4.0"s
                                 : value->find(u"Mozilla") != value->npos
                                     ? *value
                                     : *value + u" Mozilla/4.0";
  if (!platform_key.Exists()) return std::nullopt;
  OptionalText platform_name = ReadRegistryString(platform_key, kDefaultValue);
  if (!platform_name) {
    platform_name = ReadRegistryString(platform::Registry(kOlderPlatformKey), kDefaultValue);
  }
  return Format(u"%s (compatible; MSIE 4.01; Windows CE; %s)", product,
                platform_name.value_or(u"PPC"));
}

void AppendPair(std::u16string& query, std::u16string_view pair) {
  if (!query.empty()) query += u'&';
  query += pair;
}

void AppendQueryParam(std::u16string& query, std::u16string_view name, const OptionalText& value) {
  AppendPair(query, Format(u"%s=%s", name, UrlEncodeWide(OrEmpty(value))));
}

void AppendQueryNumber(std::u16string& query, std::u16string_view format, int number) {
  AppendPair(query, Format(format, number));
}

}  // namespace

OptionalText ReadRegistryString(const platform::Registry& key, std::u16string_view name) {
  return NonEmpty(OrEmpty(key.ReadText(name)));
}

CClientIdentity::CClientIdentity() {
  device = ReadDeviceInfo();
  params.op = DetectOperator(device.subscriber_number);
  params.ua = BuildUserAgent();
  // The screen as it stands upright, however it is turned now.
  params.sw = platform::kUprightScreen.width;
  params.sh = platform::kUprightScreen.height;
  params.imei = device.serial_number;
  params.imsi = device.subscriber_number;

  const platform::Registry key(kClientRegistryKey);
  params.ci = ReadRegistryString(key, u"CI");
  params.pn = ReadRegistryString(key, u"PN");
}

std::u16string CClientIdentity::BuildClientQuery() const {
  std::u16string query;
  AppendQueryParam(query, u"ci", params.ci);
  AppendQueryParam(query, u"imei", params.imei);
  AppendQueryParam(query, u"imsi", params.imsi);
  AppendQueryParam(query, u"ua", params.ua);
  AppendQueryParam(query, u"ver", params.ver);
  // An empty pn, written as two quotation marks, asks the service for one; a kept one is not sent.
  if (!params.pn) query += u"&pn=\"\"";
  AppendQueryNumber(query, u"pf=%.2d", params.pf);
  AppendQueryNumber(query, u"subpf=%.3d", params.subpf);
  AppendQueryNumber(query, u"projid=%d", params.projid);
  AppendQueryNumber(query, u"op=%d", static_cast<int>(params.op));
  AppendQueryNumber(query, u"chid=%0.4d", params.chid);
  AppendQueryNumber(query, u"subchid=%0.4d", params.subchid);
  AppendQueryNumber(query, u"sw=%d", params.sw);
  AppendQueryNumber(query, u"sh=%d", params.sh);
  return query;
}

void CClientIdentity::SaveClientIds() {
  const platform::Registry key(kClientRegistryKey);
  if (session.ci && key.Write(u"CI", *session.ci)) params.ci = session.ci;
  // The pn sent stays the one read at start, as the service expects until the next run.
  if (session.pn) static_cast<void>(key.Write(u"PN", *session.pn));
}

}  // namespace vemla
