// The lists under the pen: what each one sends, how they lay out, and that none is used after a
// message or a refill has taken it away.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "client/ui/lists/column_list.h"
#include "client/ui/lists/comment_list.h"
#include "client/ui/lists/my_upload_list.h"
#include "client/ui/lists/related_video_list.h"
#include "client/ui/lists/transfer_list.h"
#include "client/ui/lists/video_browse_list.h"
#include "client/ui/lists/video_info_panel.h"
#include "client/ui/skin_files.h"
#include "client/ui/ui_messages.h"
#include "tests/client/ui/host_window.h"
#include "tests/support/messages.h"
#include "tests/support/png_bytes.h"

namespace vemla {
namespace {

using platform::MessageId;
using testing::HostWindow;

constexpr int kFew = 2;    // fits every view
constexpr int kMany = 12;  // fits none

template <class Record>
std::shared_ptr<Record> Titled(int number) {
  auto record = std::make_shared<Record>();
  record->title = Format(u"标题 %d", number);
  return record;
}

std::shared_ptr<CVideoInfo> Video(int number) {
  auto video = Titled<CVideoInfo>(number);
  video->total_time = u"65000";
  video->play_times = u"15";
  video->level = u"3";
  return video;
}

template <class Record>
std::shared_ptr<Record> MakeTransfer(int number) {
  auto transfer = Titled<Record>(number);
  transfer->total_bytes = 3'145'728;
  transfer->done_bytes = 1'572'864;
  transfer->state = TransferState::Running;
  return transfer;
}

template <class List>
std::unique_ptr<List> Made(platform::Window& host, std::u16string_view row_picture = u"VideoItem") {
  auto list = std::make_unique<List>();
  list->Create(host);
  list->SetItemBkNormal(SkinFile(std::u16string(row_picture) + u"NormalBk.png"));
  list->SetItemBkSelected(SkinFile(std::u16string(row_picture) + u"SelBk.png"));
  return list;
}

template <class List>
void LoadTransferPictures(List& list, std::u16string_view first_sign) {
  list.SetProgressBkImage(SkinFile(u"LoadProgressBarBk.png"));
  list.SetProgressFillImage(SkinFile(u"LoadProgressBar.png"));
  const std::u16string signs[] = {SkinFile(first_sign), SkinFile(u"WaitSign.png"),
                                  SkinFile(u"PauseSign.png"), SkinFile(u"ErrorSign.png"),
                                  SkinFile(u"FinishSign.png")};
  EXPECT_EQ(list.SetStatusSigns({signs[0], signs[1], signs[2], signs[3], signs[4]}), 0);
}

/// One kind of list, set up as its page sets it up, and what it sends.
struct ListKind {
  const char* name;
  std::function<std::unique_ptr<CScrollList>(platform::Window&, int rows)> make;
  MessageId chosen;
  MessageId first_visible = 0;
  MessageId load_more = 0;
  bool horizontal = false;
};

const ListKind kKinds[] = {
    {"video browse",
     [](platform::Window& host, int rows) -> std::unique_ptr<CScrollList> {
       auto list = Made<CVideoBrowseList>(host);
       list->SetStarNormalImage(SkinFile(u"StarNormal.png"));
       list->SetStarSelImage(SkinFile(u"StarSel.png"));
       for (int i = 0; i < rows; ++i) list->AddItem(Video(i));
       list->SetLoadPending(false);
       return list;
     },
     WM_VIDEO_CHOSEN, WM_LOAD_THUMBS, WM_LOAD_MORE},
    {"channel",
     [](platform::Window& host, int rows) -> std::unique_ptr<CScrollList> {
       auto list = Made<CColumnList>(host, u"ColumnItem");
       for (int i = 0; i < rows; ++i) list->AddItem(Titled<CColumnInfo>(i));
       return list;
     },
     WM_COLUMN_CHOSEN},
    {"related",
     [](platform::Window& host, int rows) -> std::unique_ptr<CScrollList> {
       auto list = std::make_unique<CRelatedVideoList>();
       list->Create(host);
       for (int i = 0; i < rows; ++i) list->AddItem(Titled<CRelatedVideoInfo>(i));
       return list;
     },
     WM_RELATED_CHOSEN, 0, 0, true},
    {"comment",
     [](platform::Window& host, int rows) -> std::unique_ptr<CScrollList> {
       auto list = Made<CCommentList>(host);
       for (int i = 0; i < rows; ++i) {
         auto comment = std::make_shared<CCommentInfo>();
         comment->content =
             Format(u"评论 %d\r\n说得好，这一段拍得真不错，配乐也很合适，还想再看一遍", i);
         comment->nickname = u"小舟";
         comment->publish_time = u"2026-12-29 09:00";
         list->AddItem(comment);
       }
       list->SetLoadPending(false);
       return list;
     },
     WM_COMMENT_CHOSEN, WM_LOAD_COMMENT_PICTURES, WM_LOAD_MORE_COMMENTS},
    {"download",
     [](platform::Window& host, int rows) -> std::unique_ptr<CScrollList> {
       auto list = Made<CDownloadList>(host);
       LoadTransferPictures(*list, u"DownloadSign.png");
       for (int i = 0; i < rows; ++i) list->AddItem(MakeTransfer<CDownloadInfo>(i));
       return list;
     },
     WM_DOWNLOAD_TASK_CHOSEN, WM_LOAD_THUMBS},
    {"upload",
     [](platform::Window& host, int rows) -> std::unique_ptr<CScrollList> {
       auto list = Made<CUploadTaskList>(host);
       LoadTransferPictures(*list, u"UploadSign.png");
       for (int i = 0; i < rows; ++i) list->AddItem(MakeTransfer<CUploadInfo>(i));
       return list;
     },
     WM_UPLOAD_TASK_CHOSEN},
    {"my upload",
     [](platform::Window& host, int rows) -> std::unique_ptr<CScrollList> {
       auto list = Made<CMyUploadList>(host);
       for (int i = 0; i < rows; ++i) {
         auto upload = Titled<CMyUploadInfo>(i);
         upload->publish_date = u"2026-12-29";
         upload->video_status = i % 2 ? u"3" : u"-22";
         list->AddItem(upload);
       }
       list->SetLoadPending(false);
       return list;
     },
     WM_MYUPLOAD_CHOSEN, WM_LOAD_THUMBS, WM_LOAD_MORE},
};

class ListsTest : public ::testing::Test {
 protected:
  std::unique_ptr<CScrollList> Make(const ListKind& kind, int rows) {
    auto list = kind.make(host_, rows);
    list->SetRect(kind.horizontal ? Rect{0, 0, 480, 147} : Rect{0, 0, 480, 500});
    host_.controls = {list.get()};
    testing_support::DrainMessages();
    host_.messages.clear();
    return list;
  }

