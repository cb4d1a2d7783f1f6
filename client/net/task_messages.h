// What the tasks tell the main dialog. A request's completion carries no payload; a picture,
// transfer or list-item message carries its record.
#pragma once

#include "platform/core/message.h"

namespace vemla {

inline constexpr platform::MessageId WM_SIGNIN_DONE = 0xA000;
inline constexpr platform::MessageId WM_LIST_DONE = 0xA002;  ///< Value 1 for the ranking list.
inline constexpr platform::MessageId WM_COLUMNS_DONE = 0xA003;
inline constexpr platform::MessageId WM_CHANNEL_ICON_DONE = 0xA004;
inline constexpr platform::MessageId WM_THUMB_DONE = 0xA006;
inline constexpr platform::MessageId WM_ITEMINFO_DONE = 0xA009;
inline constexpr platform::MessageId WM_VIDEO_PICTURE_DONE = 0xA00A;
inline constexpr platform::MessageId WM_LOGIN_DONE = 0xA00B;
inline constexpr platform::MessageId WM_REGISTER_DONE = 0xA00C;
inline constexpr platform::MessageId WM_DOWNLOAD_EVENT = 0xA00D;
inline constexpr platform::MessageId WM_AUTHCODE_DONE = 0xA00E;
inline constexpr platform::MessageId WM_USER_PICTURE_DONE = 0xA00F;
inline constexpr platform::MessageId WM_MYSPACE_DONE = 0xA010;
inline constexpr platform::MessageId WM_UPLOAD_EVENT = 0xA011;
inline constexpr platform::MessageId WM_SHARE_DONE = 0xA012;
inline constexpr platform::MessageId WM_RELATED_DONE = 0xA013;
inline constexpr platform::MessageId WM_COMMENTS_DONE = 0xA015;
inline constexpr platform::MessageId WM_PUTCOMMENT_DONE = 0xA016;
inline constexpr platform::MessageId WM_DIG_DONE = 0xA017;
inline constexpr platform::MessageId WM_BURY_DONE = 0xA018;
inline constexpr platform::MessageId WM_ADDFAVOR_DONE = 0xA019;
inline constexpr platform::MessageId WM_COMMENTER_PICTURE_DONE = 0xA01A;
inline constexpr platform::MessageId WM_RELATED_THUMB_DONE = 0xA01B;
inline constexpr platform::MessageId WM_DOWNLOAD_THUMB_DONE = 0xA01C;
inline constexpr platform::MessageId WM_UPGRADE_DOWNLOAD_EVENT = 0xA01D;
inline constexpr platform::MessageId WM_UPDATE_DONE = 0xA01E;
inline constexpr platform::MessageId WM_CACHE_CLEARED = 0xA022;
inline constexpr platform::MessageId WM_URL_FETCH_DONE = 0xA023;

}  // namespace vemla
