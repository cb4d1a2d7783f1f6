// Fill a request descriptor: the page that shows the result, the request, and its parameters.
// Values that the user typed are encoded; identifiers from earlier replies go in as they are, and
// one that a reply left out adds no parameter.
// On the UI thread, since some read the model.
#pragma once

#include <string_view>

#include "client/model/request_info.h"
#include "client/model/vocabulary.h"

namespace vemla {

inline constexpr std::u16string_view kShareSubject = u"移动栗舟视频分享";

void BuildSignInRequest(CRequestInfo& request);
void BuildIndexRequest(CRequestInfo& request, int page);
void BuildColumnCateRequest(CRequestInfo& request);
void BuildColumnRequest(CRequestInfo& request, const OptionalText& column_id, int page);
/// Also starts the play statistic of the video, with the pair when both halves are given.
void BuildItemInfoRequest(CRequestInfo& request, const OptionalText& item_id,
                          const OptionalText& origin, const OptionalText& is_hd,
                          const OptionalText& extra_key, const OptionalText& extra_value);
void BuildRelatedRequest(CRequestInfo& request, const OptionalText& item_id);
/// For the video whose details are held: AddFavor, Dig or Bury.
void BuildItemActionRequest(CRequestInfo& request, RequestType type);
void BuildPlayStatRequest(CRequestInfo& request);
void BuildLoginRequest(CRequestInfo& request, const OptionalText& email,
                       const OptionalText& password);
/// Without a phone the pair is left out; an empty one still goes.
void BuildRegisterRequest(CRequestInfo& request, const OptionalText& email,
                          const OptionalText& nickname, const OptionalText& phone,
                          const OptionalText& password, const OptionalText& code);
void BuildShareRequest(CRequestInfo& request, const OptionalText& sender,
                       const OptionalText& recipients, const OptionalText& message);
void BuildSearchRequest(CRequestInfo& request, const OptionalText& keyword, int page);
/// A later page of the search that the descriptor shows, with its keyword as it was encoded.
void BuildSearchPageRequest(CRequestInfo& request, const CRequestInfo& shown, int page);
/// UploadSuccess, Uploading or UploadFail.
void BuildMyUploadsRequest(CRequestInfo& request, RequestType type, int page);
void BuildMyFavorRequest(CRequestInfo& request, int page);
void BuildGetCommentRequest(CRequestInfo& request, const OptionalText& item_id, int page);
void BuildPutCommentRequest(CRequestInfo& request, const OptionalText& item_id,
                            const OptionalText& comment, int score);

}  // namespace vemla
