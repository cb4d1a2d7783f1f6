#include "client/model/local_db.h"

#include <array>

#include "client/model/sql_database.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "platform/core/secret_store.h"

namespace vemla {
namespace {

struct Table {
  std::u16string_view name;
  std::u16string_view columns;  ///< As the table was first made; stored files rely on them.
};

constexpr Table kDownloadTable = {
    u"DOWNLOAD_TABLE",
    u"id INTEGER PRIMARY KEY AUTOINCREMENT, videourl TEXT, itemid TEXT, title TEXT, filepath TEXT, "
    u"filename TEXT, totallen INTEGER, curlen INTEGER, picurl TEXT, downloadstatus INTEGER"};
constexpr Table kLoginTable = {
    u"LOGININFO_TABLE",
    u"id INTEGER PRIMARY KEY AUTOINCREMENT, email TEXT, pswd TEXT, issave INTEGER"};
constexpr Table kWatchedTable = {
    u"MYSEEN_TABLE",
    u"id INTEGER PRIMARY KEY AUTOINCREMENT, itemid TEXT, origin TEXT, ishd TEXT, picurl TEXT, "
    u"title TEXT, totaltime TEXT, playtimes TEXT, level TEXT"};
constexpr Table kUploadTable = {
    u"UPLOAD_TABLE",
    u"id INTEGER PRIMARY KEY AUTOINCREMENT, userid TEXT, title TEXT, content TEXT, tags TEXT, "
    u"channelid TEXT, filepath TEXT, totallen INTEGER, curlen INTEGER, uploadstatus INTEGER, "
    u"uploadret INTEGER, itemid INTEGER, token TEXT, uploadurl TEXT, serverip TEXT, mpsurl TEXT"};

const Table& TableOf(TransferTable table) {
  return table == TransferTable::Downloads ? kDownloadTable : kUploadTable;
}

std::u16string_view StatusColumn(TransferTable table) {
  return table == TransferTable::Downloads ? u"downloadstatus" : u"uploadstatus";
}

enum class Missing {
  Create,  ///< Inserts make the table.
  Skip,    ///< Changes to a missing table have nothing to do.
  Fail,    ///< A load has nothing to read.
};

/// Opens the database, makes sure of the table, runs the work and closes again. False for any
/// failure, and then nothing is thrown.
template <class Work>
bool Run(std::chrono::milliseconds busy_timeout, const Table& table, Missing missing, Work work) {
  try {
    const auto file = *platform::HostPath(CLocalDb::GetDatabasePath());
    // Its user's alone: it holds the remembered login. A file that can't be had fails the open.
    static_cast<void>(platform::KeepToOwner(file));
    CSqlDatabase database(busy_timeout);
    database.Open(FromUtf8(file.string()));
    // Freed space is zeroed, so that a password replaced by its sealed form is gone from the file.
    database.Execute(u"PRAGMA secure_delete=ON");
    const bool exists = database.TableExists(table.name);
    if (!exists && missing == Missing::Create) {
      database.Execute(Format(u"create table %s(%s)", table.name, table.columns));
    }
    if (exists || missing == Missing::Create) work(database);
    database.Close();
    return exists || missing != Missing::Fail;
  } catch (const CSqlException&) {
    return false;
  }
}

OptionalText TextAt(const CSqlQuery& row, int column) {
  return NonEmpty(OrEmpty(row.GetText(column)));
}

/// Transfers that were under way when the client ended come back paused; deleted ones not at all.
std::optional<TransferState> LoadedState(std::int64_t stored) {
  const auto state = static_cast<TransferState>(stored);
  switch (state) {
    case TransferState::Deleted: return std::nullopt;
    case TransferState::Running:
    case TransferState::Waiting: return TransferState::Paused;
    default: return state;
  }
}

/// The columns that a transfer's query selects first: id, title, totallen, curlen and the state.
/// Null for a deleted transfer.
template <class Item>
std::shared_ptr<Item> TransferAt(const CSqlQuery& row) {
  const auto state = LoadedState(row.GetInt(4, static_cast<int>(TransferState::Failed)));
  if (!state) return nullptr;
  auto item = std::make_shared<Item>();
  item->row_id = row.GetInt(0, TransferRecord::kNoRow);
  item->title = TextAt(row, 1);
  item->total_bytes = row.GetInt(2, 0);
  item->done_bytes = row.GetInt(3, 0);
  item->state = *state;
  return item;
}

template <class Record, class Read>
Records<Record> LoadRows(std::chrono::milliseconds busy_timeout, const Table& table,
                         std::u16string_view statement, SqlValues values, Read read) {
  Records<Record> records;
  Run(busy_timeout, table, Missing::Fail, [&](CSqlDatabase& database) {
    for (CSqlQuery row = database.Query(statement, values); !row.AtEnd(); row.NextRow()) {
      if (auto record = read(row)) records.push_back(std::move(record));
    }
  });
  return records;
}

// The pswd column holds the password sealed, or an empty text for none. Rows that earlier
// versions wrote hold it in clear; it is sealed as soon as it is read. A sealed value that doesn't
// open (its key is gone or another) is no password: it is never sent, nor shown as one. The forms
// are told apart by length too: a sealed text is never shorter than platform::kShortestSealed, so
// a value longer than any password the forms take that doesn't open (a sealed one cut or added to)
// is no password either.

static_assert(kMaxPasswordLength < platform::kShortestSealed);

/// What goes into the column; none when the password can't be sealed.
std::optional<std::u16string> StoredPassword(const OptionalText& password) {
  if (!password) return std::u16string();
  const auto sealed = platform::SealSecret(ToUtf8(*password));
  if (!sealed) return std::nullopt;
  return FromUtf8(*sealed);
}

struct LoadedPassword {
  OptionalText password;
  bool in_clear = false;  ///< To be sealed.
};

LoadedPassword LoadPassword(const OptionalText& stored) {
  if (!stored) return {};
  const std::string text = ToUtf8(*stored);
  if (!platform::IsSealed(text)) {
    if (stored->size() > kMaxPasswordLength) return {};
    return {.password = stored, .in_clear = true};
  }
  const auto opened = platform::OpenSecret(text);
  return {.password = opened ? NonEmpty(FromUtf8(*opened)) : std::nullopt};
}

}  // namespace

std::u16string CLocalDb::GetDatabasePath() {
  return std::u16string(platform::kProgramFolder) + u"VemlaMobileDB.db";
}

bool CLocalDb::InsertDownloadRow(CDownloadInfo& item) const {
  item.row_id = TransferRecord::kNoRow;
  return Run(busy_timeout_, kDownloadTable, Missing::Create, [&](CSqlDatabase& database) {
    database.Execute(u"insert into DOWNLOAD_TABLE values(null,?,?,?,?,?,?,?,?,?)",
                     {item.video_url, item.item_id, item.title, item.folder, item.file_name,
                      item.total_bytes.load(), item.done_bytes.load(), item.picture_url,
                      static_cast<int>(item.state)});
    item.row_id = database.LastRowId();
  });
}

bool CLocalDb::SaveDownloadFileName(const CDownloadInfo& item) const {
  return Run(busy_timeout_, kDownloadTable, Missing::Skip, [&](CSqlDatabase& database) {
    database.Execute(u"update DOWNLOAD_TABLE set filename=? where id=?",
                     {item.file_name, item.row_id});
  });
}

Records<CDownloadInfo> CLocalDb::LoadDownloadRows() const {
  return LoadRows<CDownloadInfo>(
      busy_timeout_, kDownloadTable,
      u"select id,title,totallen,curlen,downloadstatus,videourl,itemid,filepath,filename,picurl "
      u"from DOWNLOAD_TABLE order by id desc",
      {}, [](const CSqlQuery& row) {
        auto item = TransferAt<CDownloadInfo>(row);
        if (!item) return item;
        item->video_url = TextAt(row, 5);
        item->item_id = TextAt(row, 6);
        item->folder = TextAt(row, 7);
        item->file_name = TextAt(row, 8);
        item->picture_url = TextAt(row, 9);
        return item;
      });
}

bool CLocalDb::InsertUploadRow(CUploadInfo& item, const OptionalText& user_id) const {
  item.row_id = TransferRecord::kNoRow;
  return Run(busy_timeout_, kUploadTable, Missing::Create, [&](CSqlDatabase& database) {
    database.Execute(
        u"insert into UPLOAD_TABLE values(null,?,?,?,?,?,?,?,?,?,0,'','','','','')",
        {user_id, item.title, item.content, item.tags, item.channel_id, item.file_path,
         item.total_bytes.load(), item.done_bytes.load(), static_cast<int>(item.state)});
    item.row_id = database.LastRowId();
  });
}

bool CLocalDb::SaveUploadResult(const CUploadInfo& item) const {
  if (!item.ticket) return false;
  const CUploadTicket& ticket = *item.ticket;
  return Run(busy_timeout_, kUploadTable, Missing::Skip, [&](CSqlDatabase& database) {
    database.Execute(
        u"update UPLOAD_TABLE set uploadret=1,itemid=?,token=?,uploadurl=?,serverip=?,mpsurl=? "
        u"where id=?",
        {ticket.item_id, ticket.token, ticket.url, ticket.server_ip, ticket.mps_url, item.row_id});
  });
}

Records<CUploadInfo> CLocalDb::LoadUploadRows(const OptionalText& user_id) const {
  if (!user_id) return {};
  return LoadRows<CUploadInfo>(
      busy_timeout_, kUploadTable,
      u"select id,title,totallen,curlen,uploadstatus,content,tags,channelid,filepath,uploadret,"
      u"itemid,token,uploadurl,serverip,mpsurl from UPLOAD_TABLE where userid=? order by id desc",
      {user_id}, [](const CSqlQuery& row) {
        auto item = TransferAt<CUploadInfo>(row);
        if (!item) return item;
        item->content = TextAt(row, 5);
        item->tags = TextAt(row, 6);
        item->channel_id = TextAt(row, 7);
        item->file_path = TextAt(row, 8);
        if (row.GetInt(9, 0) != 0) {
          item->ticket = CUploadTicket{
              .item_id = static_cast<int>(row.GetInt(10, 0)),
              .token = TextAt(row, 11),
              .url = TextAt(row, 12),
              .server_ip = TextAt(row, 13),
              .mps_url = TextAt(row, 14),
          };
        }
        return item;
      });
}

bool CLocalDb::SaveTransferStatus(TransferTable table, const TransferRecord& item) const {
  return Run(busy_timeout_, TableOf(table), Missing::Skip, [&](CSqlDatabase& database) {
    database.Execute(
        Format(u"update %s set %s=? where id=?", TableOf(table).name, StatusColumn(table)),
        {static_cast<int>(item.state), item.row_id});
  });
}

bool CLocalDb::SaveTransferProgress(TransferTable table, const TransferRecord& item) const {
  return Run(busy_timeout_, TableOf(table), Missing::Skip, [&](CSqlDatabase& database) {
    database.Execute(Format(u"update %s set totallen=?,curlen=? where id=?", TableOf(table).name),
                     {item.total_bytes.load(), item.done_bytes.load(), item.row_id});
  });
}

bool CLocalDb::DeleteTransferRow(TransferTable table, const TransferRecord& item) const {
  return Run(busy_timeout_, TableOf(table), Missing::Skip, [&](CSqlDatabase& database) {
    database.Execute(Format(u"delete from %s where id=?", TableOf(table).name), {item.row_id});
  });
}

bool CLocalDb::InsertWatchedRow(const CVideoInfo& item) const {
  return Run(busy_timeout_, kWatchedTable, Missing::Create, [&](CSqlDatabase& database) {
    database.Execute(u"insert into MYSEEN_TABLE values(null,?,?,?,?,?,?,?,?)",
                     {item.item_id, item.origin, item.is_hd, item.picture_url, item.title,
                      item.total_time, item.play_times, item.level});
  });
}

bool CLocalDb::DeleteWatchedRow(const OptionalText& item_id) const {
  return Run(busy_timeout_, kWatchedTable, Missing::Skip, [&](CSqlDatabase& database) {
    database.Execute(u"delete from MYSEEN_TABLE where itemid=?", {item_id});
  });
}

Records<CVideoInfo> CLocalDb::LoadWatchedRows() const {
  return LoadRows<CVideoInfo>(
      busy_timeout_, kWatchedTable,
      u"select itemid,origin,ishd,picurl,title,totaltime,playtimes,level from MYSEEN_TABLE "
      u"order by id desc",
      {}, [](const CSqlQuery& row) {
        auto item = std::make_shared<CVideoInfo>();
        item->item_id = TextAt(row, 0);
        item->origin = TextAt(row, 1);
        item->is_hd = TextAt(row, 2);
        item->picture_url = TextAt(row, 3);
        item->title = TextAt(row, 4);
        item->total_time = TextAt(row, 5);
        item->play_times = TextAt(row, 6);
        item->level = TextAt(row, 7);
        return item;
      });
}

bool CLocalDb::SaveLoginInfo(const CLoginInfo& login) const {
  // A password that can't be sealed is not stored, and the row keeps what it had.
  const auto password = StoredPassword(login.password);
  if (!password) return false;
  return Run(busy_timeout_, kLoginTable, Missing::Create, [&](CSqlDatabase& database) {
    CSqlQuery first = database.Query(u"select id from LOGININFO_TABLE");
    const bool empty = first.AtEnd();
    const std::int64_t id = empty ? 0 : first.GetInt(0, 0);
    first.Finalize();
    if (empty) {
      database.Execute(u"insert into LOGININFO_TABLE values(null,?,?,?)",
                       {login.email, *password, login.is_save ? 1 : 0});
    } else {
      database.Execute(u"update LOGININFO_TABLE set email=?,pswd=?,issave=? where id=?",
                       {login.email, *password, login.is_save ? 1 : 0, id});
    }
  });
}

CLoginInfo CLocalDb::LoadLoginInfo() const {
  CLoginInfo login;
  Run(busy_timeout_, kLoginTable, Missing::Fail, [&](CSqlDatabase& database) {
    CSqlQuery first = database.Query(u"select id,email,pswd,issave from LOGININFO_TABLE");
    if (first.AtEnd()) return;
    const std::int64_t id = first.GetInt(0, 0);
    const LoadedPassword password = LoadPassword(TextAt(first, 2));
    login.email = TextAt(first, 1);
    login.password = password.password;
    login.is_save = first.GetInt(3, 0) != 0;
    first.Finalize();
    // Now, not at the next save: a user whom the automatic login signs in never saves again.
    if (const auto sealed = password.in_clear ? StoredPassword(login.password) : std::nullopt) {
      database.Execute(u"update LOGININFO_TABLE set pswd=? where id=?", {*sealed, id});
    }
  });
  return login;
}

}  // namespace vemla