  /// A point `along` the list's axis, inside its first row across it.
  static PenEvent Pen(const ListKind& kind, int along, int milliseconds) {
    return testing::At(kind.horizontal ? along : 100, kind.horizontal ? 60 : along, milliseconds);
  }

  /// Drags the content by `distance` toward its end in 100 ms, and lets go.
  static void Drag(CScrollList& list, const ListKind& kind, int distance, int from = 300) {
    list.OnPenDown(Pen(kind, from, 0));
    list.OnPenMove(Pen(kind, from - distance / 2, 50));
    list.OnPenMove(Pen(kind, from - distance, 100));
    list.OnPenUp(Pen(kind, from - distance, 100));
  }

  static void AwaitRest(const CScrollList& list) {
    ASSERT_TRUE(testing_support::Eventually([&] { return !list.scroller().flinging(); }));
  }

  int Count(MessageId id) {
    testing_support::DrainMessages();
    return id ? host_.Count(id) : 0;
  }

  testing_support::HeadlessScreen screen_;
  HostWindow host_;
};

TEST_F(ListsTest, ATapSendsTheRowsRecordWhetherTheContentFitsOrNot) {
  for (const ListKind& kind : kKinds) {
    for (int rows : {kFew, kMany}) {
      SCOPED_TRACE(::testing::Message() << kind.name << ", " << rows << " rows");
      auto list = Make(kind, rows);
      host_.handler = [&](const platform::Message&) {
        EXPECT_EQ(list->row(0).GetState(), ElementState::Normal) << "deselected first";
      };
      list->OnPenDown(Pen(kind, 50, 1000));
      EXPECT_EQ(list->GetSelectedIndex(), 0);
      list->OnPenMove(Pen(kind, 53, 1100));
      list->OnPenUp(Pen(kind, 53, 1200));
      EXPECT_EQ(list->scroller().offset(), rows == kMany ? -3 : 0)
          << "scrollable content follows even a tap";
      ASSERT_EQ(host_.Count(kind.chosen), 1);
      EXPECT_FALSE(host_.messages.back().payload == platform::Payload());
      EXPECT_EQ(list->GetSelectedIndex(), -1);
      host_.handler = nullptr;
      host_.messages.clear();
    }
  }
}

TEST_F(ListsTest, AFlingSendsNoRecordAndEndsWithTheListsNotice) {
  for (const ListKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto list = Make(kind, kMany);
    Drag(*list, kind, 100);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    EXPECT_TRUE(list->scroller().flinging());
    AwaitRest(*list);
    EXPECT_GT(list->scroller().offset(), 100) << "it kept going";
    EXPECT_EQ(Count(kind.chosen), 0);
    EXPECT_EQ(Count(kind.load_more), 0);
    if (kind.first_visible) {
      EXPECT_GE(Count(kind.first_visible), 1);
    } else {
      EXPECT_TRUE(host_.messages.empty());
    }
  }
}

TEST_F(ListsTest, LetGoOfPastTheEndAListAsksOnceForMore) {
  for (const ListKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto list = Make(kind, kMany);
    const int end = list->scroller().maximum();
    list->SetScrollPos(end);
    list->Layout();
    Drag(*list, kind, 50);
    AwaitRest(*list);
    Drag(*list, kind, 200);
    AwaitRest(*list);
    if (!kind.load_more) {
      EXPECT_EQ(list->scroller().offset(), end) << "sprung back";
      EXPECT_EQ(list->scroller().maximum(), end);
      continue;
    }
    EXPECT_EQ(Count(kind.load_more), 1);
    EXPECT_TRUE(list->load_pending());
    EXPECT_EQ(list->scroller().maximum(), end + 110) << "room for the loading row";
    ASSERT_NE(list->loading_row(), nullptr);
    EXPECT_EQ(list->loading_row()->GetRect().top, list->row(kMany - 1).GetRect().bottom + 10);
  }
}

TEST_F(ListsTest, AListMayBeRefilledOrDestroyedInsideItsOwnClick) {
  for (const ListKind& kind : kKinds) {
    for (bool destroy : {false, true}) {
      SCOPED_TRACE(::testing::Message() << kind.name << (destroy ? ", destroyed" : ", refilled"));
      auto list = Make(kind, kMany);
      host_.handler = [&](const platform::Message& message) {
        if (message.id != kind.chosen) return;
        if (destroy) {
          host_.controls.clear();
          list.reset();
        } else {
          list->RemoveAll();
          list->Layout();
        }
      };
      list->OnPenDown(Pen(kind, 50, 0));
      list->OnPenUp(Pen(kind, 50, 10));
      EXPECT_EQ(Count(kind.chosen), 1);
      if (!destroy) {
        EXPECT_EQ(list->GetCount(), 0);
        host_.Paint();
      }
      host_.handler = nullptr;
      host_.messages.clear();
    }
  }
}

TEST_F(ListsTest, AListMayBeRefilledOrDestroyedInMidFling) {
  for (const ListKind& kind : kKinds) {
    for (bool destroy : {false, true}) {
      SCOPED_TRACE(::testing::Message() << kind.name << (destroy ? ", destroyed" : ", refilled"));
      auto list = Make(kind, kMany);
      Drag(*list, kind, 200);
      const int released = list->GetScrollPos();
      ASSERT_TRUE(testing_support::Eventually([&] { return list->GetScrollPos() != released; }));
      ASSERT_TRUE(list->scroller().flinging());
      if (destroy) {
        host_.controls.clear();
        list.reset();
      } else {
        list->RemoveAll();
        EXPECT_FALSE(list->scroller().flinging());
        EXPECT_EQ(list->GetScrollPos(), 0);
        list->Layout();
        host_.Paint();
      }
      testing_support::DrainMessages();
    }
  }
}

TEST_F(ListsTest, EveryListDrawsItsRowsOverThePageBackground) {
  CMemCanvas page;
  const platform::Image ground = LoadPicture(SkinFile(u"NormalBk.png"));
  ASSERT_TRUE(ground);
  page.Create(ground.size());
  page.canvas()->Draw(ground, Point{});
  for (const ListKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto list = Make(kind, 3);
    list->SetBackgroundCanvas(&page);
    list->OnPenDown(Pen(kind, 150, 0));  // the second row shows its selected look
    const platform::Image shown = host_.Paint();
    EXPECT_TRUE(shown.SavePng(std::filesystem::path(::testing::TempDir()) /
                              (std::string("list ") + kind.name + ".png")));
    const Point inside_row = kind.horizontal ? Point{60, 45} : Point{70, 50};
    EXPECT_NE(shown.PixelAt(inside_row), ground.PixelAt(inside_row));
    const Point between_rows = kind.horizontal ? Point{125, 2} : Point{2, 2};
    EXPECT_EQ(shown.PixelAt(between_rows), ground.PixelAt(between_rows))
        << "the page shows around the rows";
  }
}

TEST_F(ListsTest, APenDownHoldsAFlingWhereItIs) {
  const ListKind& kind = kKinds[0];
  auto list = Make(kind, kMany);
  Drag(*list, kind, 200);
  ASSERT_TRUE(testing_support::Eventually([&] { return list->scroller().offset() > 250; }));
  list->OnPenDown(Pen(kind, 300, 5000));
  const int held = list->GetScrollPos();
  testing_support::DrainMessages();
  EXPECT_FALSE(list->scroller().flinging());
  EXPECT_EQ(list->GetScrollPos(), held);
}

class VideoBrowseListTest : public ListsTest {
 protected:
  void SetUp() override {
    list_.Create(host_);
    list_.SetItemBkNormal(SkinFile(u"VideoItemNormalBk.png"));
    list_.SetItemBkSelected(SkinFile(u"VideoItemSelBk.png"));
    list_.SetStarNormalImage(SkinFile(u"StarNormal.png"));
    list_.SetStarSelImage(SkinFile(u"StarSel.png"));
    list_.SetRect({0, 0, 480, 500});
    host_.controls = {&list_};
  }

