// The browsing pages, driven by the pen against the demo service: a video's details and its
// related videos, its comments, the channels, and the search.
#include "client/model/data_center.h"
#include "client/net/file_names.h"
#include "client/net/picture_loaders.h"
#include "client/screens/pages/channel_page.h"
#include "client/screens/pages/comment_page.h"
#include "client/screens/pages/search_page.h"
#include "client/screens/pages/video_detail_page.h"
#include "client/screens/pages/video_list_pages.h"
#include "client/screens/popups/comment_popup.h"
#include "client/ui/ui_messages.h"
#include "platform/core/paths.h"
#include "tests/journeys/shell_journey.h"

namespace vemla::journeys {
namespace {

// On the detail page.
constexpr Point kFirstRelated = {102, 540};
// On the search page.
constexpr Point kKeywordBox = {189, 124};
constexpr Point kDoSearch = {414, 125};
constexpr Point kFirstResult = {240, 343};

// The fixture of the browsing tests. Its accessors read the live page or model at each call, and
// its two helpers queue steps, which run only once the test calls Run().
class PagesJourney : public ShellJourney {
 protected:
  // The featured list, a channel's videos and the search page all have such rows; on other pages
  // this is null and RowCount() gives 0. A condition that must tell these pages apart also checks
  // CurrentPage() or a title.
  const CVideoBrowseList* Rows() const {
    if (const auto* list = Shown<CVideoListPages>()) return &list->rows();
    if (const auto* search = Shown<CSearchPage>()) return &search->rows();
    return nullptr;
  }
  int RowCount() const { return Rows() ? Rows()->GetCount() : 0; }
  std::size_t Requests(std::string_view path) const { return service_->Requests(path).size(); }
  // Needs a video in the model, since nothing is checked here: call it only once details have
  // loaded. Another video takes its place later, so a test that compares copies the item_id.
  static const CVideoDetail& HeldVideo() { return *CDataCenter::GetInstance().video_detail.detail; }

