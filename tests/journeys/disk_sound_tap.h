// What SDL's disk driver plays, read from the pipe that it writes to, with when each piece came:
// which sample the device plays at any moment, counted where the samples leave the device rather
// than read from the player's own clock.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace vemla::journeys {

class DiskSoundTap {
 public:
  /// Makes the pipe at `path` (the driver's SDL_DISKAUDIOFILE) and reads it until destroyed;
  /// each device opened on it adds to the same sound.
  DiskSoundTap(std::filesystem::path path, int bytes_per_second);
  DiskSoundTap(const DiskSoundTap&) = delete;
  DiskSoundTap& operator=(const DiskSoundTap&) = delete;
  ~DiskSoundTap();

  /// Seconds of sound that the device has taken by now, the one it plays included.
  double Now() const;
  /// Everything that the device has played so far.
  std::vector<uint8_t> Bytes() const;

 private:
  void Read(int pipe);

  std::filesystem::path path_;
  int bytes_per_second_;
  mutable std::mutex mutex_;
  std::vector<uint8_t> bytes_;
  std::chrono::steady_clock::time_point arrived_;  ///< Of the last piece.
  size_t piece_ = 0;                               ///< Its size.
  bool playing_ = false;                           ///< A device has the pipe open.
  std::atomic<bool> stop_ = false;
  std::thread reader_;
};

}  // namespace vemla::journeys
