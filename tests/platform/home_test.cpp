// What lives in the device's home: paths, files, the registry and the instance lock.
#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>

#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/registry.h"
#include "platform/core/single_instance.h"
#include "tests/support/messages.h"
#include "tests/support/scratch_home.h"

namespace platform {
namespace {

using namespace std::literals;
using testing_support::Eventually;

class Home : public testing::Test {
 protected:
  // A missing file makes value() throw and fails the test, where ReadFile-like leniency would
  // compare an empty string. The copy is made in the same expression, while the temporary bytes
  // still exist.
  std::string Content(const char* name) const {
    return std::string(AsChars(ReadWholeFile(home.path() / name).value()));
  }

  testing_support::ScratchHome home;
};

TEST_F(Home, DevicePathsStayInside) {
  EXPECT_EQ(HostPath(u"\\My Documents\\栗舟.mp4"), home.path() / "My Documents/栗舟.mp4");
  // Appending an absolute path to a std::filesystem::path replaces what was there, so the slash
  // after the backslash must be dropped to stay in the home.
  EXPECT_EQ(HostPath(u"\\a\\/etc/passwd"), home.path() / "a/etc/passwd");
  EXPECT_EQ(HostPath(u"\\Program Files\\VemlaMobile\\SKIN\\a.png"), InstallFolder() / "SKIN/a.png");
  // A path that begins with a slash is already the host's and is kept as it is; its backslash is
  // part of the file name.
  EXPECT_EQ(HostPath(u"/picked/a\\b.flv"), "/picked/a\\b.flv");
  // The third path goes two folders down and three up. The fourth needs the length of its literal,
  // as a plain string would end at the zero. The last would still lie in the home, but it climbs
  // out of SKIN and is refused too.
  for (const auto path : {u""sv, u"\\..\\x"sv, u"\\a\\b/../../../x"sv, u"\\a\0b"sv,
                          u"\\Program Files\\VemlaMobile\\SKIN\\..\\x"sv}) {
    EXPECT_EQ(HostPath(path), std::nullopt) << ToUtf8(path);
  }
}

TEST_F(Home, IsItsUsersAloneAlsoWhenItWasThereBefore) {
  const std::filesystem::path folders[] = {
      home.path(), home.path() / "Program Files", home.path() / "Program Files/VemlaMobile",
      home.path() / "Program Files/VemlaMobile/CACHE", home.path() / "My Documents"};
  const auto mode = [](const std::filesystem::path& folder) {
    return std::filesystem::status(folder).permissions();
  };
  for (const auto& folder : folders) EXPECT_EQ(mode(folder), std::filesystem::perms::owner_all);
  // As an earlier version, or the user's own mkdir, left them.
  for (const auto& folder : folders) {
    std::filesystem::permissions(folder, std::filesystem::perms::all);
  }
  // Preparing a home that exists must tighten the permissions of its folders, not just create
  // missing ones.
  ASSERT_TRUE(PrepareHome());
  for (const auto& folder : folders) {
    EXPECT_EQ(mode(folder), std::filesystem::perms::owner_all) << folder;
  }
}

TEST_F(Home, SettingsAreHeldOnceRead) {
  // Every path of a run lies in the home it started with, whatever the environment says later.
  setenv("VEMLA_HOME", "/elsewhere", 1);
  EXPECT_EQ(HostPath(u"\\a"), home.path() / "a");
  // The environment belongs to the whole process, so a value left here would reach the tests that
  // run after this one.
  unsetenv("VEMLA_HOME");
}

TEST_F(Home, FailedWritesAreReported) {
  // On Linux /dev/full opens normally and fails each write as if the disk were full.
  EXPECT_FALSE(File::Open("/dev/full", File::Mode::Append)->Write(AsBytes("x")));
  // The target is a folder, which a file can't replace. The loop below then looks for a temporary
  // file, as the fresh home holds nothing but folders.
  EXPECT_FALSE(WriteFileAtomically(home.path() / "My Documents", AsBytes("x")));
  for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
    EXPECT_TRUE(entry.is_directory()) << entry << " was left behind";
  }
}

TEST_F(Home, RegistryKeepsTypedValuesAndKeysInOrder) {
  const Registry root(u"Software\\栗舟");
  EXPECT_FALSE(root.Exists());
  // Tab and line break separate the fields and lines of the stored file, so they have to be
  // escaped; the literal "%09" must not come back as a tab.
  ASSERT_TRUE(root.SubKey(u"b\\deep").Write(u"text", u"a\tb\n100%09"));
  ASSERT_TRUE(root.SubKey(u"a").Write(u"empty", u""));
  ASSERT_TRUE(root.SubKey(u"a").Write(u"number", 1u));
  ASSERT_TRUE(root.SubKey(u"a").Write(u"number", 0xFFFFFFFFu));

  EXPECT_TRUE(root.Exists());
  // Names are compared as whole parts: "Soft" only begins like "Software".
  EXPECT_FALSE(Registry(u"Soft").Exists());
  // The order is that of creation, not of the alphabet, and "b" is listed although only "b\deep"
  // was given a value.
  EXPECT_THAT(root.SubKeyNames(), testing::ElementsAre(u"b", u"a"));
  EXPECT_EQ(root.SubKey(u"b\\deep").ReadText(u"text"), u"a\tb\n100%09");
  EXPECT_EQ(root.SubKey(u"a").ReadText(u"empty"), u"");
  EXPECT_EQ(root.SubKey(u"a").ReadNumber(u"number"), 0xFFFFFFFFu);
  EXPECT_EQ(root.SubKey(u"a").ReadText(u"number"), std::nullopt);
}

TEST_F(Home, DamagedRegistryLosesNothing) {
  const std::string damaged = "K\tgood\ttext\tkept\n\xFF\0junk\nK\tbad\tnumber\t12x\n"s;
  std::ofstream(home.path() / "registry") << damaged;
  const Registry key(u"K");
  EXPECT_EQ(key.ReadText(u"good"), u"kept");
  EXPECT_EQ(key.ReadNumber(u"bad"), std::nullopt);
  ASSERT_TRUE(key.Write(u"new", 7u));
  // The new value is appended and the unreadable lines stay byte for byte, the one with the zero
  // byte included. "12x" was not read as 12 either.
  EXPECT_EQ(Content("registry"), damaged + "K\tnew\tnumber\t7\n");
}

TEST_F(Home, UnreadableRegistryIsNotReplaced) {
  // A link to itself can't be opened, so the registry exists but can't be read. Writing must fail
  // then and not start a new, empty one.
  std::filesystem::create_symlink("registry", home.path() / "registry");
  EXPECT_FALSE(Registry(u"K").Write(u"name", 1u));
  EXPECT_TRUE(std::filesystem::is_symlink(home.path() / "registry"));
}

TEST_F(Home, ProgramsGetTheirArgumentsUntouched) {
  const std::u16string script =
      u"printf '[%s]' \"$@\" >'" + (home.path() / "out").u16string() + u"'; exit 3";
  // After the script, "sh" becomes $0, so "$@" holds just the arguments of the second list. The
  // brackets show where each one begins and ends.
  auto process = Process::Start({u"sh", u"-c", script, u"sh"}, {u"a b", u"$(x);\"舟"});
  ASSERT_TRUE(process);
  ASSERT_TRUE(Eventually([&] { return process->ExitStatus().has_value(); }));
  EXPECT_EQ(process->ExitStatus(), 3);
  EXPECT_EQ(Content("out"), "[a b][$(x);\"舟]");
  EXPECT_FALSE(Process::Start({}));
  EXPECT_FALSE(Process::Start({u"/no/such/program"}));
}

TEST_F(Home, ASecondStartHandsOverUntilTheFirstHasEnded) {
  {
    SingleInstance first;
    ASSERT_FALSE(first.handed_over());
    bool knocked = false;
    first.Listen([&] { knocked = true; });
    // The temporary instance knocks and ends at once. The knock arrives later through the
    // listener, hence the wait.
    EXPECT_TRUE(SingleInstance().handed_over());
    EXPECT_TRUE(Eventually([&] { return knocked; }));
  }
  // The first instance ended with its block, so this one gets the lock.
  EXPECT_FALSE(SingleInstance().handed_over());
}

}  // namespace
}  // namespace platform
