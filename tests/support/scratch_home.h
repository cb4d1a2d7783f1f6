// A device home of its own for each test.
#pragma once

#include <filesystem>

namespace testing_support {

/// Makes an empty, prepared home and points VEMLA_HOME at it; removes it afterwards. No outside
/// program is set, so a test never opens the developer's browser.
class ScratchHome {
 public:
  ScratchHome();
  ScratchHome(const ScratchHome&) = delete;
  ~ScratchHome();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
