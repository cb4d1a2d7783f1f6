// The endpoints of the web API. Only the session ids that the sign-in issued are taken; a session
// is signed in once a login named it.
#pragma once

#include <optional>
#include <string>

#include "demo/files.h"
#include "demo/reply.h"
#include "demo/request.h"
#include "demo/service.h"
#include "demo/site.h"

namespace demo {

/// What an answer is made from.
struct Call {
  std::string Url(const std::string& path) const { return path.empty() ? "" : origin + path; }

  const Request& request;
  Site& site;
  Files& files;
  std::string origin;  ///< "http://HOST:PORT"
  Upgrade upgrade;
};

/// Nothing when the path is no endpoint of the API.
std::optional<Reply> AnswerWebApi(const Call& call);

}  // namespace demo
