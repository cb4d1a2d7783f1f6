// What the service knows about this installation and this device, and the session that it opened.
#pragma once

#include <string>
#include <string_view>

#include "client/model/account_records.h"
#include "client/model/reply_status.h"
#include "platform/core/registry.h"

namespace vemla {

inline constexpr std::u16string_view kClientRegistryKey = u"Software\\VEMLAMOBILE";

/// None also for an empty text and for a value of another type.
OptionalText ReadRegistryString(const platform::Registry& key, std::u16string_view name);

/// What the phone line tells about the device.
struct CDeviceInfo {
  OptionalText subscriber_number;
  OptionalText manufacturer;
  OptionalText model;
  OptionalText revision;
  OptionalText serial_number;
};

enum class Operator { Unknown = 0, Mobile = 1, Unicom = 2, Telecom = 3 };

/// The values sent at sign-in, named by their keys.
struct CClientParams {
  OptionalText ci;
  OptionalText imei;
  OptionalText imsi;
  OptionalText ua;  ///< Also the user agent of the client's requests.
  std::u16string ver = u"2.0.14.10092813";
  int pf = 2;
  int subpf = 0;
  int projid = 1017;
  Operator op = Operator::Unknown;
  int chid = 9999;
  int subchid = 0;
  int sw = 0;
  int sh = 0;
  OptionalText pn;
};

struct CClientIdentity : ReplyModel {
  CDeviceInfo device;
  CClientParams params;
  CSessionInfo session;

  /// Gathers what the device and the registry know; the rest stays missing.
  CClientIdentity();

  /// The body of the sign-in request.
  std::u16string BuildClientQuery() const;
  /// Keeps the session's ci and pn for later sign-ins.
  void SaveClientIds();
  /// Has the next sign-in ask for a new ci.
  void ResetClientCi() { params.ci.reset(); }
};

}  // namespace vemla
