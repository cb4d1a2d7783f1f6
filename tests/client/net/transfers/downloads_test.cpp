/*
 * Runs downloads from the model to the file on disk. ShowVideo puts a video into the model,
 * AddToDownloads lists it, and the scheduler writes it to a ".temp" file that takes the final name
 * once it is whole. The cases disturb this path with pauses, wrong answers, a full disk and a
 * killed process, then compare the file with the served bytes. Faults and leftover files must be
 * in place before a download is added to running schedulers, because its transfer may start at
 * once.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "client/model/local_db.h"
#include "platform/core/paths.h"
#include "tests/client/net/transfers/transfer_fixture.h"
#include "tests/support/fake_device.h"
#include "tests/support/scripted_server.h"

// POSIX leaves this declaration to the program; the child process gets its environment through it.
extern char** environ;

namespace vemla {
namespace {

namespace fs = std::filesystem;
using State = TransferState;

// Three parts long, so that a download can be interrupted after 100,000 and again after 200,000
// bytes and still have something left to fetch.
constexpr std::size_t kSize = 300'000;
constexpr std::size_t kPart = 100'000;

// Names the size in the path; Video() generates as many bytes for the comparison.
std::string VideoPath() { return "/generated/" + std::to_string(kSize) + ".mp4"; }

// AddToDownloads takes no video as an argument but reads this detail from the model, so it must be
// set before each Add of another video.
void ShowVideo(const std::u16string& item_id, const std::u16string& title, std::string url) {
  auto& detail = *CDataCenter::GetInstance().video_detail.detail;
  detail.item_id = item_id;
  detail.title = title;
  detail.download_url = FromUtf8(url);
  // In KiB and as text, which is how RequiredSpace reads it.
  detail.download_url_size = u"300";
}

// Begins with a video on show whose title holds ":" and "?", so its file is named 猫_跳舞_.mp4 and
// not like the title.
class Downloads : public TransferTest {
 protected:
  Downloads() { ShowVideo(u"7001", u"猫:跳舞?", service_.Url(VideoPath())); }

  // Returns the front of the list whatever the result was: the new download after Added, the
  // existing one after Listed when it is in front, and null only when the list is empty. Cases
  // with two downloads rely on the newest standing first.
  std::shared_ptr<CDownloadInfo> Add(AddDownloadResult expected = AddDownloadResult::Added) {
    // Leaves only the texts of this call for the expectations.
    told_.clear();
    const auto result =
        AddToDownloads(log_.mailbox(), [&](std::u16string_view text) { told_.emplace_back(text); });
    EXPECT_EQ(result, expected);
    return model().downloads.Downloads().empty() ? nullptr : model().downloads.Downloads().front();
  }

  fs::path Folder() const { return home_.path() / "My Documents" / "VemlaDownload"; }
  // The item holds a device path with backslashes, which HostPath maps to the real one. The result
  // is used unchecked, so the item's folder and name must be mappable.
  static fs::path FinalPath(const CDownloadInfo& item) {
    return *platform::HostPath(item.VideoPath());
  }
  static fs::path TemporaryPath(const CDownloadInfo& item) {
    return FinalPath(item).string() + ".temp";
  }
  static std::string Video() { return demo::GeneratedBytes(kSize); }

  /// The last request for the video asked for the rest from there.
  std::string LastRange() const { return service_.Requests(VideoPath()).back().Header("range"); }

  // Compares the bytes as well as the counters, since a file of the right size may still be pieced
  // together wrongly. A temporary file left over would mean that the video didn't move to its
  // name.
  void ExpectWhole(const CDownloadInfo& item) const {
    EXPECT_EQ(item.state, State::Finished);
    EXPECT_EQ(ReadFile(FinalPath(item)), Video());
    EXPECT_FALSE(fs::exists(TemporaryPath(item)));
    EXPECT_EQ(item.done_bytes, kSize);
    EXPECT_EQ(item.total_bytes, kSize);
  }

  /// The stored download, which the next start finds paused, resumed until it has finished; null
  /// when it doesn't finish.
  std::shared_ptr<CDownloadInfo> ResumeAtTheNextStart() {
    // Stands for a restart: the next call of model() builds a new one from the stored rows. Items
    // taken from the old model are no longer those of the list.
    CDataCenter::DestroyInstance();
    const auto item = model().downloads.Downloads().at(0);
    // Checked before the schedulers start, so the state comes from loading the row and not from a
    // transfer.
    EXPECT_EQ(item->state, State::Paused);
    StartSchedulers();
    Command(item, TransferAction::Resume);
    return AwaitState(*item, State::Finished) ? item : nullptr;
  }

  std::vector<std::u16string> told_;
};

TEST_F(Downloads, AddsTheVideoShownOnceAndTellsWhy) {
  ShowVideo(u"7002", u"直播", "rtsp://h/live.mp4");
  // Null because nothing was listed before and the refused video isn't listed either.
  EXPECT_FALSE(Add(AddDownloadResult::NotDownloadable));
  EXPECT_THAT(told_, testing::ElementsAre(u"抱歉，该视频暂不支持下载！"));

  ShowVideo(u"7001", u"猫:跳舞?", service_.Url(VideoPath()));
  const auto item = Add();
  EXPECT_THAT(told_, testing::ElementsAre(u"该视频已成功加到下载列表中"));
  // No scheduler runs in this case, so the download stays as it was added.
  EXPECT_EQ(item->state, State::Waiting);
  EXPECT_EQ(item->folder, u"\\My Documents\\VemlaDownload");
  EXPECT_EQ(item->file_name, u"猫_跳舞_.mp4");
  EXPECT_TRUE(item->task);

  EXPECT_EQ(Add(AddDownloadResult::Listed), item);
  EXPECT_THAT(told_, testing::ElementsAre(u"该视频已在下载列表中"));
  Command(item, TransferAction::Delete);
  // The case still holds the deleted item, so its address can't be reused and a different pointer
  // means a new download.
  EXPECT_NE(Add(), item);

  const testing_support::ScopedDevice device;
  // A size of "300" asks for (300 + 4096) * 1024 = 4,501,504 bytes.
  device->free_space[u"\\"] = 1024;
  ShowVideo(u"7003", u"大", service_.Url(VideoPath()));
  Add(AddDownloadResult::NoSpace);
  EXPECT_THAT(told_, testing::ElementsAre(u"存储空间不足，无法下载"));
}

TEST_F(Downloads, GoToTheFirstWritableCardWithRoomElseToTheDocuments) {
  const testing_support::ScopedDevice device;
  // SD1 has room but carries the flag that rules it out, and SD2 has only 10 bytes free, so SD3 is
  // the first that will do.
  device->storage_cards = {{u"SD1", true}, {u"SD2"}, {u"SD3"}};
  device->free_space = {
      {u"\\SD1", 1 << 30}, {u"\\SD2", 10}, {u"\\SD3", 1 << 30}, {u"\\My Documents", 1 << 20}};
  EXPECT_EQ(ChooseDownloadFolder(1000), u"\\SD3\\VemlaDownload");
  device->free_space[u"\\SD3"] = 10;
  EXPECT_EQ(ChooseDownloadFolder(1000), u"\\My Documents\\VemlaDownload");
  // 2 MiB is more than the 1 MiB free in the documents, and there is no further folder to fall
  // back on.
  EXPECT_EQ(ChooseDownloadFolder(2 << 20), std::nullopt);

  // An unknown size asks for 4 MiB, the same 4096 KiB that are added to a known one.
  EXPECT_EQ(RequiredSpace(std::nullopt), 4u << 20);
  EXPECT_EQ(RequiredSpace(u"300"), (300u + 4096) * 1024);
  // Beyond 32 bits.
  EXPECT_EQ(RequiredSpace(u"5000000"), (5'000'000ull + 4096) * 1024);
}

TEST_F(Downloads, WriteTheWholeVideoUnderItsFinalNameAndKeepTheName) {
  fs::create_directories(Folder());
  // Takes the name that the download would get, and must come through unchanged.
  WriteFile(Folder() / "猫_跳舞_.mp4", "an earlier video");
  StartSchedulers();
  const auto item = Add();
  ASSERT_TRUE(AwaitState(*item, State::Finished));
  EXPECT_EQ(item->file_name, u"猫_跳舞_[1].mp4");
  ExpectWhole(*item);
  EXPECT_EQ(ReadFile(Folder() / "猫_跳舞_.mp4"), "an earlier video");
  // Read from the database, because after a restart the stored name is what leads back to the
  // file.
  EXPECT_EQ(CLocalDb().LoadDownloadRows().at(0)->file_name, u"猫_跳舞_[1].mp4");
}

TEST_F(Downloads, OfOneTitleNeverShareATemporaryFile) {
  // Holds up one request only: the first download stops after a part, and the second is served in
  // full.
  service_.Inject(VideoPath(), demo::Fault::Stall(kPart), 1);
  StartSchedulers();
  const auto first = Add();
  ASSERT_TRUE(testing_support::Eventually([&] { return first->done_bytes == kPart; }));
  Command(first, TransferAction::Pause);

  ShowVideo(u"7009", u"猫:跳舞?", service_.Url(VideoPath()));
  // The first download has only a temporary file, so its final name is still free in the folder.
  // The second must avoid that name all the same, or both would write to one ".temp" file.
  const auto second = Add();
  ASSERT_TRUE(AwaitState(*second, State::Finished));
  EXPECT_NE(second->file_name, first->file_name);
  ExpectWhole(*second);
  // Finishing with the right bytes shows that the second download left the first one's part alone.
  Command(first, TransferAction::Resume);
  ASSERT_TRUE(AwaitState(*first, State::Finished));
  ExpectWhole(*first);
}

TEST_F(Downloads, ResumeWhereTheFileEndsAfterAPauseOrAServerThatHangsUp) {
  StartSchedulers();
  service_.Inject(VideoPath(), demo::Fault::Stall(kPart), 1);
  const auto item = Add();
  ASSERT_TRUE(testing_support::Eventually([&] { return item->done_bytes == kPart; }));
  Command(item, TransferAction::Pause);
  // Checked without waiting, so the transfer has to have stopped by the time the command returns.
  EXPECT_EQ(item->state, State::Paused);
  EXPECT_EQ(fs::file_size(TemporaryPath(*item)), kPart);

  // Sends one more part and hangs up, which takes the file from 100,000 to 200,000 bytes. A lost
  // connection ends in Paused, not in Failed.
  service_.Inject(VideoPath(), demo::Fault::Cut(kPart), 1);
  Command(item, TransferAction::Resume);
  ASSERT_TRUE(AwaitState(*item, State::Paused));
  EXPECT_EQ(LastRange(), "bytes=100000-");
  EXPECT_EQ(fs::file_size(TemporaryPath(*item)), 2 * kPart);

  Command(item, TransferAction::Resume);
  ASSERT_TRUE(AwaitState(*item, State::Finished));
  EXPECT_EQ(LastRange(), "bytes=200000-");
  ExpectWhole(*item);
}

TEST_F(Downloads, NeverTakeAWrongAnswerForTheVideo) {
  const struct {
    demo::Fault fault;
    State end;
  } kCases[] = {
      {demo::Fault::Status(500), State::Failed},
      {demo::Fault::Status(404), State::Failed},
      // What the answer repeats of the file is compared, and the rest is taken.
      {demo::Fault::WrongRange(), State::Finished},
      {demo::Fault::IgnoreRange(), State::Finished},
  };
  StartSchedulers();
  int number = 0;
  for (const auto& [fault, end] : kCases) {
    SCOPED_TRACE(number);
    const std::u16string title = u"片" + FromUtf8(std::to_string(++number));
    ShowVideo(title, title, service_.Url(VideoPath()));
    fs::create_directories(Folder());
    const std::string part = Video().substr(0, kPart);
    // A part that lies under the expected temporary name before Add is taken up, so even the first
    // request of this download asks for the rest.
    WriteFile(Folder() / (ToUtf8(title) + ".mp4.temp"), part);
    service_.Inject(VideoPath(), fault, 1);

    const auto item = Add();
    ASSERT_TRUE(AwaitState(*item, end));
    EXPECT_EQ(LastRange(), "bytes=100000-");
    // A refused answer must leave the part as it was and create no video. The fault is spent after
    // one request, so resuming gets a proper answer.
    if (end == State::Failed) {
      EXPECT_EQ(ReadFile(TemporaryPath(*item)), part);
      EXPECT_FALSE(fs::exists(FinalPath(*item)));
      Command(item, TransferAction::Resume);
      ASSERT_TRUE(AwaitState(*item, State::Finished));
    }
    ExpectWhole(*item);
  }
}

TEST_F(Downloads, FinishAVideoThatWasWholeBeforeItGotItsName) {
  fs::create_directories(Folder());
  // All the bytes are there, but the item has no recorded total to tell it so. The server is
  // therefore asked for what follows byte 299,999.
  WriteFile(Folder() / "猫_跳舞_.mp4.temp", Video());
  StartSchedulers();
  const auto item = Add();
  ASSERT_TRUE(AwaitState(*item, State::Finished));
  EXPECT_EQ(LastRange(), "bytes=300000-");
  ExpectWhole(*item);
}

TEST_F(Downloads, FindAVideoFinishedBeforeItsEndWasStored) {
  // What a client killed between naming the whole video and storing its end leaves behind: the
  // size stored, the video under its name, and no temporary file.
  fs::create_directories(Folder());
  WriteFile(Folder() / "killed.mp4", Video());
  CDownloadInfo row;
  row.video_url = FromUtf8(service_.Url(VideoPath()));
  row.item_id = u"7001";
  row.folder = u"\\My Documents\\VemlaDownload";
  row.file_name = u"killed.mp4";
  row.total_bytes = kSize;
  row.done_bytes = kSize;
  // A client that was killed had no chance to store another state; loading turns it into Paused.
  row.state = State::Running;
  // Goes straight to the database, past the model that the fixture already uses.
  // ResumeAtTheNextStart builds a new model, which reads it.
  ASSERT_TRUE(CLocalDb().InsertDownloadRow(row));

  const auto item = ResumeAtTheNextStart();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->file_name, u"killed.mp4");
  ExpectWhole(*item);
  EXPECT_TRUE(service_.Requests(VideoPath()).empty());
  // One entry means that the video was neither fetched again under a numbered name nor left beside
  // a temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
}

/// Downloads from a loopback server whose answers the case writes, as servers of every kind give
/// them.
class DownloadAnswers : public Downloads {
 protected:
  // With 5000 bytes held, the rest is 39687 - 5000 = 34687 bytes, from position 5000 to 39686.
  static constexpr std::size_t kServedSize = 39687;
  static constexpr std::size_t kHeld = 5000;

  DownloadAnswers() {
    std::uint32_t seed = 12345;
    // A linear congruential generator that wraps at 32 bits, so each run serves the same bytes.
    // The top byte is taken because the low bits repeat after a short period, which could hide a
    // piece written at the wrong offset.
    for (char& byte : served_) byte = static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
  }

  /// A download of its own, with the first bytes of the served file already in its temporary file.
  std::shared_ptr<CDownloadInfo> AddResumed(const std::u16string& title) {
    ShowVideo(title, title, server_.Url("/v.mp4"));
    fs::create_directories(Folder());
    // Builds the name from the title as it is, so the title must hold no character that a file
    // name replaces. The file has to be there before Add.
    WriteFile(Folder() / (ToUtf8(title) + ".mp4.temp"), served_.substr(0, kHeld));
    return Add();
  }

  /// What the file holds, under either name, begins with the bytes that it held and is a piece of
  /// the served file.
  void ExpectNothingLost(const CDownloadInfo& item) const {
    const bool finished = fs::exists(FinalPath(item));
    const std::string bytes = ReadFile(finished ? FinalPath(item) : TemporaryPath(item));
    EXPECT_GE(bytes.size(), kHeld);
    // The offset of the first byte that differs, rather than all of them.
    EXPECT_EQ(std::ranges::mismatch(bytes, served_).in1 - bytes.begin(), bytes.size());
    EXPECT_EQ(finished, item.state == State::Finished);
    if (finished) {
      EXPECT_EQ(bytes.size(), served_.size());
    }
  }

  /// The first answer as given, the later ones as a server of files gives them.
  void AnswerFirst(testing_support::RawReply first) {
    // The exchange yields false once, so the first request gets the given answer and each later
    // one goes to RangedFile. The flag lives in the lambda, which is why it is mutable.
    server_.AnswerWith([first = std::move(first), honest = testing_support::RangedFile(served_),
                        answered = false](const testing_support::RawRequest& request) mutable {
      return std::exchange(answered, true) ? honest(request) : first;
    });
  }

  /// A 206 of the rest from the position, its headers as given.
  std::string Rest(std::size_t from, const std::string& headers) const {
    // Adds no Content-Length of its own, so a case can leave it out or give a wrong one. Closing
    // the connection then ends the body.
    return "HTTP/1.1 206 Partial\r\nConnection: close\r\n" + headers + "\r\n" +
           served_.substr(from);
  }

  std::string served_ = std::string(kServedSize, '\0');
  testing_support::ScriptedServer server_;
};

TEST_F(DownloadAnswers, NeverFinishAnotherFileAndLoseNoByte) {
  using testing_support::RawReply;
  const std::string whole = "Content-Range: bytes 5000-39686/39687\r\n";
  // An unusable answer ends in Failed and one cut off midway in Paused. Where a usable piece ends
  // early, as with a length of 10000, the download asks for the remainder by itself and finishes.
  const struct {
    const char* name;
    RawReply answer;
    State end;
  } kCases[] = {
      {"200 with no body", RawReply::Ok(""), State::Failed},
      {"200 of no length",
       {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + served_},
       State::Failed},
      {"200 cut short", RawReply::Ok(served_).CutBy(30000), State::Paused},
      {"206 shorter than the rest",
       RawReply::Status(206, served_.substr(kHeld, 10000),
                        "Content-Range: bytes 5000-14999/39687\r\n"),
       State::Finished},
      {"206 from the first byte",
       RawReply::Status(206, served_, "Content-Range: bytes 0-39686/39687\r\n"), State::Finished},
      {"206 from past the file's end",
       RawReply::Status(206, served_.substr(6000), "Content-Range: bytes 6000-39686/39687\r\n"),
       State::Failed},
      {"206 past the whole",
       RawReply::Status(206, served_.substr(kHeld), "Content-Range: bytes 5000-39686/20000\r\n"),
       State::Failed},
      {"206 longer than its length",
       {Rest(kHeld, "Content-Length: 10000\r\n" + whole)},
       State::Finished},
      {"206 shorter than its length",
       RawReply::Status(206, served_.substr(kHeld), whole).CutBy(20000), State::Paused},
      {"416 of no size", RawReply::Status(416), State::Failed},
      {"416 of a size past the file", RawReply::Status(416, "", "Content-Range: bytes */39687\r\n"),
       State::Failed},
  };
  StartSchedulers();
  int number = 0;
  for (const auto& [name, answer, end] : kCases) {
    SCOPED_TRACE(name);
    // The schedulers already run, so the script must be in place before the download is added.
    AnswerFirst(answer);
    const auto item = AddResumed(u"片" + FromUtf8(std::to_string(++number)));
    ASSERT_TRUE(AwaitState(*item, end));
    EXPECT_EQ(server_.requests().at(0).Header("Range"), "bytes=5000-");
    // Checked right after the odd answer and again after resuming: the 5000 bytes held at the
    // start must never be given up for a bad answer.
    ExpectNothingLost(*item);
    if (end != State::Finished) {
      Command(item, TransferAction::Resume);
      ASSERT_TRUE(AwaitState(*item, State::Finished));
      ExpectNothingLost(*item);
    }
    EXPECT_EQ(item->done_bytes, kServedSize);
    EXPECT_EQ(item->total_bytes, kServedSize);
  }
}

