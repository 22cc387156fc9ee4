// The statement recorder the cache tests count queries with: recorders may be nested, and each
// keeps the statements of its own lifetime (and frees them).
#include <gtest/gtest.h>

#include "support/sqlite_probe.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

TEST(StatementRecorder, NestedRecordersEachSeeTheStatementsOfTheirLifetime) {
    test::TempDir dir;
    const auto database = dir / "probe.sqlite3";
    const test::StatementRecorder outer;
    test::execute_sql(database, "CREATE TABLE first(x)");
    {
        const test::StatementRecorder inner;
        test::execute_sql(database, "CREATE TABLE second(x)");
        EXPECT_EQ(inner.matching("CREATE TABLE"), std::vector<std::string>{"CREATE TABLE second(x)"});
    }
    test::execute_sql(database, "CREATE TABLE third(x)");
    EXPECT_EQ(outer.matching("CREATE TABLE"),
              (std::vector<std::string>{"CREATE TABLE first(x)", "CREATE TABLE second(x)", "CREATE TABLE third(x)"}));
}

}  // namespace
}  // namespace corvane
