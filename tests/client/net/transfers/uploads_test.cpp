/*
 * Sends a generated video through the upload schedulers and checks the requests that reach the
 * server, the bytes that arrive and the state in which the item ends. The constructor first sets
 * up a signed-in user, a session that the demo service knows and a file under the home folder. Add
 * then queues an item, and AwaitState waits for the state that a test expects. Faults go into the
 * service ahead of the request they are meant for. The last test uses a scripted server instead,
 * which can hold a body halfway.
 */
#include <fcntl.h>
#include <sys/file.h>

#include "client/model/local_db.h"
#include "client/net/transfers/upload_task.h"
#include "tests/client/net/transfers/transfer_fixture.h"
#include "tests/support/scripted_server.h"

namespace vemla {
namespace {

using State = TransferState;

// Well above the 100,000 bytes given to the cut and the stall, so that those tests have a part
// that arrived and a part still to send.
constexpr std::size_t kSize = 300'000;
constexpr char16_t kUserId[] = u"u1";

class Uploads : public TransferTest {
 protected:
  Uploads() {
    model().login.remembered = {FromUtf8(demo::kDemoEmail), FromUtf8(demo::kDemoPassword)};
    model().current_user = {.signed_in = true, .user_id = kUserId};
    model().identity.session.session_id = u"session1";
    // As though its sign-in had issued it.
    service_.Change([](demo::Site& site) { site.sessions["session1"]; });
    WriteFile(home_.path() / "My Documents" / "clip.mp4", Video());
  }

  static std::string Video() { return demo::GeneratedBytes(kSize); }

  // Without a ticket the task registers the video first; with one it starts by asking the server
  // for the position. The returned item is the one that was queued, so its state can be watched.
  std::shared_ptr<CUploadInfo> Add(std::optional<CUploadTicket> ticket = std::nullopt) {
    auto item = std::make_shared<CUploadInfo>();
    item->title = u"我的 视频";
    item->content = u"介绍";
    // The ampersand would split the query if it went out unescaped; the first test reads the tags
    // back whole.
    item->tags = u"猫&狗";
    item->channel_id = u"3";
    item->file_path = u"\\My Documents\\clip.mp4";
    item->ticket = std::move(ticket);
    EXPECT_EQ(AddToUploads(log_.mailbox(), item), AddUploadResult::Added);
    return item;
  }

  std::string Received() const { return service_.Snapshot().uploads.back().bytes; }

  /// The data's position, and the length that was announced with it.
  std::pair<std::string, std::size_t> LastPost() const {
    const auto post = service_.Requests("POST /receive").back();
    return {post.Param("pos"), std::stoul(post.Header("content-length"))};
  }

