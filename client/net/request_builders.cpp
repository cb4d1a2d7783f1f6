#include "client/net/request_builders.h"

#include <algorithm>

#include "client/model/data_center.h"
#include "client/model/url_encoding.h"

namespace vemla {
namespace {

void Fill(CRequestInfo& request, PageType page, RequestType type, OptionalText params) {
  request.page_type = page;
  request.request_type = type;
  if (params) request.params = std::move(params);
}

/// None stays none, so that its key gets no value.
OptionalText Encoded(const OptionalText& value) {
  return value ? OptionalText(UrlEncodeWide(*value)) : std::nullopt;
}

std::u16string PagedParams(int page) { return Format(u"pagesize=30&page=%d", page); }

OptionalText Number(int value) { return Format(u"%d", value); }

/// A list that the user typed, perhaps with an input method's wide blanks at its ends.
std::u16string Recipients(std::u16string_view text) {
  std::u16string list(platform::TrimWhiteSpace(text));
  std::ranges::replace(list, u';', u',');
  std::ranges::replace(list, u' ', u',');
  return list;
}

}  // namespace

void BuildSignInRequest(CRequestInfo& request) {
  Fill(request, PageType::Loading, RequestType::SignIn,
       CDataCenter::GetInstance().identity.BuildClientQuery());
}

void BuildIndexRequest(CRequestInfo& request, int page) {
  Fill(request, PageType::Featured, RequestType::Index, PagedParams(page));
}

void BuildColumnCateRequest(CRequestInfo& request) {
  Fill(request, PageType::Channels, RequestType::ColumnCate, std::nullopt);
}

void BuildColumnRequest(CRequestInfo& request, const OptionalText& column_id, int page) {
  Fill(request, PageType::VideoList, RequestType::Column,
       JoinQuery({{u"columnid", column_id}, {u"pagesize", u"30"}, {u"page", Number(page)}}));
  request.list_key = column_id;
}

void BuildItemInfoRequest(CRequestInfo& request, const OptionalText& item_id,
                          const OptionalText& origin, const OptionalText& is_hd,
                          const OptionalText& extra_key, const OptionalText& extra_value) {
  auto& play_stat = CDataCenter::GetInstance().video_detail.play_stat;
  play_stat = {};
  OptionalText extra;
  if (extra_key && extra_value) {
    extra = Format(u"%s=%s", extra_key, extra_value);
    play_stat.extra_param = extra;
    play_stat.item_id = item_id;
  }
  request.stat_extra = extra;
  Fill(request, PageType::VideoDetail, RequestType::ItemInfo,
       JoinQuery({{u"itemid", item_id}, {u"origin", origin}, {u"ishd", is_hd}, {{}, extra}}));
}

void BuildRelatedRequest(CRequestInfo& request, const OptionalText& item_id) {
  Fill(request, PageType::VideoDetail, RequestType::Related, JoinQuery({{u"itemid", item_id}}));
}

void BuildItemActionRequest(CRequestInfo& request, RequestType type) {
  const auto& detail = *CDataCenter::GetInstance().video_detail.detail;
  Fill(request, PageType::VideoDetail, type, JoinQuery({{u"itemid", detail.item_id}}));
}

void BuildPlayStatRequest(CRequestInfo& request) {
  Fill(request, PageType::VideoDetail, RequestType::PlayVideoStat,
       CDataCenter::GetInstance().video_detail.play_stat.BuildPlayStatParams());
}

void BuildLoginRequest(CRequestInfo& request, const OptionalText& email,
                       const OptionalText& password) {
  Fill(request, PageType::Login, RequestType::Login,
       Format(u"email=%s&password=%s", Encoded(email), Encoded(password)));
}

void BuildRegisterRequest(CRequestInfo& request, const OptionalText& email,
                          const OptionalText& nickname, const OptionalText& phone,
                          const OptionalText& password, const OptionalText& code) {
  auto params = Format(u"email=%s&nickname=%s&password=%s", Encoded(email), Encoded(nickname),
                       Encoded(password));
  if (phone) params += Format(u"&phone=%s", Encoded(phone));
  params += Format(u"&authcode=%s", Encoded(code));
  Fill(request, PageType::Register, RequestType::Register, std::move(params));
}

void BuildShareRequest(CRequestInfo& request, const OptionalText& sender,
                       const OptionalText& recipients, const OptionalText& message) {
  const OptionalText list = recipients ? OptionalText(Recipients(*recipients)) : std::nullopt;
  Fill(request, PageType::MailShare, RequestType::Share,
       Format(u"from=%s&to=%s&subject=%s&textMsg=%s", Encoded(sender), Encoded(list),
              UrlEncodeWide(kShareSubject), Encoded(message)));
}

void BuildSearchRequest(CRequestInfo& request, const OptionalText& keyword, int page) {
  Fill(request, PageType::Search, RequestType::Search,
       Format(u"kw=%s&pagesize=30&page=%d&area=1&origin=0", Encoded(keyword), page));
  request.list_key = keyword;
}

void BuildSearchPageRequest(CRequestInfo& request, const CRequestInfo& shown, int page) {
  std::u16string_view keyword = OrEmpty(shown.params);
  const auto start = keyword.find(u"kw=");
  keyword = start == keyword.npos ? std::u16string_view() : keyword.substr(start + 3);
  keyword = keyword.substr(0, keyword.find(u'&'));
  Fill(request, PageType::Search, RequestType::Search,
       Format(u"kw=%s&pagesize=30&page=%d&area=1", keyword, page));
  request.list_key = shown.list_key;
}

void BuildMyUploadsRequest(CRequestInfo& request, RequestType type, int page) {
  Fill(request, PageType::MyUploads, type, PagedParams(page));
}

void BuildMyFavorRequest(CRequestInfo& request, int page) {
  Fill(request, PageType::Favorites, RequestType::MyFavor, PagedParams(page));
}

void BuildGetCommentRequest(CRequestInfo& request, const OptionalText& item_id, int page) {
  Fill(request, PageType::Comments, RequestType::GetComment,
       JoinQuery({{u"itemid", item_id}, {u"page", Number(page)}, {u"pagesize", u"30"}}));
}

void BuildPutCommentRequest(CRequestInfo& request, const OptionalText& item_id,
                            const OptionalText& comment, int score) {
  Fill(request, PageType::PostComment, RequestType::PutComment,
       JoinQuery({{u"itemid", item_id},
                  {u"mark", Number(score)},
                  // Typed by the user: an emptied comment still names its key.
                  {u"content", Encoded(comment).value_or(u"")}}));
}

}  // namespace vemla
