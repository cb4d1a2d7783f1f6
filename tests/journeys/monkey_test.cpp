// A seeded random user against the real program and a service that misbehaves at random: taps,
// drags, flings, the title bar's OK, Back and Enter, typed text, and the desktop's close button
// last. The run must end by itself with an intact database; the sanitizers judge the rest.
// MONKEY_EVENTS and MONKEY_SEED choose a longer or another run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "client/model/local_db.h"
#include "client/model/sql_database.h"
#include "client/screens/input_dialog.h"
#include "client/screens/main_dialog.h"
#include "client/screens/popups/popup_panel.h"
#include "client/ui/skin_files.h"
#include "demo/service.h"
#include "platform/core/message_loop.h"
#include "platform/core/paths.h"
#include "platform/gui/robot.h"
#include "platform/gui/screen.h"
#include "tests/support/headless_screen.h"
#include "tests/support/scratch_home.h"

namespace vemla::journeys {
namespace {

using platform::Point;
using std::chrono::milliseconds;

constexpr int kDefaultEvents = 3000;
constexpr uint32_t kDefaultSeed = 20261229;
/// Events that a dialog over the main one may stay up before the user answers it on purpose.
constexpr int kPatience = 40;
/// Ticks of the event timer that the user waits while the program is busy before acting anyway.
constexpr int kBusyTicks = 200;
/// Longer than any time-out of the client, so only a hang trips it.
constexpr auto kHangLimit = std::chrono::seconds(90);

uint32_t Setting(const char* name, uint32_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : fallback;
}

/// Aborts the process when the UI thread stops taking events, so a hang ends with a failure.
class Watchdog {
 public:
  Watchdog()
      : thread_([this](std::stop_token stop) {
          std::unique_lock lock(mutex_);
          for (uint64_t seen = ~0ull; !stop.stop_requested();) {
            seen = progress_.load();
            wake_.wait_for(lock, stop, kHangLimit, [] { return false; });
            if (!stop.stop_requested() && progress_.load() == seen) {
              std::fprintf(stderr, "the program took no input for %lld s\n",
                           static_cast<long long>(kHangLimit.count()));
              std::abort();
            }
          }
        }) {}
  void Progress() { ++progress_; }

 private:
  std::atomic<uint64_t> progress_ = 0;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::jthread thread_;
};

class Monkey {
 public:
  explicit Monkey(uint32_t seed, std::filesystem::path upload) : random_(seed), upload_(upload) {}

  /// One event, or the answer to a dialog that has stayed up too long.
  void Act() {
    const platform::Window* dialog = platform::Screen::ActiveDialog();
    patience_ = dialog == last_dialog_ ? patience_ + 1 : 0;
    last_dialog_ = dialog;
    if (platform::robot::AnswerFileDialog(Chance(2) ? std::optional(upload_) : std::nullopt))
      return;
    if (dialog != main_ && patience_ > kPatience) {
      patience_ = 0;
      Answer();
      return;
    }
    const int pick = Between(0, 99);
    if (pick < 50) {
      platform::robot::Tap(AnyPoint());
    } else if (pick < 65) {
      Drag(milliseconds(Between(200, 800)));
    } else if (pick < 75) {
      Drag(milliseconds(Between(30, 90)));  // a fling
    } else if (pick < 83) {
      platform::robot::TapOkButton();
    } else if (pick < 91) {
      platform::robot::Press(platform::Key::Escape);
    } else if (pick < 94) {
      platform::robot::Press(platform::Key::Enter);
    } else {
      platform::robot::Type(Chance(4) ? u"" : kTexts[Between(0, std::size(kTexts) - 1)]);
    }
  }

  void SetMain(const platform::Window* main) { main_ = main; }

  /// While the program shows that it is busy the user mostly waits, but not for ever.
  bool Busy() {
    if (!platform::Screen::wait_cursor() || ++waited_ > kBusyTicks) {
      waited_ = 0;
      return false;
    }
    return true;
  }

 private:
  static constexpr const char16_t* kTexts[] = {u"demo",
                                               u"视频",
                                               u"a@b.cn",
                                               u"13800000000",
                                               u"' or 1=1 --",
                                               u"..\\..\\x",
                                               u"很长很长很长很长的一段话"};

  /// The popups close at their corner, the text dialog with its "取消" at the bottom right, and
  /// the player with OK or Back.
  void Answer() {
    switch (Between(0, 3)) {
      case 0: platform::robot::Press(platform::Key::Escape); break;
      case 1: platform::robot::TapOkButton(); break;
      case 2: {
        const auto size = platform::Screen::size();
        platform::robot::Tap({size.width * 3 / 4, size.height - CInputDlg::kSoftKeyBarHeight / 2});
        break;
      }
      default:
        const platform::Rect frame =
            platform::Rect{0, 0, 480, 748}.Centered(LoadPicture(SkinFile(kFrame)).size());
        platform::robot::Tap({frame.right - 10, frame.top + 10 + platform::kTitleBarHeight});
    }
  }

  void Drag(milliseconds duration) { platform::robot::Drag(AnyPoint(), AnyPoint(), duration); }

  Point AnyPoint() {
    const auto size = platform::Screen::size();
    return {Between(0, size.width - 1), Between(0, size.height - 1)};
  }
  int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
  bool Chance(int one_in) { return Between(1, one_in) == 1; }

  std::mt19937 random_;
  std::filesystem::path upload_;
  const platform::Window* main_ = nullptr;
  const platform::Window* last_dialog_ = nullptr;
  int patience_ = 0;
  int waited_ = 0;
};

std::string IntegrityOf(const std::filesystem::path& file) {
  CSqlDatabase database;
  database.Open(file.u16string());
  return platform::ToUtf8(database.Query(u"PRAGMA integrity_check").GetText(0).value_or(u""));
}

TEST(MonkeyJourney, RandomPenEventsAgainstAMisbehavingServiceEndWell) {
  const uint32_t events = Setting("MONKEY_EVENTS", kDefaultEvents);
  const uint32_t seed = Setting("MONKEY_SEED", kDefaultSeed);
  std::printf("%u events, seed %u\n", events, seed);

  testing_support::ScratchHome home;
  demo::Service service({.misbehave_seed = seed});
  testing_support::UseService(service.Host());
  testing_support::HeadlessScreen screen;
  const auto upload = home.path() / "clip.mp4";
  std::ofstream(upload, std::ios::binary) << demo::GeneratedBytes(100'000);

  Monkey monkey(seed, upload);
  Watchdog watchdog;
  // A tap on the menu's exit may end the program early: then it starts again on the same home.
  uint32_t done = 0;
  int starts = 0;
  for (bool closed = false; !closed;) {
    CMainDlg dialog;
    monkey.SetMain(&dialog);
    platform::Timer ticks;
    ticks.Start(milliseconds(1), [&] {
      if (closed || platform::robot::InputPending() || monkey.Busy()) return;
      watchdog.Progress();
      if (done < events) {
        ++done;
        monkey.Act();
      } else {
        closed = true;
        platform::robot::CloseDesktopWindow();
      }
    });
    dialog.RunModal();
    ++starts;
  }
  std::printf("the program started %d times\n", starts);

  const auto database = platform::HostPath(CLocalDb::GetDatabasePath());
  ASSERT_TRUE(database);
  ASSERT_TRUE(std::filesystem::exists(*database));
  EXPECT_EQ(IntegrityOf(*database), "ok");
}

}  // namespace
}  // namespace vemla::journeys