  CVideoBrowseList list_;
};

TEST_F(VideoBrowseListTest, ANewListShowsItsLoadingRowAndAsksForNoPictures) {
  const CListRow* loading = list_.loading_row();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->GetRect(), (Rect{20, 0, 460, 100}));
  EXPECT_FALSE(list_.scroller().scrollable());
  const platform::Image shown = host_.Paint();
  EXPECT_NE(shown.PixelAt({60, 50}), platform::kBlack) << "the default picture";
  EXPECT_EQ(Count(WM_LOAD_THUMBS), 0);

  list_.SetLoadPending(false);
  list_.Layout();
  ASSERT_GE(Count(WM_LOAD_THUMBS), 1);
  EXPECT_EQ(host_.messages.back().value, 0);
  EXPECT_EQ(host_.Paint().PixelAt({60, 50}), platform::kBlack) << "the list's ground alone";
}

TEST_F(VideoBrowseListTest, RowsLieTenPixelsApartAndTheFirstVisibleIsReported) {
  for (int i = 0; i < 8; ++i) list_.AddItem(Video(i));
  EXPECT_EQ(list_.AddItem(nullptr), -1);
  list_.SetLoadPending(false);
  list_.Layout();
  EXPECT_EQ(list_.scroller().maximum(), 370) << "8 rows take 870 pixels";
  EXPECT_TRUE(list_.scroll_bar().IsVisible());
  EXPECT_EQ(list_.row(3).GetRect(), (Rect{20, 330, 460, 430}));

  host_.messages.clear();
  list_.SetScrollPos(250);
  list_.Layout();
  ASSERT_GE(Count(WM_LOAD_THUMBS), 1);
  EXPECT_EQ(host_.messages.back().value, 2) << "row 2 is the first whose bottom shows";
  list_.SetScrollPos(900);
  list_.Layout();
  EXPECT_EQ(list_.GetScrollPos(), 900) << "kept until the next release";
}

TEST_F(VideoBrowseListTest, ARowShowsItsTitleOnTwoLinesItsTimesAndItsStars) {
  auto video = Video(0);
  video->title = u"一个很长很长的视频标题，一行放不下，所以会在第二行继续显示下去";
  list_.AddItem(video);
  list_.AddItem(Video(1));
  list_.SetLoadPending(false);
  list_.Layout();
  const platform::Image shown = host_.Paint();
  EXPECT_TRUE(shown.SavePng(std::filesystem::path(::testing::TempDir()) / "video_rows.png"));
  const auto inked = [&](Rect area) {
    int ink = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x)
        ink += (shown.PixelAt({x, y}).argb >> 16 & 0xFF) > 110;
    }
    return ink;
  };
  // In the row at (20, 0): the title's lines, the info line and the stars.
  EXPECT_GT(inked({146, 12, 450, 32}), 50);
  EXPECT_GT(inked({146, 36, 450, 56}), 50) << "the second line";
  EXPECT_EQ(inked({146, 146, 450, 166}), 0) << "a short title keeps to one line";
  EXPECT_GT(inked({146, 72, 340, 90}), 20);

  // The stars keep to their rectangle, (320, 69) to (430, 86) in the row.
  list_.RemoveAll();
  video->level.reset();
  list_.AddItem(video);
  list_.Layout();
  const platform::Image unrated = host_.Paint();
  const auto differing = [&](int top, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 340; x < 450; ++x) count += shown.PixelAt({x, y}) != unrated.PixelAt({x, y});
    }
    return count;
  };
  EXPECT_GT(differing(69, 86), 100);
  EXPECT_EQ(differing(86, 100), 0) << "nothing below the stars' rectangle";
}

