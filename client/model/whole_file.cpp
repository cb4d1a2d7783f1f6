/*
 * Moves a whole file between disk and memory in one call, and tells by a FileResult which step
 * failed.
 */
#include "client/model/whole_file.h"

#include "platform/core/file.h"
#include "platform/core/paths.h"

namespace vemla {

FileResult ReadFileAll(std::u16string_view path, Bytes& contents) {
  contents.clear();
  if (path.empty()) return FileResult::NoPath;
  const auto host = platform::HostPath(path);
  auto file = host ? platform::File::Open(*host, platform::File::Mode::Read) : std::nullopt;
  const auto size = file ? file->Size() : std::nullopt;
  if (!size) return FileResult::CannotOpen;
  contents.resize(*size);
  const auto count = file->Read(contents);
  if (!count) {
    contents.clear();
    return FileResult::ReadFailed;
  }
  // A read may give fewer bytes than the size told before it, so the buffer shrinks to what
  // arrived.
  contents.resize(*count);
  return FileResult::Ok;
}

FileResult WriteFileAll(std::u16string_view path, ByteView contents) {
  if (path.empty()) return FileResult::NoPath;
  // Refused here, so an empty write never replaces an existing file.
  if (contents.empty()) return FileResult::NoData;
  const auto host = platform::HostPath(path);
  // With an error code is_directory doesn't throw; a parent that can't be examined counts as no
  // directory.
  std::error_code error;
  if (!host || !std::filesystem::is_directory(host->parent_path(), error) ||
      std::filesystem::is_directory(*host, error)) {
    return FileResult::CannotOpen;
  }
  return platform::WriteFileAtomically(*host, contents) ? FileResult::Ok : FileResult::WriteFailed;
}

}  // namespace vemla
