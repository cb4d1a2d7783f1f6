/*
 * Runs request tasks against a server with prepared replies and checks three things: the literal
 * request, what the reply leaves in the model, and the message that reports it. Run takes a
 * builder and a request type, lets CRequestManager make the task and runs it to its end; Search is
 * the short form for the search endpoint. The tests about stopping go through Start instead,
 * because they must act while a request is still open. The model, the message log and the server's
 * record carry over from one request to the next within a test, so loops count requests from a
 * noted start and clear the log.
 */
#include "client/net/web_requests.h"

#include <functional>

#include "client/net/request_builders.h"
#include "client/net/request_manager.h"
#include "client/net/task_messages.h"
#include "tests/client/net/net_fixture.h"

namespace vemla {
namespace {

using testing_support::ClosedPort;
using testing_support::RawReply;

/// Good for every endpoint: an envelope, one page and every list, all empty.
constexpr char kEveryList[] =
    R"({"sys_code":"0","business_code":"0","sessionid":"s 1/x","itemid":"1001","page":"0",)"
    R"("pagecount":"1","items":[],"columns":[],"data":[]})";

// One item tells a stored list from an empty one, and the 3 pages and the total of 95 differ from
// it, so that no count can pass for another.
constexpr char kSearchReply[] =
    R"({"sys_code":"0","business_code":"0","page":"0","pagecount":"3","total":"95",)"
    R"("items":[{"itemid":"7","title":"江上"}]})";

class WebRequests : public NetTest {
 protected:
  // The builder only fills the request, while the type chooses the task, so the two must fit each
  // other. The run is over on return, and the model and the log can be checked at once.
  std::unique_ptr<CBackgroundTask> Run(const std::function<void(CRequestInfo&)>& build,
                                       RequestType type) {
    CRequestInfo request;
    build(request);
    auto task = CRequestManager::MakeTask(type);
    task->SetRequest(request);
    RunToEnd(*task);
    return task;
  }

  void Search(std::string_view keyword = "a") {
    Run([&](CRequestInfo& r) { BuildSearchRequest(r, FromUtf8(keyword), 0); }, RequestType::Search);
  }

  /// For "a", reporting to the log.
  void ReadyToSearch(CSearchRequest& search) const {
    // A started task reports by itself, so it needs both its request and the mailbox before Start.
    CRequestInfo request;
    BuildSearchRequest(request, u"a", 0);
    search.SetRequest(request);
    search.SetWindow(log_.mailbox());
  }

