// Files of the host, with 64-bit positions and with no failure left unreported.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>

#include "platform/core/bytes.h"

namespace platform {

/// Owns a descriptor of the operating system.
class Descriptor {
 public:
  explicit Descriptor(int number = -1) : number_(number) {}
  Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(number_, other.number_);
    return *this;
  }
  ~Descriptor() { Close(); }

  explicit operator bool() const { return number_ >= 0; }
  int number() const { return number_; }
  bool Close();

 private:
  int number_;
};

class File {
 public:
  enum class Mode {
    Read,  ///< An existing file that is no folder.
    /// As Read, held with the read locks of both kinds that the host has, so that a writer who
    /// locks is refused while it is open. Fails when a writer holds a lock.
    ReadGuarded,
    Replace,  ///< Created, or emptied.
    Append,   ///< Created, or kept; every write goes to the end, and it may be read.
  };

  /// What tells one version of a file from another.
  struct Version {
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    bool operator==(const Version&) const = default;
  };

  static std::optional<File> Open(const std::filesystem::path& path, Mode mode);

  /// Fills the buffer unless the file ends first; gives the count read.
  [[nodiscard]] std::optional<std::size_t> Read(std::span<std::uint8_t> buffer);
  /// A short write is a failed write.
  [[nodiscard]] bool Write(ByteView bytes);
  [[nodiscard]] bool Seek(std::uint64_t position);
  [[nodiscard]] bool Resize(std::uint64_t size);
  [[nodiscard]] std::optional<std::uint64_t> Size() const;
  [[nodiscard]] std::optional<Version> CurrentVersion() const;
  /// A writer must call this: some file systems report a failed write only here.
  [[nodiscard]] bool Close() { return descriptor_.Close(); }

 private:
  friend bool WriteFileAtomically(const std::filesystem::path&, ByteView);
  friend class MappedFile;
  explicit File(Descriptor descriptor) : descriptor_(std::move(descriptor)) {}

  Descriptor descriptor_;
};

std::optional<Bytes> ReadWholeFile(const std::filesystem::path& path);

/// A file's bytes mapped for reading, so that one of any size is read without being held whole in
/// memory.
class MappedFile {
 public:
  static std::optional<MappedFile> Open(const std::filesystem::path& path);

  MappedFile(MappedFile&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  MappedFile& operator=(MappedFile&&) = delete;
  ~MappedFile();

  ByteView bytes() const { return {data_, size_}; }

 private:
  MappedFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  const std::uint8_t* data_;
  std::size_t size_;
};

/// Makes the file, empty, when it is missing, and leaves others no access to it, also to one that
/// an earlier run made for all to read. What its owner may do stays as it was.
[[nodiscard]] bool KeepToOwner(const std::filesystem::path& path);

/// Afterwards the file holds all of the bytes or is as it was. Only its owner may read it.
[[nodiscard]] bool WriteFileAtomically(const std::filesystem::path& path, ByteView bytes);

}  // namespace platform
