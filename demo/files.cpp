#include "demo/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>

namespace demo {
namespace {

constexpr std::string_view kNoiseFolder = "/generated/";

constexpr std::pair<std::string_view, const char*> kTypes[] = {
    {".flv", "video/x-flv"},
    {".jpg", "image/jpeg"},
    {".mp4", "video/mp4"},
    {".png", "image/png"},
};

std::optional<Content> ReadMedia(const std::string& path) {
  if (!path.starts_with('/') || path.find("..") != std::string::npos) return std::nullopt;
  std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe");
  file.replace_filename("demo-media") += path;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::ostringstream bytes;
  bytes << std::ifstream(file, std::ios::binary).rdbuf();
  return Content::Of(std::move(bytes).str());
}

}  // namespace

void Files::Put(const std::string& path, std::string bytes) {
  put_[path] = Content::Of(std::move(bytes));
}

std::optional<Content> Files::Find(const std::string& path) const {
  if (const auto found = put_.find(path); found != put_.end()) return found->second;
  if (path.starts_with(kNoiseFolder)) {
    return Noise(std::strtoull(path.c_str() + kNoiseFolder.size(), nullptr, 10));
  }
  return ReadMedia(path);
}

Reply Files::Answer(const std::string& path) const {
  std::optional<Content> content = Find(path);
  if (!content) return Reply::NotFound();
  Reply reply{.headers = {{"Accept-Ranges", "bytes"}}, .content = std::move(*content)};
  for (const auto& [extension, type] : kTypes) {
    if (path.ends_with(extension)) reply.type = type;
  }
  return reply;
}

Content Noise(uint64_t size) {
  constexpr size_t kPeriod = 262139;  // A prime, so that no buffer's size is a multiple of it.
  static const std::string period = [] {
    std::string bytes(kPeriod, '\0');
    std::minstd_rand random;
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
  }();
  return {size, [](uint64_t offset) { return std::string_view(period).substr(offset % kPeriod); }};
}

std::string ReadAll(const Content& content) {
  std::string bytes;
  while (bytes.size() < content.size) {
    bytes += content.read(bytes.size()).substr(0, content.size - bytes.size());
  }
  return bytes;
}

}  // namespace demo
