// How a page gets its data: shown again by Back it may show what the model still holds, and
// otherwise it runs the request that the main dialog stored for it; its own requests (a next page,
// a form's) go to the request manager the same way.
#pragma once

#include "client/model/request_info.h"

namespace vemla {

/// The came-back rule, at the end of a page's Create: true when the user came back by Back, which
/// the flag then no longer says, so that the page shows what the model holds. Otherwise the
/// request that the caller stored runs, under the wait cursor, and the answer is false.
bool ShowHeldOrRequest();

/// Hands the request to the request manager, which runs it in place of any before.
void RunRequest(const CRequestInfo& request);
/// The same under the wait cursor, which the page removes when it has shown the reply.
void RunRequestUnderWait(const CRequestInfo& request);

}  // namespace vemla
