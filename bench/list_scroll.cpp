// What a step of a list's motion costs, the layout and the paint that it causes, in a list of ten
// videos and in one of 210: the step must not grow with the list.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "client/ui/lists/video_browse_list.h"
#include "client/ui/skin_files.h"
#include "platform/core/message_loop.h"
#include "platform/gui/screen.h"
#include "platform/gui/window.h"

namespace {

using Clock = std::chrono::steady_clock;
using vemla::CVideoBrowseList;

constexpr int kStep = 7;
constexpr int kSweeps = 40;
/// The step of the long list against the short one's, and against a 60 Hz frame.
constexpr double kMostRatio = 1.2;
constexpr double kMostShare = 0.125;
constexpr vemla::Rect kView = {0, 52, 480, 676};

class Host : public platform::Window {
 protected:
  void OnPaint(platform::Canvas&) override {}
};

void Fill(CVideoBrowseList& list, platform::Window& host, int rows) {
  list.Create(host);
  list.SetItemBkNormal(vemla::SkinFile(u"VideoItemNormalBk.png"));
  list.SetItemBkSelected(vemla::SkinFile(u"VideoItemSelBk.png"));
  list.SetStarNormalImage(vemla::SkinFile(u"StarNormal.png"));
  list.SetStarSelImage(vemla::SkinFile(u"StarSel.png"));
  for (int i = 0; i < rows; ++i) {
    auto video = std::make_shared<vemla::CVideoInfo>();
    video->title = platform::Format(u"第 %d 个视频，标题长得要分两行才能放下的那一种", i);
    video->total_time = u"185000";
    video->play_times = u"1024";
    video->level = u"4";
    list.AddItem(video);
  }
  list.SetLoadPending(false);
  list.SetRect(kView);
}

/// Microseconds per step, the median of the sweeps: down the first ten rows and back.
double StepCost(CVideoBrowseList& list) {
  platform::Canvas frame({480, 748}, platform::kBlack);
  const int end = 10 * 110 - 10 - kView.height();
  std::vector<double> sweeps;
  for (int sweep = 0; sweep <= kSweeps; ++sweep) {
    int steps = 0;
    const auto start = Clock::now();
    for (int offset = 0; offset <= 2 * end; offset += kStep, ++steps) {
      list.SetScrollPos(offset <= end ? offset : 2 * end - offset);
      list.Layout();
      const platform::Canvas::Scope clip(frame, list.GetRect());
      list.Draw(frame);
    }
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    // The first sweep paints every row once; the others copy what it painted.
    if (sweep > 0) sweeps.push_back(spent.count() / steps);
    // The layouts' notices.
    bool drained = false;
    platform::PostToUiThread([&] { drained = true; });
    platform::RunLoopUntil([&] { return drained; });
  }
  std::ranges::nth_element(sweeps, sweeps.begin() + sweeps.size() / 2);
  return sweeps[sweeps.size() / 2];
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_LOGGING_RULES", "default.warning=false", 0);
  platform::Screen screen;
  Host host;
  CVideoBrowseList few, many;
  Fill(few, host, 10);
  Fill(many, host, 210);
  // Alternately, so that neither has the machine to itself.
  constexpr int kRounds = 3;
  double few_cost = 0, many_cost = 0;
  for (int round = 0; round < kRounds; ++round) {
    few_cost += StepCost(few) / kRounds;
    many_cost += StepCost(many) / kRounds;
  }
  const double frame = 1e6 / 60;
  const bool meets = many_cost <= kMostRatio * few_cost && many_cost <= kMostShare * frame;
  std::printf("scroll step, 210 rows: %.1f us (%.3f of a frame)\n", many_cost, many_cost / frame);
  std::printf("scroll step,  10 rows: %.1f us\n", few_cost);
  std::printf("ratio: %.2f (at most %.2f); share of a frame: at most %.3f: %s\n",
              many_cost / few_cost, kMostRatio, kMostShare, meets ? "meets" : "MISSES");
  return meets ? 0 : 1;
}