  /// The details with the related videos, once they have come.
  void WhenDetails(Act act) {
    // Waits for the related videos and the end of the wait cursor as well as the details
    // themselves, so that the action's taps meet a page with nothing outstanding. It also holds
    // for a loaded page that is about to be replaced; after a tap on another video, wait for
    // HeldVideo() to change first.
    Step(
        "the details",
        [this] {
          const auto* page = Shown<CVideoDetailPage>();
          return page && page->loaded() && page->related().GetCount() > 0 &&
                 !platform::Screen::wait_cursor();
        },
        std::move(act));
  }
  /// Enters the text into the search page's box.
  void TypeKeyword(std::u16string keyword) {
    // The tap and the typing are separate steps because the box opens a dialog of its own, and
    // text typed before that is active would miss it. The keyword is captured by value: the step
    // runs long after this method has returned.
    Then([] { Tap(kKeywordBox); });
    Step(
        "the input dialog", [] { return platform::Screen::ActiveDialog() != nullptr; },
        [keyword] {
          platform::robot::Type(keyword);
          platform::robot::Press(platform::Key::Enter);
        });
  }
  // Only for steps that run while the search page is shown, as the pointer is not checked.
  const CSearchPage& SearchPage() const { return *Shown<CSearchPage>(); }
};

TEST_F(PagesJourney, DetailsRelatedCommentsAndBackToTheSamePlace) {
  int scrolled = 0;
  OptionalText chosen;
  std::size_t details_asked = 0;
  Step(
      "thumbnails", [&] { return RowCount() > 0 && Rows()->item(0).record()->HasPicture(); },
      [] {
        platform::robot::Drag({240, 500}, {240, 300}, std::chrono::milliseconds(400));
      });
  // The drag may end in a fling, so the position is noted only when the list has stopped;
  // otherwise the comparison after the last Back would be with a place the list had merely passed.
  Step(
      "the list at rest", [&] { return !Rows()->scroller().flinging(); },
      [&] {
        scrolled = dialog_.page()->GetHistoryPos();
        EXPECT_GT(scrolled, 0);
        Tap(kFirstVideo);
      });
  WhenDetails([&] { chosen = HeldVideo().item_id; });
  Step(
      "related thumbnails",
      [&] { return Shown<CVideoDetailPage>()->related().item(0).record()->HasPicture(); },
      [] {
        Shoot("details");
        Tap(kCommentsButton);
      });
  Step(
      "comments",
      [&] { return Shown<CCommentPage>() && Shown<CCommentPage>()->rows().GetCount() > 0; },
      [] {
        Shoot("comments");
        // The same point lies on a comment's row here, and the tap opens that comment in a popup.
        Tap(kFirstVideo);
      });
  Step(
      "the comment popup",
      [] {
        // The popups share one kind of host dialog, so the panel inside it has to be checked too.
        // Both casts give null for anything else, which keeps the step waiting.
        const auto* host = dynamic_cast<const CFinderDlg*>(platform::Screen::ActiveDialog());
        return host && dynamic_cast<const CCommentPopup*>(&host->panel());
      },
      [] {
        Shoot("comment_popup");
        ClosePopup();
      });
  // Back to the details, which the model still holds: nothing is asked again.
  WhenPage(PageType::Comments, [&] {
    // Noted before Back, and the base for both later checks: unchanged on the return from the
    // comments, two more after the visit to the related video.
    details_asked = Requests("/iteminfo");
    Tap(kBackButton);
  });
  WhenDetails([&] {
    EXPECT_EQ(Requests("/iteminfo"), details_asked);
    EXPECT_EQ(HeldVideo().item_id, chosen);
    Tap(kFirstRelated);
  });
  // A related video, and Back to the first one, which is asked for again.
  Step("the related video", [&] { return HeldVideo().item_id != chosen; });
  WhenDetails([] { Tap(kBackButton); });
  Step("the first video again", [&] { return HeldVideo().item_id == chosen; });
  WhenDetails([&] {
    // One request for the related video and one for the first video again: a count of 1 before
    // would be 3 now.
    EXPECT_EQ(Requests("/iteminfo"), details_asked + 2);
    Tap(kBackButton);
  });
  // Back to the list, where it was; the commands of other pages, stray there, do nothing.
  WhenPage(PageType::Featured, [&] {
    EXPECT_EQ(dialog_.page()->GetHistoryPos(), scrolled);
    for (int command = 3; command <= 12; ++command) {
      dialog_.mailbox().Send({.id = WM_SKIN_COMMAND, .value = command});
    }
  });
  // Looked at a step after the sending: still the same page, and no message has come up.
  Then([&] {
    EXPECT_EQ(CurrentPage(), PageType::Featured);
    EXPECT_EQ(ShownMessage(), nullptr);
    dialog_.CloseClient();
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(PagesJourney, TheStatisticOfADownloadNamesTheListAlsoAfterBack) {
  const auto statistics = [this] { return service_->Requests("/playvideostat"); };
  // Once the page has asked for all its pictures, since the request waiting to be sent makes
  // room for the one that comes after it.
  const auto download = [&](std::u16string said, std::size_t count) {
    Step(
        "the related thumbnails",
        [this] {
          const auto* page = Shown<CVideoDetailPage>();
          return page && page->loaded() && page->related().GetCount() > 0 &&
                 page->related().item(0).record()->HasPicture() && !platform::Screen::wait_cursor();
        },
        [] { Tap(kDownloadButton); });
    // The text, and the count below, are captured by value because they are parameters of this
    // helper, which has returned by the time the steps run. The statistics lambda may go by
    // reference, as it lives until the test ends.
    WhenMessage([said](std::u16string text) {
      EXPECT_EQ(text, said);
      ClosePopup();
    });
    // The count is the total since the start, 1 after the first download and 2 after the second.
    // So the second tap sends a statistic too, although the video is already in the download list.
    Step("the statistic", [&statistics, count] { return statistics().size() == count; });
  };
  OptionalText chosen;
  WhenPage(PageType::Featured, [] { Tap(kFirstVideo); });
  WhenDetails([&] { chosen = HeldVideo().item_id; });
  download(u"该视频已成功加到下载列表中", 1);
  // The detour replaces the video in the model, so the second statistic is sent from details that
  // came by Back and not by a tap in the featured list.
  Then([] { Tap(kFirstRelated); });
  Step("the related video", [&] { return HeldVideo().item_id != chosen; });
  WhenDetails([] { Tap(kBackButton); });
  Step("the first video again", [&] { return HeldVideo().item_id == chosen; });
  download(u"该视频已在下载列表中", 2);
  Then([&] {
    // Chosen from the featured list, whose type each statistic of the video repeats.
    const auto sent = statistics();
    // A parameter that was not sent reads as "(none)", so the comparison fails with a clear value
    // instead of an access past the end of the map.
    const auto param = [](const demo::Request& request, const std::string& key) {
      const auto found = request.params.find(key);
      return found == request.params.end() ? std::string("(none)") : found->second;
    };
    // The steps above have waited for two statistics, so this loop cannot pass by having nothing
    // to look at.
    for (const auto& statistic : sent) {
      EXPECT_EQ(param(statistic, "type"), "index");
      EXPECT_EQ(param(statistic, "optype"), "3");
      EXPECT_EQ(param(statistic, "itemid"), platform::ToUtf8(OrEmpty(chosen)));
    }
    dialog_.CloseClient();
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(PagesJourney, ChannelsAndAChannelsVideos) {
  int channels = 0;
  WhenPage(PageType::Featured, [] { Tap(kChannelsTab); });
  Step(
      "channel icons",
      [&] {
        // The last tile's picture is the sign that the icons have come; a page without tiles, or
        // with just one, keeps waiting.
        const auto* page = Shown<CChannelPage>();
        return page && page->tiles().GetCount() > 1 &&
               page->tiles().item(page->tiles().GetCount() - 1).record()->HasPicture();
      },
      [&] {
        Shoot("channels");
        const CColumnList& tiles = Shown<CChannelPage>()->tiles();
        channels = tiles.GetCount();
        Tap(tiles.item(0).GetRect().center());
      });
  Step(
      "the channel's videos",
      [&] {
        // The page type is needed here, because the featured list is the same kind of page and
        // would give rows as well.
        return CurrentPage() == PageType::VideoList && RowCount() > 0 &&
               !platform::Screen::wait_cursor();
      },
      [&] {
        Shoot("channel_videos");
        Tap(kBackButton);
      });
  WhenPage(PageType::Channels, [&] {
    // As many tiles as before the visit: Back neither empties the channels nor adds them a second
    // time.
    EXPECT_EQ(Shown<CChannelPage>()->tiles().GetCount(), channels);
    dialog_.CloseClient();
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(PagesJourney, SearchWithAChineseKeywordAndFallBackToTheRanking) {
  std::size_t rankings = 0;
  WhenPage(PageType::Featured, [] { Tap(kCornerButton); });
  Step(
      "the ranking with thumbnails",
      [&] {
        return CurrentPage() == PageType::Search && RowCount() > 0 &&
               Rows()->item(0).record()->HasPicture();
      },
      [&] {
        EXPECT_EQ(SearchPage().list_title().GetText(), u"热门排行");
        Shoot("search_ranking");
      });
  TypeKeyword(u"熊猫");
  Then([&] {
    EXPECT_EQ(SearchPage().keyword_box().GetText(), u"熊猫");
    Tap(kDoSearch);
  });
  Step(
      "the results",
      [&] {
        // The title tells the results from the ranking; a row count could not, since the ranking
        // already fills the same list.
        return SearchPage().list_title().GetText() == u"搜索结果" &&
               !platform::Screen::wait_cursor();
      },
      [&] {
        EXPECT_GT(RowCount(), 0);
        EXPECT_TRUE(SearchPage().result_text().GetText()->starts_with(u"找到"));
        EXPECT_EQ(service_->Requests("/search").back().params.at("kw"), "熊猫");
        Shoot("search_results");
        // Noted after the successful search, so that the search without hits can be shown to ask
        // for the ranking exactly once more.
        rankings = Requests("/rankinglist");
      });
  // No hits: said so, and the ranking shows in their place.
  TypeKeyword(u"没有这个词");
  Then([] { Tap(kDoSearch); });
  Step(
      "no hits",
      [&] {
        return SearchPage().result_text().GetText() == u"抱歉，没找到相关视频" && RowCount() > 0 &&
               !platform::Screen::wait_cursor();
      },
      [&] {
        EXPECT_EQ(SearchPage().list_title().GetText(), u"热门排行");
        EXPECT_EQ(Requests("/rankinglist"), rankings + 1);
        // One link for each of the two keywords searched so far, the newest first: item 0 is the
        // one without hits, item 1 the one before it. Searching by a link adds none, so the count
        // is still 2 afterwards.
        EXPECT_EQ(SearchPage().keyword_links().GetCount(), 2u);
        Shoot("search_no_hits");
        // The older keyword's link: the box then shows that keyword, not the newest one.
        Tap(SearchPage().keyword_links().item(1).GetRect().center());
      });
  Step(
      "the link's results",
      [&] {
        return SearchPage().list_title().GetText() == u"搜索结果" &&
               !platform::Screen::wait_cursor();
      },
      [&] {
        EXPECT_EQ(SearchPage().keyword_box().GetText(), u"熊猫");
        EXPECT_EQ(SearchPage().keyword_links().GetCount(), 2u);
        // The Back key does nothing, also here where there is no Back button: the row tapped
        // next is one of the link's results, to which the details' Back button returns.
        platform::robot::Press(platform::Key::Escape);
        Tap(kFirstResult);
      });
  WhenPage(PageType::VideoDetail, [] { Tap(kBackButton); });
  Step(
      "the link's results again",
      [&] {
        return CurrentPage() == PageType::Search &&
               SearchPage().list_title().GetText() == u"搜索结果" && RowCount() > 0 &&
               !platform::Screen::wait_cursor();
      },
      [&] {
        EXPECT_EQ(SearchPage().keyword_box().GetText(), u"熊猫");
        dialog_.CloseClient();
      });
  EXPECT_EQ(Run(), 0);
}

TEST_F(PagesJourney, CommentsComePageByPage) {
  int first_page = 0;
  // Gives 0 while another page is shown, so the conditions below can be asked at any time.
  const auto comments = [&] {
    const auto* page = Shown<CCommentPage>();
    return page ? page->rows().GetCount() : 0;
  };
  WhenPage(PageType::Featured, [] { Tap(kFirstVideo); });
  WhenDetails([] { Tap(kCommentsButton); });
  Step(
      "comments", [&] { return comments() > 0 && !platform::Screen::wait_cursor(); },
      [&] { first_page = comments(); });
  // Pulled past its end, the list brings the next page, and then there is none.
  for (int pull = 0; pull < 6; ++pull) {
    Then([] { platform::robot::Drag({240, 640}, {240, 140}, std::chrono::milliseconds(80)); });
  }
  Step(
      "the next page",
      [&] {
        return comments() > first_page && !Shown<CCommentPage>()->rows().load_pending() &&
               !platform::Screen::wait_cursor();
      },
      [&] {
        // The second page holds the last five comments. Only two requests were made, one for each
        // page, however many of the six pulls went past the end.
        EXPECT_EQ(comments(), first_page + 5);
        EXPECT_EQ(Requests("/getcomment"), 2u);
        Shoot("comments_next_page");
        // One more pull, now that the list holds everything; the next step sees that the number of
        // requests stays at 2.
        platform::robot::Drag({240, 640}, {240, 140}, std::chrono::milliseconds(80));
      });
  Step(
      "the end", [&] { return !Shown<CCommentPage>()->rows().load_pending(); },
      [&] {
        EXPECT_EQ(Requests("/getcomment"), 2u);
        dialog_.CloseClient();
      });
  EXPECT_EQ(Run(), 0);
}

TEST_F(PagesJourney, ALongNicknameAmongCachedPicturesCostsNoOneTheirs) {
  // 252 bytes of UTF-8: with "users_" and ".jpg", longer than a file name can be.
  const std::u16string nickname(84, u'汉');
  // Changed before the client starts, so the long name is there from the first reply. It goes to
  // the author of the first video's first comment, whose picture the comment page then loads. The
  // 252 bytes and the 10 around them make 262, where common file systems allow 255.
  service_->Change([&](demo::Site& site) {
    site.FindUser(site.videos[0].comments[0].user_id)->nickname = ToUtf8(nickname);
  });
  const auto cache = *platform::HostPath(platform::kCacheFolder);
  const auto cached = [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(cache)) {
      // Not the drafts of pictures being written.
      if (entry.path().extension() == ".jpg") names.insert(entry.path().filename().string());
    }
    return names;
  };
  const auto comments = [&] {
    return Shown<CCommentPage>() ? &Shown<CCommentPage>()->rows() : nullptr;
  };
  std::set<std::string> before;
  Step(
      "the thumbnails", [&] { return RowCount() > 0 && Rows()->item(0).record()->HasPicture(); },
      [&] {
        // Taken before the comments are opened, so it holds what was cached before the long name
        // came into play.
        before = cached();
        Tap(kFirstVideo);
      });
  WhenDetails([] { Tap(kCommentsButton); });
  Step(
      "the commenters' pictures",
      [&] {
        if (!comments() || comments()->GetCount() == 0) return false;
        // A run loads the rows from the first shown.
        for (int i = 0; i < std::min(comments()->GetCount(), CPictureLoader::kPositionsPerRun);
             ++i) {
          if (!comments()->item(i).record()->HasPicture()) return false;
        }
        return true;
      },
      [&] {
        Shoot("long_nickname");
        dialog_.CloseClient();
      });
  EXPECT_EQ(Run(), 0);
  const std::set<std::string> after = cached();
  // With nothing cached before, nothing could be lost and the check below would prove nothing.
  EXPECT_FALSE(before.empty());
  std::vector<std::string> lost;
  // Leaves the names that were there before and are gone now. The algorithm needs both ranges
  // sorted, which a std::set is by nature.
  std::ranges::set_difference(before, after, std::back_inserter(lost));
  // The text after << is evaluated only when the check fails, and then there is a first element to
  // name.
  EXPECT_TRUE(lost.empty()) << "evicted: " << lost.front();
  EXPECT_TRUE(after.contains(ToUtf8(CacheFileName(u"users_", nickname, u".jpg"))));
}

TEST_F(PagesJourney, FailedDetailsTellAndLeaveThePageBare) {
  service_->Inject("/iteminfo", demo::Fault::Status(500));
  WhenPage(PageType::Featured, [] { Tap(kFirstVideo); });
  WhenMessage([](std::u16string text) {
    EXPECT_EQ(text, u"请求失败");
    ClosePopup();
  });
  // The page opens in spite of the failure, but with no video loaded and its clear button hidden.
  WhenPage(PageType::VideoDetail, [&] {
    EXPECT_FALSE(Shown<CVideoDetailPage>()->loaded());
    EXPECT_FALSE(Shown<CVideoDetailPage>()->action(CVideoDetailPage::kClear).IsVisible());
    // The panel answers no tap: nothing plays, nothing is said.
    Tap({100, 150});
  });
  // The tap's effect is looked for one step later, when a message would have had time to show.
  Then([&] {
    EXPECT_EQ(ShownMessage(), nullptr);
    Shoot("details_failed");
    dialog_.CloseClient();
  });
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace vemla::journeys
