#pragma once

#include <string>

#include "platform/db/connection.h"

namespace platform::db {

// How long work that another session can hold up waits for that session's
// locks before it fails (a `lockTimeout` of UnitOfWork).
inline constexpr const char* kDefaultLockTimeout = "120s";

// Work that can be taken back on its own: its own transaction when none is
// open, otherwise a savepoint inside the caller's. commit() keeps it (commit,
// or release of the savepoint); rollback(), or destruction before commit(),
// takes back exactly what it wrote and leaves the caller's transaction open.
class UnitOfWork {
public:
    // `lockTimeout` (a PostgreSQL interval such as "120s"), when given and the
    // unit owns its transaction: how long a statement waits for a lock held
    // by another session before it fails.
    UnitOfWork(Connection& db, std::string savepoint, const std::string& lockTimeout = {});
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    // Whether it runs as its own transaction (not a savepoint).
    bool ownsTransaction() const { return !savepoint_; }
    void commit();
    void rollback();

private:
    Connection& db_;
    std::string name_;
    bool savepoint_;
    bool open_ = true;
};

}  // namespace platform::db
