/*
 * Runs a unit of writes as its own transaction, or as a savepoint when the connection is already
 * in one; the choice is made once at construction, and open_ lets only the first commit() or
 * rollback() act, the destructor's included.
 */
#include "platform/db/unit_of_work.h"

#include <utility>

namespace platform::db {

UnitOfWork::UnitOfWork(Connection& db, std::string savepoint, const std::string& lockTimeout)
    : db_(db), name_(std::move(savepoint)), savepoint_(db.inTransaction()) {
    if (savepoint_) {
        db_.exec("SAVEPOINT " + name_);
        return;
    }
    db_.begin();
    if (!lockTimeout.empty()) {
        // the interval is the caller's constant, never outside input
        db_.exec("SET LOCAL lock_timeout = '" + lockTimeout + "'");
    }
}

UnitOfWork::~UnitOfWork() {
    try {
        rollback();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the error that got here is the one reported
    }
}

void UnitOfWork::commit() {
    if (!open_) {
        return;
    }
    open_ = false;
    if (savepoint_) {
        db_.exec("RELEASE SAVEPOINT " + name_);
    } else {
        db_.commit();
    }
}

void UnitOfWork::rollback() {
    if (!open_) {
        return;
    }
    open_ = false;
    if (savepoint_) {
        // ROLLBACK TO undoes the writes but keeps the savepoint defined, so it is released as
        // well.
        db_.exec("ROLLBACK TO SAVEPOINT " + name_);
        db_.exec("RELEASE SAVEPOINT " + name_);
    } else if (db_.inTransaction()) {
        db_.rollback();
    }
}

}  // namespace platform::db
