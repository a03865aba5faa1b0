#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "testdb.h"

namespace dettest {

inline std::string leArquivo(const char* caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A fresh database per test with fixture.sql (return 500 and its three
// loads), the server clock pinned, and the module's connection to it.
class DetalhesTest : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = std::make_unique<testsupport::TestDatabase>("detalhes");
        banco_->exec(leArquivo(DETALHES_FIXTURE_SQL));
        abre(db_);
        db_.exec("select set_config('nimbo.sysdate_fixa', '2026-03-31 10:00:00', false)");
    }
    void TearDown() override {
        db_.close();
        banco_.reset();
    }

    void abre(platform::db::Connection& c) const {
        c.setParams({"SERVER NAME=" + banco_->conninfo()});
        c.open();
    }

    // The first column of the first row as text ("" for none or NULL).
    std::string valor(const std::string& sql) {
        platform::db::Query q(db_);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? std::string() : q.value(0, 0).toString();
    }
    long long numero(const std::string& sql) { return std::stoll("0" + valor(sql)); }

    // "cross_docking|pedido:ordem_carregamento,..." of a load, orders by number
    // ("-" for no loading position).
    std::string carga(long long romaneio) {
        platform::db::Query q(db_);
        q.setSql(
            "select r.cross_docking || '|' || coalesce((select string_agg(p.sequencial_pedido || "
            "':' || coalesce(p.ordem_carregamento::text, '-'), ',' order by p.sequencial_pedido) "
            "from nimbo_ven.pedido p where p.sequencial_romaneio = r.sequencial_romaneio), '') "
            "from nimbo_ven.romaneio r where r.sequencial_romaneio = :romaneio");
        q.setParam("romaneio", platform::Value(romaneio));
        q.open();
        return q.isEmpty() ? std::string() : q.value(0, 0).toString();
    }

    std::unique_ptr<testsupport::TestDatabase> banco_;
    platform::db::Connection db_;
};

}  // namespace dettest
