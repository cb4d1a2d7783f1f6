// Encoding of query values, the play statistic's parameters, paging and whole files.
#include <gmock/gmock.h>

#include <fstream>

#include "client/model/play_stat.h"
#include "client/model/reply_status.h"
#include "client/model/url_encoding.h"
#include "client/model/whole_file.h"
#include "tests/support/scratch_home.h"

namespace vemla {
namespace {

TEST(UrlEncoding, KeepsOnlyLettersAndDigitsAndDecodesBack) {
  // Bytes other than ASCII letters and digits become "%" and two upper-case digits, and a space
  // becomes "+". A wide character is written as its UTF-8 bytes, so 中 gives three groups.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"a b-c.d_e~", u"a+b%2Dc%2Ed%5Fe%7E"},
      {u"中", u"%E4%B8%AD"},
      {u"Ab 1", u"Ab+1"},
      {u"+%=&", u"%2B%25%3D%26"},
      {u"", u""},
  };
  for (const auto& [text, encoded] : cases) {
    EXPECT_EQ(UrlEncodeWide(text), encoded);
    EXPECT_EQ(UrlDecodeWide(encoded), text);
  }
  // The narrow form works byte by byte and takes bytes that are no valid UTF-8.
  EXPECT_EQ(UrlEncode("\xFF\x80z"), "%FF%80z");
  // Lower-case digits are read; a "%" that names no byte stands as it is.
  EXPECT_EQ(UrlDecode("%e4%b8%ad%4"), "\xE4\xB8\xAD%4");
  EXPECT_EQ(UrlDecode("100%zz"), "100%zz");
}

TEST(PlayStat, ParametersFollowTheOperation) {
  const auto params = [](PlayOperation operation, OptionalText extra) {
    CPlayStatInfo stat{.item_id = u"abc",
                       .extra_param = std::move(extra),
                       .operation = operation,
                       .fluency_transcode = u"0",
                       .clear_transcode = u"1",
                       .play_time = 65000};
    return stat.BuildPlayStatParams();
  };
  // A download reports the clear transcode, "1", and leaves out playtime although it is set to
  // 65000.
  EXPECT_EQ(params(PlayOperation::Download, u"from=a"), u"itemid=abc&from=a&optype=3&transcode=1");
  EXPECT_EQ(params(PlayOperation::PlayFluent, {}),
            u"itemid=abc&optype=1&transcode=0&playtime=65000");
  EXPECT_EQ(params(PlayOperation::PlayClear, u"search=1"),
            u"itemid=abc&search=1&optype=2&transcode=1&playtime=65000");
  // Missing parameters are left out with their names, and the text does not begin with "&".
  EXPECT_EQ(CPlayStatInfo().BuildPlayStatParams(), u"optype=0&playtime=0") << "none missing";
}

TEST(Paging, PageCountIsHeldAtSeven) {
  // Counts above 7 are held at 7, and the negative one becomes 7 as well, not 0.
  const std::pair<std::int64_t, int> cases[] = {{12, 7}, {-1, 7}, {0, 0}, {6, 6}, {7, 7}};
  for (const auto& [count, held] : cases) {
    CPageInfo paging;
    paging.SetPageCount(count);
    EXPECT_EQ(paging.page_count, held) << count;
  }
}

TEST(WholeFile, ReadsAndReplaces) {
  const testing_support::ScratchHome home;
  // The buffer starts filled, so that a failed read is seen to clear it.
  Bytes contents = {1, 2, 3};
  EXPECT_EQ(ReadFileAll(u"\\My Documents\\none", contents), FileResult::CannotOpen);
  EXPECT_TRUE(contents.empty());
  EXPECT_EQ(ReadFileAll(u"", contents), FileResult::NoPath);
  // Path and data are both missing here; the path is reported first.
  EXPECT_EQ(WriteFileAll(u"", {}), FileResult::NoPath);
  EXPECT_EQ(WriteFileAll(u"\\My Documents\\a", {}), FileResult::NoData);
  EXPECT_EQ(WriteFileAll(u"\\..\\a", AsBytes("x")), FileResult::CannotOpen);
  EXPECT_EQ(WriteFileAll(u"\\No Folder\\a", AsBytes("x")), FileResult::CannotOpen);

  // The old text is longer than the new, so a write that did not cut the file would leave "onger
  // text" behind "new".
  std::ofstream(home.path() / "My Documents/a") << "a longer text";
  ASSERT_EQ(WriteFileAll(u"\\My Documents\\a", AsBytes("new")), FileResult::Ok);
  ASSERT_EQ(ReadFileAll(u"\\My Documents\\a", contents), FileResult::Ok);
  EXPECT_EQ(AsChars(contents), "new");

  std::ofstream(home.path() / "My Documents/empty");
  // An empty file is read with success, unlike the missing one above, and the old byte must be
  // gone.
  contents = {1};
  EXPECT_EQ(ReadFileAll(u"\\My Documents\\empty", contents), FileResult::Ok);
  EXPECT_TRUE(contents.empty());
}

}  // namespace
}  // namespace vemla
