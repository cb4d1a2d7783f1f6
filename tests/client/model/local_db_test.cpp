// The local tables: what they keep, how stored rows come back, and what a damaged database does.
#include "client/model/local_db.h"

#include <gmock/gmock.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "client/model/reply_models.h"
#include "client/model/sql_database.h"
#include "platform/core/file.h"
#include "tests/support/scratch_home.h"

namespace vemla {
namespace {

using namespace std::literals;
using testing::ElementsAre;
using testing::Field;
using testing::Pointee;

/// While it lives, the superuser's thread is held to the permissions of files as their owner is.
class FilePermissionsHold {
 public:
  // Clears the two capabilities that let the superuser pass over file modes; without this a file
  // of mode 0400 could still be written in a run as root. The permitted set keeps both, which lets
  // the destructor raise them again. For an ordinary user, who has neither, nothing changes.
  FilePermissionsHold() {
    syscall(SYS_capget, &header_, saved_);
    // The data comes in two halves, as version 3 of the interface has 64-bit sets. Both
    // capabilities have numbers below 32, so they are in the first half.
    __user_cap_data_struct held[2] = {saved_[0], saved_[1]};
    held[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
    syscall(SYS_capset, &header_, held);
  }
  ~FilePermissionsHold() { syscall(SYS_capset, &header_, saved_); }

 private:
  // A process id of 0 means the calling thread, so other threads keep their capabilities.
  __user_cap_header_struct header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
};

class LocalDb : public testing::Test {
 protected:
  std::filesystem::path DatabaseFile() const {
    return home.path() / "Program Files/VemlaMobile/VemlaMobileDB.db";
  }

  /// As an earlier version, or a person with the sqlite3 shell, would have written it.
  void RunByHand(const char* statements) const {
    // sqlite3_open makes the file when there is none, but not its folders. The connection is
    // closed before the return, so that it holds no lock when the table is used.
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &connection), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(connection, statements, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(connection);
  }

  /// Every file of the home that holds the text, in UTF-8 or in UTF-16.
  std::vector<std::filesystem::path> FilesHolding(std::u16string_view text) const {
    const std::string utf8 = ToUtf8(text);
    const std::string utf16(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    std::vector<std::filesystem::path> found;
    // The whole home is searched, not the database alone, as SQLite can leave text in a journal or
    // in bytes of the file that no row uses any more.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
      if (!entry.is_regular_file()) continue;
      const std::string bytes(AsChars(platform::ReadWholeFile(entry.path()).value()));
      if (bytes.find(utf8) != bytes.npos || bytes.find(utf16) != bytes.npos) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  // home is declared first, so it exists before table is made and outlives it.
  testing_support::ScratchHome home;
  CLocalDb table;
};

// For tests that put rows in by hand before CLocalDb has made the table. AUTOINCREMENT does not
// give out the id of a deleted row again, so a higher id is a newer row.
constexpr const char* kDownloadTable =
    "create table DOWNLOAD_TABLE(id INTEGER PRIMARY KEY AUTOINCREMENT, videourl TEXT, itemid "
    "TEXT, title TEXT, filepath TEXT, filename TEXT, totallen INTEGER, curlen INTEGER, picurl "
    "TEXT, downloadstatus INTEGER);";
constexpr const char* kUploadTable =
    "create table UPLOAD_TABLE(id INTEGER PRIMARY KEY AUTOINCREMENT, userid TEXT, title TEXT, "
    "content TEXT, tags TEXT, channelid TEXT, filepath TEXT, totallen INTEGER, curlen INTEGER, "
    "uploadstatus INTEGER, uploadret INTEGER, itemid INTEGER, token TEXT, uploadurl TEXT, serverip "
    "TEXT, mpsurl TEXT);";
constexpr const char* kLoginTable =
    "create table LOGININFO_TABLE(id INTEGER PRIMARY KEY AUTOINCREMENT, email TEXT, pswd TEXT, "
    "issave INTEGER);";

/// Every table as it stands in the file: its statement, then each row's values with their
/// storage classes. The password is left out, as its sealed form differs at every save.
std::string Dump(const std::filesystem::path& file) {
  sqlite3* connection = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &connection), SQLITE_OK);
  std::string dump;
  // If the statement can't be prepared, query stays null: sqlite3_step then returns an error and
  // ends the loop, and sqlite3_finalize does nothing.
  const auto each_row = [&](const std::string& statement, auto on_row) {
    sqlite3_stmt* query = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(connection, statement.c_str(), -1, &query, nullptr), SQLITE_OK)
        << statement;
    while (sqlite3_step(query) == SQLITE_ROW) on_row(query);
    sqlite3_finalize(query);
  };
  std::vector<std::string> tables;
  // Ordering by name makes the dump independent of the order in which the tables were made.
  // AUTOINCREMENT adds the table sqlite_sequence, so the last ids handed out are compared too. The
  // entries must be tables: an automatic index would have a null statement, which the append can't
  // take.
  each_row("select name,sql from sqlite_master order by name", [&](sqlite3_stmt* row) {
    tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)));
    dump += reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    dump += '\n';
  });
  for (const auto& name : tables) {
    each_row("select * from " + name, [&](sqlite3_stmt* row) {
      for (int column = 0; column < sqlite3_column_count(row); ++column) {
        if (sqlite3_column_name(row, column) == "pswd"s) continue;
        const unsigned char* text = sqlite3_column_text(row, column);
        // The storage class goes in front of the value, so the integer 1 is written as "1:1|" and
        // the text '1' as "3:1|". NULL and empty text differ too, as "5:|" and "3:|".
        dump += std::to_string(sqlite3_column_type(row, column)) + ':' +
                (text ? reinterpret_cast<const char*>(text) : "") + '|';
      }
      dump += '\n';
    });
  }
  sqlite3_close(connection);
  return dump;
}

