#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/value.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "testdb.h"

namespace formstest {

// A fresh database per suite and the module's connection to it per test,
// logged in by itself (no after-connect handler).
class FormsDbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { banco_ = std::make_unique<testsupport::TestDatabase>("forms"); }
    static void TearDownTestSuite() { banco_.reset(); }

    void SetUp() override {
        conn.setParams({"SERVER NAME=" + banco_->conninfo()});
        conn.open();
    }

    // Runs one statement on the module's connection (its session).
    void exec(const std::string& sql) { conn.exec(sql); }

    // The first column of the first row of a query on the module's connection.
    platform::Value escalar(const std::string& sql) {
        platform::db::Query q(conn);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? platform::Value() : q.field(0);
    }

    std::int64_t contagem(const std::string& tabela) {
        return escalar("select count(*) from " + tabela).toInt();
    }

    static testsupport::TestDatabase& banco() { return *banco_; }

    platform::db::Connection conn;

private:
    inline static std::unique_ptr<testsupport::TestDatabase> banco_;
};

}  // namespace formstest
