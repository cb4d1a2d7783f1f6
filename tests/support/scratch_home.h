// A device home of its own for each test.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/settings.h"

namespace testing_support {

/// Makes an empty, prepared home and points the settings at it; afterwards removes it and puts
/// the settings back as it found them, with whatever the case changed. No outside program is set,
/// so a test never opens the developer's browser. Beside it is a folder for what lies outside the
/// device (programs, files to pick): cases and builds run side by side, so nothing may be shared.
class ScratchHome {
 public:
  ScratchHome();
  ScratchHome(const ScratchHome&) = delete;
  ~ScratchHome();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path Outside(const std::string& name) const { return outside_ / name; }

 private:
  platform::Settings found_;
  std::filesystem::path path_;
  std::filesystem::path outside_;
};

/// Points the client at the service at `host` ("host:port") for the rest of the case.
void UseService(std::string_view host);

}  // namespace testing_support