// A database as the program wrote it before its tables were described in one place, statement
// for statement: the file of a user who upgrades.
constexpr const char* kStoredDatabase = R"(
create table DOWNLOAD_TABLE(id INTEGER PRIMARY KEY AUTOINCREMENT, videourl TEXT, itemid TEXT, title TEXT, filepath TEXT, filename TEXT, totallen INTEGER, curlen INTEGER, picurl TEXT, downloadstatus INTEGER);
insert into DOWNLOAD_TABLE values(null,'http://v/1.flv','9','Tom''s 栗舟','\My Documents\VemlaDownload','a.flv',5000000000,1234,'http://p/9.jpg',2);
insert into DOWNLOAD_TABLE values(null,'http://v/2.flv','10','','\My Documents\VemlaDownload','',0,0,'',0);
update DOWNLOAD_TABLE set filename='b[1].flv' where id=2;
create table UPLOAD_TABLE(id INTEGER PRIMARY KEY AUTOINCREMENT, userid TEXT, title TEXT, content TEXT, tags TEXT, channelid TEXT, filepath TEXT, totallen INTEGER, curlen INTEGER, uploadstatus INTEGER, uploadret INTEGER, itemid INTEGER, token TEXT, uploadurl TEXT, serverip TEXT, mpsurl TEXT);
insert into UPLOAD_TABLE values(null,'me','up','intro','t1 t2','7','\My Documents\up.mp4',900,300,1,0,'','','','','');
insert into UPLOAD_TABLE values(null,'me','sent','','','3','\My Documents\sent.mp4',800,800,4,0,'','','','','');
update UPLOAD_TABLE set uploadret=1,itemid=77,token='tk',uploadurl='http://up/',serverip='10.0.0.1',mpsurl='http://mps/' where id=2;
update UPLOAD_TABLE set totallen=800,curlen=800 where id=2;
update UPLOAD_TABLE set uploadstatus=4 where id=2;
create table MYSEEN_TABLE(id INTEGER PRIMARY KEY AUTOINCREMENT, itemid TEXT, origin TEXT, ishd TEXT, picurl TEXT, title TEXT, totaltime TEXT, playtimes TEXT, level TEXT);
insert into MYSEEN_TABLE values(null,'5','web','1','http://p/5.jpg','五','01:02','33','4');
insert into MYSEEN_TABLE values(null,'6','','','','six','','','');
create table LOGININFO_TABLE(id INTEGER PRIMARY KEY AUTOINCREMENT, email TEXT, pswd TEXT, issave INTEGER);
insert into LOGININFO_TABLE values(null,'me@x.cn','secret',1);
)";

