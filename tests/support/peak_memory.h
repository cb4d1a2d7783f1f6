// The most memory that this process has held, as the kernel counts it, so that a test can bound
// what a run costs.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>

namespace testing_support {

/// Bytes of resident memory at the peak since the start or the last ResetPeakMemory.
inline std::size_t PeakMemory() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stoull(line.substr(line.find(':') + 1)) << 10;
  }
  return 0;
}

/// From now on the peak is what is resident now.
inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace testing_support
