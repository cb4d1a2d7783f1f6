/*
 * Runs a demo web service inside the test process and talks to it over HTTP, checking the JSON,
 * the files and the statuses it answers with. For each test the fixture starts a new service,
 * takes its address and signs in; its helpers then send that session's id along with the requests.
 * Some tests also use the service object itself, to read the current verification code, place a
 * file, look at the recorded requests or inject a fault, which has to be done before the request
 * that should meet it.
 */
#include "demo/service.h"

#include <future>
#include <set>
#include <sstream>

#include <gmock/gmock.h>
#include <httplib.h>
#include <json/json.h>

#include "tests/support/messages.h"
#include "tests/support/peak_memory.h"

namespace demo {
namespace {

using testing::SizeIs;

constexpr char kLogin[] = "email=demo%40vemla.example&password=demo1234";

class DemoService : public testing::Test {
 protected:
  httplib::Result Fetch(const std::string& address, const httplib::Headers& headers = {}) const {
    httplib::Client client(origin_);
    // The callers' addresses are percent-encoded already, such as kw=%E6%BC%93; encoding them
    // again could change what the service reads.
    client.set_url_encode(false);
    // A stall can hold a reply back for long, and a client that gave up early would return an
    // empty result instead.
    client.set_read_timeout(std::chrono::minutes(2));
    return client.Get(Path(address), headers);
  }

  Json::Value Get(const std::string& target) const { return GetAs(session_, target); }
  Json::Value Post(const std::string& path, const std::string& form) const {
    return PostAs(session_, path, form);
  }

  /// As a client of this session would.
  Json::Value GetAs(const std::string& session, const std::string& target) const {
    // The id becomes the first parameter or a further one: "/myspace" gets "?sessionid=",
    // "/dig?itemid=1001" gets "&sessionid=".
    return Parse(
        Fetch(target + (target.find('?') == target.npos ? '?' : '&') + "sessionid=" + session));
  }
  Json::Value PostAs(const std::string& session, const std::string& path,
                     const std::string& form) const {
    return Parse(PostForm(path, "sessionid=" + session + "&" + form));
  }
  httplib::Result PostForm(const std::string& path, const std::string& form) const {
    // Each request has a client of its own, so the id in the form is all that ties it to a
    // session.
    return httplib::Client(origin_).Post(path, form, "application/x-www-form-urlencoded");
  }
  std::string SignIn() const {
    return Parse(PostForm("/signin_complex", "ci=&ua=x"))["sessionid"].asString();
  }

  // Replies name files by their full address, while the client, which knows the origin, wants the
  // path. An address without the origin, such as "/authcode", passes unchanged.
  std::string Path(const std::string& address) const {
    return address.starts_with(origin_) ? address.substr(origin_.size()) : address;
  }

  static Json::Value Parse(const httplib::Result& result) {
    Json::Value value;
    // A request that failed leaves the value null, and looking up a member of it gives null again,
    // so the caller's expectation fails without a crash. A body that isn't JSON makes the reading
    // throw.
    if (result) std::istringstream(result->body) >> value;
    return value;
  }

