// The device's file system. The client forms and stores device paths, with backslashes; they all
// lie under one folder of the host, the device's home.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

inline constexpr std::u16string_view kProgramFolder = u"\\Program Files\\VemlaMobile\\";
inline constexpr std::u16string_view kCacheFolder = u"\\Program Files\\VemlaMobile\\CACHE\\";
inline constexpr std::u16string_view kSkinFolder = u"\\Program Files\\VemlaMobile\\SKIN\\";
inline constexpr std::u16string_view kDocumentsFolder = u"\\My Documents";

/// The host's folder of the running executable, where the skin and the plug-ins lie.
std::filesystem::path InstallFolder();

/// Creates the home, for its owner alone, with the folders that every device has.
[[nodiscard]] bool PrepareHome();

/// Where a path lies on the host; none for one that would leave the home. A path that starts with
/// a slash is one that the user picked on the host, and is taken as it stands.
std::optional<std::filesystem::path> HostPath(std::u16string_view path);

}  // namespace platform
