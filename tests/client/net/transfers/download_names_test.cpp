/*
 * Checks how a download gets its file name: the extension comes from the URL, unsuitable
 * characters of the title are replaced, the length is bounded in UTF-8 bytes, and a name in use
 * gets a number.
 */
#include "client/net/transfers/download_names.h"

#include <fstream>

#include <gmock/gmock.h>

#include "tests/support/scratch_home.h"

namespace vemla {
namespace {

TEST(DownloadNames, TakeTheExtensionOfThePathsLastSegment) {
  // The query and the fragment are cut off before the dot is looked for, and dots in the host or a
  // folder don't count. An extension that is missing, empty or too long becomes .mp4.
  const struct {
    std::u16string_view url;
    std::u16string_view extension;
  } kCases[] = {
      {u"http://h/v/clip.flv", u".flv"},
      {u"http://h/v/clip.flv?sig=a.b&x=/c.d", u".flv"},
      {u"http://h/v/clip#part.2", u".mp4"},
      {u"http://h.example/v/clip", u".mp4"},
      {u"http://h.example", u".mp4"},
      {u"http://h/v.d/clip", u".mp4"},
      {u"http://h/v/clip.", u".mp4"},
      {u"http://h/v/clip.averyveryverylongextension", u".mp4"},
      {u"http://h/v/clip.m:p*4", u".m_p_4"},
  };
  for (const auto& [url, extension] : kCases) {
    EXPECT_EQ(DownloadExtension(url), extension) << ToUtf8(url);
  }
}

TEST(DownloadNames, AreSafeAndFitTheFileSystemWithTheirSuffixes) {
  EXPECT_EQ(DownloadFileName(u"a?b:c/d\\e<f>\x01", u"http://h/x.flv"), u"a_b_c_d_e[f]_.flv");
  EXPECT_EQ(DownloadFileName(std::nullopt, u"http://h/x"), u".mp4");

  // Three bytes a character, then a pair of surrogates that the cut must not split.
  const std::u16string long_title = u"a" + std::u16string(78, u'长') + u"😀" + u"尾";
  // The title alone takes 1 + 78 * 3 + 4 + 3 = 242 bytes. The limit must hold with a number and
  // the temporary suffix added, so the name is cut in advance.
  const std::u16string name = DownloadFileName(long_title, u"http://h/x.mp4");
  const std::string bytes = ToUtf8(name + u"[999]" + std::u16string(kTemporarySuffix));
  EXPECT_LE(bytes.size(), kMaxFileNameBytes);
  EXPECT_TRUE(name.ends_with(u"长.mp4"));
  // Half a surrogate pair would not survive the way through UTF-8 and back.
  EXPECT_EQ(FromUtf8(ToUtf8(name)), name);
}

TEST(DownloadNames, AvoidFilesOfTheFolderAndNamesTaken) {
  const testing_support::ScratchHome home;
  std::ofstream(home.path() / "clip.mp4") << "x";
  std::ofstream(home.path() / "clip[1].mp4") << "x";
  const auto none = [](std::u16string_view) { return false; };
  // Both the plain name and [1] exist in the folder, so 2 is the first free number.
  EXPECT_EQ(UniqueFileName(home.path(), u"clip.mp4", none), u"clip[2].mp4");
  EXPECT_EQ(UniqueFileName(home.path(), u"other.mp4", none), u"other.mp4");
  EXPECT_EQ(UniqueFileName(home.path(), u"other.mp4",
                           [](std::u16string_view name) { return name == u"other.mp4"; }),
            u"other[1].mp4");
  // Without an extension to stand before, the number goes in front of the name.
  std::ofstream(home.path() / "bare") << "x";
  EXPECT_EQ(UniqueFileName(home.path(), u"bare", none), u"[1]bare");
}

}  // namespace
}  // namespace vemla