  // The order of these three members matters: the address comes from the running service, and
  // SignIn sends its request to that address. The service is optional so that a test can stop it
  // early with reset(), while the address, a copy, stays usable.
  std::optional<Service> service_{std::in_place};
  const std::string origin_ = service_->Url("");
  const std::string session_ = SignIn();
};

TEST_F(DemoService, EveryListedVideoHasItsOwnPictureAndItsClips) {
  std::set<std::string> pictures;
  std::set<std::string> clips;
  const Json::Value first = Get("/ih?type=index&pagesize=30&page=0");
  for (int page = 0; page < std::stoi(first["pagecount"].asString()); ++page) {
    const Json::Value list = Get("/ih?type=index&pagesize=30&page=" + std::to_string(page));
    for (const Json::Value& item : list["items"]) {
      const Json::Value video = Get("/iteminfo?itemid=" + item["itemid"].asString());
      const std::string clear = video["clear_url"].asString();
      // The set holds the pictures' bytes, so two videos with the same picture would leave it
      // smaller than the total checked below.
      pictures.insert(Fetch(video["picurl"].asString())->body);
      // Unless clear_transcode is "1", clear_url leads to a reply whose body is the clip's
      // address, so it takes one more fetch to get what the set collects.
      clips.insert({video["fluency_url"].asString(), video["downloadurl"].asString(),
                    video["clear_transcode"] == "1" ? clear : Fetch(clear)->body});
    }
  }
  EXPECT_THAT(pictures, SizeIs(std::stoi(first["totalvideo"].asString())));
  EXPECT_GT(pictures.size(), 60u);
  for (const std::string& clip : clips) EXPECT_GT(Fetch(clip)->body.size(), 50'000u) << clip;
  EXPECT_EQ(Get("/column?columnid=1&pagesize=30&page=0")["pagecount"], "2");
  EXPECT_EQ(Get("/search?kw=%E6%BC%93%E6%B1%9F&pagesize=30&page=0")["total"], "1");
}

TEST_F(DemoService, RemembersWhatASignedInUserDoes) {
  // The form ends in an open "authcode=", to which each attempt adds its code.
  const std::string form = "email=a%40b.cn&nickname=new&password=1234&authcode=";
  EXPECT_EQ(Get("/dig?itemid=1001")["status"], "2");
  // Fetching the picture draws the code, so it comes before the attempts to register; the code
  // itself is read from the service's snapshot.
  ASSERT_EQ(Fetch("/authcode")->status, 200);
  EXPECT_EQ(Post("/register", form + "0000")["result"], "2");
  EXPECT_EQ(Post("/register", form + service_->Snapshot().auth_code)["result"], "1");
  EXPECT_EQ(Post("/register", form + service_->Snapshot().auth_code)["emailStatus"], "-1");

  EXPECT_EQ(Get("/dig?itemid=1001")["status"], "0");
  // The same item a second time is told apart from the first: 3 instead of 0.
  EXPECT_EQ(Get("/dig?itemid=1001")["status"], "3");
  EXPECT_EQ(Get("/addfavor?itemid=1002")["status"], "1");
  EXPECT_EQ(Get("/myfavor")["items"][0]["itemid"], "1002");
  EXPECT_EQ(Post("/putcomment", "itemid=1002&mark=5&content=%E5%A5%BD+%21")["auth"], "0");
  // The form's encoding is undone: "+" comes back as a space and "%21" as "!".
  EXPECT_EQ(Get("/getcomment?itemid=1002")["data"][0]["content"], "好 !");

  // Logging out ends the login but not the use of the session id, which the two logins below send
  // again.
  Get("/logout");
  EXPECT_EQ(Get("/myspace")["status"], "1");
  EXPECT_EQ(Post("/login", "email=a%40b.cn&password=4321")["result"], "-1");
  EXPECT_EQ(Post("/login", "email=a%40b.cn&password=1234")["user"]["nickname"], "new");
}

TEST_F(DemoService, ListsAnUploadOnceItsLastByteHasArrived) {
  const std::string form = "user=demo%40vemla.example&title=mine&password=";
  EXPECT_EQ(Get("/upload?action=check&" + form + "wrong")["result"], false);
  const std::string url = Get("/upload?action=new&" + form + kDemoPassword)["url"].asString();
  const std::string file = GeneratedBytes(5000);
  // Sends the file from this byte to its end, with the position in the address: from 2900, that is
  // the last 2100 of the 5000 bytes.
  const auto send_from = [&](size_t position) {
    httplib::Client(origin_).Post(Path(url) + "&pos=" + std::to_string(position), {},
                                  httplib::MultipartFormDataItems{{"f", file.substr(position)}});
  };
  // The upload names its user in its own parameters, but the lists of uploads are asked for with
  // the session's id, so the session logs in too.
  Post("/login", kLogin);

  // Only the first POST is cut short. The GET requests that ask for the position aren't matched,
  // and the second send goes through whole.
  service_->Inject("POST /receive", Fault::CutRequest(3000), 1);
  send_from(0);
  const size_t position = Get(url + "&pos=0")["pos"].asUInt();
  EXPECT_THAT(position, testing::AllOf(testing::Gt(0u), testing::Lt(3000u)));
  EXPECT_EQ(Get("/uploading")["items"][0]["title"], "mine");

  // Goes on from the position the service reported, not from where the client believes it stopped;
  // the download below shows that the two parts join without a gap or an overlap.
  send_from(position);
  EXPECT_EQ(Get(url + "&pos=0")["status"], "finish");
  const std::string id = Get("/uploadsuccess")["items"][0]["itemid"].asString();
  EXPECT_EQ(Fetch(Get("/iteminfo?itemid=" + id)["downloadurl"].asString())->body, file);
}

TEST_F(DemoService, ServesByteRangesAndCanGetThemWrong) {
  // Each row is one request for a file of ten bytes. With WrongRange the reply agrees with its own
  // header, bytes 2 to 9, but not with the 4 that was asked for, so a client can notice it only by
  // comparing the two.
  const struct {
    Fault fault;
    const char* range;
    int status;
    const char* content_range;
    const char* body;
  } cases[] = {
      {{}, "bytes=4-", 206, "bytes 4-9/10", "456789"},
      {{}, "bytes=2-3", 206, "bytes 2-3/10", "23"},
      {{}, "bytes=-2", 206, "bytes 8-9/10", "89"},
      {{}, "bytes=10-", 416, "bytes */10", ""},
      // A range whose end comes before its start is no range: the whole file.
      {{}, "bytes=5-3", 200, "", "0123456789"},
      {Fault::IgnoreRange(), "bytes=4-", 200, "", "0123456789"},
      {Fault::WrongRange(), "bytes=4-", 206, "bytes 2-9/10", "23456789"},
      {Fault::Body("{"), "bytes=4-", 200, "", "{"},
  };
  service_->PutFile("/digits", "0123456789");
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.range);
    // The fault holds for one request, the fetch below, and so doesn't reach the next row.
    service_->Inject("/digits", expected.fault, 1);
    const httplib::Result reply = Fetch("/digits", {{"Range", expected.range}});
    EXPECT_EQ(reply->status, expected.status);
    EXPECT_EQ(reply->get_header_value("Content-Range"), expected.content_range);
    EXPECT_EQ(reply->body, expected.body);
  }
  EXPECT_EQ(Fetch("/../demo_test")->status, 404);

