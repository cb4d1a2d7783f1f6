// The read-ahead on its own, with nothing taking its packets until the test does.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/plugin_set.h"
#include "engine/read_ahead.h"
#include "tests/plugins/clips.h"

namespace {

using namespace engine;
using namespace std::chrono_literals;

// Opens a generated clip in a ReadAhead whose events go to empty handlers, waits until both
// streams have something queued, then seeks and takes one item from each stream to see that it
// still carries a decoder.
class NoEvents final : public ReadAhead::Events {
 public:
  void Opened() override {}
  void Seeked(uint64_t, Ticks, bool) override {}
  void ReadEnded(uint64_t) override {}
};

TEST(ReadAhead, ASeekKeepsTheDecoderOfAPacketThatItTakesAway) {
  testing_support::ClipFolder clips;
  PluginSet plugins;
  const std::string clip = clips
                               .Make("r.flv",
                                     "-f lavfi -i testsrc=size=160x120:rate=25:duration=2 -f lavfi "
                                     "-i sine=duration=2 -c:v flv -c:a libmp3lame")
                               .string();
  NoEvents events;
  Clock clock(SteadyTime());
  ReadAhead reading(events, clock, [](int, std::u16string_view) {});
  reading.Open(clip, kNoTime);
  // Both streams queue their first packets, with their decoders, and none is taken.
  for (int polls = 0; !reading.Exists(StreamKind::Video) || !reading.Exists(StreamKind::Audio);
       ++polls) {
    // 2000 polls of 5 ms give the reading at least ten seconds; after that the assertion ends the
    // test instead of letting it hang.
    ASSERT_LT(polls, 2000);
    std::this_thread::sleep_for(5ms);
  }
  reading.Seek({1, 2}, 1);
  for (const StreamKind kind : {StreamKind::Video, StreamKind::Audio}) {
    const std::optional<ReadAhead::Item> item = reading.Take(kind, {});
    // An assertion that stops the test, since the next lines dereference the optional.
    ASSERT_TRUE(item);
    EXPECT_EQ(item->generation, 1u);
    EXPECT_TRUE(item->decoder) << "the stream would have no decoder after the seek";
  }
}

}  // namespace
