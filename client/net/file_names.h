// Texts from replies made safe as names of files.
#pragma once

#include <string>
#include <string_view>

namespace vemla {

/// Each character that a file name can't hold becomes one that it can.
std::u16string SanitizeFileName(std::u16string_view name);

}  // namespace vemla
