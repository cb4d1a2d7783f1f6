// What the drawn controls tell their host window. The value is a command id, a tab, a flag or an
// index; records and texts travel as the payload.
#pragma once

#include "platform/core/message.h"

namespace vemla {

inline constexpr platform::MessageId WM_SKIN_COMMAND = 0x9000;
inline constexpr platform::MessageId WM_NAV_TAB = 0x9001;
inline constexpr platform::MessageId WM_VIDEO_CHOSEN = 0x9002;
inline constexpr platform::MessageId WM_COLUMN_CHOSEN = 0x9003;
inline constexpr platform::MessageId WM_LOAD_THUMBS = 0x9004;
inline constexpr platform::MessageId WM_LOAD_MORE = 0x9005;
inline constexpr platform::MessageId WM_AUTHCODE_TAP = 0x9006;
inline constexpr platform::MessageId WM_CHECKBOX_TOGGLED = 0x9007;
inline constexpr platform::MessageId WM_UPLOAD_TASK_CHOSEN = 0x9008;
inline constexpr platform::MessageId WM_TAB_CHANGED = 0x9009;
inline constexpr platform::MessageId WM_MYUPLOAD_CHOSEN = 0x900A;
inline constexpr platform::MessageId WM_COMMENT_CHOSEN = 0x900B;
inline constexpr platform::MessageId WM_LOAD_COMMENT_PICTURES = 0x900C;
inline constexpr platform::MessageId WM_LOAD_MORE_COMMENTS = 0x900D;
inline constexpr platform::MessageId WM_KEYWORD_CHOSEN = 0x900E;
inline constexpr platform::MessageId WM_RELATED_CHOSEN = 0x900F;
inline constexpr platform::MessageId WM_DOWNLOAD_TASK_CHOSEN = 0x9010;

}  // namespace vemla
