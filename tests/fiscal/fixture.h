#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/net/http_client.h"
#include "platform/ui/scripted_dialogs.h"
#include "sim/nfe.h"
#include "testdb.h"

namespace fiscaltest {

inline std::string leArquivo(const char* caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The pending orders as the workspace's list gives them to the check, every
// row ticked.
inline const char* const kSqlLista =
    "SELECT 1 AS SELECIONADO, COALESCE(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 0) AS CONSULTA_SEFAZ, "
    "PD.SEQUENCIAL_PEDIDO, C.CGC, COALESCE(C.UF, ' ') AS UF, C.TIPO_PESSOA, PD.CODIGO_EMPRESA, "
    "PD.CODIGO_CLIENTE, RP.NOME_FANTASIA AS REPRESENTANTE "
    "FROM NIMBO_VEN.PEDIDO PD "
    "JOIN NIMBO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PD.CODIGO_CLIENTE "
    "LEFT JOIN NIMBO_VEN.CATEGORIA_PEDIDO CP "
    "ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = PD.SEQUENCIAL_CATEGORIA_PEDIDO "
    "LEFT JOIN NIMBO_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = PD.CODIGO_REPRESENTANTE "
    "WHERE PD.SEQUENCIAL_PEDIDO = ANY(CAST(:PEDIDOS AS BIGINT[])) "
    "ORDER BY PD.SEQUENCIAL_PEDIDO";

// Rows of a query as text: fields separated by '|', rows by '\n'.
inline std::string linhasDe(platform::db::Connection& db, const std::string& sql) {
    platform::db::Query q(db);
    q.setSql(sql);
    q.open();
    std::string out;
    for (int r = 0; r < q.recordCount(); ++r) {
        for (int c = 0; c < q.fieldCount(); ++c) {
            out += (c > 0 ? "|" : "") + q.value(r, c).toString();
        }
        out += "\n";
    }
    return out;
}

// A fresh database per test with fixture.sql, the NF-e middleware simulator
// on a free port (the company's settings point at it), the module's
// connection and an HTTP client.
class SefazTest : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = std::make_unique<testsupport::TestDatabase>("sefaz");
        banco_->exec(leArquivo(FISCAL_FIXTURE_SQL));
        nfe_.start();
        banco_->exec("update nimbo_nfe.parametros set edoc_porta = '" +
                     std::to_string(nfe_.port()) + "'");
        abre(db_);
        dialogs_.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    }
    void TearDown() override {
        dialogs_.verifyDone();
        db_.close();
        nfe_.stop();
        banco_.reset();
    }

    void abre(platform::db::Connection& c) const {
        c.setParams({"SERVER NAME=" + banco_->conninfo()});
        c.open();
    }

    // The list of the orders given, in their order, every row ticked.
    std::unique_ptr<platform::db::Query> lista(const std::string& pedidos) {
        auto q = std::make_unique<platform::db::Query>(db_, "Q_Pedidos");
        q->setSql(kSqlLista);
        q->setParam("PEDIDOS", platform::Value("{" + pedidos + "}"));
        q->open();
        return q;
    }

    std::string linhas(const std::string& sql) { return linhasDe(db_, sql); }
    long long numero(const std::string& sql) {
        const std::string v = linhas(sql);
        return v.empty() ? 0 : std::stoll(v);
    }

    std::unique_ptr<testsupport::TestDatabase> banco_;
    sim::NfeSimulator nfe_;
    platform::db::Connection db_;
    platform::net::HttpClient http_;
    platform::ui::ScriptedDialogs dialogs_;
};

}  // namespace fiscaltest
