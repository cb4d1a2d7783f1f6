// The device's registry: typed values under backslash-separated keys, kept in one file of the home.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/text.h"

namespace platform {

/// One key of the registry, which exists once a value is written in or below it. Any thread may
/// use it.
class Registry {
 public:
  using Value = std::variant<std::u16string, std::uint32_t>;

  explicit Registry(std::u16string_view key) : key_(key) {}

  bool Exists() const;
  Registry SubKey(std::u16string_view name) const;
  /// In the order in which they were first written.
  std::vector<std::u16string> SubKeyNames() const;

  // A value of the other type reads as missing.
  OptionalText ReadText(std::u16string_view name) const;
  std::optional<std::uint32_t> ReadNumber(std::u16string_view name) const;

  /// Damaged lines of the file are carried over as they are; a file that can't be read at all is
  /// left alone, and the write fails.
  bool Write(std::u16string_view name, const Value& value) const;

 private:
  std::optional<Value> Read(std::u16string_view name) const;

  std::u16string key_;
};

}  // namespace platform
