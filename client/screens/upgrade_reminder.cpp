/*
 * Decides whether an upgrade is proposed now by comparing it with the version and time stored in
 * the registry at the last proposal. CheckUpgradeReminder asks both questions and stores the new
 * proposal only when it answers true. Missing or unreadable data leans towards proposing.
 */
#include "client/screens/upgrade_reminder.h"

#include <ctime>
#include <optional>

#include "client/model/client_identity.h"
#include "platform/core/registry.h"

namespace vemla {
namespace {

constexpr std::u16string_view kVersionValue = u"UPGRADEVERSION";
constexpr std::u16string_view kTimestampValue = u"UPGRADETIMESTAMP";
constexpr std::size_t kTimestampLength = 14;

platform::Registry Key() { return platform::Registry(kClientRegistryKey); }

void WriteValue(std::u16string_view name, const OptionalText& text) {
  // A missing text leaves the stored value as it was, and a failed write is ignored.
  if (text) static_cast<void>(Key().Write(name, *text));
}

/// Seconds since the epoch of a local time, or none for a text that is no date.
std::optional<std::int64_t> ReadTimestamp(const std::u16string& text) {
  if (text.size() != kTimestampLength) return std::nullopt;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
  }
  const auto part = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - u'0');
    return value;
  };
  std::tm time{};
  time.tm_year = part(0, 4) - 1900;
  // Characters 4 and 5 hold the month: "03" gives 3, and tm_mon counts from 0, so it becomes 2.
  time.tm_mon = part(4, 2) - 1;
  time.tm_mday = part(6, 2);
  time.tm_hour = part(8, 2);
  time.tm_min = part(10, 2);
  time.tm_sec = part(12, 2);
  // Lets mktime work out whether summer time applies.
  time.tm_isdst = -1;
  // A month 13 or a day 0 would be carried into another date.
  const std::tm given = time;
  const std::time_t seconds = std::mktime(&time);
  if (seconds == static_cast<std::time_t>(-1) || time.tm_mon != given.tm_mon ||
      time.tm_mday != given.tm_mday || time.tm_year != given.tm_year) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(seconds);
}

}  // namespace

void RememberUpgradeProposal(const CUpgradeInfo& upgrade) {
  WriteValue(kVersionValue, upgrade.version);
  WriteValue(kTimestampValue, upgrade.timestamp);
}

bool IsUpgradeVersionNew(const CUpgradeInfo& upgrade) {
  const OptionalText stored = Key().ReadText(kVersionValue);
  return !stored || !upgrade.version || *stored != *upgrade.version;
}

bool IsUpgradeReminderDue(const CUpgradeInfo& upgrade) {
  const OptionalText stored = Key().ReadText(kTimestampValue);
  if (!stored) return true;
  return SecondsBetweenTimestamps(upgrade.timestamp, stored) >= kUpgradeReminderSeconds;
}

std::int64_t SecondsBetweenTimestamps(const OptionalText& later, const OptionalText& earlier) {
  // Exactly the limit, so that the >= in IsUpgradeReminderDue holds for an unknown time.
  if (!later || !earlier) return kUpgradeReminderSeconds;
  const auto a = ReadTimestamp(*later);
  const auto b = ReadTimestamp(*earlier);
  if (!a || !b) return kUpgradeReminderSeconds;
  return *a - *b;
}

bool CheckUpgradeReminder(const CUpgradeInfo& upgrade) {
  // Both checks read the stored values, so they must run before these are overwritten. The same
  // version after 14 days (1209600 seconds) is refused and nothing is stored, so the wait still
  // counts from the last proposal.
  if (!IsUpgradeVersionNew(upgrade) && !IsUpgradeReminderDue(upgrade)) return false;
  RememberUpgradeProposal(upgrade);
  return true;
}

}  // namespace vemla