  // Sizes beyond what a signed number holds.
  const std::string huge = "/generated/9223372036854775900.mp4";
  const httplib::Result tail = Fetch(huge, {{"Range", "bytes=-10"}});
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->status, 206);
  // The last ten bytes start at ...900 - 10 = ...890 and end at ...899. The size is 93 more than
  // the largest signed 64-bit number, so signed arithmetic would overflow here.
  EXPECT_EQ(tail->get_header_value("Content-Range"),
            "bytes 9223372036854775890-9223372036854775899/9223372036854775900");
  EXPECT_EQ(tail->body.size(), 10u);
}

TEST_F(DemoService, AnotherClientCanNeitherGuessNorTakeWhatIsTheFirstOnes) {
  // The first session is logged in before the second exists, so a login shared between sessions
  // would show in the second one's reply.
  ASSERT_EQ(PostAs(session_, "/login", kLogin)["result"], "1");
  const std::string second = SignIn();
  EXPECT_EQ(second.size(), 32u);
  EXPECT_NE(second, session_);
  EXPECT_EQ(GetAs(second, "/myspace")["status"], "1") << "signed in only where it logged in";

  // Ids that the sign-in never issued are ids that ran out: the client must sign in again.
  const struct {
    const char* what;
    std::function<Json::Value()> ask;
  } strangers[] = {
      {"an id of the old form", [&] { return GetAs("session5003", "/myspace"); }},
      {"no id", [&] { return Parse(Fetch("/myspace")); }},
      {"an empty id", [&] { return GetAs("", "/myspace"); }},
      {"a login without an id", [&] { return Parse(PostForm("/login", kLogin)); }},
      {"an id that differs in a letter",
       [&] {
         // Changes just the last of the 32 characters: an "a" becomes "b", anything else becomes
         // "a", so the id is sure to differ.
         return GetAs(session_.substr(0, 31) + (session_[31] == 'a' ? 'b' : 'a'), "/myfavor");
       }},
  };
  for (const auto& stranger : strangers) {
    const Json::Value reply = stranger.ask();
    EXPECT_EQ(reply["business_code"], "2") << stranger.what;
    EXPECT_FALSE(reply.isMember("user")) << stranger.what;
  }
  // The login without an id, tried above, must not have signed in everyone who sends none.
  EXPECT_EQ(Parse(Fetch("/myspace"))["business_code"], "2") << "not the demo user after all that";

  // Upload tokens can't be guessed from the item's id.
  const std::string form = "user=demo%40vemla.example&title=mine&password=";
  const Json::Value ticket = Get("/upload?action=new&" + form + kDemoPassword);
  const std::string token = ticket["token"].asString();
  EXPECT_EQ(token.size(), 32u);
  // The same user and title again: the token must differ for each upload, not follow from what was
  // sent.
  EXPECT_NE(token, Get("/upload?action=new&" + form + kDemoPassword)["token"].asString());
  EXPECT_EQ(Fetch("/receive?token=token" + ticket["itemId"].asString() + "&pos=0")->status, 404);
  EXPECT_EQ(Fetch("/receive?token=" + token + "&pos=0")->status, 200);
}

