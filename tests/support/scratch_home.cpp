#include "tests/support/scratch_home.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/core/paths.h"

namespace testing_support {

ScratchHome::ScratchHome() {
  std::string pattern = std::filesystem::temp_directory_path() / "vemla-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  path_ = pattern;
  setenv("VEMLA_HOME", path_.c_str(), 1);
  for (const char* program : {"VEMLA_BROWSER", "VEMLA_MESSAGING", "VEMLA_CAMERA", "VEMLA_INSTALLER",
                              "VEMLA_CONNECTION_REPORT", "VEMLA_IDLE_RESET"}) {
    setenv(program, "", 1);
  }
  if (!platform::PrepareHome()) throw std::runtime_error("no home");
}

ScratchHome::~ScratchHome() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
