// Keeps an offered upgrade from being proposed again and again: the version and the service's
// time of the last proposal are stored, and the same version is offered again only 15 days later
// by the service's clock.
#pragma once

#include <cstdint>

#include "client/model/account_records.h"

namespace vemla {

/// 15 days.
inline constexpr std::int64_t kUpgradeReminderSeconds = 1296000;

/// Stores the version and the service's time of a proposal, or of an upgrade that the user asked
/// for, so that the same version isn't offered again within 15 days.
void RememberUpgradeProposal(const CUpgradeInfo& upgrade);

/// Whether the version differs from the one last proposed, or none was.
bool IsUpgradeVersionNew(const CUpgradeInfo& upgrade);
/// Whether 15 days or more have passed since the last proposal, or none is known.
bool IsUpgradeReminderDue(const CUpgradeInfo& upgrade);
/// Between two of the service's times, "yyyyMMddhhmmss" in local time. A missing time, or one that
/// is no such date, counts as 15 days.
std::int64_t SecondsBetweenTimestamps(const OptionalText& later, const OptionalText& earlier);
/// True when the upgrade is to be proposed now; the proposal is then stored.
bool CheckUpgradeReminder(const CUpgradeInfo& upgrade);

}  // namespace vemla
