// The connection and cursor over SQLite, and how their failures read.
#include "client/model/sql_database.h"

#include <gmock/gmock.h>

#include "tests/support/scratch_home.h"

namespace vemla {
namespace {

using testing::HasSubstr;

/// Runs the call and gives the failure that it threw.
template <class Call>
CSqlException Failure(Call call) {
  // Only CSqlException is caught, so an exception of another type escapes and fails the calling
  // test instead of passing for the expected failure.
  try {
    call();
  } catch (const CSqlException& failure) {
    return failure;
  }
  // ADD_FAILURE marks the test as failed but doesn't leave the function, which still has to return
  // something.
  ADD_FAILURE() << "nothing was thrown";
  return CSqlException(0, u"");
}

// Each test gets its own database file in its own scratch home, with an empty table T. Members are
// destroyed in reverse order, so the connection goes before the folder that holds its file.
class SqlDatabase : public testing::Test {
 protected:
  void SetUp() override {
    database.Open(FromUtf8((home.path() / "test.db").string()));
    database.Execute(u"create table T(id INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT, n INTEGER)");
  }

  testing_support::ScratchHome home;
  CSqlDatabase database;
};

TEST(SqlException, NamesItsCode) {
  // A code without a name, such as 26 or -1, keeps its number under UNKNOWN_ERROR. The colon and
  // the space stay even when the text is empty.
  const std::pair<CSqlException, std::u16string> cases[] = {
      {{1000, u"Database not open"}, u"SQLWRAPPER_ERROR[1000]: Database not open"},
      {{5, u""}, u"SQLITE_BUSY[5]: "},
      {{19, u"x"}, u"SQLITE_CONSTRAINT[19]: x"},
      {{101, u""}, u"SQLITE_DONE[101]: "},
      {{26, u""}, u"UNKNOWN_ERROR[26]: "},
      {{-1, u""}, u"UNKNOWN_ERROR[-1]: "},
  };
  for (const auto& [failure, message] : cases) EXPECT_EQ(failure.message(), message);
}

TEST(SqlException, ClosedConnectionRefusesStatements) {
  CSqlDatabase closed;
  closed.Close();
  const auto failure = Failure([&] { closed.Execute(u"select 1"); });
  EXPECT_EQ(failure.code(), CSqlException::kWrapperError);
  EXPECT_EQ(failure.message(), u"SQLWRAPPER_ERROR[1000]: Database not open");
}

TEST_F(SqlDatabase, BindsTextsAsTheyAreAndMissingOnesAsEmpty) {
  // The text would end the statement if it were pasted into the SQL; bound to a placeholder it is
  // stored as plain data. The null id makes SQLite number the rows, 1 and then 2.
  database.Execute(u"insert into T values(null,?,?)", {u"it's '); drop table T; --", 1});
  EXPECT_EQ(database.LastRowId(), 1);
  database.Execute(u"insert into T values(null,?,?)", {OptionalText(), 5'000'000'000});
  EXPECT_EQ(database.LastRowId(), 2);

  // The cursor stands on the first row at once, so NextRow comes after reading a row, not before
  // it.
  CSqlQuery rows = database.Query(u"select a,n from T order by id");
  EXPECT_EQ(rows.GetText(0), u"it's '); drop table T; --");
  rows.NextRow();
  EXPECT_EQ(rows.GetText(0), u"");
  // 5,000,000,000 doesn't fit in 32 bits, so this shows that binding and reading both keep 64.
  EXPECT_EQ(rows.GetInt(1, 0), 5'000'000'000);
  rows.NextRow();
  EXPECT_TRUE(rows.AtEnd());
  rows.Finalize();
  EXPECT_THAT(Failure([&] { static_cast<void>(rows.AtEnd()); }).what(),
              HasSubstr("Null Virtual Machine pointer"));
}

TEST_F(SqlDatabase, CursorChecksItsColumns) {
  database.Execute(u"insert into T values(null,null,null)");
  const CSqlQuery row = database.Query(u"select a,n from T");
  EXPECT_EQ(row.GetText(0), std::nullopt);
  // The second argument is what a null column reads as.
  EXPECT_EQ(row.GetInt(1, 3), 3);
  // The query has columns 0 and 1, so these are the nearest indexes outside on either side.
  for (const int column : {-1, 2}) {
    const auto failure = Failure([&] { static_cast<void>(row.GetText(column)); });
    EXPECT_EQ(failure.message(), u"SQLWRAPPER_ERROR[1000]: Invalid field index requested");
  }
}

TEST_F(SqlDatabase, QueriesThatFindNothing) {
  EXPECT_TRUE(database.Query(u"select * from T").AtEnd());
  // No row means no scalar, which is a failure, whereas count(*) over the same empty table gives
  // one row holding 0.
  EXPECT_THAT(Failure([&] { database.QueryInteger(u"select n from T"); }).what(),
              HasSubstr("Invalid scalar query"));
  EXPECT_EQ(database.QueryInteger(u"select count(*) from T"), 0);
  EXPECT_TRUE(database.TableExists(u"T"));
  // Put into the query as text, this name would make its condition true for every row.
  EXPECT_FALSE(database.TableExists(u"T' or '1'='1"));
}

TEST_F(SqlDatabase, StatementsThatDontRunToTheirEndFail) {
  EXPECT_EQ(Failure([&] { database.Execute(u"selec 1"); }).code(), 1);
  database.Execute(u"create unique index U on T(a)");
  database.Execute(u"insert into T values(null,'x',1)");
  const auto failure = Failure([&] { database.Execute(u"insert into T values(null,'x',2)"); });
  EXPECT_EQ(failure.code(), 19);
  EXPECT_THAT(failure.what(), HasSubstr("UNIQUE"));
  // The failed statement was finalized, so the connection still closes.
  database.Close();
}

TEST_F(SqlDatabase, LockedDatabaseIsAFailureOnceTheWaitIsOver) {
  // The exclusive lock keeps the second connection from writing. It waits its 50 ms and then fails
  // with 5, SQLITE_BUSY; after the commit the same statement goes through.
  database.Execute(u"begin exclusive");
  CSqlDatabase other(std::chrono::milliseconds(50));
  other.Open(FromUtf8((home.path() / "test.db").string()));
  EXPECT_EQ(Failure([&] { other.Execute(u"insert into T values(null,'y',1)"); }).code(), 5);
  database.Execute(u"commit");
  other.Execute(u"insert into T values(null,'y',1)");
}

}  // namespace
}  // namespace vemla
