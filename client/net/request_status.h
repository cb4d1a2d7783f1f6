// How a finished request is told to the user: the status of the sub-model that it fills, as the
// reply's own codes or as a text of the client.
#pragma once

#include "client/model/data_center.h"

namespace vemla {

enum class RequestResult {
  Stopped = -1,
  Ok = 0,
  NoNetwork = 1,
  Failed = 2,  ///< The exchange failed, or the reply was no JSON object.
  Empty = 3,   ///< The reply lacked its list or record.
};

/// Names the sub-model and the texts of a status.
enum class MessageKind {
  SignIn = 0,
  Index = 1,
  Columns = 2,
  Column = 3,
  ItemInfo = 4,
  Search = 5,
  AuthCode = 6,
  Register = 7,
  Login = 8,
  Comments = 9,
  PutComment = 10,
  Update = 11,
  Share = 12,
  Dig = 13,
  Bury = 14,
  AddFavor = 15,
  MyFavor = 16,
  MyUploads = 17,
  MySpace = 18,
  Ranking = 19,
  UploadAddress = 20,
  UrlFetch = 21,
};

/// Replaces the status of the kind's sub-model. A kind outside the table changes nothing.
void SetRequestStatus(CDataCenter& model, RequestResult result, MessageKind kind);

enum class EnvelopeCheck { Passed = 0, SystemCode = -1, BusinessCode = -2 };

/// Writes a non-zero "sys_code", else a non-zero "business_code" of a reply that has both.
EnvelopeCheck CheckReplyCodes(const CReplyStatus& status, CRequestOutcome& outcome);

}  // namespace vemla
