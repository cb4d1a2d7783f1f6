// What the web API tells about the session, the user and this client, and the remembered login.
#pragma once

#include <cstddef>

#include "client/model/picture_record.h"
#include "client/model/vocabulary.h"

namespace vemla {

struct CSessionInfo {
  OptionalText session_id;
  OptionalText timestamp;
  // Assigned by the service and kept from run to run.
  OptionalText ci;
  OptionalText pn;
};

struct CUserInfo {
  OptionalText user_id;
  OptionalText user_name;
  OptionalText nickname;
  OptionalText picture_url;
};

struct CRegisterResult {
  OptionalText user_id;
  OptionalText email_status;
  OptionalText nickname_status;
  OptionalText password_status;
};

struct CMySpaceUser : PictureRecord {
  OptionalText user_id;
  OptionalText user_name;
  OptionalText nickname;
  OptionalText email;
  OptionalText birthday;
  OptionalText sex;
  OptionalText register_date;
  OptionalText last_login_time;
};

/// The longest password that the forms accept, in UTF-16 units.
inline constexpr std::size_t kMaxPasswordLength = 12;

struct CLoginInfo {
  OptionalText email;
  OptionalText password;
  bool is_save = true;  ///< Whether to log in automatically.

  bool operator==(const CLoginInfo&) const = default;
};

struct CUpgradeInfo {
  OptionalText version;
  OptionalText timestamp;
  OptionalText new_features;
  OptionalText download_url;
};

}  // namespace vemla
