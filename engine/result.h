// The result codes that the engine and its plug-ins share.
#pragma once

namespace engine {

enum class [[nodiscard]] Result{
    Ok = 0,
    Failed = -1,
    NoMemory = -2,
    BadData = -3,  ///< Damaged input, or a decoder that failed.
    UnknownProperty = -4,
    NotSupported = -5,  ///< Not this format, content that can't be read, or an impossible seek.
    NeedMoreInput = -6,
    OpenFailed = -8,
    EndOfData = -9,
    NoPacketYet = -12,  ///< A reader reached its bound for one call; call again.
    MmsFailed = -13,
    NotHtml = -14,
    WrongVersion = -15,
    HttpFailed = -16,
    Dropped = -17,  ///< The input was consumed and its picture withheld.
    Unauthorized = -19,
};

}  // namespace engine
