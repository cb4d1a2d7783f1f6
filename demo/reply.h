// An answer of the demo service. Its body is read piece by piece, so it may be of any size.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Json {
class Value;
}

namespace demo {

struct Content {
  static Content Of(std::string bytes);

  uint64_t size = 0;
  /// At least one of the bytes from the offset on; valid as long as this function is.
  std::function<std::string_view(uint64_t offset)> read;
};

struct Reply {
  static Reply Text(std::string text, int status = 200);
  static Reply Json(const Json::Value& value);
  static Reply NotFound() { return Text("Not found", 404); }

  int status = 200;
  std::string type = "application/octet-stream";
  std::map<std::string, std::string> headers;
  Content content;
};

}  // namespace demo
