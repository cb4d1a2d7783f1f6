/*
 * Feeds literal JSON bodies to the reply parser and checks both the result it returns and what it
 * leaves in the data model. Cases of server replies go through ParseResponse into one CDataCenter,
 * so the replies of a case build on each other, and an expectation may hold only because of an
 * earlier reply. The fixture destroys that instance after each case, so nothing carries over to
 * the next. The upload server's replies have parsers of their own, which return an UploadReply and
 * fill plain structs.
 */
#include "client/net/reply_parser.h"

#include <gmock/gmock.h>

#include "client/net/record_readers.h"
#include "tests/support/scratch_home.h"

namespace vemla {
namespace {

using testing::ElementsAre;

class ReplyParser : public testing::Test {
 protected:
  // This body runs before the members are destroyed, so the model goes while the scratch home
  // still exists. After it, model_ refers to nothing.
  ~ReplyParser() override { CDataCenter::DestroyInstance(); }

  // Takes a body that is present, even if empty; the case of no body at all calls ParseResponse
  // itself with nullopt.
  RequestResult Parse(std::string_view body, ReplyType type) {
    return ParseResponse(model_, body, type);
  }

  /// A page of videos numbered from `first`.
  static std::string VideoPage(int page, int count, int first = 0) {
    // Empty only before the first item, which is how the loop puts commas between items and none
    // in front. A count of 0 gives "items":[].
    std::string items;
    for (int i = first; i < first + count; ++i) {
      items += (items.empty() ? "" : ",") + std::string(R"({"itemid":")") + std::to_string(i) +
               R"(","title":"视频"})";
    }
    // The page count and the total are fixed, whatever the count of items, and are quoted because
    // a bare number isn't read as a page count.
    return R"({"sys_code":"0","business_code":"0","page":")" + std::to_string(page) +
           R"(","pagecount":"3","total":"95","items":[)" + items + "]}";
  }

  testing_support::ScratchHome home_;
  // Declared after home_, so that the scratch home is in place when the instance is first asked
  // for.
  CDataCenter& model_ = CDataCenter::GetInstance();
};

TEST_F(ReplyParser, RefusesWhatIsNoJsonObject) {
  EXPECT_EQ(ParseResponse(model_, std::nullopt, ReplyType::Search), RequestResult::Failed);
  // The thousand brackets are unclosed and far deeper than the body accepted below. The message
  // shows ten characters at most, to stay readable for them.
  for (const std::string& body :
       std::vector<std::string>{"{", "", "[1]", "\"text\"", std::string(1000, '[')}) {
    EXPECT_EQ(Parse(body, ReplyType::Search), RequestResult::Failed) << body.substr(0, 10);
  }
  // Deep, but within what a reply may be.
  EXPECT_EQ(Parse(R"({"a":[[[[{"b":[]}]]]]})", ReplyType::Update), RequestResult::Ok);
  EXPECT_EQ(Parse("{}", static_cast<ReplyType>(30)), RequestResult::Ok);
}

TEST_F(ReplyParser, PagesReplaceOrExtendTheVideoList) {
  ASSERT_EQ(Parse(VideoPage(0, 30), ReplyType::Search), RequestResult::Ok);
  const auto& list = model_.video_list;
  EXPECT_EQ(list.items.size(), 30);
  EXPECT_EQ(list.kind, VideoListKind::Search);
  EXPECT_EQ(list.paging.page_count, 3);
  EXPECT_EQ(model_.video_count.search_total, 95);
  // Page 1 brings the ids 30 to 59 behind 0 to 29, so index 59 holds "59". A page that replaced
  // the list would leave 30 items.
  ASSERT_EQ(Parse(VideoPage(1, 30, 30), ReplyType::Search), RequestResult::Ok);
  EXPECT_EQ(list.items.size(), 60);
  EXPECT_EQ(list.items.GetItemAt(59)->item_id, u"59");
  EXPECT_EQ(list.items.GetItemAt(0)->title, u"视频");

  // A page count of "0" gives Empty and clears the sixty videos, but the list keeps the kind of
  // the search that filled it.
  EXPECT_EQ(Parse(R"({"sys_code":"0","pagecount":"0","type":"hot"})", ReplyType::Index),
            RequestResult::Empty);
  EXPECT_TRUE(list.items.empty());
  EXPECT_EQ(list.kind, VideoListKind::Search);

  // With neither page nor page count given, the reply counts as a single page that replaces the
  // list.
  ASSERT_EQ(Parse(R"({"sys_code":"0","items":[{"itemid":"1"}]})", ReplyType::RankingList),
            RequestResult::Ok);
  EXPECT_EQ(list.kind, VideoListKind::Ranking);
  EXPECT_EQ(list.paging.page_count, 1);
  EXPECT_EQ(list.items.size(), 1);
}

