// The HTTP status codes that the tasks tell apart.
#pragma once

namespace vemla {

inline constexpr int kHttpOk = 200;
inline constexpr int kHttpPartialContent = 206;
inline constexpr int kHttpRangeNotSatisfiable = 416;

/// The server did what was asked.
constexpr bool IsHttpSuccess(int status) { return status >= 200 && status < 300; }

}  // namespace vemla
