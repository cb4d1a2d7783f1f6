/*
 * Runs the picture tasks against a scripted server and checks where each picture ends up: in its
 * record of the model, in a message to the window and in a file of the cache folder. A thumbnail
 * run passes over records that already have a picture, takes what the cache holds and fetches the
 * rest. A cached picture has the same bytes as a fetched one, so the tests tell them apart by
 * counting the server's requests. The tests therefore depend on the order in which their loaders
 * run.
 */
#include "client/net/picture_loaders.h"

#include <filesystem>
#include <fstream>

#include "client/model/whole_file.h"
#include "client/net/file_names.h"
#include "client/net/task_messages.h"
#include "platform/core/paths.h"
#include "tests/client/net/net_fixture.h"

namespace vemla {
namespace {

using testing::ElementsAre;
using testing_support::RawReply;

class PictureLoaders : public NetTest {
 protected:
  PictureLoaders() {
    // Each picture's bytes are its path.
    server_.AnswerWith([](const testing_support::RawRequest& request) {
      // Skips the four characters of "GET " and stops at the next space: "GET /4.jpg HTTP/1.1"
      // gives "/4.jpg".
      const auto path = request.Line().substr(4, request.Line().find(' ', 4) - 4);
      if (path.starts_with("/missing")) return RawReply::Status(404, "<html>no</html>");
      if (path.starts_with("/empty")) return RawReply::Ok("");
      return RawReply::Ok(path);
    });
  }

  /// Videos with ids from `first` on, and pictures at "/ID.jpg".
  void ListVideos(int count, int first = 0) {
    for (int i = first; i < first + count; ++i) {
      CVideoInfo video;
      video.item_id = FromUtf8(std::to_string(i));
      video.picture_url = FromUtf8(server_.Url("/" + std::to_string(i) + ".jpg"));
      model().video_list.items.Append(std::move(video));
    }
  }

  // Gives the ids in the order in which their messages came; messages that carry no video are
  // passed over.
  std::vector<int> ReportedVideos() const {
    std::vector<int> ids;
    for (const auto& message : log_.messages) {
      if (const auto video = message.payload.As<CVideoInfo>()) {
        ids.push_back(std::stoi(ToUtf8(*video->item_id)));
      }
    }
    return ids;
  }

  // The path on the host's file system, for tests that have to touch the cache behind the client's
  // back. Cached() reads by the client's own path instead.
  static std::filesystem::path CacheFile(std::u16string_view name) {
    return *platform::HostPath(std::u16string(platform::kCacheFolder) + std::u16string(name));
  }

  static std::string Cached(std::u16string_view name) {
    Bytes bytes;
    if (ReadFileAll(std::u16string(platform::kCacheFolder) + std::u16string(name), bytes) !=
        FileResult::Ok) {
      // Can't be mistaken for a picture, since the bytes that the server sends begin with a slash.
      return "(none)";
    }
    return std::string(AsChars(bytes));
  }

