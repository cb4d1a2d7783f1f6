// One HTTP request as the demo service received it.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace demo {

struct Request {
  std::string method;
  std::string target;  ///< As sent: path and query, or a whole address when we are the proxy.
  std::string body;    ///< As sent, as far as it arrived.

  std::string path;
  std::map<std::string, std::string> headers;  ///< By lower-case name.
  std::map<std::string, std::string> params;   ///< Of the query and of a form body, decoded.

  /// Empty when absent.
  std::string Header(const std::string& name) const { return Find(headers, name); }
  std::string Param(const std::string& name) const { return Find(params, name); }

  /// A pattern is a whole path ("/column"), or the start of the target when it ends in a slash or
  /// reaches into the query ("/clips/", "/upload?action=new"). A method may lead ("POST /receive").
  bool Matches(std::string_view pattern) const;

 private:
  static std::string Find(const std::map<std::string, std::string>& map, const std::string& key);
};

}  // namespace demo
