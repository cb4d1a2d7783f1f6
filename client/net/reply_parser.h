// Writes the reply of one web API request into the sub-model that its kind serves, and reads the
// upload server's replies. Parsing happens on the task's thread; writing into the model on the UI
// thread.
#pragma once

#include <optional>
#include <string_view>

#include <json/value.h>

#include "client/model/data_center.h"
#include "client/net/request_status.h"

namespace vemla {

enum class ReplyType {
  SignIn = 0,
  Index = 1,
  ColumnCate = 2,
  Column = 3,
  ItemInfo = 4,
  Search = 5,
  Related = 6,
  RankingList = 7,
  Keywords = 8,
  Register = 9,
  Login = 10,
  GetComment = 11,
  PutComment = 12,
  Update = 13,
  Share = 14,
  Dig = 15,
  Bury = 16,
  AddFavor = 17,
  MyFavor = 18,
  UploadSuccess = 19,
  Uploading = 20,
  UploadFail = 21,
  MySpace = 22,
  WapLinks = 23,
  UploadAddress = 24,
};

/// The body as a JSON object; none for anything else, also for one nested too deeply.
std::optional<Json::Value> ParseReplyBody(std::string_view body);

/// Ok when the reply was read, also when its envelope kept the payload out; Empty when a list
/// reply lacks its list or offers no page. A type beyond the table writes nothing.
RequestResult ApplyReply(CDataCenter& model, const Json::Value& reply, ReplyType type);

/// Both at once, on the UI thread: Failed for no body or no JSON object.
RequestResult ParseResponse(CDataCenter& model, std::optional<std::string_view> body,
                            ReplyType type);

enum class UploadReply { Accepted = 0, NoBody = -1, Refused = -2, Rejected = -3 };

/// "?action=check&": Accepted when "result" is true, NoBody also when it is missing.
UploadReply ParseUploadCheckReply(std::optional<std::string_view> body);
/// "?action=new&": Refused also for a missing "result", Rejected when it is false.
UploadReply ParseUploadTicketReply(std::optional<std::string_view> body, CUploadTicket& ticket);
/// The position reply.
UploadReply ParseUploadStepReply(std::optional<std::string_view> body, CUploadStepStatus& step);

}  // namespace vemla
