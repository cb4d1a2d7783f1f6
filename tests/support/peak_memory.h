// The most memory that this process has held, as the kernel counts it, so that a test can bound
// what a run costs.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace testing_support {

// Sanitizers keep what is freed for a while and add shadow memory, so there the kernel's count
// says nothing of what the code holds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kMemoryMeasured = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kMemoryMeasured = false;
#else
inline constexpr bool kMemoryMeasured = true;
#endif
#else
inline constexpr bool kMemoryMeasured = true;
#endif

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

/// Whether the peak has grown by less than the bound since it was `before`; where sanitizers run,
/// always.
inline ::testing::AssertionResult PeakGrewLessThan(std::size_t before, std::size_t bound) {
  if (!kMemoryMeasured) return ::testing::AssertionSuccess();
  const std::size_t growth = PeakMemory() - before;
  if (growth < bound) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the peak grew by " << (growth >> 20)
                                       << " MiB, the bound is " << (bound >> 20) << " MiB";
}

}  // namespace testing_support