TEST_F(DownloadAnswers, EndWithOneWholeVersionOfTheFileAsTheServerHoldsItNow) {
  using testing_support::RawReply;
  using testing_support::RawRequest;
  using Serve = testing_support::ScriptedServer::Script (*)(const std::string&);
  // Each Serve makes a server script for one body. The lambdas capture nothing and so convert to
  // plain function pointers; the scripts they return keep a copy of the body.
  const Serve files = [](const std::string& body) { return testing_support::RangedFile(body); };
  // As some download scripts do: what is left of the file, as though it were all of it.
  const Serve rest_as_whole =
      [](const std::string& body) -> testing_support::ScriptedServer::Script {
    return [body](const RawRequest& request) {
      // A request without a range starts at 0 and so gets the whole file, which lets the second
      // try succeed.
      return RawReply::Ok(std::string_view(body).substr(request.RangeStart().value_or(0)));
    };
  };
  const Serve whole = [](const std::string& body) -> testing_support::ScriptedServer::Script {
    return [body](const RawRequest&) { return RawReply::Ok(body); };
  };
  // The file replaced on the server: longer, or as long with other bytes.
  const std::string longer = std::string(served_.rbegin(), served_.rend()) + "and more";
  // As long as the served file, so the size gives nothing away and only comparing the bytes shows
  // that it is another file.
  const std::string same_length(served_.rbegin(), served_.rend());
  // Without a recorded total, a 200 of the last 34687 bytes passes for a whole, being longer than
  // the 5000 held, and only its bytes betray it. With 39687 recorded, the size alone does. Either
  // way begun_again expects a second request, for the whole file.
  const struct {
    const char* name;
    Serve serve;
    const std::string& now;
    bool total_recorded;
    bool begun_again;
  } kCases[] = {
      {"the rest as a 200", rest_as_whole, served_, false, true},
      {"the rest as a 200, after a cut run", rest_as_whole, served_, true, true},
      {"a 206 of a longer file", files, longer, true, true},
      {"the rest of a longer file as a 200", rest_as_whole, longer, true, true},
      {"a 200 of a file as long", whole, same_length, true, true},
      {"a 200 of a file as long, with no total", whole, same_length, false, true},
      {"a 206 of the same file", files, served_, true, false},
  };
  StartSchedulers();
  int number = 0;
  for (const auto& [name, serve, now, total_recorded, begun_again] : kCases) {
    SCOPED_TRACE(name);
    server_.AnswerWith(serve(now));
    // The server's list of requests grows over all the cases, so each counts from here.
    const std::size_t asked_before = server_.requests().size();
    const auto item = AddResumed(u"版" + FromUtf8(std::to_string(++number)));
    if (total_recorded) item->total_bytes = kServedSize;
    ASSERT_TRUE(AwaitState(*item, State::Finished));
    EXPECT_TRUE(ReadFile(FinalPath(*item)) == now);
    EXPECT_EQ(item->total_bytes, now.size());
    const auto requests = server_.requests();
    EXPECT_EQ(requests.at(asked_before).Header("Range"), "bytes=5000-");
    EXPECT_EQ(requests.size() - asked_before, begun_again ? 2u : 1u);
    // Beginning again means asking without a range, while the file that was only continued has its
    // one ranged request as the last.
    EXPECT_EQ(requests.back().Header("Range").has_value(), !begun_again);
  }
}