  void Load(int start) {
    CVideoListThumbLoader loader;
    loader.SetStartIndex(start);
    RunToEnd(loader);
  }
};

TEST_F(PictureLoaders, BringSixPicturesFromTheStartAndCacheThem) {
  ListVideos(10);
  // Six pictures from index 2 are 2 to 7. The last two of the ten are left for a later run.
  Load(2);
  EXPECT_THAT(ReportedVideos(), ElementsAre(2, 3, 4, 5, 6, 7));
  EXPECT_EQ(AsChars(model().video_list.items.GetItemAt(4)->picture), "/4.jpg");
  EXPECT_EQ(Cached(u"videos_4.jpg"), "/4.jpg");
  EXPECT_EQ(server_.requests().size(), 6u);

  // Records that have their picture are passed over; the cache serves a new list.
  log_.messages.clear();
  Load(8);
  // Videos 2 to 7 have their pictures by now, so this run reports nothing and only 8 and 9 show up
  // below.
  Load(2);
  EXPECT_THAT(ReportedVideos(), ElementsAre(8, 9));
  model().video_list.items.Clear();
  // New records without pictures, but with the ids 4 to 6, whose files the first run cached. The
  // server's count therefore stays at 6 + 2 = 8.
  ListVideos(3, 4);
  log_.messages.clear();
  Load(0);
  EXPECT_THAT(ReportedVideos(), ElementsAre(4, 5, 6));
  EXPECT_EQ(server_.requests().size(), 8u);
  // Index 3 is one past the last of three records: the run ends normally, without a message.
  Load(3);
  EXPECT_EQ(log_.messages.size(), 3u);
}

TEST_F(PictureLoaders, NeitherStoreNorCacheAFailure) {
  ListVideos(3);
  auto& items = model().video_list.items;
  items.GetItemAt(0)->picture_url = FromUtf8(server_.Url("/missing.jpg"));
  // A reply with status 200 but no bytes counts as a failure, just like the 404.
  items.GetItemAt(1)->picture_url = FromUtf8(server_.Url("/empty.jpg"));
  // An empty file is what a failed write of old left: it is no picture.
  std::ofstream(CacheFile(u"videos_2.jpg")).close();
  Load(0);
  EXPECT_THAT(ReportedVideos(), ElementsAre(2));
  EXPECT_FALSE(items.GetItemAt(0)->HasPicture());
  EXPECT_FALSE(items.GetItemAt(1)->HasPicture());
  EXPECT_EQ(Cached(u"videos_0.jpg"), "(none)");
  EXPECT_EQ(Cached(u"videos_1.jpg"), "(none)");
  EXPECT_EQ(Cached(u"videos_2.jpg"), "/2.jpg");
  // Two attempts for each failure, one for the empty cache file.
  EXPECT_EQ(server_.requests().size(), 5u);
}

TEST_F(PictureLoaders, GiveEachKeyItsOwnCacheFileAndEvictNothingWhenAWriteFails) {
  // Names that are hard to turn into file names. "bob?" could fall together with "bob_" once its
  // question mark is replaced, and the long one would make 6 + 252 + 4 = 262 bytes, more than the
  // 255 that common file systems allow. The explicit lengths keep the text after the nul, and the
  // last name ends in half a surrogate pair, which has no valid UTF-8 form.
  const std::u16string nicknames[] = {
      u"bob_",
      u"bob?",
      u"a/b:c",
      std::u16string(84, u'汉'),  // 252 bytes of UTF-8
      std::u16string(u"nul\0here", 8),
      std::u16string(u"lone\xD800", 5),
  };
  for (std::size_t i = 0; i < std::size(nicknames); ++i) {
    CCommentInfo comment;
    comment.nickname = nicknames[i];
    comment.picture_url = FromUtf8(server_.Url("/user" + std::to_string(i) + ".jpg"));
    model().comments.items.Append(comment);
  }
  // Files that no loader here asks for. They have to survive the failed write further down.
  const auto kept = {u"columns_1.png", u"videos_7.jpg", u"users_carol.jpg"};
  for (const auto* name : kept) {
    ASSERT_EQ(WriteFileAll(std::u16string(platform::kCacheFolder) + name, AsBytes("p")),
              FileResult::Ok);
  }
  CCommenterPictureLoader commenters;
  RunToEnd(commenters);
  EXPECT_EQ(log_.Count(WM_COMMENTER_PICTURE_DONE), 6);
  // A clean key keeps the name that files cached before have.
  EXPECT_EQ(CacheFileName(u"users_", u"bob_", u".jpg"), u"users_bob_.jpg");
  for (std::size_t i = 0; i < std::size(nicknames); ++i) {
    // The name is computed as the loader does it, so the test finds each file without spelling out
    // how names are altered.
    const auto name = CacheFileName(u"users_", nicknames[i], u".jpg");
    EXPECT_LE(ToUtf8(name).size(), kMaxFileNameBytes);
    EXPECT_EQ(Cached(name), "/user" + std::to_string(i) + ".jpg") << i;
  }
  // Served from the cache, each record its own.
  for (auto& comment : model().comments.items.records()) comment->picture.clear();
  CCommenterPictureLoader again;
  RunToEnd(again);
  const auto& records = model().comments.items.records();
  for (std::size_t i = 0; i < std::size(nicknames); ++i) {
    EXPECT_EQ(AsChars(records[i]->picture), "/user" + std::to_string(i) + ".jpg") << i;
  }
  // Still one request for each commenter, so the second run was served wholly from the cache, with
  // no two names sharing a file.
  EXPECT_EQ(server_.requests().size(), std::size(nicknames));

  // A folder in the way makes the write fail: the picture is still shown, and nothing goes.
  std::filesystem::create_directory(CacheFile(u"videos_0.jpg"));
  ListVideos(1);
  Load(0);
  EXPECT_THAT(ReportedVideos(), ElementsAre(0));
  for (const auto* name : kept) EXPECT_EQ(Cached(name), "p");
  EXPECT_EQ(Cached(CacheFileName(u"users_", u"bob?", u".jpg")), "/user1.jpg");
}

TEST_F(PictureLoaders, ServeEachListOfTheModel) {
  model().my_uploads.kind = MyUploadKind::Processing;
  CMyUploadInfo upload;
  upload.item_id = u"5";
  upload.picture_url = FromUtf8(server_.Url("/5.jpg"));
  model().my_uploads.items.Append(upload);
  CMyUploadThumbLoader uploads;
  RunToEnd(uploads);
  // While the list shows uploads in processing, the loader fetches nothing, although the record
  // has a picture address.
  EXPECT_TRUE(log_.messages.empty());

  model().video_detail.detail->item_id = u"7";
  model().video_detail.detail->picture_url = FromUtf8(server_.Url("/7.jpg"));
  model().my_space.user->picture_url = FromUtf8(server_.Url("/me.jpg"));
  CVideoPictureLoader detail;
  RunToEnd(detail);
  CPictureFetchTask user;
  RunToEnd(user);
  // The whole log is compared: one message from each task, in the order in which they ran, and
  // neither carries a payload.
  EXPECT_THAT(log_.messages, ElementsAre(platform::Message{WM_VIDEO_PICTURE_DONE},
                                         platform::Message{WM_USER_PICTURE_DONE}));
  // The detail's picture is cached under the same kind of name as a list thumbnail, so the two can
  // share a file.
  EXPECT_EQ(Cached(u"videos_7.jpg"), "/7.jpg");
  EXPECT_EQ(AsChars(model().my_space.user->picture), "/me.jpg");
}

TEST_F(PictureLoaders, BringTheDownloadsOfTheTabShownFromItsRow) {
  // Listed newest first, so the unfinished tab's rows are 0 (running), 1 (waiting), 2 (paused).
  const TransferState states[] = {TransferState::Finished, TransferState::Deleted,
                                  TransferState::Paused, TransferState::Waiting,
                                  TransferState::Running};
  const std::string ids[] = {"4", "3", "2", "1", "0"};
  // Downloads are added oldest first, so the ids count down and each unfinished one equals its row
  // in the tab.
  for (std::size_t i = 0; i < std::size(states); ++i) {
    auto item = std::make_shared<CDownloadInfo>();
    item->item_id = FromUtf8(ids[i]);
    item->picture_url = FromUtf8(server_.Url("/" + ids[i] + ".jpg"));
    item->state = states[i];
    model().downloads.AddDownload(std::move(item));
  }
  // Runs one loader for the given tab and row, and gives the ids it reported. The log is cleared
  // first, so that earlier runs don't count.
  const auto reported = [&](TransferTab tab, int start) {
    log_.messages.clear();
    CDownloadThumbLoader loader;
    loader.SetTab(tab);
    loader.SetStartIndex(start);
    RunToEnd(loader);
    std::vector<std::string> shown;
    for (const auto& message : log_.messages) {
      EXPECT_EQ(message.id, WM_DOWNLOAD_THUMB_DONE);
      shown.push_back(ToUtf8(*message.payload.As<CDownloadInfo>()->item_id));
    }
    return shown;
  };
  // Row 1 of the unfinished tab is the waiting download, and the paused one follows. The deleted
  // one, id 3, turns up in neither tab.
  EXPECT_THAT(reported(TransferTab::Unfinished, 1), ElementsAre("1", "2"));
  EXPECT_THAT(reported(TransferTab::Finished, 0), ElementsAre("4"));
  // Rows 1 and 2 got their pictures in the first run, so only the running download is left.
  EXPECT_THAT(reported(TransferTab::Unfinished, 0), ElementsAre("0"));
}

TEST_F(PictureLoaders, ClearingTheCacheAlwaysSaysSo) {
  ASSERT_EQ(WriteFileAll(std::u16string(platform::kCacheFolder) + u"videos_1.jpg", AsBytes("j")),
            FileResult::Ok);
  CClearCacheTask clear;
  RunToEnd(clear);
  EXPECT_EQ(Cached(u"videos_1.jpg"), "(none)");
  // An empty name gives the cache folder itself. With the folder gone, the second run has nothing
  // to clear and still has to post its message. The same task object is simply started again.
  std::filesystem::remove_all(CacheFile(u""));
  RunToEnd(clear);
  EXPECT_EQ(log_.Count(WM_CACHE_CLEARED), 2);
}

}  // namespace
}  // namespace vemla
