// The file has a line of UTF-8 for each value: KEY, NAME, "text" or "number", and VALUE, with tabs
// between them. A tab, line feed or percent sign inside a field is written %09, %0A or %25.
#include "platform/core/registry.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <sstream>

#include "platform/core/file.h"
#include "platform/core/settings.h"

namespace platform {
namespace {

constexpr std::pair<char, std::string_view> kEscapes[] = {
    {'%', "%25"}, {'\t', "%09"}, {'\n', "%0A"}};

struct Entry {
  std::u16string key;
  std::u16string name;
  Registry::Value value;
};

std::filesystem::path FilePath() { return ReadSettings().home / "registry"; }

std::string Escape(std::u16string_view text) {
  std::string field = ToUtf8(text);
  for (const auto& [plain, escaped] : kEscapes) {
    for (auto at = field.find(plain); at != field.npos; at = field.find(plain, at + 1)) {
      field.replace(at, 1, escaped);
    }
  }
  return field;
}

std::u16string Unescape(std::string field) {
  for (auto at = field.find('%'); at != field.npos; at = field.find('%', at + 1)) {
    for (const auto& [plain, escaped] : kEscapes) {
      if (field.compare(at, escaped.size(), escaped) != 0) continue;
      field.replace(at, escaped.size(), 1, plain);
      break;
    }
  }
  return FromUtf8(field);
}

std::string ToLine(const Entry& entry) {
  const auto* text = std::get_if<std::u16string>(&entry.value);
  return Escape(entry.key) + '\t' + Escape(entry.name) + '\t' +
         (text ? "text\t" + Escape(*text)
               : "number\t" + std::to_string(std::get<std::uint32_t>(entry.value)));
}

std::vector<std::string> Pieces(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::istringstream stream{std::string(text)};
  for (std::string piece; std::getline(stream, piece, separator);) pieces.push_back(piece);
  return pieces;
}

std::optional<Entry> FromLine(const std::string& line) {
  // The added tab keeps an empty last field.
  const std::vector<std::string> fields = Pieces(line + '\t', '\t');
  if (fields.size() != 4) return std::nullopt;
  const std::string& type = fields[2];
  const std::string& value = fields[3];
  if (type == "text") return Entry{Unescape(fields[0]), Unescape(fields[1]), Unescape(value)};

  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (type != "number" || error != std::errc() || *end != '\0') return std::nullopt;
  return Entry{Unescape(fields[0]), Unescape(fields[1]), number};
}

/// None when there is a file and it can't be read.
std::optional<std::vector<std::string>> ReadLines() {
  const auto path = FilePath();
  if (const auto bytes = ReadWholeFile(path)) return Pieces(AsChars(*bytes), '\n');
  std::error_code error;
  if (std::filesystem::exists(path, error) || error) return std::nullopt;
  return std::vector<std::string>();
}

std::vector<Entry> ReadEntries() {
  std::vector<Entry> entries;
  for (const std::string& line : ReadLines().value_or(std::vector<std::string>())) {
    if (auto entry = FromLine(line)) entries.push_back(*std::move(entry));
  }
  return entries;
}

template <class Type>
std::optional<Type> As(const std::optional<Registry::Value>& value) {
  if (!value || !std::holds_alternative<Type>(*value)) return std::nullopt;
  return std::get<Type>(*value);
}

}  // namespace

bool Registry::Exists() const {
  return std::ranges::any_of(ReadEntries(), [&](const Entry& entry) {
    return entry.key == key_ || entry.key.starts_with(key_ + u'\\');
  });
}

Registry Registry::SubKey(std::u16string_view name) const {
  return Registry(key_ + u'\\' + std::u16string(name));
}

std::vector<std::u16string> Registry::SubKeyNames() const {
  const std::u16string prefix = key_ + u'\\';
  std::vector<std::u16string> names;
  for (const Entry& entry : ReadEntries()) {
    if (!entry.key.starts_with(prefix)) continue;
    const std::u16string below = entry.key.substr(prefix.size());
    const std::u16string name = below.substr(0, below.find(u'\\'));
    if (std::ranges::find(names, name) == names.end()) names.push_back(name);
  }
  return names;
}

OptionalText Registry::ReadText(std::u16string_view name) const {
  return As<std::u16string>(Read(name));
}

std::optional<std::uint32_t> Registry::ReadNumber(std::u16string_view name) const {
  return As<std::uint32_t>(Read(name));
}

std::optional<Registry::Value> Registry::Read(std::u16string_view name) const {
  for (const Entry& entry : ReadEntries()) {
    if (entry.key == key_ && entry.name == name) return entry.value;
  }
  return std::nullopt;
}

bool Registry::Write(std::u16string_view name, const Value& value) const {
  static std::mutex one_writer;
  const std::scoped_lock lock(one_writer);

  auto lines = ReadLines();
  if (!lines) return false;
  const auto found = std::ranges::find_if(*lines, [&](const std::string& line) {
    const auto entry = FromLine(line);
    return entry && entry->key == key_ && entry->name == name;
  });
  std::string& slot = found != lines->end() ? *found : lines->emplace_back();
  const std::string wanted = ToLine({key_, std::u16string(name), value});
  if (std::exchange(slot, wanted) == wanted) return true;

  std::string content;
  for (const std::string& line : *lines) content += line + '\n';
  return WriteFileAtomically(FilePath(), AsBytes(content));
}

}  // namespace platform
