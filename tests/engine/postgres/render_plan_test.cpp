// The PostgreSQL renderer's SQL for ROWID conditions, as the server plans
// it on the throw-away cluster: a TID look-up or TID range scan, never a
// scan of the table, so that a row is found by its ROWID at the cost of one
// row whatever the table's size.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include "engine/dialect/tokenizer.h"
#include "engine/postgres/render.h"
#include "engine/postgres/session.h"
#include "support/scratch_server.h"

namespace kepla::engine::postgres {
namespace {

using test_support::ScratchServer;

class RenderPlan : public ::testing::Test {
 protected:
  void SetUp() override {
    KEPLA_NEED_SERVER(server_);
    const char* keys[] = {"dbname", "user", "password", nullptr};
    const char* values[] = {server_.uri().c_str(), "scott", "TIGER", nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    session_ = std::make_unique<Session>(conn, "SCOTT");
    // Large enough that reading the whole table costs more than one look-up.
    Error e = session_->run_ddl({{Step::kRun, "CREATE TABLE scott.many AS SELECT g::numeric AS n FROM generate_series(1, 20000) g", {}},
                                 {Step::kRun, "ANALYZE scott.many", {}}});
    ASSERT_FALSE(e) << e.text;
  }

  // The server's plan of sql read through the tree, with params bound.
  std::string plan(const std::string& sql, const std::string& params) {
    StatementText text;
    CatalogCache cache;
    std::string check;
    Error e = render_query(*session_, cache, dialect::tokenize(sql), text, check);
    EXPECT_FALSE(e) << e.text << " [" << sql << "]";
    Result res;
    e = session_->run("PREPARE kepla_plan AS " + text.sql);
    EXPECT_FALSE(e) << e.text << " [" << text.sql << "]";
    e = session_->run("EXPLAIN (COSTS OFF) EXECUTE kepla_plan" + params, {}, &res);
    EXPECT_FALSE(e) << e.text;
    std::string out;
    for (int r = 0; res && r < PQntuples(res.get()); ++r) out += std::string(PQgetvalue(res.get(), r, 0)) + "\n";
    e = session_->run("DEALLOCATE kepla_plan");
    EXPECT_FALSE(e) << e.text;
    return out;
  }

  ScratchServer server_;
  std::unique_ptr<Session> session_;
};

TEST_F(RenderPlan, RowidConditionsAreTidLookUpsAndRanges) {
  struct Case {
    const char* sql;
    const char* params;
    const char* scan;
  };
  const Case cases[] = {
      {"SELECT N FROM MANY WHERE ROWID = :1", "('(0,2)')", "Tid Scan on many"},
      {"SELECT N FROM MANY WHERE :1 = ROWID", "('(0,2)')", "Tid Scan on many"},
      {"SELECT N FROM MANY M WHERE M.ROWID = CHARTOROWID('00000000.0002.0000')", "", "Tid Scan on many"},
      {"SELECT N FROM MANY WHERE ROWID > :1 AND ROWID <= :2", "('(0,2)', '(1,5)')", "Tid Range Scan on many"},
      {"SELECT N FROM MANY WHERE ROWID BETWEEN :1 AND :2", "('(0,2)', '(1,5)')", "Tid Range Scan on many"},
      {"SELECT N FROM MANY WHERE ROWID < :1 ORDER BY ROWID", "('(1,5)')", "Tid Range Scan on many"},
      {"UPDATE MANY SET N = 0 WHERE ROWID = :1", "('(0,2)')", "Tid Scan on many"},
      {"DELETE FROM MANY WHERE ROWID = '00000000.0002.0000'", "", "Tid Scan on many"},
  };
  for (const Case& c : cases) {
    const std::string p = plan(c.sql, c.params);
    EXPECT_NE(p.find(c.scan), std::string::npos) << c.sql << "\n" << p;
    EXPECT_EQ(p.find("Seq Scan"), std::string::npos) << c.sql << "\n" << p;
  }
}

}  // namespace
}  // namespace kepla::engine::postgres
