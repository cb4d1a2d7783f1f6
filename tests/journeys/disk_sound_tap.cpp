#include "tests/journeys/disk_sound_tap.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

namespace vemla::journeys {
namespace {

/// How often the reader looks whether it is to stop while nothing comes.
constexpr int kLookMilliseconds = 20;

}  // namespace

// The driver takes a block from the device's queue, writes it and sleeps for the block's length.
// Its writes go through a stdio buffer, which reaches the pipe whole at the write of the block
// after the ones it holds: when a piece comes, the device has just begun the block after it. Until
// the next piece it plays on at its rate, a piece's worth at most.
DiskSoundTap::DiskSoundTap(std::filesystem::path path, int bytes_per_second)
    : path_(std::move(path)), bytes_per_second_(bytes_per_second) {
  std::filesystem::remove(path_);
  ::mkfifo(path_.c_str(), 0600);
  // Open before any device, so that the driver's open never waits and nothing goes unread.
  const int pipe = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
  if (pipe < 0) throw std::system_error(errno, std::generic_category(), path_.string());
  reader_ = std::thread([this, pipe] { Read(pipe); });
}

DiskSoundTap::~DiskSoundTap() {
  stop_ = true;
  reader_.join();
  std::filesystem::remove(path_);
}

void DiskSoundTap::Read(int pipe) {
  std::array<uint8_t, 1 << 16> buffer;
  bool written = false;  // A device has had the pipe open since it was opened here.
  while (!stop_ && pipe >= 0) {
    pollfd wait{pipe, POLLIN, 0};
    if (::poll(&wait, 1, kLookMilliseconds) <= 0) continue;
    const ssize_t size = ::read(pipe, buffer.data(), buffer.size());
    const auto now = std::chrono::steady_clock::now();
    if (size > 0) {
      written = true;
      const std::scoped_lock lock(mutex_);
      bytes_.insert(bytes_.end(), buffer.begin(), buffer.begin() + size);
      arrived_ = now;
      piece_ = static_cast<size_t>(size);
      playing_ = true;
      continue;
    }
    if (size < 0 || !written) continue;
    // The device closed: its sound ends where its pieces did; the next one opens the pipe anew.
    {
      const std::scoped_lock lock(mutex_);
      playing_ = false;
    }
    ::close(pipe);
    pipe = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    written = false;
  }
  if (pipe >= 0) ::close(pipe);
}

double DiskSoundTap::Now() const {
  const auto now = std::chrono::steady_clock::now();
  const std::scoped_lock lock(mutex_);
  double seconds = static_cast<double>(bytes_.size()) / bytes_per_second_;
  if (playing_) {
    const double since = std::chrono::duration<double>(now - arrived_).count();
    seconds += std::min(since, static_cast<double>(piece_) / bytes_per_second_);
  }
  return seconds;
}

std::vector<uint8_t> DiskSoundTap::Bytes() const {
  const std::scoped_lock lock(mutex_);
  return bytes_;
}

}  // namespace vemla::journeys
