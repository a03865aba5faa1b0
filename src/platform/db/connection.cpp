#include "platform/db/connection.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "platform/db/query.h"

namespace platform::db {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) {
        s.pop_back();
    }
    return s;
}

}  // namespace

DbError::DbError(const std::string& text, std::string sqlstate, std::string primary,
                 std::string statementName)
    : std::runtime_error(text),
      sqlstate_(std::move(sqlstate)),
      primary_(std::move(primary)),
      statementName_(std::move(statementName)) {
    if (primary_.empty()) {
        primary_ = text;
    }
}

void throwResultError(PGconn* conn, const PGresult* res, const std::string& statementName) {
    std::string text = res ? PQresultErrorMessage(res) : "";
    if (text.empty() && conn) {
        text = PQerrorMessage(conn);
    }
    text = trimRight(text);
    if (text.empty()) {
        text = "unknown database error";
    }
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    throw DbError(text, state ? state : "", primary ? primary : "", statementName);
}

Connection::Connection(std::string name) : name_(std::move(name)) {}

Connection::~Connection() {
    // A query may outlive its connection: it is closed and forgets us.
    for (Query* q : std::vector<Query*>(queries_.begin(), queries_.end())) {
        q->close();
        q->conn_ = nullptr;
    }
    close();
}

bool Connection::hasName(std::string_view name) const {
    return equalsNoCase(name, name_);
}

void Connection::setParams(std::vector<std::string> lines) {
    if (connected()) {
        throw DbError("Cannot change the parameters of connection " + name_ +
                      " while it is connected");
    }
    params_ = std::move(lines);
}

void Connection::setParamsText(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char ch : text) {
        if (ch == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    setParams(std::move(lines));
}

std::optional<std::string> Connection::param(std::string_view name) const {
    for (const std::string& line : params_) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        if (equalsNoCase(std::string_view(line).substr(0, eq), name)) {
            return line.substr(eq + 1);
        }
    }
    return std::nullopt;
}

void Connection::adopt(PGconn* handle) {
    if (conn_ && conn_ != handle) {
        close();
    }
    conn_ = handle;
    adopted_ = handle != nullptr;
}

PGconn* Connection::detach() {
    PGconn* h = conn_;
    if (adopted_) {
        conn_ = nullptr;
        adopted_ = false;
    }
    return h;
}

void Connection::open() {
    if (conn_) {
        return;
    }
    std::vector<const char*> keys;
    std::vector<const char*> values;
    const std::string server = param("SERVER NAME").value_or("");
    const std::string user = param("USER NAME").value_or("");
    const std::string password = param("PASSWORD").value_or("");
    if (!server.empty()) {
        keys.push_back("dbname");
        values.push_back(server.c_str());
    }
    if (!user.empty()) {
        keys.push_back("user");
        values.push_back(user.c_str());
    }
    if (!password.empty()) {
        keys.push_back("password");
        values.push_back(password.c_str());
    }
    keys.push_back("application_name");
    values.push_back("integracao_roteirizacao");
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* c = PQconnectdbParams(keys.data(), values.data(), 1);
    if (PQstatus(c) != CONNECTION_OK) {
        const std::string msg = trimRight(PQerrorMessage(c));
        PQfinish(c);
        // The message of libpq names host and database, never the password.
        throw DbError(msg, "08001");
    }
    conn_ = c;
    adopted_ = false;
    if (afterConnect_) {
        try {
            afterConnect_(*this);
        } catch (...) {
            PQfinish(conn_);
            conn_ = nullptr;
            throw;
        }
    }
}

void Connection::close() {
    if (!conn_) {
        return;
    }
    if (!adopted_) {
        PQfinish(conn_);
    }
    conn_ = nullptr;
    adopted_ = false;
}

PGconn* Connection::handle() {
    if (!conn_) {
        open();
    }
    return conn_;
}

bool Connection::inTransaction() const {
    if (!conn_) {
        return false;
    }
    const auto st = PQtransactionStatus(conn_);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

void Connection::exec(const std::string& sql) {
    PGconn* c = handle();
    PGresult* r = PQexec(c, sql.c_str());
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        const std::unique_ptr<PGresult, void (*)(PGresult*)> guard(r, &PQclear);
        throwResultError(c, guard.get(), {});
    }
    PQclear(r);
}

void Connection::begin() {
    exec("BEGIN");
}
void Connection::commit() {
    exec("COMMIT");
}
void Connection::rollback() {
    exec("ROLLBACK");
}

void Connection::closeDatasets() {
    for (Query* q : std::vector<Query*>(queries_.begin(), queries_.end())) {
        q->close();
    }
}

TransactionGuard::TransactionGuard(Connection& c) : conn_(c) {
    if (!conn_.inTransaction()) {
        conn_.begin();
        owns_ = true;
    }
}

TransactionGuard::~TransactionGuard() {
    if (owns_ && !done_) {
        try {
            if (conn_.connected()) {
                conn_.rollback();
            }
        } catch (...) {
            // nothing more can be done for a session that cannot roll back
        }
    }
}

void TransactionGuard::commit() {
    if (owns_ && !done_) {
        done_ = true;
        conn_.commit();
    }
}

void TransactionGuard::rollback() {
    if (owns_ && !done_) {
        done_ = true;
        conn_.rollback();
    }
}

}  // namespace platform::db