  /// What the data's parts add to the file.
  static std::size_t Framing(const CUploadInfo& item) {
    // The header is built from the item id, so the item must have its ticket by now.
    return BuildFilePartHeader(item.ticket->item_id).size() + BuildMultipartTail().size();
  }
};

TEST_F(Uploads, RegisterANewVideoSendItAndWaitUntilTheServerHasIt) {
  StartSchedulers();
  const auto item = Add();
  ASSERT_TRUE(AwaitState(*item, State::Finished));
  EXPECT_FALSE(item->task);
  EXPECT_EQ(Received(), Video());
  EXPECT_EQ(item->done_bytes, kSize);

  std::vector<std::string> steps;
  for (const auto& request : service_.Requests()) {
    // Joins whichever of the two parameters the request has, as in "GET /upload new" or "POST
    // /receive 0"; with neither, the blank stays at the end.
    steps.push_back(request.method + " " + request.path + " " + request.Param("action") +
                    request.Param("pos"));
  }
  // Has to end the test on a shorter list, where begin() + 5 would be undefined.
  ASSERT_GE(steps.size(), 5u);
  EXPECT_THAT(std::vector(steps.begin(), steps.begin() + 5),
              testing::ElementsAre("GET /uploadaddress ", "GET /upload check", "GET /upload new",
                                   "POST /receive 0", "GET /receive 0"));
  const auto check = service_.Requests("/upload?action=check").at(0);
  EXPECT_EQ(check.Header("user-agent"), "Mozilla/4.0");
  EXPECT_EQ(check.Param("user"), demo::kDemoEmail);
  EXPECT_EQ(check.Param("tags"), "猫&狗");
  EXPECT_EQ(check.Param("title"), "我的 视频");
  EXPECT_EQ(check.Param("channelId"), "3");
  EXPECT_EQ(LastPost().second, kSize + Framing(*item));

  // The ticket was stored as soon as it came.
  const auto rows = CLocalDb().LoadUploadRows(kUserId);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_TRUE(rows[0]->ticket);
  EXPECT_EQ(rows[0]->ticket, item->ticket);
}

TEST_F(Uploads, ResumeFromThePositionThatTheServerHolds) {
  StartSchedulers();
  // The count of 1 spends the fault on the first POST and leaves the resume undisturbed.
  service_.Inject("POST /receive", demo::Fault::CutRequest(100'000), 1);
  const auto item = Add();
  ASSERT_TRUE(AwaitState(*item, State::Failed));
  // If the server holds 99,000 bytes, the resume must announce position 99000 and 201,000 bytes
  // plus the framing. With nothing held, a start from zero would pass the same checks, hence the
  // assertion.
  const std::size_t held = Received().size();
  ASSERT_GT(held, 0u);

  Command(item, TransferAction::Resume);
  ASSERT_TRUE(AwaitState(*item, State::Finished));
  EXPECT_EQ(LastPost(), std::pair(std::to_string(held), kSize - held + Framing(*item)));
  EXPECT_EQ(Received(), Video());
}

TEST_F(Uploads, ResumeAfterAPause) {
  StartSchedulers();
  service_.Inject("POST /receive", demo::Fault::StallRequest(100'000), 1);
  const auto item = Add();
  // Pausing makes sense only once bytes have arrived. The check for an upload comes first because
  // Received() takes the last one.
  ASSERT_TRUE(testing_support::Eventually(
      [&] { return !service_.Snapshot().uploads.empty() && Received().size() > 0; }));
  Command(item, TransferAction::Pause);
  EXPECT_EQ(item->state, State::Paused);
  service_.ClearFaults();

  Command(item, TransferAction::Resume);
  ASSERT_TRUE(AwaitState(*item, State::Finished));
  // How much had arrived by the pause depends on timing, so any position but the start will do.
  EXPECT_NE(LastPost().first, "0");
  EXPECT_EQ(Received(), Video());
}

TEST_F(Uploads, FinishWithoutSendingAgainWhatTheServerHoldsWhole) {
  StartSchedulers();
  const auto sent = Add();
  ASSERT_TRUE(AwaitState(*sent, State::Finished));
  const std::size_t posts = service_.Requests("POST /receive").size();

  // As after a run that ended while the server was finishing: the ticket of an upload that the
  // server holds whole. A server that refuses bytes for it would fail every resume.
  service_.Inject("POST /receive", demo::Fault::Status(409));
  const auto resumed = Add(sent->ticket);
  ASSERT_TRUE(AwaitState(*resumed, State::Finished));
  EXPECT_EQ(service_.Requests("POST /receive").size(), posts);
  EXPECT_EQ(resumed->done_bytes, kSize);
  EXPECT_EQ(resumed->total_bytes, kSize);
}

TEST_F(Uploads, FailAtAStepThatTheServerRefusesWithoutGoingFurther) {
  const demo::Fault error{demo::Fault::Kind::Canned, 500, R"({"status":"error"})"};
  // Each row answers one step with a bad reply and names the request that must not follow. Of the
  // positions, -1 lies before the file and 300001 one byte past its end.
  const struct {
    const char* step;
    demo::Fault reply;
    const char* never;
  } kCases[] = {
      {"/upload?action=check", demo::Fault::Body(R"({"result":false})"), "/upload?action=new"},
      {"/upload?action=check", error, "/upload?action=new"},
      {"GET /receive", demo::Fault::Body(R"({"status":"uploading","pos":-1})"), "POST /receive"},
      {"GET /receive", demo::Fault::Body(R"({"status":"uploading","pos":300001})"),
       "POST /receive"},
      // The whole file again, though the server holds it, if the error were a position.
      {"GET /receive", error, "POST /receive"},
  };
  StartSchedulers();
  for (const auto& [step, reply, never] : kCases) {
    SCOPED_TRACE(reply.text);
    service_.Inject(step, reply, 1);
    const bool resumed = std::string_view(step).ends_with("/receive");
    std::optional<CUploadTicket> ticket;
    if (resumed)
      ticket = CUploadTicket{.item_id = 1, .url = FromUtf8(service_.Url("/receive?token=t"))};
    const auto item = Add(ticket);
    ASSERT_TRUE(AwaitState(*item, State::Failed));
    // Looks at all requests since the test began, so a row that lets one through also fails later
    // rows with the same entry.
    EXPECT_TRUE(service_.Requests(never).empty());
  }
}

TEST_F(Uploads, FailWhenThePositionCantBeHadWhileTheServerFinishes) {
  service_.Inject("GET /receive", {demo::Fault::Kind::Canned, 500, R"({"status":"error"})"});
  StartSchedulers();
  const auto item = Add();
  ASSERT_TRUE(AwaitState(*item, State::Failed));
  EXPECT_EQ(service_.Requests("GET /receive").size(), 1u);
}

TEST_F(Uploads, HoldTheFileAgainstWritersAndFailWhenItChangesAnyway) {
  using testing_support::RawReply;
  const auto clip = home_.path() / "My Documents" / "clip.mp4";
  // More than the sockets' buffers take in while the server holds the body.
  const std::string big = demo::GeneratedBytes(16 << 20);
  // The plus signs turn the lambdas into plain function pointers, which gives the list a single
  // element type.
  const auto changes = {
      +[](const std::filesystem::path& path) { std::ofstream(path, std::ios::app) << "more"; },
      // As long as it was, with other bytes.
      +[](const std::filesystem::path& path) {
        std::fstream(path, std::ios::in | std::ios::out | std::ios::binary).write("xyz", 3);
      },
  };
  testing_support::ScriptedServer server;
  server.AnswerWith([](const testing_support::RawRequest& request) {
    return request.Line().starts_with("POST") ? RawReply::Ok("")
                                              : RawReply::Ok(R"({"status":"uploading","pos":0})");
  });
  StartSchedulers();
  int runs = 0;
  for (const auto change : changes) {
    ++runs;
    WriteFile(clip, big);
    server.HoldBodiesAfter(100'000);
    const auto item = Add(CUploadTicket{.item_id = 1, .url = FromUtf8(server.Url("/r?t=1"))});
    // Sending must be under way before the locks are tried and the file is changed.
    ASSERT_TRUE(testing_support::Eventually([&] { return item->done_bytes > 100'000; }));

    // A writer that locks, in either way, is refused while the file goes out.
    const platform::Descriptor writer(open(clip.c_str(), O_WRONLY | O_CLOEXEC));
    // Zero start and length cover the whole file, and F_OFD_SETLK demands a zero l_pid; otherwise
    // the call would fail for a reason other than the lock.
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    EXPECT_NE(fcntl(writer.number(), F_OFD_SETLK, &whole), 0);
    EXPECT_NE(flock(writer.number(), LOCK_EX | LOCK_NB), 0);

    // The locks are advisory, so this plain write goes through despite them.
    change(clip);
    server.Resume();
    ASSERT_TRUE(AwaitState(*item, State::Failed));
    EXPECT_LT(item->done_bytes, big.size());
    const auto requests = server.requests();
    // One position request per run, the one before the POST: a changed file fails without asking
    // again. The server's record spans both runs, hence the running count.
    EXPECT_EQ(std::ranges::count_if(
                  requests, [](const auto& request) { return request.Line().starts_with("GET"); }),
              runs);
  }
}

}  // namespace
}  // namespace vemla
