#include "engine/sqlite/setup.h"

#include <cctype>

#include "engine/errors.h"
#include "engine/sqlite/native_error.h"
#include "engine/sqlite/password.h"

namespace kepla::engine::sqlite {

namespace {

// The demo schema: SCOTT's classic tables and rows, indexes (one unique,
// one over two columns) and a view, made through the engine's own dialect.
constexpr const char* kDemo[] = {
    "CREATE TABLE DEPT(DEPTNO NUMBER(2) NOT NULL, DNAME CHAR(14), LOC CHAR(13)) SPACE USERS",
    "INSERT INTO DEPT VALUES (10, 'ACCOUNTING', 'NEW YORK')",
    "INSERT INTO DEPT VALUES (20, 'RESEARCH', 'DALLAS')",
    "INSERT INTO DEPT VALUES (30, 'SALES', 'CHICAGO')",
    "INSERT INTO DEPT VALUES (40, 'OPERATIONS', 'BOSTON')",
    "CREATE TABLE EMP(EMPNO NUMBER(4) NOT NULL, ENAME CHAR(10), JOB CHAR(9), MGR NUMBER(4), "
    "HIREDATE DATE, SAL NUMBER(7,2), COMM NUMBER(7,2), DEPTNO NUMBER(2)) SPACE USERS",
    "INSERT INTO EMP VALUES (7369, 'SMITH', 'CLERK', 7902, '1980-12-17 00:00:00', 800, NULL, 20)",
    "INSERT INTO EMP VALUES (7499, 'ALLEN', 'SALESMAN', 7698, '1981-02-20 00:00:00', 1600, 300, 30)",
    "INSERT INTO EMP VALUES (7521, 'WARD', 'SALESMAN', 7698, '1981-02-22 00:00:00', 1250, 500, 30)",
    "INSERT INTO EMP VALUES (7566, 'JONES', 'MANAGER', 7839, '1981-04-02 00:00:00', 2975, NULL, 20)",
    "INSERT INTO EMP VALUES (7654, 'MARTIN', 'SALESMAN', 7698, '1981-09-28 00:00:00', 1250, 1400, 30)",
    "INSERT INTO EMP VALUES (7698, 'BLAKE', 'MANAGER', 7839, '1981-05-01 00:00:00', 2850, NULL, 30)",
    "INSERT INTO EMP VALUES (7782, 'CLARK', 'MANAGER', 7839, '1981-06-09 00:00:00', 2450, NULL, 10)",
    "INSERT INTO EMP VALUES (7788, 'SCOTT', 'ANALYST', 7566, '1982-12-09 00:00:00', 3000, NULL, 20)",
    "INSERT INTO EMP VALUES (7839, 'KING', 'PRESIDENT', NULL, '1981-11-17 00:00:00', 5000, NULL, 10)",
    "INSERT INTO EMP VALUES (7844, 'TURNER', 'SALESMAN', 7698, '1981-09-08 00:00:00', 1500, 0, 30)",
    "INSERT INTO EMP VALUES (7876, 'ADAMS', 'CLERK', 7788, '1983-01-12 00:00:00', 1100, NULL, 20)",
    "INSERT INTO EMP VALUES (7900, 'JAMES', 'CLERK', 7698, '1981-12-03 00:00:00', 950, NULL, 30)",
    "INSERT INTO EMP VALUES (7902, 'FORD', 'ANALYST', 7566, '1981-12-03 00:00:00', 3000, NULL, 20)",
    "INSERT INTO EMP VALUES (7934, 'MILLER', 'CLERK', 7782, '1982-01-23 00:00:00', 1300, NULL, 10)",
    "CREATE TABLE BONUS(ENAME CHAR(10), JOB CHAR(9), SAL NUMBER, COMM NUMBER) SPACE USERS",
    "CREATE TABLE SALGRADE(GRADE NUMBER, LOSAL NUMBER, HISAL NUMBER) SPACE USERS",
    "INSERT INTO SALGRADE VALUES (1, 700, 1200)",
    "INSERT INTO SALGRADE VALUES (2, 1201, 1400)",
    "INSERT INTO SALGRADE VALUES (3, 1401, 2000)",
    "INSERT INTO SALGRADE VALUES (4, 2001, 3000)",
    "INSERT INTO SALGRADE VALUES (5, 3001, 9999)",
    "CREATE UNIQUE INDEX EMP_EMPNO ON EMP(EMPNO)",
    "CREATE UNIQUE INDEX DEPT_DEPTNO ON DEPT(DEPTNO)",
    "CREATE INDEX EMP_DEPT_JOB ON EMP(DEPTNO, JOB)",
    "CREATE VIEW SALES_STAFF AS SELECT EMPNO, ENAME, JOB, SAL, COMM FROM EMP WHERE DEPTNO = 30 ORDER BY EMPNO",
};

std::string capitals(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' || !out.empty()) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Runs the demo statements as SCOTT inside the set-up transaction.
Error seed_demo(Session& s) {
  s.user = "SCOTT";
  s.db.set_user(s.user);
  s.setup = true;
  for (const char* sql : kDemo) {
    std::unique_ptr<Statement> statement;
    if (Error e = prepare_statement(s, sql, statement)) return e;
    if (Error e = statement->execute()) return e;
  }
  s.setup = false;
  return {};
}

// Creates the engine's tables and first users in one transaction, so a
// crash part way leaves a file that the next logon sets up again.
Error create_database(Session& s, const SetupOptions& options) {
  if (Error e = s.db.create_engine_tables()) return e;
  std::string hash = hash_password(options.system_password);
  if (hash.empty()) return make_error(kInternal, "password hash");
  if (Error e = s.catalog.grant("SYSTEM", hash, true, true, true)) return e;
  if (!options.demo) return {};
  hash = hash_password("TIGER");
  if (hash.empty()) return make_error(kInternal, "password hash");
  return s.catalog.grant("SCOTT", hash, true, true, false);
}

}  // namespace

Error log_on(const std::string& path, std::string_view user, std::string_view password,
             const SetupOptions& options, std::unique_ptr<Session>& session) {
  auto s = std::make_unique<Session>();
  if (Error e = s->db.open(path)) return e;
  s->catalog = Catalog(s->db.handle());
  if (const int rc = s->sequences.register_function(s->db.handle()))
    return oracle_error(s->db.handle(), rc);
  if (!s->db.initialised()) {
    if (Error e = s->db.exec("BEGIN EXCLUSIVE")) return e;
    // Another process may have set the file up while this one waited.
    Error e;
    bool created = false;
    if (!s->db.initialised()) {
      e = create_database(*s, options);
      created = true;
    }
    if (!e && created && options.demo) e = seed_demo(*s);
    if (e) {
      s->db.exec("ROLLBACK");
      return e;
    }
    if (Error c = s->db.exec("COMMIT")) return c;
  } else if (!s->db.has_sequence_tables()) {
    // A file of an earlier KEPLA: add what it lacks, once.
    if (Error e = s->db.exec("BEGIN EXCLUSIVE")) return e;
    if (Error e = s->db.add_sequence_tables()) {
      s->db.exec("ROLLBACK");
      return e;
    }
    if (Error c = s->db.exec("COMMIT")) return c;
  }
  std::string name = capitals(user);
  auto found = s->catalog.find_user(name);
  if (!found || !verify_password(capitals(password), found->password_hash)) return make_error(kLogonDenied);
  s->user = found->name;
  s->db.set_user(s->user);
  if (Error e = s->refresh_rights()) return e;
  s->guard_commits();
  session = std::move(s);
  return {};
}

}  // namespace kepla::engine::sqlite