TEST_F(VideoBrowseListTest, AThumbnailOutOfViewIsPaintedOnlyWhenTheRowComesBack) {
  std::vector<std::shared_ptr<CVideoInfo>> videos;
  for (int i = 0; i < 8; ++i) list_.AddItem(videos.emplace_back(Video(i)));
  list_.SetLoadPending(false);
  list_.Layout();
  host_.Paint();
  EXPECT_TRUE(list_.item(0).HasCanvases());
  EXPECT_FALSE(list_.item(7).HasCanvases());

  const platform::Bytes green =
      testing_support::PngBytes(Canvas({16, 16}, platform::Rgb(0x00C000)).ToImage());
  ASSERT_FALSE(green.empty());
  for (int i : {0, 7}) {
    videos[i]->picture.assign(green.begin(), green.end());
    list_.OnImageArrived(videos[i].get());
  }
  EXPECT_EQ(host_.Paint().PixelAt({80, 50}), platform::Rgb(0x00C000));
  EXPECT_FALSE(list_.item(7).HasCanvases());
  list_.SetScrollPos(370);
  list_.Layout();
  EXPECT_EQ(host_.Paint().PixelAt({80, 500 - 50}), platform::Rgb(0x00C000));
}

TEST_F(ListsTest, TheChannelGridAndTheRelatedStripPlaceTheirTiles) {
  auto channels = Make(kKinds[1], 3);
  channels->SetRect({0, 0, 480, 150});
  EXPECT_EQ(channels->row(0).GetRect(), (Rect{33, 0, 223, 90}));
  EXPECT_EQ(channels->row(1).GetRect(), (Rect{256, 0, 446, 90}));
  EXPECT_EQ(channels->row(2).GetRect(), (Rect{33, 100, 223, 190}));
  EXPECT_EQ(channels->scroller().maximum(), 210 - 150);

  auto related = Make(kKinds[2], 5);
  EXPECT_EQ(related->scroller().maximum(), 160);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(related->row(i).GetRect(), (Rect{130 * i, 0, 130 * i + 120, 142}));
  const platform::Image shown = host_.Paint();
  EXPECT_NE(shown.PixelAt({60, 45}), HostWindow::kGround);
}

