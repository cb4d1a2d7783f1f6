/*
 * Builds replies whose whole body is already in memory; Text and Json both hand their bytes to
 * Content::Of.
 */
#include "demo/reply.h"

#include <memory>
#include <utility>

#include <json/writer.h>

namespace demo {

Content Content::Of(std::string bytes) {
  // Shared with the reader, so the views it gives stay valid while a copy of it lives.
  const auto shared = std::make_shared<const std::string>(std::move(bytes));
  return {shared->size(),
          [shared](uint64_t offset) { return std::string_view(*shared).substr(offset); }};
}

Reply Reply::Text(std::string text, int status) {
  return {.status = status, .type = "text/plain", .content = Content::Of(std::move(text))};
}

Reply Reply::Json(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  return {.type = "application/json", .content = Content::Of(Json::writeString(writer, value))};
}

}  // namespace demo