TEST_F(DownloadAnswers, FinishAFileThatHoldsTheRecordedTotalWithoutAsking) {
  // A 416 without a size would make the download fail, so finishing shows that no answer was
  // needed.
  server_.Answer(testing_support::RawReply::Status(416));
  ShowVideo(u"7001", u"whole", server_.Url("/v.mp4"));
  fs::create_directories(Folder());
  WriteFile(Folder() / "whole.mp4.temp", served_);
  const auto item = Add();
  // Recorded before the schedulers start, so that the first run already knows the total.
  item->total_bytes = kServedSize;
  StartSchedulers();
  ASSERT_TRUE(AwaitState(*item, State::Finished));
  EXPECT_TRUE(ReadFile(FinalPath(*item)) == served_);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(Downloads, NeverWriteOutsideTheirFolder) {
  // The download folder lies two levels below the home, so three steps up lead to the home's
  // parent.
  const std::string escaped = (home_.path().parent_path() / "escaped").string();
  for (const std::u16string name : {u"../../../escaped", u"..\\..\\escaped", u"a/../../b"}) {
    SCOPED_TRACE(ToUtf8(name));
    CDownloadInfo row;
    row.video_url = FromUtf8(service_.Url(VideoPath()));
    row.item_id = u"7001";
    row.folder = u"\\My Documents\\VemlaDownload";
    // Written into the row directly, because a name made from a title has its separators replaced
    // and could never look like this.
    row.file_name = name;
    row.state = State::Paused;
    ASSERT_TRUE(CLocalDb().InsertDownloadRow(row));
    CDataCenter::DestroyInstance();
    const auto item = model().downloads.Downloads().at(0);
    StartSchedulers();
    Command(item, TransferAction::Resume);
    ASSERT_TRUE(AwaitState(*item, State::Failed));
    // Both schedulers end here because the next round destroys the model and starts them anew.
    CTransferScheduler::DestroyDownloadScheduler();
    CTransferScheduler::DestroyUploadScheduler();
    EXPECT_FALSE(fs::exists(escaped));
    EXPECT_FALSE(fs::exists(escaped + ".temp"));
    // The name is refused before the server is asked, not only when the file is opened.
    EXPECT_TRUE(service_.Requests(VideoPath()).empty());
  }
}

TEST_F(DownloadAnswers, GoOnUntilWholeFromAServerThatCapsTheirRanges) {
  server_.AnswerWith([&](const testing_support::RawRequest& request) {
    // Throws when there is no range, so each request of this download must carry one.
    const std::size_t first = request.RangeStart().value();
    // Gives 10,000 bytes at most. From 5000 that makes three full pieces and a last one of 4,687
    // bytes, from 35000 to 39686.
    const std::size_t last = std::min(first + 9999, kServedSize - 1);
    return testing_support::RawReply::Status(
        206, std::string_view(served_).substr(first, last - first + 1),
        "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
            std::to_string(kServedSize) + "\r\n");
  });
  StartSchedulers();
  const auto item = AddResumed(u"capped");
  ASSERT_TRUE(AwaitState(*item, State::Finished));
  ExpectNothingLost(*item);
  std::vector<std::string> ranges;
  for (const auto& request : server_.requests()) ranges.push_back(*request.Header("Range"));
  EXPECT_THAT(ranges,
              testing::ElementsAre("bytes=5000-", "bytes=15000-", "bytes=25000-", "bytes=35000-"));
}

/// Lets the files of this process grow no further than the limit while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Writing past the limit raises this signal, which would end the process. Ignored, it lets the
    // write fail with an error, as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    // Only the soft limit is lowered, because an unprivileged process may raise that again up to
    // the hard one.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_;
};

