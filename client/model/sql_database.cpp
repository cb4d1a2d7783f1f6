#include "client/model/sql_database.h"

#include <sqlite3.h>

#include <array>
#include <utility>

namespace vemla {
namespace {

constexpr std::array<std::u16string_view, 26> kPrimaryNames = {
    u"SQLITE_OK",       u"SQLITE_ERROR",     u"SQLITE_INTERNAL", u"SQLITE_PERM",
    u"SQLITE_ABORT",    u"SQLITE_BUSY",      u"SQLITE_LOCKED",   u"SQLITE_NOMEM",
    u"SQLITE_READONLY", u"SQLITE_INTERRUPT", u"SQLITE_IOERR",    u"SQLITE_CORRUPT",
    u"SQLITE_NOTFOUND", u"SQLITE_FULL",      u"SQLITE_CANTOPEN", u"SQLITE_PROTOCOL",
    u"SQLITE_EMPTY",    u"SQLITE_SCHEMA",    u"SQLITE_TOOBIG",   u"SQLITE_CONSTRAINT",
    u"SQLITE_MISMATCH", u"SQLITE_MISUSE",    u"SQLITE_NOLFS",    u"SQLITE_AUTH",
    u"SQLITE_FORMAT",   u"SQLITE_RANGE",
};

std::u16string_view CodeName(int code) {
  if (code >= 0 && code < static_cast<int>(kPrimaryNames.size())) return kPrimaryNames[code];
  switch (code) {
    case SQLITE_ROW: return u"SQLITE_ROW";
    case SQLITE_DONE: return u"SQLITE_DONE";
    case CSqlException::kWrapperError: return u"SQLWRAPPER_ERROR";
    default: return u"UNKNOWN_ERROR";
  }
}

std::u16string ErrorText(sqlite3* connection) {
  const auto* text = static_cast<const char16_t*>(sqlite3_errmsg16(connection));
  return text ? std::u16string(text) : std::u16string();
}

[[noreturn]] void Fail(std::u16string_view text) {
  throw CSqlException(CSqlException::kWrapperError, text);
}

[[noreturn]] void FailWith(int code, sqlite3* connection) {
  throw CSqlException(code, ErrorText(connection));
}

}  // namespace

CSqlException::CSqlException(int code, std::u16string_view text)
    : code_(code),
      message_(Format(u"%s[%d]: %s", CodeName(code), code, text)),
      what_(ToUtf8(message_)) {}

CSqlQuery::CSqlQuery(sqlite3* connection, sqlite3_stmt* statement, bool at_end)
    : connection_(connection),
      statement_(statement),
      at_end_(at_end),
      column_count_(sqlite3_column_count(statement)) {}

CSqlQuery::CSqlQuery(CSqlQuery&& other) noexcept
    : connection_(other.connection_),
      statement_(std::exchange(other.statement_, nullptr)),
      at_end_(other.at_end_),
      column_count_(other.column_count_) {}

CSqlQuery::~CSqlQuery() { sqlite3_finalize(statement_); }

bool CSqlQuery::AtEnd() const {
  if (!statement_) Fail(u"Null Virtual Machine pointer");
  return at_end_;
}

void CSqlQuery::NextRow() {
  if (!statement_) Fail(u"Null Virtual Machine pointer");
  const int stepped = sqlite3_step(statement_);
  if (stepped == SQLITE_DONE) {
    at_end_ = true;
  } else if (stepped != SQLITE_ROW) {
    const int finalized = sqlite3_finalize(std::exchange(statement_, nullptr));
    FailWith(finalized, connection_);
  }
}

sqlite3_stmt* CSqlQuery::Checked(int column) const {
  if (!statement_) Fail(u"Null Virtual Machine pointer");
  if (column < 0 || column >= column_count_) Fail(u"Invalid field index requested");
  return statement_;
}

OptionalText CSqlQuery::GetText(int column) const {
  sqlite3_stmt* statement = Checked(column);
  const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
  if (!text) return std::nullopt;
  const auto units = sqlite3_column_bytes16(statement, column) / sizeof(char16_t);
  return std::u16string(text, units);
}

std::int64_t CSqlQuery::GetInt(int column, std::int64_t null_value) const {
  sqlite3_stmt* statement = Checked(column);
  if (sqlite3_column_type(statement, column) == SQLITE_NULL) return null_value;
  return sqlite3_column_int64(statement, column);
}

void CSqlQuery::Finalize() {
  if (!statement_) return;
  const int finalized = sqlite3_finalize(std::exchange(statement_, nullptr));
  if (finalized != SQLITE_OK) FailWith(finalized, connection_);
}

CSqlDatabase::~CSqlDatabase() { sqlite3_close(connection_); }

void CSqlDatabase::Open(std::u16string_view path) {
  Close();
  const std::u16string terminated(path);
  const int opened = sqlite3_open16(terminated.c_str(), &connection_);
  if (opened != SQLITE_OK) {
    const std::u16string text = ErrorText(connection_);
    sqlite3_close(std::exchange(connection_, nullptr));
    throw CSqlException(opened, text);
  }
  sqlite3_busy_timeout(connection_, static_cast<int>(busy_timeout_.count()));
}

void CSqlDatabase::Close() {
  if (!connection_) return;
  const int closed = sqlite3_close(connection_);
  if (closed != SQLITE_OK) FailWith(closed, connection_);
  connection_ = nullptr;
}

sqlite3* CSqlDatabase::Connection() const {
  if (!connection_) Fail(u"Database not open");
  return connection_;
}

sqlite3_stmt* CSqlDatabase::Prepare(std::u16string_view statement, SqlValues values) {
  sqlite3* connection = Connection();
  sqlite3_stmt* prepared = nullptr;
  const int bytes = static_cast<int>(statement.size() * sizeof(char16_t));
  const int result = sqlite3_prepare16_v2(connection, statement.data(), bytes, &prepared, nullptr);
  if (result != SQLITE_OK) FailWith(result, connection);
  if (!prepared) Fail(u"Null Virtual Machine pointer");  // Nothing but a comment.

  int index = 0;
  for (const SqlValue& value : values) {
    ++index;
    int bound = SQLITE_OK;
    if (const auto* text = std::get_if<std::u16string_view>(&value.value)) {
      // A null pointer would bind NULL rather than the empty text.
      const char16_t* units = text->empty() ? u"" : text->data();
      bound =
          sqlite3_bind_text16(prepared, index, units,
                              static_cast<int>(text->size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    } else {
      bound = sqlite3_bind_int64(prepared, index, std::get<std::int64_t>(value.value));
    }
    if (bound != SQLITE_OK) {
      sqlite3_finalize(prepared);
      FailWith(bound, connection);
    }
  }
  return prepared;
}

void CSqlDatabase::Execute(std::u16string_view statement, SqlValues values) {
  for (;;) {
    sqlite3_stmt* prepared = Prepare(statement, values);
    int stepped = sqlite3_step(prepared);
    while (stepped == SQLITE_ROW) stepped = sqlite3_step(prepared);
    const std::u16string text = stepped == SQLITE_DONE ? u"" : ErrorText(connection_);
    const int finalized = sqlite3_finalize(prepared);
    if (finalized == SQLITE_SCHEMA) continue;
    if (stepped != SQLITE_DONE) throw CSqlException(stepped, text);
    if (finalized != SQLITE_OK) FailWith(finalized, connection_);
    return;
  }
}

CSqlQuery CSqlDatabase::Query(std::u16string_view statement, SqlValues values) {
  for (;;) {
    sqlite3_stmt* prepared = Prepare(statement, values);
    const int stepped = sqlite3_step(prepared);
    if (stepped == SQLITE_ROW || stepped == SQLITE_DONE) {
      return CSqlQuery(connection_, prepared, stepped == SQLITE_DONE);
    }
    const std::u16string text = ErrorText(connection_);
    const int finalized = sqlite3_finalize(prepared);
    if (finalized == SQLITE_SCHEMA) continue;
    throw CSqlException(finalized != SQLITE_OK ? finalized : stepped, text);
  }
}

std::int64_t CSqlDatabase::QueryInteger(std::u16string_view statement, SqlValues values) {
  const CSqlQuery query = Query(statement, values);
  if (query.AtEnd() || query.ColumnCount() < 1) Fail(u"Invalid scalar query");
  return LeadingInteger(OrEmpty(query.GetText(0)));
}

bool CSqlDatabase::TableExists(std::u16string_view name) {
  return QueryInteger(u"select count(*) from sqlite_master where type='table' and name=?", {name}) >
         0;
}

std::int64_t CSqlDatabase::LastRowId() const { return sqlite3_last_insert_rowid(Connection()); }

}  // namespace vemla