TEST_F(ListsTest, ProgressReachesBothLooksOfATransferRow) {
  auto download = MakeTransfer<CDownloadInfo>(0);
  download->done_bytes = 0;
  auto list = Made<CDownloadList>(host_);
  LoadTransferPictures(*list, u"DownloadSign.png");
  list->AddItem(download);
  list->SetRect({0, 0, 480, 500});
  host_.controls = {list.get()};
  CDownloadItem& row = list->item(0);
  EXPECT_EQ(row.fill_width(), 0);

  const Point bar_end = {20 + CTransferItem::kBar.right - 2, 85};
  const Color empty = host_.Paint().PixelAt(bar_end);
  row.SetState(ElementState::Selected);
  EXPECT_EQ(host_.Paint().PixelAt(bar_end), empty);

  download->done_bytes = download->total_bytes.load();
  list->UpdateProgress(download.get());
  EXPECT_EQ(row.fill_width(), 279);
  const Color filled = host_.Paint().PixelAt(bar_end);
  EXPECT_NE(filled, empty);
  row.SetState(ElementState::Normal);
  EXPECT_EQ(host_.Paint().PixelAt(bar_end), filled) << "the other look has the progress too";

  const Point sign = {20 + 420, 80};
  const Color running = host_.Paint().PixelAt(sign);
  download->state = TransferState::Deleted;
  row.FreeCanvases();
  EXPECT_NE(host_.Paint().PixelAt(sign), running) << "no sign for a deleted transfer";
}

