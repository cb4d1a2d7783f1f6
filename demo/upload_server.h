// The upload server: it registers an upload, tells how much of it has arrived, and takes the rest.
#pragma once

#include <optional>

#include "demo/web_api.h"

namespace demo {

/// Nothing when the path is not the upload server's.
std::optional<Reply> AnswerUploadServer(const Call& call);

}  // namespace demo