TEST_F(Downloads, FailAWriteThatTheDiskRefusesAndResumeLater) {
  StartSchedulers();
  // Declared outside the block, because the download is resumed after the limit has been lifted.
  std::shared_ptr<CDownloadInfo> item;
  {
    // 1234 bytes beyond a part and well short of the video, so the transfer gets going and then
    // fails while writing.
    const FileSizeLimit full(kPart + 1234);
    item = Add();
    ASSERT_TRUE(AwaitState(*item, State::Failed));
  }
  EXPECT_LE(fs::file_size(TemporaryPath(*item)), kPart + 1234);
  EXPECT_FALSE(fs::exists(FinalPath(*item)));
  Command(item, TransferAction::Resume);
  ASSERT_TRUE(AwaitState(*item, State::Finished));
  ExpectWhole(*item);
}

TEST_F(Downloads, ResumeAfterTheProcessWasKilled) {
  service_.Inject(VideoPath(), demo::Fault::Stall(kPart), 1);
  const std::string url = service_.Url(VideoPath());
  // The child reads its settings from the environment, and so finds this case's home.
  setenv("VEMLA_HOME", home_.path().c_str(), 1);
  const std::string program = (platform::InstallFolder() / "download-child").string();
  // The list must end with a null, and it points into program and url, which therefore have to
  // outlive the call. posix_spawn takes pointers to non-const, hence the casts.
  std::vector<char*> arguments = {const_cast<char*>(program.c_str()),
                                  const_cast<char*>(url.c_str()), nullptr};
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments.data(), environ);
  // The child has its own copy of the environment by now. Removed before the assertion, so that a
  // failure doesn't leave the variable to later cases.
  unsetenv("VEMLA_HOME");
  ASSERT_EQ(spawned, 0);

  const fs::path temporary = Folder() / "killed.mp4.temp";
  const bool part_written = testing_support::Eventually([&] {
    std::error_code error;
    // When the file doesn't exist yet, this overload returns the largest value instead of
    // throwing, which never equals a part.
    return fs::file_size(temporary, error) == kPart;
  });
  // SIGKILL can't be caught, so the child gets no chance to tidy up or store a last state. It is
  // killed before the assertion, so that it doesn't outlive a failed case.
  kill(child, SIGKILL);
  // Waits until the child is really gone before its files and database are used here.
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(part_written);

  const auto item = ResumeAtTheNextStart();
  ASSERT_TRUE(item);
  // The child's part is kept and continued, although the process that wrote it never closed the
  // download.
  EXPECT_EQ(LastRange(), "bytes=100000-");
  ExpectWhole(*item);
}

}  // namespace
}  // namespace vemla