class VideoInfoPanelTest : public ListsTest {
 protected:
  void SetUp() override {
    panel_.Create(host_);
    panel_.SetPlayImage(SkinFile(u"play.png"));
    panel_.SetStarNormalImage(SkinFile(u"StarNormal.png"));
    panel_.SetStarSelImage(SkinFile(u"StarSel.png"));
    panel_.SetRect({42, 20, 438, 145});
    host_.controls = {&panel_};
    auto channel = std::make_shared<CColumnInfo>();
    channel->id = u"7";
    channel->title = u"音乐";
    channels_.items.Append(*channel);
    video_->column_id = u"7";
  }

  CVideoInfoPanel panel_;
  CColumnListModel channels_;
  std::shared_ptr<CVideoDetail> video_ = std::make_shared<CVideoDetail>();
};

TEST_F(VideoInfoPanelTest, TheChannelIsNamedByTheVideosChannelId) {
  panel_.SetVideo(video_, channels_);
  EXPECT_EQ(panel_.channel_name(), u"音乐");
  for (const platform::OptionalText& id :
       {platform::OptionalText(u"8"), platform::OptionalText()}) {
    video_->column_id = id;
    panel_.SetVideo(video_, channels_);
    EXPECT_EQ(panel_.channel_name(), std::nullopt);
  }
}

TEST_F(VideoInfoPanelTest, ALongPlayCountPushesTheChannelRight) {
  panel_.SetVideo(video_, channels_);
  host_.Paint();
  EXPECT_EQ(panel_.play_count_rect(), CVideoInfoPanel::kPlayCount);

  video_->play_times = u"123456789012345";
  CVideoInfoPanel wide;
  wide.Create(host_);
  wide.SetRect(panel_.GetRect());
  wide.SetVideo(video_, channels_);
  host_.controls = {&wide};
  host_.Paint();
  const int width = CVideoInfoPanel::kDetailFont.Width(u"播放：123456789012345");
  ASSERT_GT(width, CVideoInfoPanel::kPlayCount.width());
  EXPECT_EQ(wide.play_count_rect().right, CVideoInfoPanel::kPlayCount.left + width);
}

TEST_F(VideoInfoPanelTest, OnlyAPenDownAndUpOnThePicturePlays) {
  video_->title = u"一段很长的视频标题，在面板里也要分成两行显示才行";
  video_->play_times = u"1234";
  video_->total_time = u"3723000";
  video_->podcast = u"栗舟用户";
  video_->level = u"4";
  panel_.SetVideo(video_, channels_);
  const platform::Image normal = host_.Paint();
  EXPECT_TRUE(normal.SavePng(std::filesystem::path(::testing::TempDir()) / "info panel.png"));
  EXPECT_NE(normal.PixelAt({102, 65}), HostWindow::kGround) << "the default picture";
  struct Gesture {
    Point down, up;
    int plays;
  };
  for (const Gesture& gesture : {Gesture{{60, 40}, {100, 100}, 1}, Gesture{{60, 40}, {300, 40}, 0},
                                 Gesture{{300, 40}, {60, 40}, 0}}) {
    panel_.OnPenDown(testing::At(gesture.down.x, gesture.down.y));
    panel_.OnPenUp(testing::At(gesture.up.x, gesture.up.y));
    EXPECT_EQ(panel_.GetState(), ElementState::Normal);
    EXPECT_EQ(Count(WM_SKIN_COMMAND), gesture.plays);
    host_.messages.clear();
  }
  testing_support::DrainMessages();
}

}  // namespace
}  // namespace vemla
