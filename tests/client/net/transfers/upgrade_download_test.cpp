/*
 * Runs the upgrade download against a local server and checks which files it leaves. The package
 * gets its final name only once it is complete and its signature fits the key in the settings;
 * until then its bytes are in a file ending in .temp. Most tests call Run, which waits for the
 * task to end and returns the messages other than progress, so that a run gives a single Done or
 * Failed.
 */
#include "client/net/transfers/upgrade_download_task.h"

#include <algorithm>

#include "tests/client/net/transfers/transfer_fixture.h"
#include "tests/support/scripted_server.h"

namespace vemla {
namespace {

namespace fs = std::filesystem;
using Event = UpgradeDownloadEvent;

class UpgradeDownload : public TransferTest {
 protected:
  UpgradeDownload() {
    UsePackageKey(service_.PackageKey());
    package_.url = FromUtf8(service_.Url(demo::kPackagePath));
    package_.folder = u"\\My Documents";
    package_.file_name = u"VemlaMobile_2.1.cab";
    task_.SetWindow(log_.mailbox());
    // The task works on package_ by address, so tests can change its url between runs. Being
    // declared before task_, package_ also outlives it.
    task_.SetPackage(&package_);
  }

  static void UsePackageKey(const std::string& key) {
    platform::ChangeSettings(
        [&](platform::Settings& settings) { settings.package_key = platform::FromUtf8(key); });
  }

  fs::path Package() const { return home_.path() / "My Documents" / "VemlaMobile_2.1.cab"; }
  fs::path Temporary() const { return Package().string() + ".temp"; }

  /// The values of the messages of one run.
  std::vector<int> Run() {
    log_.messages.clear();
    EXPECT_EQ(task_.Start(), 0);
    EXPECT_TRUE(testing_support::Eventually([&] { return !task_.running(); }));
    // The task may stop running before its last message has been handled, so the queue is emptied
    // before the messages are read.
    testing_support::DrainMessages();
    std::vector<int> ends;
    for (const auto& message : log_.messages) {
      // The number of progress messages depends on how the bytes arrive, so they are left out.
      if (message.value != static_cast<int>(Event::Progress)) ends.push_back(message.value);
    }
    return ends;
  }

  CUpgradePackageInfo package_;
  CUpgradeDownloadTask task_;
};

TEST_F(UpgradeDownload, ReplacesWhatAnEarlierRunLeftWithTheSignedPackage) {
  fs::create_directories(Package().parent_path());
  WriteFile(Package(), "old");
  WriteFile(Temporary(), "old part");
  EXPECT_THAT(Run(), testing::ElementsAre(static_cast<int>(Event::Done)));
  // Equality with the served file also shows that the new bytes replaced the old part and were not
  // appended to it.
  EXPECT_EQ(ReadFile(Package()), service_.File(demo::kPackagePath));
  EXPECT_FALSE(fs::exists(Temporary()));
  EXPECT_EQ(package_.done_bytes, package_.total_bytes.load());
}

TEST_F(UpgradeDownload, GivesNoPackageItsNameUnlessTheWholeOfItIsSigned) {
  // A package that came whole but unsigned is not kept either.
  const struct {
    const char* path;
    demo::Fault fault;
    bool part_kept;
  } kCases[] = {
      {demo::kPackagePath, demo::Fault::Status(503), true},
      {demo::kPackagePath, demo::Fault::Body(""), true},
      {demo::kPackagePath, demo::Fault::Cut(1000), true},
      {demo::kPackagePath, demo::Fault::Body("a package of someone else's"), false},
      {"/package.cab.sig", demo::Fault::Status(404), false},
      // A signature without end is no signature, and costs no more than its bound.
      {"/package.cab.sig", demo::Fault::Endless(), false},
  };
  for (const auto& [path, fault, part_kept] : kCases) {
    SCOPED_TRACE(path);
    service_.Inject(path, fault, 1);
    EXPECT_THAT(Run(), testing::ElementsAre(static_cast<int>(Event::Failed)));
    EXPECT_FALSE(fs::exists(Package()));
    // The rows share one folder, so the fourth row must also remove the part that earlier rows
    // left.
    EXPECT_EQ(fs::exists(Temporary()), part_kept);
  }
}

TEST_F(UpgradeDownload, FetchesNothingThatCouldNotBeKept) {
  // With no key to check it by, and into a folder without room for the length announced.
  testing_support::ScriptedServer huge;
  // Announces 2^50 bytes but sends only 100,000, so the refusal has to come from the announced
  // length. The empty .temp file shows that none of the body was written.
  huge.Answer(
      {"HTTP/1.1 200 OK\r\nContent-Length: 1125899906842624\r\n\r\n" + std::string(100'000, 'x')});
  package_.url = FromUtf8(huge.Url("/package.cab"));
  EXPECT_THAT(Run(), testing::ElementsAre(static_cast<int>(Event::Failed)));
  EXPECT_EQ(fs::file_size(Temporary()), 0u);
  EXPECT_EQ(package_.done_bytes, 0u);

  package_.url = FromUtf8(service_.Url(demo::kPackagePath));
  // Counted before the run, so that an equal count afterwards proves that the package was not
  // requested.
  const auto asked = service_.Requests(demo::kPackagePath).size();
  UsePackageKey("");
  EXPECT_THAT(Run(), testing::ElementsAre(static_cast<int>(Event::Failed)));
  EXPECT_EQ(service_.Requests(demo::kPackagePath).size(), asked);
  EXPECT_FALSE(fs::exists(Package()));
}

TEST_F(UpgradeDownload, TellsACancelAsAFailureAndKeepsWhatCame) {
  service_.Inject(demo::kPackagePath, demo::Fault::Stall(100'000), 1);
  ASSERT_EQ(task_.Start(), 0);
  // Waits until exactly the bytes sent before the stall have arrived, so that Stop falls in the
  // middle of the transfer and the size of the kept part is known. Run would not do here, as it
  // waits for the task to end by itself.
  ASSERT_TRUE(testing_support::Eventually([&] { return package_.done_bytes == 100'000; }));
  task_.Stop();
  testing_support::DrainMessages();
  EXPECT_EQ(log_.messages.back().value, static_cast<int>(Event::Failed));
  EXPECT_EQ(fs::file_size(Temporary()), 100'000u);
  EXPECT_FALSE(fs::exists(Package()));
}

}  // namespace
}  // namespace vemla
