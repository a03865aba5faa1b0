/*
 * Wraps one libpq connection, and reads whole files, for the database tests. Parameterised
 * statements all pass through run, whose result the caller must clear; rows turns it into C++
 * values, and exec and value build on rows, so a server error reaches them as an exception. The
 * error method returns the message instead, and script bypasses run because the extended protocol
 * takes a single statement. No transaction is opened here: a begin sent by a test lasts on the
 * connection until that test ends it.
 */
#include "pg_session.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace erpdbtest {

// libpq hands back a connection object even when connecting fails. The destructor does not run
// after a throwing constructor, so it is released here, once the message it owns has been copied.
PgSession::PgSession(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string msg = PQerrorMessage(conn_);
        PQfinish(conn_);
        throw std::runtime_error("cannot connect: " + msg);
    }
    PQclear(PQexec(conn_, "set client_min_messages = warning"));
}

PgSession::~PgSession() {
    PQfinish(conn_);
}

PGresult* PgSession::run(const std::string& sql, const std::vector<Value>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) {
        // The array borrows the strings of params, which outlive the call; a null pointer is how
        // libpq sends SQL NULL, distinct from an empty string.
        values.push_back(p ? p->c_str() : nullptr);
    }
    return PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                        nullptr, nullptr, 0);
}

void PgSession::exec(const std::string& sql, const std::vector<Value>& params) {
    rows(sql, params);
}

void PgSession::script(const std::string& sql) {
    // PQexec returns only the last result, and stops at the first statement that fails, so this
    // one status covers the whole script.
    PGresult* r = PQexec(conn_, sql.c_str());
    const auto status = PQresultStatus(r);
    const std::string msg = PQresultErrorMessage(r);
    PQclear(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw std::runtime_error(msg);
    }
}

std::vector<Row> PgSession::rows(const std::string& sql, const std::vector<Value>& params) {
    PGresult* r = run(sql, params);
    const auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(msg + " in: " + sql.substr(0, 300));
    }
    std::vector<Row> out;
    for (int i = 0; i < PQntuples(r); ++i) {
        Row row;
        for (int j = 0; j < PQnfields(r); ++j) {
            // PQgetvalue gives an empty string for NULL as well, so the null flag has to be asked
            // first.
            row.push_back(PQgetisnull(r, i, j) ? Value{} : Value{PQgetvalue(r, i, j)});
        }
        out.push_back(std::move(row));
    }
    PQclear(r);
    return out;
}

Value PgSession::value(const std::string& sql, const std::vector<Value>& params) {
    const auto result = rows(sql, params);
    // No row, several rows or a statement without columns all throw; a NULL in the single row is
    // returned as nullopt.
    if (result.size() != 1 || result[0].empty()) {
        throw std::runtime_error("expected one row from: " + sql.substr(0, 300));
    }
    return result[0][0];
}

std::string PgSession::error(const std::string& sql, const std::vector<Value>& params) {
    PGresult* r = run(sql, params);
    const auto status = PQresultStatus(r);
    std::string msg;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        msg = PQresultErrorMessage(r);
    }
    PQclear(r);
    return msg;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace erpdbtest