TEST_F(ReplyParser, ReadsRecordsKeyByKey) {
  // Of the five entries two become records: null and 7 are no objects, and {"other":"x"} has no
  // key that is read.
  constexpr char kReply[] = R"({"sys_code":"0","page":"0","pagecount":5,"items":[
      null, 7, {"other":"x"}, {"title":"江上"}, {"itemid":"12","title":"","level":3}]})";
  // "pagecount" as a number is no page count.
  EXPECT_EQ(Parse(kReply, ReplyType::Column), RequestResult::Empty);
  // Quotes the first 5 in the text, which is the page count's; a 5 put in front of it would be
  // changed instead.
  ASSERT_EQ(Parse(std::string(kReply).replace(std::string(kReply).find("5"), 1, "\"5\""),
                  ReplyType::Column),
            RequestResult::Ok);
  const auto& items = model_.video_list.items;
  ASSERT_EQ(items.size(), 2);
  // A field is nullopt when its key is absent, when its text is empty, and when its value is a
  // number, as level 3 is here.
  EXPECT_EQ(items.GetItemAt(0)->title, u"江上");
  EXPECT_EQ(items.GetItemAt(0)->item_id, std::nullopt);
  EXPECT_EQ(items.GetItemAt(1)->item_id, u"12");
  EXPECT_EQ(items.GetItemAt(1)->title, std::nullopt);
  EXPECT_EQ(items.GetItemAt(1)->level, std::nullopt);

  // A list of plain strings keeps the empty one, unlike a record's field. The null and the number
  // are dropped, so four entries give two keywords.
  ASSERT_EQ(Parse(R"({"keys":["a",null,3,""]})", ReplyType::Keywords), RequestResult::Ok);
  EXPECT_THAT(model_.keywords.keywords, ElementsAre(u"a", u""));
}

TEST_F(ReplyParser, TheEnvelopeDecidesWhetherThePayloadIsRead) {
  // Gives the list two featured videos, which the refused replies below must leave alone.
  ASSERT_EQ(Parse(VideoPage(0, 2), ReplyType::Index), RequestResult::Ok);
  const auto& list = model_.video_list;
  // Ok says only that the body could be read. The code "500" is stored with the list, but the
  // empty page 0, which would have cleared the list, is not applied.
  EXPECT_EQ(Parse(R"({"sys_code":"500","page":"0","pagecount":"1","items":[]})", ReplyType::Search),
            RequestResult::Ok);
  EXPECT_EQ(list.items.size(), 2);
  EXPECT_EQ(list.reply_status.sys_code, u"500");
  // Still the featured videos, and not to be taken for hits of the search.
  EXPECT_EQ(list.kind, VideoListKind::Featured);

  // An upgrade offer rides on any reply; with 4 it stops the payload, with 3 it doesn't.
  constexpr char kOffer[] = R"({"sys_code":"0","business_code":"4","updateinfo":{"version":"2.1"},
      "page":"0","pagecount":"1","items":[]})";
  EXPECT_EQ(Parse(kOffer, ReplyType::Search), RequestResult::Ok);
  EXPECT_EQ(model_.upgrade.info.version, u"2.1");
  EXPECT_EQ(list.items.size(), 2);
  std::string offer = kOffer;
  // The quotes belong to the match, so that only the business code changes. With "3" the same
  // empty page 0 is applied, and the two videos go.
  offer.replace(offer.find("\"4\""), 3, "\"3\"");
  EXPECT_EQ(Parse(offer, ReplyType::Search), RequestResult::Ok);
  EXPECT_EQ(list.items.size(), 0);
}

TEST_F(ReplyParser, SignInReplacesTheChannels) {
  constexpr char kSignIn[] = R"({"sys_code":"0","sessionid":"S","ci":"C","columns":[
      {"columnid":"1","title":"新闻"},{"columnid":"2","title":"体育"}]})";
  ASSERT_EQ(Parse(kSignIn, ReplyType::SignIn), RequestResult::Ok);
  // The second sign-in shows that the channels are replaced: appending would give four.
  ASSERT_EQ(Parse(kSignIn, ReplyType::SignIn), RequestResult::Ok);
  EXPECT_EQ(model_.columns.items.size(), 2);
  EXPECT_EQ(model_.identity.session.session_id, u"S");
  // A sign-in without "columns" leaves the channels as they are, while a ColumnCate reply without
  // them gives Empty and clears them.
  EXPECT_EQ(Parse(R"({"sys_code":"0","sessionid":"T"})", ReplyType::SignIn), RequestResult::Ok);
  EXPECT_EQ(model_.columns.items.size(), 2);
  EXPECT_EQ(Parse(R"({"sys_code":"0"})", ReplyType::ColumnCate), RequestResult::Empty);
  EXPECT_EQ(model_.columns.items.size(), 0);
}

