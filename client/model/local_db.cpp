#include "client/model/local_db.h"

#include "client/model/sql_database.h"
#include "client/model/stored_table.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "platform/core/secret_store.h"

namespace vemla {
namespace {

using DownloadColumns = Columns<CDownloadInfo>;
constexpr Column<CDownloadInfo> kDownloadColumns[] = {
    DownloadColumns::Key<&CDownloadInfo::row_id, TransferRecord::kNoRow>(u"id"),
    DownloadColumns::Text<&CDownloadInfo::video_url>(u"videourl"),
    DownloadColumns::Text<&CDownloadInfo::item_id>(u"itemid"),
    DownloadColumns::Text<&CDownloadInfo::title>(u"title"),
    DownloadColumns::Text<&CDownloadInfo::folder>(u"filepath"),
    DownloadColumns::Text<&CDownloadInfo::file_name>(u"filename"),
    DownloadColumns::Count<&CDownloadInfo::total_bytes>(u"totallen"),
    DownloadColumns::Count<&CDownloadInfo::done_bytes>(u"curlen"),
    DownloadColumns::Text<&CDownloadInfo::picture_url>(u"picurl"),
    DownloadColumns::Number<&CDownloadInfo::state, TransferState::Failed>(u"downloadstatus"),
};

/// The ticket's columns hold empty texts until the upload server has given one; "uploadret", which
/// is read before them, tells whether it has.
template <auto kField>
constexpr Column<CUploadInfo> TicketText(std::u16string_view name) {
  return {name, SqlType::Text, [](const CUploadInfo&) { return SqlValue(u""); },
          [](CUploadInfo& item, const CSqlQuery& row, int column) {
            if (item.ticket) (*item.ticket).*kField = TextAt(row, column);
          }};
}

using UploadColumns = Columns<CUploadInfo>;
constexpr Column<CUploadInfo> kUploadColumns[] = {
    UploadColumns::Key<&CUploadInfo::row_id, TransferRecord::kNoRow>(u"id"),
    {u"userid", SqlType::Text},  // The signed-in user's, given at insert; loads select by it.
    UploadColumns::Text<&CUploadInfo::title>(u"title"),
    UploadColumns::Text<&CUploadInfo::content>(u"content"),
    UploadColumns::Text<&CUploadInfo::tags>(u"tags"),
    UploadColumns::Text<&CUploadInfo::channel_id>(u"channelid"),
    UploadColumns::Text<&CUploadInfo::file_path>(u"filepath"),
    UploadColumns::Count<&CUploadInfo::total_bytes>(u"totallen"),
    UploadColumns::Count<&CUploadInfo::done_bytes>(u"curlen"),
    UploadColumns::Number<&CUploadInfo::state, TransferState::Failed>(u"uploadstatus"),
    {u"uploadret", SqlType::Integer, [](const CUploadInfo&) { return SqlValue(0); },
     [](CUploadInfo& item, const CSqlQuery& row, int column) {
       if (row.GetInt(column, 0) != 0) item.ticket.emplace();
     }},
    {u"itemid", SqlType::Integer, [](const CUploadInfo&) { return SqlValue(u""); },
     [](CUploadInfo& item, const CSqlQuery& row, int column) {
       if (item.ticket) item.ticket->item_id = static_cast<int>(row.GetInt(column, 0));
     }},
    TicketText<&CUploadTicket::token>(u"token"),
    TicketText<&CUploadTicket::url>(u"uploadurl"),
    TicketText<&CUploadTicket::server_ip>(u"serverip"),
    TicketText<&CUploadTicket::mps_url>(u"mpsurl"),
};

using WatchedColumns = Columns<CVideoInfo>;
constexpr Column<CVideoInfo> kWatchedColumns[] = {
    {u"id", SqlType::Key},  // The newest row has the largest.
    WatchedColumns::Text<&CVideoInfo::item_id>(u"itemid"),
    WatchedColumns::Text<&CVideoInfo::origin>(u"origin"),
    WatchedColumns::Text<&CVideoInfo::is_hd>(u"ishd"),
    WatchedColumns::Text<&CVideoInfo::picture_url>(u"picurl"),
    WatchedColumns::Text<&CVideoInfo::title>(u"title"),
    WatchedColumns::Text<&CVideoInfo::total_time>(u"totaltime"),
    WatchedColumns::Text<&CVideoInfo::play_times>(u"playtimes"),
    WatchedColumns::Text<&CVideoInfo::level>(u"level"),
};

/// The login's row: the password in the form that the column holds (see below).
struct StoredLogin {
  std::int64_t row_id = 0;
  OptionalText email;
  OptionalText password;
  bool is_save = false;
};

using LoginColumns = Columns<StoredLogin>;
constexpr Column<StoredLogin> kLoginColumns[] = {
    LoginColumns::Key<&StoredLogin::row_id, 0>(u"id"),
    LoginColumns::Text<&StoredLogin::email>(u"email"),
    LoginColumns::Text<&StoredLogin::password>(u"pswd"),
    LoginColumns::Number<&StoredLogin::is_save, false>(u"issave"),
};

// Stored files rely on these names, columns and types: they are as the tables were first made.
constexpr StoredTable<CDownloadInfo> kDownloadTable(u"DOWNLOAD_TABLE", kDownloadColumns);
constexpr StoredTable<StoredLogin> kLoginTable(u"LOGININFO_TABLE", kLoginColumns);
constexpr StoredTable<CVideoInfo> kWatchedTable(u"MYSEEN_TABLE", kWatchedColumns);
constexpr StoredTable<CUploadInfo> kUploadTable(u"UPLOAD_TABLE", kUploadColumns);

/// Runs the work with the table of the transfers.
template <class Work>
decltype(auto) WithTable(TransferTable table, Work work) {
  return table == TransferTable::Downloads ? work(kDownloadTable) : work(kUploadTable);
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
template <class Record, class Work>
bool Run(std::chrono::milliseconds busy_timeout, const StoredTable<Record>& table, Missing missing,
         Work work) {
  try {
    const auto file = *platform::HostPath(CLocalDb::GetDatabasePath());
    // Its user's alone: it holds the remembered login. A file that can't be had fails the open.
    static_cast<void>(platform::KeepToOwner(file));
    CSqlDatabase database(busy_timeout);
    database.Open(FromUtf8(file.string()));
    // Freed space is zeroed, so that a password replaced by its sealed form is gone from the file.
    database.Execute(u"PRAGMA secure_delete=ON");
    const bool exists = database.TableExists(table.name());
    if (!exists && missing == Missing::Create) database.Execute(table.Create());
    if (exists || missing == Missing::Create) work(database);
    database.Close();
    return exists || missing != Missing::Fail;
  } catch (const CSqlException&) {
    return false;
  }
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

/// As a load lists a transfer: null for a deleted one.
template <class Item>
std::shared_ptr<Item> Loaded(std::shared_ptr<Item> item) {
  const auto state = LoadedState(static_cast<std::int64_t>(item->state));
  if (!state) return nullptr;
  item->state = *state;
  return item;
}

/// The rows, newest first, that `keep` lets through.
template <class Record, class Keep>
Records<Record> LoadRows(std::chrono::milliseconds busy_timeout, const StoredTable<Record>& table,
                         std::u16string_view where, SqlValues values, Keep keep) {
  Records<Record> records;
  Run(busy_timeout, table, Missing::Fail, [&](CSqlDatabase& database) {
    const std::u16string statement = table.Select() + std::u16string(where) + u" order by id desc";
    for (CSqlQuery row = database.Query(statement, values); !row.AtEnd(); row.NextRow()) {
      auto record = std::make_shared<Record>();
      table.Read(*record, row);
      if ((record = keep(std::move(record)))) records.push_back(std::move(record));
    }
  });
  return records;
}

template <class Record>
std::shared_ptr<Record> EveryRow(std::shared_ptr<Record> record) {
  return record;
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
    database.Execute(kDownloadTable.Insert(), kDownloadTable.Values(item));
    item.row_id = database.LastRowId();
  });
}

bool CLocalDb::SaveDownloadFileName(const CDownloadInfo& item) const {
  return Run(busy_timeout_, kDownloadTable, Missing::Skip, [&](CSqlDatabase& database) {
    database.Execute(Format(u"update %s set %s where id=?", kDownloadTable.name(),
                            kDownloadTable.Assign({u"filename"})),
                     {item.file_name, item.row_id});
  });
}

Records<CDownloadInfo> CLocalDb::LoadDownloadRows() const {
  return LoadRows(busy_timeout_, kDownloadTable, u"", {}, &Loaded<CDownloadInfo>);
}

bool CLocalDb::InsertUploadRow(CUploadInfo& item, const OptionalText& user_id) const {
  item.row_id = TransferRecord::kNoRow;
  return Run(busy_timeout_, kUploadTable, Missing::Create, [&](CSqlDatabase& database) {
    database.Execute(kUploadTable.Insert(), kUploadTable.Values(item, {user_id}));
    item.row_id = database.LastRowId();
  });
}

bool CLocalDb::SaveUploadResult(const CUploadInfo& item) const {
  if (!item.ticket) return false;
  const CUploadTicket& ticket = *item.ticket;
  return Run(busy_timeout_, kUploadTable, Missing::Skip, [&](CSqlDatabase& database) {
    database.Execute(
        Format(u"update %s set uploadret=1,%s where id=?", kUploadTable.name(),
               kUploadTable.Assign({u"itemid", u"token", u"uploadurl", u"serverip", u"mpsurl"})),
        {ticket.item_id, ticket.token, ticket.url, ticket.server_ip, ticket.mps_url, item.row_id});
  });
}

Records<CUploadInfo> CLocalDb::LoadUploadRows(const OptionalText& user_id) const {
  if (!user_id) return {};
  return LoadRows(busy_timeout_, kUploadTable, u" where userid=?", {user_id}, &Loaded<CUploadInfo>);
}

bool CLocalDb::SaveTransferStatus(TransferTable table, const TransferRecord& item) const {
  return WithTable(table, [&](const auto& stored) {
    return Run(busy_timeout_, stored, Missing::Skip, [&](CSqlDatabase& database) {
      database.Execute(Format(u"update %s set %s where id=?", stored.name(),
                              stored.Assign({StatusColumn(table)})),
                       {static_cast<int>(item.state), item.row_id});
    });
  });
}

bool CLocalDb::SaveTransferProgress(TransferTable table, const TransferRecord& item) const {
  return WithTable(table, [&](const auto& stored) {
    return Run(busy_timeout_, stored, Missing::Skip, [&](CSqlDatabase& database) {
      database.Execute(Format(u"update %s set %s where id=?", stored.name(),
                              stored.Assign({u"totallen", u"curlen"})),
                       {item.total_bytes.load(), item.done_bytes.load(), item.row_id});
    });
  });
}

bool CLocalDb::DeleteTransferRow(TransferTable table, const TransferRecord& item) const {
  return WithTable(table, [&](const auto& stored) {
    return Run(busy_timeout_, stored, Missing::Skip, [&](CSqlDatabase& database) {
      database.Execute(Format(u"delete from %s where id=?", stored.name()), {item.row_id});
    });
  });
}

bool CLocalDb::InsertWatchedRow(const CVideoInfo& item) const {
  return Run(busy_timeout_, kWatchedTable, Missing::Create, [&](CSqlDatabase& database) {
    database.Execute(kWatchedTable.Insert(), kWatchedTable.Values(item));
  });
}

bool CLocalDb::DeleteWatchedRow(const OptionalText& item_id) const {
  return Run(busy_timeout_, kWatchedTable, Missing::Skip, [&](CSqlDatabase& database) {
    database.Execute(Format(u"delete from %s where itemid=?", kWatchedTable.name()), {item_id});
  });
}

Records<CVideoInfo> CLocalDb::LoadWatchedRows() const {
  return LoadRows(busy_timeout_, kWatchedTable, u"", {}, &EveryRow<CVideoInfo>);
}

bool CLocalDb::SaveLoginInfo(const CLoginInfo& login) const {
  // A password that can't be sealed is not stored, and the row keeps what it had.
  const auto password = StoredPassword(login.password);
  if (!password) return false;
  return Run(busy_timeout_, kLoginTable, Missing::Create, [&](CSqlDatabase& database) {
    CSqlQuery first = database.Query(Format(u"select id from %s", kLoginTable.name()));
    const bool empty = first.AtEnd();
    const std::int64_t id = empty ? 0 : first.GetInt(0, 0);
    first.Finalize();
    const StoredLogin row{.email = login.email, .password = *password, .is_save = login.is_save};
    if (empty) {
      database.Execute(kLoginTable.Insert(), kLoginTable.Values(row));
    } else {
      database.Execute(Format(u"update %s set %s where id=?", kLoginTable.name(),
                              kLoginTable.Assign({u"email", u"pswd", u"issave"})),
                       {row.email, row.password, row.is_save ? 1 : 0, id});
    }
  });
}

CLoginInfo CLocalDb::LoadLoginInfo() const {
  CLoginInfo login;
  Run(busy_timeout_, kLoginTable, Missing::Fail, [&](CSqlDatabase& database) {
    CSqlQuery first = database.Query(kLoginTable.Select());
    if (first.AtEnd()) return;
    StoredLogin row;
    kLoginTable.Read(row, first);
    const std::int64_t id = row.row_id;
    const LoadedPassword password = LoadPassword(row.password);
    login.email = row.email;
    login.password = password.password;
    login.is_save = row.is_save;
    first.Finalize();
    // Now, not at the next save: a user whom the automatic login signs in never saves again.
    if (const auto sealed = password.in_clear ? StoredPassword(login.password) : std::nullopt) {
      database.Execute(
          Format(u"update %s set %s where id=?", kLoginTable.name(), kLoginTable.Assign({u"pswd"})),
          {*sealed, id});
    }
  });
  return login;
}

}  // namespace vemla
