// Choosing the stream class for an address, and the engine's own class for files of this machine.
#include "engine/stream.h"

#include "engine/errors.h"
#include "platform/core/file.h"
#include "platform/core/text.h"

namespace engine {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return platform::StartsWithIgnoringCase(platform::FromUtf8(text), platform::FromUtf8(prefix));
}

char LowerAscii(char letter) {
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

char CheckExts(std::string_view url, std::string_view extensions) {
  url = url.substr(0, url.find_first_of("?#"));
  const size_t slash = url.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return 0;
  const std::string_view extension = name.substr(dot + 1);
  while (!extensions.empty()) {
    const size_t end = extensions.find(';');
    const std::string_view entry = extensions.substr(0, end);
    extensions = end == std::string_view::npos ? std::string_view() : extensions.substr(end + 1);
    const size_t colon = entry.find(':');
    if (colon == std::string_view::npos || colon + 1 >= entry.size()) continue;
    if (SameIgnoringCase(entry.substr(0, colon), extension)) return entry[colon + 1];
  }
  return 0;
}

Result OpenStream(std::string_view url, const Host& host, std::unique_ptr<CStreamBase>& stream) {
  FourCC node_class = kFileClass;
  if (StartsWith(url, "http://") || StartsWith(url, "https://")) {
    node_class = kHttpClass;
  } else if (StartsWith(url, "mms://")) {
    node_class = kMmsClass;
  } else if (url.find("://") != std::string_view::npos && !StartsWith(url, "file://")) {
    ShowError(host, Result::NotSupported);
    return Result::NotSupported;
  }
  std::unique_ptr<CStreamBase> opened = NodeCreate<CStreamBase>(node_class, host);
  if (!opened || !opened->open) {
    ShowError(host, Result::OpenFailed, url);
    return Result::OpenFailed;
  }
  if (const Result result = opened->open(*opened, url); result != Result::Ok) return result;
  stream = std::move(opened);
  return Result::Ok;
}

namespace {

struct CFileStream : CStreamBase {
  std::optional<platform::File> file;
  int64_t position = 0;
};

Result FileOpen(CFileStream& stream, std::string_view url) {
  std::string_view path = url;
  if (StartsWith(path, "file://")) path.remove_prefix(7);
  stream.file =
      platform::File::Open(std::filesystem::path(std::string(path)), platform::File::Mode::Read);
  if (!stream.file) {
    if (!stream.silent) ShowError(*stream.host, Result::OpenFailed, url);
    return Result::OpenFailed;
  }
  stream.url = std::string(url);
  stream.position = 0;
  if (const std::optional<uint64_t> size = stream.file->Size()) {
    stream.length = static_cast<int64_t>(*size);
  }
  return Result::Ok;
}

std::optional<size_t> FileRead(CFileStream& stream, std::span<uint8_t> buffer) {
  if (!stream.file) return std::nullopt;
  const std::optional<size_t> count = stream.file->Read(buffer);
  if (count) stream.position += static_cast<int64_t>(*count);
  return count;
}

std::optional<int64_t> FileSeek(CFileStream& stream, int64_t offset, SeekOrigin origin) {
  if (!stream.file) return std::nullopt;
  int64_t target = offset;
  if (origin == SeekOrigin::Current) target += stream.position;
  if (origin == SeekOrigin::End) target += stream.length.value_or(0);
  if (target < 0 || !stream.file->Seek(static_cast<uint64_t>(target))) return std::nullopt;
  stream.position = target;
  return target;
}

}  // namespace

void CreateFileStream(Node& node) {
  auto& stream = static_cast<CFileStream&>(node);
  stream.open = FileOpen;
  stream.read = FileRead;
  stream.seek = FileSeek;
}

std::unique_ptr<Node> NewFileStream() { return NewInstance<CFileStream>(); }

}  // namespace engine
