// The playback's clock on fake time and a fake sound device, as tables of events with the
// positions expected; and the rule by which late pictures are dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/clock.h"
#include "engine/picture_presenter.h"
#include "tests/engine/fake_time.h"

namespace {

using namespace engine;
using namespace std::chrono_literals;
using engine_testing::FakeSound;
using engine_testing::FakeTime;

// Rounds to the nearest tick, since fractions such as 0.3 have no exact binary form and cutting
// off could lose a tick. The positions are compared for equality, so one tick would matter.
Ticks Seconds(double seconds) { return std::llround(seconds * kTicksPerSecond); }

// The step decides how Event::seconds is read: as a position for Start, Seek, Sound, Presented and
// Expect, as a length for Wall, Silence and Queue, and as a flag for Hold. Pause, Play, HandOver
// and Rest don't use it.
enum class Do {
  Start,  ///< The first picture or sound, at its time.
  Wall,   ///< Time passes.
  Pause,
  Play,
  Seek,      ///< To an estimate.
  Hold,      ///< Pictures run dry; 0 when they come again.
  Sound,     ///< Sound of this time is placed: the silence it needs is checked with Silence.
  Silence,   ///< What the last Sound had to put before it.
  Queue,     ///< This much sound goes to the device.
  HandOver,  ///< The last sound has been queued: heard, the wall takes over.
  Presented,
  Rest,
  Expect,  ///< The clock's position.
};

struct Event {
  Do what;
  double seconds = 0;
};

// One run of a new clock. The events go in order and build on each other, so an Expect checks the
// sum of everything before it.
struct Case {
  const char* name;
  // Whether the clock is given the fake device; without it, the sound steps still call the clock.
  bool device;
  std::vector<Event> events;
};

// Where sound starts late, the clock stands at 0.1 when sound of 2 is placed, so 2 - 0.1 = 1.9 s
// of silence is due; with 1 s of sound, 2.9 s are queued, and after 1.9 s the clock is at 2. In
// the gap case, sound at 2.71 after 2.7 is near enough to need no silence, while sound at 3 needs
// 0.3. Before HandOver the clock stops at 1, where the queued sound ends, though 1.5 s have
// passed.
const Case kCases[] = {
    {"the wall runs from the first picture",
     false,
     {{Do::Expect, 0}, {Do::Start, 0.5}, {Do::Wall, 1}, {Do::Expect, 1.5}}},
    {"a pause keeps the time",
     false,
     {{Do::Start, 0},
      {Do::Wall, 1},
      {Do::Pause},
      {Do::Wall, 3},
      {Do::Expect, 1},
      {Do::Play},
      {Do::Wall, 0.5},
      {Do::Expect, 1.5}}},
    {"a seek shows its estimate until its first picture",
     false,
     {{Do::Start, 0},
      {Do::Wall, 1},
      {Do::Seek, 5},
      {Do::Wall, 1},
      {Do::Expect, 5},
      {Do::Start, 5.2},
      {Do::Wall, 0.3},
      {Do::Expect, 5.5}}},
    {"pictures that run dry hold the wall",
     false,
     {{Do::Start, 0},
      {Do::Wall, 1},
      {Do::Hold, 1},
      {Do::Wall, 2},
      {Do::Expect, 1},
      {Do::Hold, 0},
      {Do::Wall, 1},
      {Do::Expect, 2}}},
    {"sound leads by what the device has played, and pauses with the clock",
     true,
     {{Do::Start, 0},
      {Do::Sound, 0},
      {Do::Silence, 0},
      {Do::Queue, 1},
      {Do::Wall, 0.5},
      {Do::Expect, 0.5},
      {Do::Pause},
      {Do::Wall, 1},
      {Do::Expect, 0.5},
      {Do::Play},
      {Do::Wall, 0.25},
      {Do::Expect, 0.75}}},
    {"pictures that run dry don't hold sound that leads: the video is shorter",
     true,
     {{Do::Sound, 0}, {Do::Queue, 3}, {Do::Hold, 1}, {Do::Wall, 2}, {Do::Expect, 2}}},
    {"sound a little before the pictures takes the clock back to it",
     true,
     {{Do::Start, 0}, {Do::Wall, 0.02}, {Do::Sound, 0}, {Do::Silence, 0}, {Do::Expect, 0}}},
    {"sound that starts after the pictures: silence until its time, no jump",
     true,
     {{Do::Start, 0},
      {Do::Wall, 0.1},
      {Do::Sound, 2},
      {Do::Expect, 0.1},
      {Do::Silence, 1.9},
      {Do::Queue, 1.9 + 1},
      {Do::Wall, 1.9},
      {Do::Expect, 2},
      {Do::Wall, 0.5},
      {Do::Expect, 2.5}}},
    {"a gap in the sound is filled with silence, and keeps it with the pictures",
     true,
     {{Do::Start, 0},
      {Do::Sound, 0},
      {Do::Queue, 2.7},
      {Do::Wall, 2.7},
      {Do::Sound, 2.71},
      {Do::Silence, 0},
      {Do::Sound, 3},
      {Do::Silence, 0.3},
      {Do::Queue, 0.3 + 1},
      {Do::Wall, 0.3},
      {Do::Expect, 3},
      {Do::Wall, 0.5},
      {Do::Expect, 3.5}}},
    {"without a device sound leads nothing, and the wall goes on",
     false,
     {{Do::Start, 0}, {Do::Sound, 2}, {Do::Silence, 0}, {Do::Wall, 3}, {Do::Expect, 3}}},
    {"the wall takes over once the last sound is heard",
     true,
     {{Do::Sound, 0},
      {Do::Queue, 1},
      {Do::Wall, 1.5},
      {Do::Expect, 1},
      {Do::HandOver},
      {Do::Wall, 0.5},
      {Do::Expect, 1.5}}},
    {"the end rests where the last picture was",
     false,
     {{Do::Start, 0},
      {Do::Presented, 1.9},
      {Do::Wall, 2.2},
      {Do::Rest},
      {Do::Expect, 1.9},
      {Do::Wall, 1},
      {Do::Expect, 1.9}}},
    {"an end with nothing shown since a seek rests at the seek, not at 0",
     false,
     {{Do::Start, 0}, {Do::Presented, 1}, {Do::Seek, 4}, {Do::Rest}, {Do::Expect, 4}}},
};

TEST(Clock, FollowsItsEventsOnFakeTime) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeTime time;
    // A mono device with one frame for each tick: lengths in ticks are also counts of samples, and
    // nothing is lost in converting between them.
    FakeSound sound(time, {static_cast<int>(kTicksPerSecond), 1});
    Clock clock(time);
    // The clock gets a pointer to the sound, which is declared before it and so is destroyed after
    // it.
    if (c.device) clock.Attach(&sound);
    // Goes up by one with each seek; the events that follow carry the new number, so in these
    // tables none belongs to an earlier seek.
    uint64_t generation = 0;
    // Kept from one Sound to the next, so a Silence may come after other steps, as in the case
    // that has an Expect between them.
    Ticks silence = 0;
    for (const Event& event : c.events) {
      const Ticks at = Seconds(event.seconds);
      switch (event.what) {
        case Do::Start: clock.Start(generation, at); break;
        // No other thread waits on this time, so the advance doesn't have to wait for one to
        // settle.
        case Do::Wall: time.Advance(at); break;
        case Do::Pause: clock.SetPlaying(false); break;
        case Do::Play: clock.SetPlaying(true); break;
        case Do::Seek: clock.Seek(++generation, at); break;
        case Do::Hold: clock.Hold(event.seconds != 0); break;
        case Do::Sound: silence = clock.PlaceSound(generation, at); break;
        case Do::Silence: EXPECT_EQ(silence, at); break;
        case Do::Queue:
          // The samples are all zero; only their number counts, as the time the device takes to
          // play them.
          sound.Queue(std::vector<int16_t>(static_cast<size_t>(at)));
          clock.SoundQueued(generation, at);
          break;
        case Do::HandOver: clock.HandOver(generation); break;
        case Do::Presented: clock.Presented(generation, at); break;
        case Do::Rest: clock.Rest(); break;
        case Do::Expect: EXPECT_EQ(clock.Now(), at) << "at " << event.seconds << " s"; break;
      }
    }
  }
}

