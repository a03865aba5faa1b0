#pragma once

#include <libpq-fe.h>

#include <optional>
#include <string>
#include <vector>

namespace erpdbtest {

using Value = std::optional<std::string>;  // nullopt = SQL NULL
using Row = std::vector<Value>;

// One libpq session for the tests: every value is bound as a text parameter.
class PgSession {
public:
    explicit PgSession(const std::string& conninfo);
    ~PgSession();
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    // Runs a statement; throws std::runtime_error with the server's message on failure.
    void exec(const std::string& sql, const std::vector<Value>& params = {});
    // Runs several statements without parameters (a script); throws on failure.
    void script(const std::string& sql);
    std::vector<Row> rows(const std::string& sql, const std::vector<Value>& params = {});
    // First column of the single row the statement must return.
    Value value(const std::string& sql, const std::vector<Value>& params = {});
    // Runs a statement that must fail and returns PQresultErrorMessage; empty when it succeeded.
    std::string error(const std::string& sql, const std::vector<Value>& params = {});

    PGconn* raw() { return conn_; }

private:
    PGresult* run(const std::string& sql, const std::vector<Value>& params);
    PGconn* conn_;
};

std::string readFile(const std::string& path);

}  // namespace erpdbtest
