/*
 * Checks how an HTTP stream lists the links of an HTML page as directory items, and how a link is
 * resolved against its folder. A scripted server gives each reply, and the fixture's List calls
 * enum_dir until it stops answering Ok, turning the items into strings that are easy to compare.
 * Other tests cover the filter, the replies that are refused as pages and the limits on how much
 * of a page is read.
 */
#include "plugins/network/html_directory.h"

#include <gtest/gtest.h>

#include "plugins/network/http_stream.h"
#include "tests/support/scratch_home.h"
#include "tests/support/scripted_server.h"

namespace plugins::network {
namespace {

using engine::DirItem;
using engine::Result;
using testing_support::RawReply;

// Mixes quoted and unquoted attributes, upper and lower case, an anchor without a link, a sorting
// link, and entities with and without their semicolon.
constexpr std::string_view kPage = R"(<html><body>
<a name="top">Music</a>
<A HREF='sub/'>a folder</A> <a href=news.php target=_blank>news</a>
<a href="?C=N;O=D">sort by name</a>
<a href='My%20Song.mp3'>song</a> <a href="Tom&amp;Jerry &eacute;t&eacute.mp3">duo</a>
<a href="a.wmv">video</a>
<map><area shape=rect href="b.mp3"></map>
<embed src="c.mp3"> <embed href='d.flv'>
</body></html>)";

class HtmlDirectoryTest : public testing::Test {
 protected:
  HtmlDirectoryTest() {
    stream_.node_class = engine::kHttpClass;
    stream_.host = &host_;
    HttpCreate(stream_);
  }

  /// The links that the listing gives, as "link|decoded link|type|size".
  std::vector<std::string> List(const engine::DirFilter& filter, Result& end) {
    std::vector<std::string> links;
    DirItem item;
    // Only the first call carries the URL. Clearing it makes later calls go on with the listing
    // that is already open, and the result that ends the loop is left for the caller.
    for (std::string url = server_.Url("/music/");
         (end = stream_.enum_dir(stream_, url, filter, item)) == Result::Ok; url.clear()) {
      links.push_back(platform::ToUtf8(item.link) + "|" + platform::ToUtf8(item.decoded_link) +
                      "|" + (item.type ? std::string(1, item.type) : "") + "|" +
                      std::to_string(item.size));
    }
    return links;
  }

  testing_support::ScratchHome home_;
  testing_support::ScriptedServer server_;
  engine::Host host_;
  CHttpStream stream_;
};

TEST_F(HtmlDirectoryTest, GivesTheLinksOfEachKindInTurn) {
  server_.Answer(RawReply::Ok(kPage, "Content-Type: text/html; charset=utf-8\r\n"));
  Result end = Result::Ok;
  // The order goes by kind, not by place in the page: anchors, then the area, then embed links by
  // href before those by src. The named anchor and the sorting link give nothing. An escape such
  // as %20 stays in the link and is decoded only in the second field, and an entity without its
  // semicolon is left as it is.
  EXPECT_EQ(List({.extensions = "mp3:A"}, end),
            (std::vector<std::string>{
                "sub|sub||-1",
                "news.php|news.php|H|-1",
                "My%20Song.mp3|My Song.mp3|A|0",
                "Tom&Jerry ét&eacute.mp3|Tom&Jerry ét&eacute.mp3|A|0",
                "a.wmv|a.wmv||0",
                "b.mp3|b.mp3|A|0",
                "d.flv|d.flv||0",
                "c.mp3|c.mp3|A|0",
            }));
  EXPECT_EQ(end, Result::EndOfData);
  EXPECT_FALSE(stream_.read(stream_, {}));
}

TEST_F(HtmlDirectoryTest, AFilterThatMustMatchLeavesOtherFilesOut) {
  server_.Answer(
      RawReply::Ok("<a href=a.wmv>x</a><a href=b.mp3>y</a>", "Content-Type: text/html\r\n"));
  Result end = Result::Ok;
  // Without only_matching the video would be listed too, with an empty type.
  EXPECT_EQ(List({.extensions = "mp3:A", .only_matching = true}, end),
            std::vector<std::string>{"b.mp3|b.mp3|A|0"});
}

TEST_F(HtmlDirectoryTest, PlaylistsAndOtherMediaAreNoPages) {
  // The first two claim to be HTML but their text gives them away, even behind leading spaces; the
  // third holds a link, but its content type rules it out.
  for (const auto& [body, type] :
       {std::pair{"  [playlist]\nFile1=a.mp3", "text/html"},
        std::pair{"<ASX version=3>", "text/html"}, std::pair{"<a href=a.mp3>", "audio/mpeg"}}) {
    server_.Answer(RawReply::Ok(body, std::string("Content-Type: ") + type + "\r\n"));
    Result end = Result::Ok;
    EXPECT_TRUE(List({}, end).empty());
    EXPECT_EQ(end, Result::NotHtml) << body;
  }
}

TEST_F(HtmlDirectoryTest, ReadsOnlyAsMuchOfAPageAsItsLengthAllows) {
  std::string page = "<a href=first.mp3>";
  page.resize(600000, ' ');
  // The hand-written reply states no length and is cut at one byte below 256 KiB; the other is cut
  // at one below 512 KiB.
  for (const auto& [reply, size] :
       {std::pair{RawReply::Ok(page, "Content-Type: text/html\r\n"), 524287u},
        std::pair{RawReply{"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + page},
                  262143u}}) {
    server_.Answer(reply);
    DirItem item;
    ASSERT_EQ(stream_.enum_dir(stream_, server_.Url("/big"), {}, item), Result::Ok);
    EXPECT_EQ(stream_.listing.page.size(), size);
  }
}

// The folder has no closing slash, yet its last part is kept when a query is added. One leading
// slash starts again from the host, two keep only the scheme, and a full URL passes unchanged.
TEST(AbsoluteLink, ResolvesAgainstTheFolder) {
  EXPECT_EQ(AbsoluteLink("?C=N", "http://host/music"), "http://host/music/?C=N");
  EXPECT_EQ(AbsoluteLink("/top.mp3", "http://host/music"), "http://host/top.mp3");
  EXPECT_EQ(AbsoluteLink("//other/a.mp3", "http://host/music"), "http://other/a.mp3");
  EXPECT_EQ(AbsoluteLink("http://other/?C=N", "http://host/music"), "http://other/?C=N");
}

}  // namespace
}  // namespace plugins::network
