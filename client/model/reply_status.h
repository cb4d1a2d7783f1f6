// What the sub-models know of their last request besides its payload: how it ended, the reply's
// envelope and its paging.
#pragma once

#include <cstdint>

#include "client/model/vocabulary.h"

namespace vemla {

enum class OutcomeKind {
  None = 0,
  SystemCode = 1,    ///< The text is the reply's "sys_code".
  BusinessCode = 2,  ///< The text is the reply's "business_code".
  Failure = 3,       ///< The text, if any, is for the user.
  Notice = 4,        ///< The text is for the user, and the reply is used all the same.
};

struct CRequestOutcome {
  OutcomeKind kind = OutcomeKind::None;
  OptionalText text;

  bool operator==(const CRequestOutcome&) const = default;
};

/// The envelope of every reply. A missing code is not the same as "0".
struct CReplyStatus {
  OptionalText sys_code;
  OptionalText business_code;
  OptionalText debug;
};

struct CPageInfo {
  static constexpr int kMaxPageCount = 7;

  int page = 0;  ///< The last one received, counted from 0.
  int page_count = 0;

  /// A count that is negative or too large becomes the limit.
  void SetPageCount(std::int64_t count) {
    page_count = count >= 0 && count < kMaxPageCount ? static_cast<int>(count) : kMaxPageCount;
  }
  bool HasNextPage() const { return page < page_count - 1; }
};

/// A sub-model that a request serves.
struct CModelBase {
  CRequestOutcome outcome;
};

/// A sub-model whose replies come in the web API's envelope.
struct ReplyModel : CModelBase {
  CReplyStatus reply_status;
};

}  // namespace vemla