  std::vector<platform::Message> Reports(platform::MessageId id) const {
    std::vector<platform::Message> found;
    for (const auto& message : log_.messages) {
      if (message.id == id) found.push_back(message);
    }
    return found;
  }
};

// One endpoint with the request it must produce. The line leaves out the HTTP version, which the
// loop adds, and a GET has an empty body. A message of 0 means that the endpoint must report
// nothing, as for the statistic and the logout.
struct EndpointCase {
  const char* name;
  RequestType type;
  std::function<void(CRequestInfo&)> build;
  std::string line;
  std::string body;
  platform::MessageId message = 0;
  int value = 0;
};

// Every endpoint, against literal text rather than what the demo service would accept.
TEST_F(WebRequests, SendEachEndpointAsSpecified) {
  server_.Answer(RawReply::Ok(kEveryList));
  // The prepared reply names a session too, and a sign-in stores it. That id has to encode to this
  // same text, or the rows after the sign-in would send another one.
  const std::string s = kEncodedSessionId;
  // The fetch row is given a whole address, of which only the path and the query belong in the
  // request line.
  const std::string fetched = server_.Url("/play?x=1");
  // Some rows show what an endpoint drops: the channels send none of their params, and the ranking
  // sends its page size but not the page=3 it was given. The favour, dig and bury builders take no
  // item id, so their 1001 comes from shared state, and the prepared reply names the same id.
  const EndpointCase cases[] = {
      {"sign-in", RequestType::SignIn, [](auto& r) { r.params = u"ci=7&ver=2"; },
       "POST /signin_complex", "ci=7&ver=2", WM_SIGNIN_DONE},
      {"index", RequestType::Index, [](auto& r) { BuildIndexRequest(r, 0); },
       "GET /ih?type=index&sessionid=" + s + "&pagesize=30&page=0", "", WM_LIST_DONE},
      {"channels", RequestType::ColumnCate, [](auto& r) { r.params = u"ignored"; },
       "GET /columncate?sessionid=" + s, "", WM_COLUMNS_DONE},
      {"channel", RequestType::Column, [](auto& r) { BuildColumnRequest(r, u"5", 1); },
       "GET /column?sessionid=" + s + "&columnid=5&pagesize=30&page=1", "", WM_LIST_DONE},
      {"details", RequestType::ItemInfo,
       [](auto& r) { BuildItemInfoRequest(r, u"1001", u"0", u"1", u"columnid", u"5"); },
       "GET /iteminfo?sessionid=" + s + "&itemid=1001&origin=0&ishd=1&columnid=5", "",
       WM_ITEMINFO_DONE},
      {"login", RequestType::Login, [](auto& r) { BuildLoginRequest(r, u"a.b@c.cn", u"p w"); },
       "POST /login", "sessionid=" + s + "&email=a%2Eb%40c%2Ecn&password=p+w", WM_LOGIN_DONE},
      {"register", RequestType::Register,
       [](auto& r) { BuildRegisterRequest(r, u"a@b", u"中", std::nullopt, u"1234", u"4827"); },
       "POST /register",
       "sessionid=" + s + "&email=a%40b&nickname=%E4%B8%AD&password=1234&authcode=4827",
       WM_REGISTER_DONE},
      {"my space", RequestType::MySpace, [](auto&) {}, "GET /myspace?sessionid=" + s, "",
       WM_MYSPACE_DONE},
      {"share", RequestType::Share, [](auto& r) { BuildShareRequest(r, u"我", u" x;y z ", u"hi"); },
       "POST /share",
       "sessionid=" + s +
           "&from=%E6%88%91&to=x%2Cy%2Cz&subject=%E7%A7%BB%E5%8A%A8%E6%A0%97%E8%88%9F%E8%A7%86%E9%"
           "A2%"
           "91%E5%88%86%E4%BA%AB&textMsg=hi",
       WM_SHARE_DONE},
      // The blanks of a Chinese input method end a typed list as well.
      {"share typed", RequestType::Share,
       [](auto& r) { BuildShareRequest(r, u"我", u"\u3000x;y z\u00A0\n", u"hi"); }, "POST /share",
       "sessionid=" + s +
           "&from=%E6%88%91&to=x%2Cy%2Cz&subject=%E7%A7%BB%E5%8A%A8%E6%A0%97%E8%88%9F%E8%A7%86%E9%"
           "A2%"
           "91%E5%88%86%E4%BA%AB&textMsg=hi",
       WM_SHARE_DONE},
      {"ranking", RequestType::RankingList, [](auto& r) { r.params = u"page=3"; },
       "GET /rankinglist?sessionid=" + s + "&pagesize=30", "", WM_LIST_DONE, 1},
      {"search", RequestType::Search, [](auto& r) { BuildSearchRequest(r, u"中 a", 0); },
       "GET /search?sessionid=" + s + "&kw=%E4%B8%AD+a&pagesize=30&page=0&area=1&origin=0", "",
       WM_LIST_DONE},
      {"search page", RequestType::Search,
       [](auto& r) {
         // A further page is built from the request already shown: it keeps the keyword and the
         // area, takes the new page number and leaves out the origin that the first search sends.
         CRequestInfo shown;
         BuildSearchRequest(shown, u"中 a", 0);
         BuildSearchPageRequest(r, shown, 1);
       },
       "GET /search?sessionid=" + s + "&kw=%E4%B8%AD+a&pagesize=30&page=1&area=1", "",
       WM_LIST_DONE},
      {"published", RequestType::UploadSuccess,
       [](auto& r) { BuildMyUploadsRequest(r, RequestType::UploadSuccess, 0); },
       "GET /uploadsuccess?sessionid=" + s + "&pagesize=30&page=0", "", WM_LIST_DONE},
      {"processing", RequestType::Uploading,
       [](auto& r) { BuildMyUploadsRequest(r, RequestType::Uploading, 1); },
       "GET /uploading?sessionid=" + s + "&pagesize=30&page=1", "", WM_LIST_DONE},
      {"failed", RequestType::UploadFail,
       [](auto& r) { BuildMyUploadsRequest(r, RequestType::UploadFail, 0); },
       "GET /uploadfail?sessionid=" + s + "&pagesize=30&page=0", "", WM_LIST_DONE},
      {"favour", RequestType::AddFavor,
       [](auto& r) { BuildItemActionRequest(r, RequestType::AddFavor); },
       "GET /addfavor?sessionid=" + s + "&itemid=1001", "", WM_ADDFAVOR_DONE},
      {"dig", RequestType::Dig, [](auto& r) { BuildItemActionRequest(r, RequestType::Dig); },
       "GET /dig?sessionid=" + s + "&itemid=1001", "", WM_DIG_DONE},
      {"bury", RequestType::Bury, [](auto& r) { BuildItemActionRequest(r, RequestType::Bury); },
       "GET /bury?sessionid=" + s + "&itemid=1001", "", WM_BURY_DONE},
      {"favourites", RequestType::MyFavor, [](auto& r) { BuildMyFavorRequest(r, 2); },
       "GET /myfavor?sessionid=" + s + "&pagesize=30&page=2", "", WM_LIST_DONE},
      {"comments", RequestType::GetComment, [](auto& r) { BuildGetCommentRequest(r, u"1001", 1); },
       "GET /getcomment?sessionid=" + s + "&itemid=1001&page=1&pagesize=30", "", WM_COMMENTS_DONE},
      {"comment", RequestType::PutComment,
       [](auto& r) { BuildPutCommentRequest(r, u"1001", u"ok", 5); }, "POST /putcomment",
       "sessionid=" + s + "&itemid=1001&mark=5&content=ok", WM_PUTCOMMENT_DONE},
      {"related", RequestType::Related, [](auto& r) { BuildRelatedRequest(r, u"1001"); },
       "GET /related?sessionid=" + s + "&itemid=1001", "", WM_RELATED_DONE},
      {"update", RequestType::Update, [](auto&) {}, "GET /update?sessionid=" + s, "",
       WM_UPDATE_DONE},
      {"statistic", RequestType::PlayVideoStat,
       [](auto& r) { r.params = u"itemid=1001&optype=2&transcode=1&playtime=5000"; },
       "GET /playvideostat?sessionid=" + s + "&itemid=1001&optype=2&transcode=1&playtime=5000", ""},
      {"logout", RequestType::Logout, [](auto&) {}, "GET /logout?sessionid=" + s, ""},
      {"fetch", RequestType::UrlFetch, [&](auto& r) { r.params = FromUtf8(fetched); },
       "GET /play?x=1", "", WM_URL_FETCH_DONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = server_.requests().size();
    log_.messages.clear();
    Run(c.build, c.type);
    const auto requests = server_.requests();
    // Exactly one more request also shows that the reply was accepted, since an unusable one would
    // have led to a second try.
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().Line(), c.line + " HTTP/1.1");
    EXPECT_EQ(requests.back().body, c.body);
    EXPECT_EQ(requests.back().Header("User-Agent"), kUserAgent);
    if (c.message == 0) {
      EXPECT_THAT(log_.messages, testing::IsEmpty());
    } else {
      // The whole log is compared, so a second message fails the row as much as a wrong value.
      EXPECT_THAT(log_.messages, testing::ElementsAre(platform::Message{c.message, c.value}));
    }
  }

  CAuthCodeRequest auth_code;
  RunToEnd(auth_code);
  // Compares the complete head, which proves that no session id and no further header goes out
  // with the picture's request.
  EXPECT_EQ(server_.requests().back().head, "GET /authcode HTTP/1.1\r\nHost: " + server_.host() +
                                                "\r\nUser-Agent: " + kUserAgent +
                                                "\r\nAccept: */*\r\n\r\n");
  // The body is kept byte for byte; here it is JSON, so nothing on the way to the model insists on
  // a picture.
  EXPECT_EQ(AsChars(model().auth_code.picture), kEveryList);
  EXPECT_EQ(log_.Count(WM_AUTHCODE_DONE), 1);
}

// A list that its reply didn't name adds no empty pair to the details and the statistic.
TEST_F(WebRequests, AMissingValueAddsNoParameter) {
  const std::string s = kEncodedSessionId;
  server_.Answer(RawReply::Ok(
      R"({"sys_code":"0","business_code":"0","page":"0","pagecount":"1","items":[{"itemid":"7"}]})"));
  // Fills the model with a list whose reply gave no name for it, so that DetailOrigin has nothing
  // to return.
  Run([](auto& r) { BuildIndexRequest(r, 0); }, RequestType::Index);
  ASSERT_EQ(model().video_list.kind, VideoListKind::Featured);
  const auto origin = model().video_list.DetailOrigin();
  EXPECT_EQ(origin, std::nullopt);

  server_.Answer(
      RawReply::Ok(R"({"sys_code":"0","business_code":"0","itemid":"7","fluency_transcode":"0"})"));
  Run(
      [&](auto& r) {
        // Three values are missing here: the origin, and the key and value of the list. The
        // wrapping in OptionalText gives both branches of each choice one type.
        BuildItemInfoRequest(r, u"7", std::nullopt, u"1",
                             origin ? OptionalText(origin->key) : std::nullopt,
                             origin ? OptionalText(origin->value) : std::nullopt);
      },
      RequestType::ItemInfo);
  EXPECT_EQ(server_.requests().back().Line(),
            "GET /iteminfo?sessionid=" + s + "&itemid=7&ishd=1 HTTP/1.1");

  // BuildPlayStatRequest takes no values from its caller and reads these from the model: PlayClear
  // becomes optype=2 and 5000 becomes the playtime. The item id 7 is the one that the details
  // reply named.
  model().video_detail.play_stat.operation = PlayOperation::PlayClear;
  model().video_detail.play_stat.play_time = 5000;
  Run([](auto& r) { BuildPlayStatRequest(r); }, RequestType::PlayVideoStat);
  EXPECT_EQ(server_.requests().back().Line(),
            "GET /playvideostat?sessionid=" + s + "&itemid=7&optype=2&playtime=5000 HTTP/1.1")
      << "the clear quality's flag was missing";
}

TEST_F(WebRequests, FillTheModelBeforeTheyReport) {
  server_.Answer(RawReply::Ok(kSearchReply));
  // Runs while the message is being delivered. If the task reported before it stored the list, the
  // size seen here would be 0, even though the checks after the search would still pass.
  log_.handler = [&](const platform::Message& message) {
    // The handler reads the model the moment the message arrives.
    if (message.id == WM_LIST_DONE) {
      EXPECT_EQ(model().video_list.items.size(), 1);
    }
  };
  Search();
  // Also proves that the handler ran; without a message its check would never have been made.
  EXPECT_EQ(log_.Count(WM_LIST_DONE), 1);
  const auto& list = model().video_list;
  EXPECT_EQ(list.kind, VideoListKind::Search);
  EXPECT_EQ(list.paging.page_count, 3);
  EXPECT_EQ(model().video_count.search_total, 95);
  EXPECT_EQ(list.items.GetItemAt(0)->title, u"江上");
  // A default outcome is what a success leaves.
  EXPECT_EQ(list.outcome, CRequestOutcome());
}

TEST_F(WebRequests, ALoginNamesTheUsersSpaceOnlyWhenItSignedIn) {
  const auto login = [this](std::string_view reply) {
    server_.Answer(RawReply::Ok(std::string(reply)));
    Run([](auto& r) { BuildLoginRequest(r, u"a.b@c.cn", u"p w"); }, RequestType::Login);
    // Needs a user in the model, so the login that succeeds has to come first.
    return model().my_space.user->nickname;
  };
  EXPECT_EQ(login(R"({"result":"1","user":{"userid":"u1","nickname":"舟"}})"), u"舟");
  // The refused reply carries a nickname as well, and the earlier one must survive it.
  EXPECT_EQ(login(R"({"result":"-1","user":{"nickname":"别人"}})"), u"舟");
}

// Each fault ends in the endpoint's status text, after the second try, and leaves the list that
// the screen shows as it was.
TEST_F(WebRequests, TellEachFailureAndKeepThePayload) {
  // Puts one item into the list, which the rows below expect to find untouched.
  server_.Answer(RawReply::Ok(kSearchReply));
  Search();
  const ClosedPort refused;
  struct Fault {
    const char* name;
    std::function<void()> arrange;
    // Counts what reaches this server: two tries for a bad reply, but none when the address leads
    // to the closed port.
    std::size_t requests;
    OptionalText text = u"请求失败";
    int items = 1;  ///< Left by the earlier search.
  };
  // The order matters: the wrong shapes empty the list, so that row has to be the last. The others
  // rely on the item from the first search.
  const Fault faults[] = {
      {"refused", [&] { testing_support::UseService(refused.host()); }, 0},
      {"error status", [&] { server_.Answer(RawReply::Status(500, "<html>down</html>")); }, 2},
      {"cut", [&] { server_.Answer(RawReply::Ok(kSearchReply).CutBy(10)); }, 2},
      {"garbage", [&] { server_.Answer(RawReply::Ok("{\"items\":[")); }, 2},
      {"not an object", [&] { server_.Answer(RawReply::Ok("[1,2]")); }, 2},
      {"too deep", [&] { server_.Answer(RawReply::Ok(std::string(5000, '[') + "]")); }, 2},
      {"wrong shapes",
       [&] {
         // It parses as an object and its sys_code is that of a success, so it is not treated as
         // garbage. The items are an object instead of an array, which leaves an empty list and a
         // failure without a text.
         server_.Answer(RawReply::Ok(
             R"({"sys_code":"0","page":{"a":1},"pagecount":"1","total":[],"items":{"x":1}})"));
       },
       2, std::nullopt, 0},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.name);
    fault.arrange();
    const auto before = server_.requests().size();
    log_.messages.clear();
    Search();
    EXPECT_EQ(server_.requests().size(), before + fault.requests);
    // One message for both tries together; the first failure is not reported by itself.
    EXPECT_EQ(log_.Count(WM_LIST_DONE), 1);
    const auto& list = model().video_list;
    EXPECT_EQ(list.outcome, (CRequestOutcome{OutcomeKind::Failure, fault.text}));
    // Only a reply of the wrong shape gets as far as the list: it had a page, and no list.
    EXPECT_EQ(list.items.size(), fault.items);
    // Undoes the redirection of the refused row, without which the later rows would go to the
    // closed port as well.
    testing_support::UseService(server_.host());
  }
}

TEST_F(WebRequests, AStallTimesOutIntoTheFailureText) {
  server_.Answer(RawReply::Silence());
  Search();
  // Each of the two tries has to run into the time limit before the failure is reported.
  EXPECT_EQ(server_.requests().size(), 2u);
  EXPECT_EQ(log_.Count(WM_LIST_DONE), 1);
  EXPECT_EQ(model().video_list.outcome, (CRequestOutcome{OutcomeKind::Failure, u"请求失败"}));
}

TEST_F(WebRequests, TryASecondTimeAtOnce) {
  // The replies are handed out in order, garbage for the first try and a good list for the second.
  // The outcome must then show no trace of the first.
  server_.Answer({RawReply::Ok("garbage"), RawReply::Ok(kSearchReply)});
  Search();
  EXPECT_EQ(server_.requests().size(), 2u);
  EXPECT_EQ(log_.Count(WM_LIST_DONE), 1);
  EXPECT_EQ(model().video_list.outcome, CRequestOutcome());

  // A reply without its list is tried again too, and then stands.
  server_.Answer(RawReply::Ok(R"({"sys_code":"0","pagecount":"0"})"));
  Run([](auto& r) { BuildIndexRequest(r, 0); }, RequestType::Index);
  // Two requests from the search and two from the index. The text differs from that of a failed
  // request, because this reply could be read and merely had no list.
  EXPECT_EQ(server_.requests().size(), 4u);
  EXPECT_EQ(model().video_list.outcome,
            (CRequestOutcome{OutcomeKind::Failure, u"没有找到相关视频"}));
}

TEST_F(WebRequests, ReportOnlyWhatTheirRulesAllow) {
  // A superseded request stores its data and says nothing; the sign-in always speaks.
  server_.Answer(RawReply::Ok(R"({"sys_code":"0","sessionid":"new","ci":"c9","columns":[]})"));
  CSignInRequest sign_in;
  // Set before the run, this silences the search further down but not the sign-in.
  sign_in.SetNotify(false);
  RunToEnd(sign_in);
  EXPECT_EQ(log_.Count(WM_SIGNIN_DONE), 1);
  EXPECT_EQ(model().identity.session.session_id, u"new");
  // The ci value goes to the registry, while the session id goes to the model.
  EXPECT_EQ(platform::Registry(kClientRegistryKey).ReadText(u"CI"), u"c9");

  server_.Answer(RawReply::Ok(kSearchReply));
  CSearchRequest search;
  search.SetNotify(false);
  RunToEnd(search);
  EXPECT_EQ(model().video_list.items.size(), 1);
  EXPECT_EQ(log_.Count(WM_LIST_DONE), 0);

  // A related request that fails says nothing at all.
  server_.Answer(RawReply::Status(404));
  // Notification is left on here, so the silence comes from the endpoint's own rule.
  Run([](auto& r) { BuildRelatedRequest(r, u"1"); }, RequestType::Related);
  EXPECT_EQ(log_.Count(WM_RELATED_DONE), 0);

  // An empty verification picture is fetched twice and then fails.
  server_.Answer(RawReply::Ok(""));
  CAuthCodeRequest auth_code;
  RunToEnd(auth_code);
  EXPECT_EQ(model().auth_code.outcome, (CRequestOutcome{OutcomeKind::Failure, u"获取验证码失败"}));
}

TEST_F(WebRequests, AStopEndsAStalledRequestAtOnceAndSilently) {
  // Holds back the last five bytes, so the client sits in the middle of a reply when the stop
  // comes.
  server_.Answer(RawReply::Ok(kSearchReply).StalledBy(5));
  CSearchRequest search;
  ReadyToSearch(search);
  ASSERT_EQ(search.Start(), 0);
  // Without this wait the stop could come before anything was sent, and the test would prove
  // nothing about an open request.
  ASSERT_TRUE(testing_support::Eventually([&] { return !server_.requests().empty(); }));
  search.Stop();
  // Delivers whatever is still queued, so that a late report would show up in the log.
  testing_support::DrainMessages();
  EXPECT_FALSE(search.running());
  EXPECT_EQ(server_.requests().size(), 1u);
  EXPECT_THAT(log_.messages, testing::IsEmpty());
  EXPECT_EQ(model().video_list.outcome, CRequestOutcome());
  // The reply is released only after the checks, so the run had to end without its last bytes.
  server_.Resume();
}

// Starting a task again stops its earlier run as a stop does: that run tries nothing more.
TEST_F(WebRequests, AStartStopsTheRunStillGoingSilently) {
  server_.Answer(RawReply::Silence());
  CSearchRequest search;
  ReadyToSearch(search);
  ASSERT_EQ(search.Start(), 0);
  ASSERT_TRUE(testing_support::Eventually([&] { return server_.requests().size() == 1; }));
  ASSERT_EQ(search.Start(), 0);
  // The mark that stopped the first run must not stick to the task, or the second run would give
  // up at once.
  EXPECT_FALSE(search.stopped()) << "the new run goes";
  ASSERT_TRUE(testing_support::Eventually([&] { return server_.requests().size() == 2; }));
  search.Stop();
  testing_support::DrainMessages();
  // A first run that carried on would have made its second try, for a total of three.
  EXPECT_EQ(server_.requests().size(), 2u) << "one try of each run";
  EXPECT_THAT(log_.messages, testing::IsEmpty());
  EXPECT_EQ(model().video_list.outcome, CRequestOutcome());
}

}  // namespace
}  // namespace vemla
