// A thin layer over SQLite's UTF-16 interface: a connection, a forward-only cursor over the rows of
// a query, and the one exception that every failure of either becomes.
#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "client/model/vocabulary.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vemla {

class CSqlException : public std::exception {
 public:
  /// For the failures that the layer finds itself.
  static constexpr int kWrapperError = 1000;

  /// The message reads "NAME[CODE]: TEXT", NAME being that of SQLite's primary result code.
  CSqlException(int code, std::u16string_view text);

  int code() const { return code_; }
  const std::u16string& message() const { return message_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int code_;
  std::u16string message_;
  std::string what_;
};

/// What a "?" of a statement stands for. A missing text is bound as an empty one.
struct SqlValue {
  SqlValue(std::u16string_view text) : value(text) {}
  SqlValue(const std::u16string& text) : value(std::u16string_view(text)) {}
  SqlValue(const char16_t* text) : value(std::u16string_view(text)) {}
  SqlValue(const OptionalText& text) : value(OrEmpty(text)) {}
  SqlValue(std::integral auto number) : value(static_cast<std::int64_t>(number)) {}

  std::variant<std::u16string_view, std::int64_t> value;
};

/// The values of a statement's "?"s in their order: a braced list, or a sequence made at run time.
class SqlValues {
 public:
  SqlValues(std::initializer_list<SqlValue> values) : values_(values.begin(), values.size()) {}
  SqlValues(const std::vector<SqlValue>& values) : values_(values) {}

  auto begin() const { return values_.begin(); }
  auto end() const { return values_.end(); }

 private:
  std::span<const SqlValue> values_;
};

/// Stands on the first row of a query, or at its end. Only one thread may use it, and it must be
/// finalized or destroyed before its connection closes.
class CSqlQuery {
 public:
  CSqlQuery(CSqlQuery&& other) noexcept;
  CSqlQuery& operator=(CSqlQuery&&) = delete;
  /// Finalizes, and keeps any failure to itself.
  ~CSqlQuery();

  bool AtEnd() const;
  void NextRow();
  /// None for SQL's NULL, which differs from an empty text.
  OptionalText GetText(int column) const;
  std::int64_t GetInt(int column, std::int64_t null_value) const;
  int ColumnCount() const { return column_count_; }
  void Finalize();

 private:
  friend class CSqlDatabase;
  CSqlQuery(sqlite3* connection, sqlite3_stmt* statement, bool at_end);
  sqlite3_stmt* Checked(int column) const;

  sqlite3* connection_;
  sqlite3_stmt* statement_;
  bool at_end_;
  int column_count_;
};

/// One connection. Every failure throws CSqlException.
class CSqlDatabase {
 public:
  static constexpr std::chrono::milliseconds kBusyTimeout = std::chrono::minutes(1);

  /// How long a statement waits for a database that another connection has locked.
  explicit CSqlDatabase(std::chrono::milliseconds busy_timeout = kBusyTimeout)
      : busy_timeout_(busy_timeout) {}
  CSqlDatabase(const CSqlDatabase&) = delete;
  CSqlDatabase& operator=(const CSqlDatabase&) = delete;
  /// Closes, and keeps any failure to itself.
  ~CSqlDatabase();

  /// The file is made when it is missing.
  void Open(std::u16string_view path);
  void Close();

  /// Runs a statement whose rows, if any, nobody reads. It fails unless it ran to its end: a
  /// database that is busy, full or read-only, or a broken constraint, is a failure.
  void Execute(std::u16string_view statement, SqlValues values = {});
  CSqlQuery Query(std::u16string_view statement, SqlValues values = {});
  /// The first column of the first row.
  std::int64_t QueryInteger(std::u16string_view statement, SqlValues values = {});
  bool TableExists(std::u16string_view name);
  /// The row that the last successful insert of this connection made.
  std::int64_t LastRowId() const;

 private:
  sqlite3* Connection() const;
  sqlite3_stmt* Prepare(std::u16string_view statement, SqlValues values);

  std::chrono::milliseconds busy_timeout_;
  sqlite3* connection_ = nullptr;
};

}  // namespace vemla
