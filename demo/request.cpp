/*
 * Compares requests with patterns and looks up headers and parameters in their maps.
 */
#include "demo/request.h"

namespace demo {

bool Request::Matches(std::string_view pattern) const {
  if (pattern.starts_with(method + ' ')) pattern.remove_prefix(method.size() + 1);
  if (pattern.ends_with('/')) return path.starts_with(pattern);
  const size_t query = pattern.find('?');
  if (query == std::string_view::npos) return path == pattern;
  // The query part is sought with its question mark, so "/upload?action=new" needs the action to
  // come first in the query.
  return path == pattern.substr(0, query) &&
         target.find(pattern.substr(query)) != std::string::npos;
}

std::string Request::Find(const std::map<std::string, std::string>& map, const std::string& key) {
  const auto found = map.find(key);
  return found == map.end() ? std::string() : found->second;
}

}  // namespace demo
