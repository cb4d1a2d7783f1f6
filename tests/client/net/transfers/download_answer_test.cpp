// How a download judges the server's answers, as servers give them.
#include "client/net/transfers/download_answer.h"

#include <gtest/gtest.h>

namespace vemla {
namespace {

using Outcome = DownloadOutcome;

TEST(DownloadAnswer, IsWholeOnlyAtTheSizeThatTheServerGaveForTheWholeAndOfOneVersion) {
  constexpr std::uint64_t kSize = 39687;
  constexpr std::uint64_t kOld = 30000;
  constexpr auto kNone = std::nullopt;
  const struct {
    int status;
    std::optional<std::uint64_t> length;
    std::optional<std::string> range;
    std::uint64_t held;
    std::optional<std::uint64_t> total;  // From an earlier answer.
    std::uint64_t came;
    Outcome outcome;
  } kCases[] = {
      // The whole video, from the start or again from the start.
      {200, kSize, {}, 0, kNone, kSize, Outcome::Finished},
      {200, kSize, {}, 5000, kNone, kSize, Outcome::Finished},
      {200, kSize, {}, 5000, kSize, kSize, Outcome::Finished},
      {200, kSize, "bytes 5000-39686/39687", 5000, kNone, kSize, Outcome::Finished},
      {200, kSize, {}, 5000, kNone, 4000, Outcome::Cut},
      {200, kSize, {}, 5000, kNone, 0, Outcome::Cut},
      // Nothing, or no size.
      {200, 0, {}, 5000, kNone, 0, Outcome::Failed},
      {200, 0, {}, 0, kNone, 0, Outcome::Failed},
      {200, {}, {}, 5000, kNone, kSize, Outcome::Failed},
      // A whole that can't be the video that the file began: shorter than the file, or of
      // another size than before (the rest of the video, sent as though it were all of it).
      {200, 4000, {}, 5000, kNone, 4000, Outcome::Restart},
      {200, kSize - 5000, {}, 5000, kSize, 0, Outcome::Restart},
      {200, kSize, {}, 5000, kOld, 0, Outcome::Restart},
      // The rest, a piece of it, or a piece cut short.
      {206, 34687, "bytes 5000-39686/39687", 5000, kNone, 34687, Outcome::Finished},
      {206, 34687, "bytes 5000-39686/39687", 5000, kSize, 34687, Outcome::Finished},
      {206, 10000, "bytes 5000-14999/39687", 5000, kNone, 10000, Outcome::More},
      {206, 10000, "bytes 5000-39686/39687", 5000, kNone, 10000, Outcome::More},
      {206, 34687, "bytes 5000-14999/39687", 5000, kNone, 34687, Outcome::More},
      {206, {}, "bytes 5000-39686/39687", 5000, kNone, 34687, Outcome::Finished},
      {206, 34687, "bytes 5000-39686/39687", 5000, kNone, 20000, Outcome::Cut},
      // From before the file's end: what it repeats is compared, and the rest is taken.
      {206, kSize, "bytes 0-39686/39687", 5000, kSize, kSize, Outcome::Finished},
      {206, 10000, "bytes 0-9999/39687", 5000, kNone, 10000, Outcome::More},
      // A piece of another version: of a whole past what was recorded, or shorter than the file.
      {206, 34687, "bytes 5000-39686/39687", 5000, kOld, 34687, Outcome::Restart},
      {206, 1, "bytes 0-0/4000", 5000, kNone, 1, Outcome::Restart},
      // From past the file's end, of nothing new, of no known whole, or not a range at all.
      {206, 1000, "bytes 6000-6999/39687", 5000, kNone, 1000, Outcome::Failed},
      {206, 1000, "bytes 0-999/39687", 5000, kNone, 1000, Outcome::Failed},
      {206, 34687, "bytes 5000-39686/30000", 5000, kNone, 34687, Outcome::Failed},
      {206, 34687, "bytes 5000-39686/*", 5000, kNone, 34687, Outcome::Failed},
      {206, 34687, "bytes */39687", 5000, kNone, 34687, Outcome::Failed},
      {206, 34687, {}, 5000, kNone, 34687, Outcome::Failed},
      {206, 34687, "items 5000-39686/39687", 5000, kNone, 34687, Outcome::Failed},
      {206, 1, "bytes 5000-4999/39687", 5000, kNone, 1, Outcome::Failed},
      {206, 1, "bytes 5000-18446744073709551615/18446744073709551615", 5000, kNone, 1,
       Outcome::Failed},
      // Nothing past the file's end: only a file of the whole size is whole.
      {416, 0, "bytes */39687", kSize, kNone, 0, Outcome::Finished},
      {416, 0, "bytes */39687", 5000, kNone, 0, Outcome::Failed},
      {416, 0, "bytes */39687", kSize, kOld, 0, Outcome::Restart},
      {416, 0, "bytes */4000", 5000, kNone, 0, Outcome::Restart},
      {416, 0, "bytes */5000x", 5000, kNone, 0, Outcome::Failed},
      {416, 0, {}, 5000, kNone, 0, Outcome::Failed},
      {416, 0, "bytes */0", 0, kNone, 0, Outcome::Failed},
      // Anything else is no video.
      {404, 100, {}, 0, kNone, 100, Outcome::Failed},
      {500, kSize, {}, 0, kNone, kSize, Outcome::Failed},
      {304, 0, {}, 5000, kNone, 0, Outcome::Failed},
  };
  for (const auto& [status, length, range, held, total, came, outcome] : kCases) {
    const DownloadAnswer answer{status, length, range};
    SCOPED_TRACE(std::to_string(status) + " " + range.value_or("-") + " held " +
                 std::to_string(held) + " of " + std::to_string(total.value_or(0)) + " came " +
                 std::to_string(came));
    EXPECT_EQ(JudgeAnswer(answer, {held, total}, came), outcome);
  }
}

TEST(DownloadAnswer, PlacesTheBodyAtTheFilesEndOrAtTheStart) {
  const auto place = [](int status, std::optional<std::uint64_t> length,
                        std::optional<std::string> range, std::uint64_t held) {
    const auto found = PlaceBody({status, length, std::move(range)}, {.held = held});
    return found ? std::optional(std::tuple(found->first, found->end, found->total)) : std::nullopt;
  };
  using Place = std::optional<std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>>;
  EXPECT_EQ(place(200, 100, {}, 40), Place({0, 100, 100}));
  EXPECT_EQ(place(206, 60, "bytes 40-99/100", 40), Place({40, 100, 100}));
  EXPECT_EQ(place(206, 80, "bytes 40-99/100", 40), Place({40, 100, 100}));
  EXPECT_EQ(place(206, 10, "bytes 40-99/100", 40), Place({40, 50, 100}));
  EXPECT_EQ(place(206, 100, "bytes 0-99/100", 40), Place({0, 100, 100}));
  EXPECT_EQ(place(206, 60, "bytes 41-100/101", 40), std::nullopt);
  EXPECT_EQ(place(416, 0, "bytes */40", 40), std::nullopt);
}

}  // namespace
}  // namespace vemla
