/*
 * Gives a test two fresh temporary folders, points the process-wide settings at one of them and
 * undoes it all at the end. The settings are shared, so two of these must end in the reverse order
 * of their making.
 */
#include "tests/support/scratch_home.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/core/paths.h"
#include "platform/core/text.h"

namespace testing_support {

namespace {

std::filesystem::path NewFolder() {
  std::string pattern = std::filesystem::temp_directory_path() / "vemla-test-XXXXXX";
  // Replaces the X's in place, so the pattern then holds the real name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  return pattern;
}

}  // namespace

ScratchHome::ScratchHome()
    : found_(platform::ReadSettings()), path_(NewFolder()), outside_(NewFolder()) {
  platform::ChangeSettings([this](platform::Settings& settings) {
    settings.home = path_;
    for (auto* program : {&settings.browser, &settings.messaging, &settings.camera,
                          &settings.installer, &settings.connection_report}) {
      program->clear();
    }
  });
  // Takes no path, so it must follow the change of the settings.
  if (!platform::PrepareHome()) throw std::runtime_error("no home");
}

ScratchHome::~ScratchHome() {
  platform::ChangeSettings([this](platform::Settings& settings) { settings = found_; });
  // With an error code the removal reports failure without throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  std::filesystem::remove_all(outside_, ignored);
}

void UseService(std::string_view host) {
  platform::ChangeSettings(
      [&](platform::Settings& settings) { settings.api_host = platform::FromUtf8(host); });
}

}  // namespace testing_support
