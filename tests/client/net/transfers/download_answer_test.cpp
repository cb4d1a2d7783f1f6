// How a download judges the server's answers, as servers give them.
#include "client/net/transfers/download_answer.h"

#include <gtest/gtest.h>

namespace vemla {
namespace {

using Outcome = DownloadOutcome;

TEST(DownloadAnswer, IsWholeOnlyAtTheSizeThatTheServerGaveForTheWhole) {
  constexpr std::uint64_t kSize = 39687;
  const struct {
    int status;
    std::optional<std::uint64_t> length;
    std::optional<std::string> range;
    std::uint64_t held;
    std::uint64_t came;
    Outcome outcome;
  } kCases[] = {
      // The whole video, from the start or again from the start.
      {200, kSize, {}, 0, kSize, Outcome::Finished},
      {200, kSize, {}, 5000, kSize, Outcome::Finished},
      {200, kSize, "bytes 5000-39686/39687", 5000, kSize, Outcome::Finished},
      {200, kSize, {}, 5000, 4000, Outcome::Cut},
      {200, kSize, {}, 5000, 0, Outcome::Cut},
      // Nothing, no size, or less than the file holds already.
      {200, 0, {}, 5000, 0, Outcome::Failed},
      {200, 0, {}, 0, 0, Outcome::Failed},
      {200, {}, {}, 5000, kSize, Outcome::Failed},
      {200, 4000, {}, 5000, 4000, Outcome::Failed},
      // The rest, a piece of it, or a piece cut short.
      {206, 34687, "bytes 5000-39686/39687", 5000, 34687, Outcome::Finished},
      {206, 10000, "bytes 5000-14999/39687", 5000, 10000, Outcome::More},
      {206, 10000, "bytes 5000-39686/39687", 5000, 10000, Outcome::More},
      {206, 34687, "bytes 5000-14999/39687", 5000, 34687, Outcome::More},
      {206, {}, "bytes 5000-39686/39687", 5000, 34687, Outcome::Finished},
      {206, 34687, "bytes 5000-39686/39687", 5000, 20000, Outcome::Cut},
      // From elsewhere, past the whole, of no known whole, or not a range at all.
      {206, kSize, "bytes 0-39686/39687", 5000, kSize, Outcome::Failed},
      {206, 34687, "bytes 5000-39686/30000", 5000, 34687, Outcome::Failed},
      {206, 34687, "bytes 5000-39686/*", 5000, 34687, Outcome::Failed},
      {206, 34687, "bytes */39687", 5000, 34687, Outcome::Failed},
      {206, 34687, {}, 5000, 34687, Outcome::Failed},
      {206, 34687, "items 5000-39686/39687", 5000, 34687, Outcome::Failed},
      {206, 1, "bytes 5000-4999/39687", 5000, 1, Outcome::Failed},
      {206, 1, "bytes 5000-18446744073709551615/18446744073709551615", 5000, 1, Outcome::Failed},
      // Nothing past the file's end: only a file of the whole size is whole.
      {416, 0, "bytes */39687", kSize, 0, Outcome::Finished},
      {416, 0, "bytes */39687", 5000, 0, Outcome::Failed},
      {416, 0, "bytes */5000x", 5000, 0, Outcome::Failed},
      {416, 0, {}, 5000, 0, Outcome::Failed},
      {416, 0, "bytes */0", 0, 0, Outcome::Failed},
      // Anything else is no video.
      {404, 100, {}, 0, 100, Outcome::Failed},
      {500, kSize, {}, 0, kSize, Outcome::Failed},
      {304, 0, {}, 5000, 0, Outcome::Failed},
  };
  for (const auto& [status, length, range, held, came, outcome] : kCases) {
    const DownloadAnswer answer{status, length, range};
    SCOPED_TRACE(std::to_string(status) + " " + range.value_or("-") + " held " +
                 std::to_string(held) + " came " + std::to_string(came));
    EXPECT_EQ(JudgeAnswer(answer, held, came), outcome);
  }
}

TEST(DownloadAnswer, PlacesTheBodyAtTheFilesEndOrAtTheStart) {
  const auto place = [](int status, std::optional<std::uint64_t> length,
                        std::optional<std::string> range, std::uint64_t held) {
    const auto found = PlaceBody({status, length, std::move(range)}, held);
    return found ? std::optional(std::tuple(found->first, found->end, found->total)) : std::nullopt;
  };
  using Place = std::optional<std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>>;
  EXPECT_EQ(place(200, 100, {}, 40), Place({0, 100, 100}));
  EXPECT_EQ(place(206, 60, "bytes 40-99/100", 40), Place({40, 100, 100}));
  EXPECT_EQ(place(206, 80, "bytes 40-99/100", 40), Place({40, 100, 100}));
  EXPECT_EQ(place(206, 10, "bytes 40-99/100", 40), Place({40, 50, 100}));
  EXPECT_EQ(place(206, 60, "bytes 41-100/101", 40), std::nullopt);
  EXPECT_EQ(place(416, 0, "bytes */40", 40), std::nullopt);
}

}  // namespace
}  // namespace vemla
