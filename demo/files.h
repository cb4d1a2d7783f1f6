// The files that the demo service serves: the media that the build generated, noise of any size,
// and what was put here while it runs.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "demo/reply.h"

namespace demo {

class Files {
 public:
  void Put(const std::string& path, std::string bytes);
  std::optional<Content> Find(const std::string& path) const;
  Reply Answer(const std::string& path) const;

 private:
  std::map<std::string, Content> put_;
};

/// The same bytes in every run, and in no place the same as a short way further on.
Content Noise(uint64_t size);

std::string ReadAll(const Content& content);

}  // namespace demo