TEST_F(ReplyParser, SignsTheUserInAndKeepsWhatAStatusRefuses) {
  EXPECT_EQ(Parse(R"({"result":"0","user":{"userid":"u1"}})", ReplyType::Login), RequestResult::Ok);
  EXPECT_FALSE(model_.current_user.signed_in);
  // A user that is no object reads as none, and doesn't stop the reply.
  EXPECT_EQ(Parse(R"({"result":"1","user":["u1"]})", ReplyType::Login), RequestResult::Ok);
  EXPECT_EQ(Parse(R"({"result":"1","user":{"userid":"u1","nickname":"舟"}})", ReplyType::Login),
            RequestResult::Ok);
  EXPECT_TRUE(model_.current_user.signed_in);
  EXPECT_EQ(model_.current_user.user_id, u"u1");

  // Set by hand, so that the reply with the refusing status "2" has a name to overwrite.
  model_.my_space.user->nickname = u"舟";
  EXPECT_EQ(Parse(R"({"status":"2","user":{"nickname":"别人"}})", ReplyType::MySpace),
            RequestResult::Ok);
  EXPECT_EQ(model_.my_space.user->nickname, u"舟");
  // The status "0" keeps the item out. The next reply is the same without a status, and its item
  // is taken.
  EXPECT_EQ(Parse(R"({"status":"0","page":"0","pagecount":"1","items":[{"itemid":"1"}]})",
                  ReplyType::MyFavor),
            RequestResult::Ok);
  EXPECT_TRUE(model_.favorites.items.empty());
  EXPECT_EQ(Parse(R"({"page":"0","pagecount":"1","items":[{"itemid":"1"}]})", ReplyType::MyFavor),
            RequestResult::Ok);
  EXPECT_EQ(model_.favorites.items.size(), 1);
  EXPECT_EQ(Parse(R"({"status":"1","page":"0","pagecount":"1","items":[]})", ReplyType::UploadFail),
            RequestResult::Ok);
  EXPECT_EQ(model_.my_uploads.kind, MyUploadKind::Failed);
}

TEST_F(ReplyParser, ReadsTheUploadServersReplies) {
  EXPECT_EQ(ParseUploadCheckReply(std::nullopt), UploadReply::NoBody);
  EXPECT_EQ(ParseUploadCheckReply("{"), UploadReply::Refused);
  // A null result counts like a missing body. Otherwise the value decides: the text "yes" accepts
  // and the number 0 refuses.
  EXPECT_EQ(ParseUploadCheckReply(R"({"result":null})"), UploadReply::NoBody);
  EXPECT_EQ(ParseUploadCheckReply(R"({"result":"yes"})"), UploadReply::Accepted);
  EXPECT_EQ(ParseUploadCheckReply(R"({"result":0})"), UploadReply::Refused);

  // Starts with an id, so that the comparison with a default ticket shows that even a rejected
  // reply resets it.
  CUploadTicket ticket{.item_id = 5};
  EXPECT_EQ(ParseUploadTicketReply(R"({"result":false})", ticket), UploadReply::Rejected);
  EXPECT_EQ(ticket, CUploadTicket());
  EXPECT_EQ(ParseUploadTicketReply(R"({})", ticket), UploadReply::Refused);
  ASSERT_EQ(ParseUploadTicketReply(R"({"result":true,"itemId":"12","token":"t"})", ticket),
            UploadReply::Accepted);
  // An id sent as text is not read, though the reply is accepted and its token is.
  EXPECT_EQ(ticket.item_id, 0);
  EXPECT_EQ(ticket.token, u"t");
  ASSERT_EQ(ParseUploadTicketReply(R"({"result":1,"itemId":12,"url":"http://u/r?a=1"})", ticket),
            UploadReply::Accepted);
  EXPECT_EQ(ticket.item_id, 12);
  EXPECT_EQ(ticket.url, u"http://u/r?a=1");

  // An id beyond the ticket's number is none.
  ASSERT_EQ(ParseUploadTicketReply(R"({"result":1,"itemId":4294967308})", ticket),
            UploadReply::Accepted);
  // 4294967308 is 2^32 + 12, so cutting it to 32 bits would give 12, the same id as the reply
  // before. Zero rules out both a cut and a leftover.
  EXPECT_EQ(ticket.item_id, 0);

  CUploadStepStatus step;
  ASSERT_EQ(ParseUploadStepReply(R"({"status":"finish","pos":12.5})", step), UploadReply::Accepted);
  EXPECT_EQ(step.status, "finish");
  // 12.5 is no whole number and leaves the position at 0, without spoiling the status beside it.
  EXPECT_EQ(step.position, 0);
  // A server that holds more than 2 GiB of a large video says so.
  ASSERT_EQ(ParseUploadStepReply(R"({"status":"uploading","pos":3000000000})", step),
            UploadReply::Accepted);
  EXPECT_EQ(step.position, 3000000000);
}

}  // namespace
}  // namespace vemla