TEST_F(LocalDb, StoredDatabaseIsReadWholeAndWrittenAlike) {
  RunByHand(kStoredDatabase);
  const auto downloads = table.LoadDownloadRows();
  ASSERT_EQ(downloads.size(), 2u);
  EXPECT_EQ(downloads[0]->row_id, 2);
  EXPECT_EQ(downloads[0]->video_url, u"http://v/2.flv");
  EXPECT_EQ(downloads[0]->item_id, u"10");
  // Empty text in a column comes back as a missing value.
  EXPECT_EQ(downloads[0]->title, std::nullopt);
  EXPECT_EQ(downloads[0]->VideoPath(), u"\\My Documents\\VemlaDownload\\b[1].flv");
  EXPECT_EQ(downloads[0]->picture_url, std::nullopt);
  EXPECT_EQ(downloads[0]->state, TransferState::Paused);
  const CDownloadInfo& download = *downloads[1];
  EXPECT_EQ(download.row_id, 1);
  EXPECT_EQ(download.video_url, u"http://v/1.flv");
  EXPECT_EQ(download.item_id, u"9");
  EXPECT_EQ(download.title, u"Tom's 栗舟");
  EXPECT_EQ(download.folder, u"\\My Documents\\VemlaDownload");
  EXPECT_EQ(download.file_name, u"a.flv");
  // Above the range of 32 bits, so a size cut on its way through the database would show.
  EXPECT_EQ(download.total_bytes, 5'000'000'000u);
  EXPECT_EQ(download.done_bytes, 1234u);
  EXPECT_EQ(download.picture_url, u"http://p/9.jpg");
  EXPECT_EQ(download.state, TransferState::Paused);

  const auto uploads = table.LoadUploadRows(u"me");
  ASSERT_EQ(uploads.size(), 2u);
  const CUploadInfo& sent = *uploads[0];
  EXPECT_EQ(sent.row_id, 2);
  EXPECT_EQ(sent.title, u"sent");
  EXPECT_EQ(sent.content, std::nullopt);
  EXPECT_EQ(sent.channel_id, u"3");
  EXPECT_EQ(sent.VideoPath(), u"\\My Documents\\sent.mp4");
  EXPECT_EQ(sent.total_bytes, 800u);
  EXPECT_EQ(sent.done_bytes, 800u);
  EXPECT_EQ(sent.state, TransferState::Finished);
  EXPECT_EQ(sent.ticket, (CUploadTicket{77, u"tk", u"http://up/", u"10.0.0.1", u"http://mps/"}));
  const CUploadInfo& waiting = *uploads[1];
  EXPECT_EQ(waiting.row_id, 1);
  EXPECT_EQ(waiting.title, u"up");
  EXPECT_EQ(waiting.content, u"intro");
  EXPECT_EQ(waiting.tags, u"t1 t2");
  EXPECT_EQ(waiting.channel_id, u"7");
  EXPECT_EQ(waiting.file_path, u"\\My Documents\\up.mp4");
  EXPECT_EQ(waiting.total_bytes, 900u);
  EXPECT_EQ(waiting.done_bytes, 300u);
  EXPECT_EQ(waiting.state, TransferState::Paused);
  // uploadret is 0 here and the ticket's columns are empty, which gives no ticket rather than one
  // with empty members.
  EXPECT_EQ(waiting.ticket, std::nullopt);

  const auto watched = table.LoadWatchedRows();
  ASSERT_EQ(watched.size(), 2u);
  EXPECT_EQ(watched[0]->item_id, u"6");
  EXPECT_EQ(watched[0]->title, u"six");
  EXPECT_EQ(watched[0]->origin, std::nullopt);
  const CVideoInfo& video = *watched[1];
  EXPECT_EQ(video.item_id, u"5");
  EXPECT_EQ(video.origin, u"web");
  EXPECT_EQ(video.is_hd, u"1");
  EXPECT_EQ(video.picture_url, u"http://p/5.jpg");
  EXPECT_EQ(video.title, u"五");
  EXPECT_EQ(video.total_time, u"01:02");
  EXPECT_EQ(video.play_times, u"33");
  EXPECT_EQ(video.level, u"4");

  const CLoginInfo login = table.LoadLoginInfo();
  EXPECT_EQ(login, (CLoginInfo{u"me@x.cn", u"secret", true}));

  // The same records written anew make the same file.
  const std::string stored = Dump(DatabaseFile());
  // The dump above must be taken before this. No connection may be left open on the old file, as
  // writes through it would go to the removed file and the new one would lack them.
  std::filesystem::remove(DatabaseFile());
  auto first = downloads[1];
  // Loaded items come back paused or finished, so the states are set to what the rows held: in the
  // file Running is 0, Waiting 1, Paused 2 and Finished 4.
  first->state = TransferState::Paused;
  auto second = std::make_shared<CDownloadInfo>();
  second->video_url = u"http://v/2.flv";
  second->item_id = u"10";
  second->folder = u"\\My Documents\\VemlaDownload";
  second->state = TransferState::Running;
  // Row ids are given in the order of the inserts, so the older record goes in first; it stands
  // last in a loaded list.
  ASSERT_TRUE(table.InsertDownloadRow(*first));
  ASSERT_TRUE(table.InsertDownloadRow(*second));
  second->file_name = u"b[1].flv";
  ASSERT_TRUE(table.SaveDownloadFileName(*second));
  auto up = uploads[1], done = uploads[0];
  up->state = TransferState::Waiting;
  // The ticket is taken off so that the row is inserted without one, with uploadret 0 and empty
  // columns. It is put back before SaveUploadResult, which refuses an item that has no ticket.
  const auto ticket = std::exchange(done->ticket, std::nullopt);
  ASSERT_TRUE(table.InsertUploadRow(*up, u"me"));
  ASSERT_TRUE(table.InsertUploadRow(*done, u"me"));
  done->ticket = ticket;
  ASSERT_TRUE(table.SaveUploadResult(*done));
  ASSERT_TRUE(table.SaveTransferProgress(TransferTable::Uploads, *done));
  ASSERT_TRUE(table.SaveTransferStatus(TransferTable::Uploads, *done));
  // sqlite_sequence gets its row for a table at the first insert there, so the tables are filled
  // in the order that kStoredDatabase fills them: downloads, uploads, watched videos, login.
  // Another order would swap lines of the dump.
  ASSERT_TRUE(table.InsertWatchedRow(*watched[1]));
  ASSERT_TRUE(table.InsertWatchedRow(*watched[0]));
  ASSERT_TRUE(table.SaveLoginInfo(login));
  EXPECT_EQ(Dump(DatabaseFile()), stored);
  EXPECT_EQ(table.LoadLoginInfo(), login);
}

TEST_F(LocalDb, DownloadsRoundTripFromTheFirstStart) {
  EXPECT_TRUE(table.LoadDownloadRows().empty());
  CDownloadInfo item;
  item.video_url = u"http://v/1.mp4";
  item.item_id = u"1";
  item.title = u"Tom's \"栗舟\"";
  item.folder = u"\\My Documents\\VemlaDownload";
  item.file_name = u"a.mp4";
  item.total_bytes = 5'000'000'000;
  item.done_bytes = 4'500'000'000;
  item.state = TransferState::Paused;
  ASSERT_TRUE(table.InsertDownloadRow(item));
  EXPECT_EQ(item.row_id, 1);

  item.file_name = u"a[1].mp4";
  item.done_bytes = 4'900'000'000;
  item.state = TransferState::Finished;
  // Name, progress and status have a save each, and the row is found by the item's row_id.
  ASSERT_TRUE(table.SaveDownloadFileName(item));
  ASSERT_TRUE(table.SaveTransferProgress(TransferTable::Downloads, item));
  ASSERT_TRUE(table.SaveTransferStatus(TransferTable::Downloads, item));

  const auto loaded = table.LoadDownloadRows();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]->row_id, 1);
  EXPECT_EQ(loaded[0]->title, item.title);
  EXPECT_EQ(loaded[0]->VideoPath(), u"\\My Documents\\VemlaDownload\\a[1].mp4");
  EXPECT_EQ(loaded[0]->total_bytes, 5'000'000'000u);
  EXPECT_EQ(loaded[0]->done_bytes, 4'900'000'000u);
  EXPECT_EQ(loaded[0]->picture_url, std::nullopt);
  EXPECT_EQ(loaded[0]->state, TransferState::Finished);
}

TEST_F(LocalDb, StoredTransfersComeBackPausedAndDeletedOnesStayAway) {
  RunByHand(kDownloadTable);
  RunByHand(kUploadTable);
  // Rows 1 to 7 hold the states 0 to 5 and NULL.
  for (const char* state : {"0", "1", "2", "3", "4", "5", "NULL"}) {
    // The same states go into both tables with the same row ids, so one matcher serves both lists.
    RunByHand(("insert into DOWNLOAD_TABLE values(null,'u','i','t','p','f',10,5,'',"s + state +
               ");insert into UPLOAD_TABLE values(null,'me','t','','','','p',10,5," + state +
               ",0,'','','','','')")
                  .c_str());
  }
  // This row belongs to another user and must stay out of the list of "me".
  RunByHand(
      "insert into UPLOAD_TABLE values(null,'other','t','','','','p',1,1,2,0,'','','','','')");

  const auto state = &TransferRecord::state;
  const auto row = &TransferRecord::row_id;
  // Reading maps the stored states 0, 1 and 2 to Paused, as no transfer is under way when the rows
  // are loaded. 4 stays Finished, 3 stays Failed and NULL becomes Failed too. Row 6, with the 5 of
  // a deleted transfer, is not listed.
  const auto expected =
      ElementsAre(Pointee(AllOf(Field(row, 7), Field(state, TransferState::Failed))),
                  Pointee(AllOf(Field(row, 5), Field(state, TransferState::Finished))),
                  Pointee(AllOf(Field(row, 4), Field(state, TransferState::Failed))),
                  Pointee(AllOf(Field(row, 3), Field(state, TransferState::Paused))),
                  Pointee(AllOf(Field(row, 2), Field(state, TransferState::Paused))),
                  Pointee(AllOf(Field(row, 1), Field(state, TransferState::Paused))));
  EXPECT_THAT(table.LoadDownloadRows(), expected);
  EXPECT_THAT(table.LoadUploadRows(u"me"), expected);
  EXPECT_TRUE(table.LoadUploadRows(std::nullopt).empty());
}

TEST_F(LocalDb, UploadsKeepTheirTicket) {
  CUploadInfo first, second;
  ASSERT_TRUE(table.InsertUploadRow(first, u"me"));
  ASSERT_TRUE(table.InsertUploadRow(second, u"me"));
  EXPECT_EQ(first.row_id, 1);
  EXPECT_EQ(second.row_id, 2);

  // With no ticket there is nothing to save, so the call returns false and the row still has none.
  EXPECT_FALSE(table.SaveUploadResult(first));
  EXPECT_EQ(table.LoadUploadRows(u"me")[1]->ticket, std::nullopt);
  first.ticket = CUploadTicket{.item_id = 77, .token = u"t'k", .url = u"http://up/?a=1"};
  ASSERT_TRUE(table.SaveUploadResult(first));
  EXPECT_EQ(table.LoadUploadRows(u"me")[1]->ticket, first.ticket);

  ASSERT_TRUE(table.DeleteTransferRow(TransferTable::Uploads, second));
  // Deleting a row that is already gone counts as success.
  ASSERT_TRUE(table.DeleteTransferRow(TransferTable::Uploads, second));
  EXPECT_THAT(table.LoadUploadRows(u"me"), ElementsAre(Pointee(Field(&CUploadInfo::row_id, 1))));
}

TEST_F(LocalDb, WatchedVideosNewestFirst) {
  // The title tells the rows apart: the first and the last are of one video.
  CVideoInfo video;
  for (const auto* id : {u"a", u"b", u"c", u"a"}) {
    video.item_id = id;
    // The title is the number of rows plus one, so the four rows are titled "1" to "4".
    video.title = FromUtf8(std::to_string(table.LoadWatchedRows().size() + 1));
    ASSERT_TRUE(table.InsertWatchedRow(video));
  }
  // Rows are deleted by item id: this takes one row, while the later call for "a" takes two, "1"
  // and "4". The table itself keeps repeats of a video.
  ASSERT_TRUE(table.DeleteWatchedRow(u"b"));
  const auto row = [](const char16_t* id, const char16_t* title) {
    return Pointee(AllOf(Field(&CVideoInfo::item_id, id), Field(&CVideoInfo::title, title)));
  };
  EXPECT_THAT(table.LoadWatchedRows(),
              ElementsAre(row(u"a", u"4"), row(u"c", u"3"), row(u"a", u"1")));
  ASSERT_TRUE(table.DeleteWatchedRow(u"a"));
  EXPECT_THAT(table.LoadWatchedRows(), ElementsAre(row(u"c", u"3")));
}

TEST_F(LocalDb, PasswordInClearIsSealedAsSoonAsItIsRead) {
  constexpr std::u16string_view kPassword = u"hunter2-栗舟";
  RunByHand(kLoginTable);
  RunByHand(
      "insert into LOGININFO_TABLE values(null,'me@x.cn','hunter2-栗舟',0);"
      "insert into LOGININFO_TABLE values(null,'second@x.cn','',1)");
  // The search must find the password while it is in clear, or the empty result further down would
  // prove nothing.
  ASSERT_THAT(FilesHolding(kPassword), ElementsAre(DatabaseFile()));
  CLoginInfo login = table.LoadLoginInfo();
  EXPECT_EQ(login, (CLoginInfo{u"me@x.cn", std::u16string(kPassword), false}));
  // Without a save: the automatic login never saves.
  EXPECT_THAT(FilesHolding(kPassword), testing::IsEmpty());
  EXPECT_EQ(table.LoadLoginInfo(), login);

  // A missing email is stored as empty text and comes back missing.
  login.email.reset();
  ASSERT_TRUE(table.SaveLoginInfo(login));
  EXPECT_EQ(table.LoadLoginInfo(), login);
  // The first row is the one that is kept.
  login.password = u"other";
  ASSERT_TRUE(table.SaveLoginInfo(login));
  EXPECT_EQ(table.LoadLoginInfo(), login);
  CSqlDatabase database;
  database.Open(FromUtf8(DatabaseFile().string()));
  // One, not two: both saves changed the first row and added none. The second row still has its
  // own email and is not counted.
  EXPECT_EQ(database.QueryInteger(u"select count(*) from LOGININFO_TABLE where email=''"), 1);
}

TEST_F(LocalDb, SealedPasswordThatDoesNotOpenIsNoPassword) {
  const std::filesystem::path key = home.path() / "secret.key";
  const CLoginInfo login{u"me@x.cn", u"secret", true};
  const struct {
    const char* name;
    std::function<void()> spoil;
  } kCases[] = {
      {"key removed", [&] { std::filesystem::remove(key); }},
      {"key replaced", [&] { ASSERT_TRUE(platform::WriteFileAtomically(key, Bytes(32, 7))); }},
      {"key damaged", [&] { ASSERT_TRUE(platform::WriteFileAtomically(key, Bytes(16, 7))); }},
  };
  for (const auto& [name, spoil] : kCases) {
    SCOPED_TRACE(name);
    // A save makes a new key when there is none, so every round starts with a good one and does
    // not depend on what the round before left.
    std::filesystem::remove(key);
    ASSERT_TRUE(table.SaveLoginInfo(login));
    spoil();
    // The password alone is lost: the email and the flag do not depend on the key and still come
    // back.
    EXPECT_EQ(table.LoadLoginInfo(), (CLoginInfo{login.email, std::nullopt, true}));
  }
}

TEST_F(LocalDb, StoredPasswordIsTakenInClearOnlyWhenItCanBeOne) {
  const CLoginInfo login{u"me@x.cn", u"secret", true};
  ASSERT_TRUE(table.SaveLoginInfo(login));
  const auto stored = [&] {
    CSqlDatabase database;
    database.Open(FromUtf8(DatabaseFile().string()));
    return database.Query(u"select pswd from LOGININFO_TABLE").GetText(0).value();
  }();
  // A text of up to twelve characters is taken as a password in clear, so "abcdefghijkl" is read
  // and "abcdefghijklm", with thirteen, is not. A sealed text changed by one character is longer
  // than that, so it gives no password instead of passing for one in clear.
  const struct {
    const char* name;
    std::u16string value;
    OptionalText password;
  } kCases[] = {
      {"sealed", stored, u"secret"},
      {"in clear", u"hunter2", u"hunter2"},
      {"in clear, the longest", u"abcdefghijkl", u"abcdefghijkl"},
      {"in clear, longer than any", u"abcdefghijklm", std::nullopt},
      {"sealed, cut by one", stored.substr(0, stored.size() - 1), std::nullopt},
      {"sealed, with a line end", stored + u"\n", std::nullopt},
      {"sealed, with a character", stored + u"A", std::nullopt},
  };
  for (const auto& [name, value, password] : kCases) {
    SCOPED_TRACE(name);
    {
      CSqlDatabase database;
      database.Open(FromUtf8(DatabaseFile().string()));
      // The value is bound to the "?", so the line end goes in as it is. Each round overwrites the
      // column, which the load before may have sealed anew.
      database.Execute(u"update LOGININFO_TABLE set pswd=?", {value});
    }
    EXPECT_EQ(table.LoadLoginInfo(), (CLoginInfo{login.email, password, true}));
  }
}

TEST_F(LocalDb, LoginThatCantBeSealedLeavesTheStoredOneAndSaysSo) {
  const std::filesystem::path key = home.path() / "secret.key";
  ASSERT_TRUE(table.SaveLoginInfo({u"me@x.cn", u"secret", true}));
  const Bytes good_key = platform::ReadWholeFile(key).value();
  ASSERT_TRUE(platform::WriteFileAtomically(key, ByteView(good_key).first(16)));

  // A save that can't seal must fail as a whole. Writing the password in clear would expose it,
  // and making a new key would leave the stored one unreadable.
  EXPECT_FALSE(table.SaveLoginInfo({u"new@x.cn", u"other", true}));
  CLoginModel model;
  model.remembered = {u"new@x.cn", u"other", true};
  EXPECT_FALSE(model.SaveLoginInfo());
  EXPECT_FALSE(model.remembered.is_save) << "no automatic login is promised";

  ASSERT_TRUE(platform::WriteFileAtomically(key, good_key));
  // Email, password and flag are all the old ones, so neither failed save wrote a part of its
  // login.
  EXPECT_EQ(table.LoadLoginInfo(), (CLoginInfo{u"me@x.cn", u"secret", true}));
}

TEST_F(LocalDb, DatabaseAndItsKeyAreTheirUsersAlone) {
  const std::filesystem::path key = home.path() / "secret.key";
  const auto mode = [&](const std::filesystem::path& path) {
    struct stat status;
    EXPECT_EQ(stat(path.c_str(), &status), 0);
    return status.st_mode & 0777;
  };
  ASSERT_TRUE(table.SaveLoginInfo({u"me@x.cn", u"secret", true}));
  EXPECT_EQ(mode(DatabaseFile()), 0600u);
  EXPECT_EQ(mode(key), 0600u);
  // As an earlier version left them.
  chmod(DatabaseFile().c_str(), 0644);
  chmod(key.c_str(), 0644);
  // A load is enough to narrow the modes of both files again, from 0644 to 0600; no save is
  // needed.
  EXPECT_EQ(table.LoadLoginInfo(), (CLoginInfo{u"me@x.cn", u"secret", true}));
  EXPECT_EQ(mode(DatabaseFile()), 0600u);
  EXPECT_EQ(mode(key), 0600u);
}

TEST_F(LocalDb, FirstLoginSaveMakesTheTable) {
  const CLoginInfo login{u"me@x.cn", std::nullopt, true};
  EXPECT_EQ(table.LoadLoginInfo(), CLoginInfo());
  ASSERT_TRUE(table.SaveLoginInfo(login));
  EXPECT_EQ(table.LoadLoginInfo(), login);
}

TEST_F(LocalDb, DamagedDatabaseIsLeftAsItWas) {
  // These bytes have no SQLite header, so SQLite refuses the file. The program must neither repair
  // nor replace it, as the last check compares the whole contents.
  const std::string garbage(4096, 'x');
  ASSERT_TRUE(platform::WriteFileAtomically(DatabaseFile(), AsBytes(garbage)));
  CDownloadInfo download;
  CUploadInfo upload;
  EXPECT_FALSE(table.InsertDownloadRow(download));
  EXPECT_FALSE(table.InsertUploadRow(upload, u"me"));
  EXPECT_EQ(upload.row_id, TransferRecord::kNoRow);
  EXPECT_FALSE(table.SaveLoginInfo({u"me@x.cn", u"secret", true}));
  EXPECT_TRUE(table.LoadDownloadRows().empty());
  EXPECT_EQ(table.LoadLoginInfo(), CLoginInfo());
  EXPECT_EQ(AsChars(platform::ReadWholeFile(DatabaseFile()).value()), garbage);
}

TEST_F(LocalDb, ReadOnlyOrLockedDatabaseRefusesWrites) {
  CUploadInfo upload;
  // This insert gives the item row 1, so the first check for kNoRow below shows that a failed
  // insert takes the old id away.
  ASSERT_TRUE(table.InsertUploadRow(upload, u"me"));

  // Another connection holds the write lock for the whole of the wait.
  CSqlDatabase holder;
  holder.Open(FromUtf8(DatabaseFile().string()));
  holder.Execute(u"begin exclusive");
  // A wait of 20 ms, so the test does not sit through the wait that table has.
  const CLocalDb impatient(std::chrono::milliseconds(20));
  EXPECT_FALSE(impatient.InsertUploadRow(upload, u"me"));
  EXPECT_EQ(upload.row_id, TransferRecord::kNoRow);
  EXPECT_FALSE(impatient.SaveLoginInfo({u"me@x.cn", u"secret", true}));
  // The lock has to go before the next part, where the writes must fail for the file's mode alone.
  holder.Execute(u"rollback");
  holder.Close();

  const FilePermissionsHold held;
  chmod(DatabaseFile().c_str(), 0400);
  EXPECT_FALSE(table.InsertUploadRow(upload, u"me"));
  EXPECT_EQ(upload.row_id, TransferRecord::kNoRow);
  EXPECT_FALSE(table.SaveLoginInfo({u"me@x.cn", u"secret", true}));
  // Reading still works with mode 0400, and the one row shows that none of the refused inserts
  // left a row.
  EXPECT_EQ(table.LoadUploadRows(u"me").size(), 1u);
}

}  // namespace
}  // namespace vemla
