#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "testdb.h"

// One fresh database per suite and a connection of our own on it, adopted
// the way the host hands its session over.
class ModuleDbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db_ = new testsupport::TestDatabase("module"); }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }
    void SetUp() override {
        host_ = PQconnectdb(db_->conninfo().c_str());
        ASSERT_EQ(PQstatus(host_), CONNECTION_OK) << PQerrorMessage(host_);
        conn_.adopt(host_);
    }
    void TearDown() override {
        conn_.closeDatasets();
        conn_.detach();
        PQfinish(host_);
    }
    // First column of the first row, as text ("<null>" for NULL).
    std::string scalar(const std::string& sql) {
        platform::db::Query q(conn_);
        q.setSql(sql);
        q.open();
        return q.isEmpty() || q.field(0).isNull() ? "<null>" : q.field(0).toString();
    }
    static testsupport::TestDatabase* db_;
    PGconn* host_ = nullptr;
    platform::db::Connection conn_;
};

inline testsupport::TestDatabase* ModuleDbTest::db_ = nullptr;
