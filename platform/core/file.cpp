#include "platform/core/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

int FlagsFor(File::Mode mode) {
  switch (mode) {
    case File::Mode::Read:
    case File::Mode::ReadGuarded: return O_RDONLY;
    case File::Mode::Replace: return O_WRONLY | O_CREAT | O_TRUNC;
    case File::Mode::Append: return O_RDWR | O_CREAT | O_APPEND;
  }
  return O_RDONLY;
}

/// Writers may lock in either way, and the two kinds don't see each other.
bool LockForReading(int descriptor) {
  struct flock whole = {};
  whole.l_type = F_RDLCK;
  whole.l_whence = SEEK_SET;
  return TEMP_FAILURE_RETRY(flock(descriptor, LOCK_SH | LOCK_NB)) == 0 &&
         TEMP_FAILURE_RETRY(fcntl(descriptor, F_OFD_SETLK, &whole)) == 0;
}

}  // namespace

bool Descriptor::Close() { return number_ < 0 || close(std::exchange(number_, -1)) == 0; }

std::optional<File> File::Open(const std::filesystem::path& path, Mode mode) {
  constexpr mode_t kAsUmaskAllows = 0666;
  Descriptor descriptor(open(path.c_str(), FlagsFor(mode) | O_CLOEXEC, kAsUmaskAllows));
  struct stat status;
  if (!descriptor || fstat(descriptor.number(), &status) != 0 || S_ISDIR(status.st_mode) ||
      (mode == Mode::ReadGuarded && !LockForReading(descriptor.number()))) {
    return std::nullopt;
  }
  return File(std::move(descriptor));
}

std::optional<std::size_t> File::Read(std::span<std::uint8_t> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t count = TEMP_FAILURE_RETRY(
        read(descriptor_.number(), buffer.data() + filled, buffer.size() - filled));
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    filled += count;
  }
  return filled;
}

bool File::Write(ByteView bytes) {
  while (!bytes.empty()) {
    const ssize_t count =
        TEMP_FAILURE_RETRY(write(descriptor_.number(), bytes.data(), bytes.size()));
    if (count <= 0) return false;
    bytes = bytes.subspan(count);
  }
  return true;
}

bool File::Seek(std::uint64_t position) {
  return lseek(descriptor_.number(), static_cast<off_t>(position), SEEK_SET) >= 0;
}

bool File::Resize(std::uint64_t size) {
  return ftruncate(descriptor_.number(), static_cast<off_t>(size)) == 0;
}

std::optional<std::uint64_t> File::Size() const {
  struct stat status;
  if (fstat(descriptor_.number(), &status) != 0) return std::nullopt;
  return status.st_size;
}

std::optional<File::Version> File::CurrentVersion() const {
  struct stat status;
  if (fstat(descriptor_.number(), &status) != 0) return std::nullopt;
  constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
  return Version{
      .size = static_cast<std::uint64_t>(status.st_size),
      .modified_ns = status.st_mtim.tv_sec * kNanosecondsPerSecond + status.st_mtim.tv_nsec};
}

bool KeepToOwner(const std::filesystem::path& path) {
  constexpr mode_t kOwnerOnly = 0600;
  const Descriptor made(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly));
  if (made) return true;
  struct stat status;
  if (errno != EEXIST || stat(path.c_str(), &status) != 0) return false;
  constexpr mode_t kOthers = S_IRWXG | S_IRWXO;
  return (status.st_mode & kOthers) == 0 ||
         chmod(path.c_str(), status.st_mode & ~kOthers & 07777) == 0;
}

std::optional<Bytes> ReadWholeFile(const std::filesystem::path& path) {
  auto file = File::Open(path, File::Mode::Read);
  const auto size = file ? file->Size() : std::nullopt;
  if (!size) return std::nullopt;
  Bytes bytes(*size);
  const auto count = file->Read(bytes);
  if (!count) return std::nullopt;
  bytes.resize(*count);
  return bytes;
}

std::optional<MappedFile> MappedFile::Open(const std::filesystem::path& path) {
  const auto file = File::Open(path, File::Mode::Read);
  const auto size = file ? file->Size() : std::nullopt;
  if (!size) return std::nullopt;
  // No mapping has no bytes.
  if (*size == 0) return MappedFile(nullptr, 0);
  void* const data = mmap(nullptr, *size, PROT_READ, MAP_PRIVATE, file->descriptor_.number(), 0);
  if (data == MAP_FAILED) return std::nullopt;
  return MappedFile(static_cast<const std::uint8_t*>(data), *size);
}

MappedFile::~MappedFile() {
  if (data_) munmap(const_cast<std::uint8_t*>(data_), size_);
}

bool WriteFileAtomically(const std::filesystem::path& path, ByteView bytes) {
  std::string draft_path = path.parent_path() / ".draft-XXXXXX";
  File draft(Descriptor(mkostemp(draft_path.data(), O_CLOEXEC)));
  if (!draft.descriptor_) return false;
  if (draft.Write(bytes) && fdatasync(draft.descriptor_.number()) == 0 && draft.Close() &&
      std::rename(draft_path.c_str(), path.c_str()) == 0) {
    return true;
  }
  unlink(draft_path.c_str());
  return false;
}

}  // namespace platform