TEST_F(DemoService, DrawsEachVerificationCodeAtRandom) {
  const std::string form = "email=a%40b.cn&nickname=new&password=1234&authcode=";
  // The code sent here is empty, which must not pass as a match while none has been drawn.
  EXPECT_EQ(Post("/register", form)["result"], "2") << "no code before a picture";
  std::set<std::string> codes;
  std::set<std::string> pictures;
  for (int i = 0; i < 8; ++i) {
    const httplib::Result picture = Fetch("/authcode");
    ASSERT_TRUE(picture);
    // The eight bytes with which a PNG file begins.
    EXPECT_TRUE(picture->body.starts_with("\x89PNG\r\n\x1a\n"));
    pictures.insert(picture->body);
    codes.insert(service_->Snapshot().auth_code);
  }
  // Random codes may repeat, so two different ones among the eight are enough, while the pictures
  // must all differ, even for equal codes.
  EXPECT_GT(codes.size(), 1u);
  EXPECT_EQ(pictures.size(), 8u);
  const std::string old = service_->Snapshot().auth_code;
  Fetch("/authcode");
  // The new code can equal the old one by chance; the old one would then be right, and there is
  // nothing to check.
  if (service_->Snapshot().auth_code != old) {
    EXPECT_EQ(Post("/register", form + old)["result"], "2") << "only the latest code counts";
  }
  EXPECT_EQ(Post("/register", form + service_->Snapshot().auth_code)["result"], "1");
}

TEST_F(DemoService, KeepsABoundedRecordOfTheRequests) {
  const std::string form = std::string(kLogin) + "&note=" + std::string(500'000, 'x');
  testing_support::ResetPeakMemory();
  const size_t before = testing_support::PeakMemory();
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(PostForm("/login", "sessionid=" + session_ + "&" + form));
  }
  // The request and its decoded form, 1 MB each time, if all were kept.
  EXPECT_TRUE(testing_support::PeakGrewLessThan(before, 64u << 20));
  const auto logins = service_->Requests("/login");
  // No request is left out of the record; the limit is on how much of each body is kept. The email
  // stands before the long note in the form.
  ASSERT_THAT(logins, SizeIs(200));
  EXPECT_LE(logins.back().body.size(), 4096u);
  EXPECT_EQ(logins.back().Param("email"), kDemoEmail);
}

TEST_F(DemoService, AStallEndsWhenFaultsAreClearedOrTheServiceStops) {
  const std::string path = "/generated/100000.mp4";
  // Starts a fetch on another thread and returns once the service has recorded it, so that what
  // the test does next meets a request already under way. The record isn't emptied in between, so
  // the number counts all requests for the path: 1, then 2.
  const auto stall = [&](size_t number) {
    service_->Inject(path, Fault::Stall(10));
    auto reply = std::async(std::launch::async, [&] { return Fetch(path); });
    EXPECT_TRUE(
        testing_support::Eventually([&] { return service_->Requests(path).size() == number; }));
    return reply;
  };
  auto released = stall(1);
  service_->ClearFaults();
  EXPECT_EQ(released.get()->body, GeneratedBytes(100000));

  auto abandoned = stall(2);
  // Stops the service while the second request is still held; its client gets no reply at all, not
  // an error status.
  service_.reset();
  EXPECT_FALSE(abandoned.get());
}

TEST_F(DemoService, RefusesAPortThatIsTaken) {
  // The port is what follows the last colon of the address, and the fixture's own service is still
  // listening on it.
  EXPECT_THROW(Service({.port = std::stoi(origin_.substr(origin_.rfind(':') + 1))}),
               std::runtime_error);
}

}  // namespace
}  // namespace demo