TEST(Clock, WaitsUntilItsTimeAndNotPastASeek) {
  FakeTime time;
  Clock clock(time);
  clock.Start(0, 0);
  auto reached = std::async(std::launch::async, [&] { return clock.WaitUntil(Seconds(1), 0, {}); });
  // This doesn't wait for the other thread to begin waiting. It needn't: at 0.5 s the time of 1 s
  // isn't reached, whether the wait began before or after the move.
  time.Advance(Seconds(0.5));
  // The 50 ms are the machine's time, during which the fake time stands still.
  EXPECT_EQ(reached.wait_for(50ms), std::future_status::timeout);
  time.Advance(Seconds(0.5));
  EXPECT_TRUE(reached.get());

  // The clock stands at 1 s and nobody moves the time on, so only the seek below can end this
  // wait.
  auto sought = std::async(std::launch::async, [&] { return clock.WaitUntil(Seconds(9), 0, {}); });
  EXPECT_EQ(sought.wait_for(50ms), std::future_status::timeout);
  // The wait was for generation 0, which the seek to generation 1 makes out of date; it returns
  // false, though its time never came.
  clock.Seek(1, 0);
  EXPECT_FALSE(sought.get());
}

TEST(Clock, WakesThoseWhoWaitForItsStartAtOnce) {
  // On the machine's time, for a start that would otherwise be given up on only in an hour.
  Clock clock(SteadyTime());
  auto started = std::async(std::launch::async,
                            [&] { return clock.WaitForStart(0, 3600 * kTicksPerSecond, {}); });
  // Gives the other thread time to get into its wait, so that the start has someone to wake.
  std::this_thread::sleep_for(20ms);
  clock.Start(0, 0);
  // Half a second is far less than the hour after which the wait gives up, so a result by then
  // comes from the start.
  ASSERT_EQ(started.wait_for(500ms), std::future_status::ready);
  EXPECT_TRUE(started.get());
}

TEST(DropRule, DropsLatePicturesButShowsOneEveryQuarterSecond) {
  // The level follows from the lateness alone, the drop from the time since a picture was shown as
  // well: 0.1 s late is Light both times, but the picture is dropped 0.1 s after the last one and
  // shown after 0.3 s. Even at 0.6 s late, 0.26 s without a picture is enough for one to be shown.
  // A negative lateness is a picture that is early.
  const struct {
    double late, since_shown;
    DropLevel level;
    bool drops;
  } kRules[] = {
      {-0.5, 0, DropLevel::None, false},    {0, 0, DropLevel::None, false},
      {0.05, 0, DropLevel::None, false},    {0.1, 0.1, DropLevel::Light, true},
      {0.1, 0.3, DropLevel::Light, false},  {0.6, 0.1, DropLevel::Heavy, true},
      {0.6, 0.26, DropLevel::Heavy, false},
  };
  for (const auto& rule : kRules) {
    SCOPED_TRACE(testing::Message() << rule.late << " s late, " << rule.since_shown << " s");
    EXPECT_EQ(DropLevelFor(Seconds(rule.late)), rule.level);
    EXPECT_EQ(DropsPicture(Seconds(rule.late), Seconds(rule.since_shown)), rule.drops);
  }
}

}  // namespace
