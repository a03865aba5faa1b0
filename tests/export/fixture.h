#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/datamodule_library.h"
#include "export/moldura_remessa.h"
#include "export/progresso_remessa.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/scripted_dialogs.h"
#include "testdb.h"

namespace exporttest {

namespace fs = std::filesystem;

inline std::string leArquivo(const fs::path& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    if (!f) {
        throw std::runtime_error("cannot read " + caminho.string());
    }
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline std::string golden(const std::string& nome) {
    return leArquivo(fs::path(EXPORT_GOLDEN_DIR) / nome);
}

inline void gravaArquivo(const fs::path& caminho, const std::string& bytes) {
    std::ofstream f(caminho, std::ios::binary);
    f << bytes;
}

// The lines of a file without their CRLF ends (the last one may lack it).
inline std::vector<std::string> linhas(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t fim = bytes.find("\r\n", i);
        if (fim == std::string::npos) {
            out.push_back(bytes.substr(i));
            break;
        }
        out.push_back(bytes.substr(i, fim - i));
        i = fim + 2;
    }
    return out;
}

// Two rows shaped like the workspace's order lists: the first an active
// order of client 4711 with a delivery date, the second a cancelled order of
// the 16-digit client without one, whose texts are longer than their fields.
inline const char* const kSqlLinhasLista = R"(
select 1 as selecionado, 123456::bigint as sequencial_pedido, null::varchar as pedido_inativo,
       'L' as situacao, 1234.5::numeric as total_peso, 85::numeric as total_qtde,
       1520.5::numeric as valor_total, 20::numeric as tempo_servico,
       '2026-12-16'::timestamp(0) as data_entrega, 4711::bigint as codigo_cliente,
       'José D''Ávila & Cia.'::varchar as razao_social, 'Empório do José'::varchar as nome_fantazia,
       'RUA DAS FLORES, 120'::varchar as endereco, '120'::varchar as numero,
       'Centro'::varchar as bairro, 'São Paulo'::varchar as cidade, 'SP'::varchar as uf,
       'São Paulo'::varchar as estado, '01234567'::varchar as cep,
       '1133334444'::varchar as telefone, null::varchar as fax,
       null::bigint as sequencial_regiao_venda, null::varchar as nome,
       12::bigint as codigo_representante, 'Nome'::varchar as representante
union all
select 1, 123457, 'S', 'C', 0.5, 6, 41, 15, null, 1234567890123456,
       'Padaria Pêssego Dourado Ltda',
       'Pêssego 0123456789012345678901234567890123456789XYZ',
       'AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA, 1500', '1234567890123456789',
       'Jardim Américo 0123456789ABCDEFGHIJ', 'RIBEIRÃO PRETO', 'SP', 'São Paulo', '14020260',
       '19987654321', '19987654321', 3, 'Região Metropolitana de Campinas e Entorno',
       123456789, 'João'
)";

// Records what the writers show on the progress panel, one text per call.
class ProgressoGravado : public integracao::ProgressoRemessa {
public:
    void rotulo(const QString& texto) override { eventos << "rotulo " + texto; }
    void maximo(int valor) override { eventos << "maximo " + QString::number(valor); }
    void posicao(int valor) override { eventos << "posicao " + QString::number(valor); }
    void atualiza() override { eventos << "atualiza"; }
    void oculta() override { eventos << "oculta"; }
    QStringList eventos;
};

// One database per suite loaded with fixture.sql; per test a connection
// adopted the way the host hands its session over, the server clock pinned
// at 15/12/2026 10:00:00, a fresh export folder and scripted dialogs (any
// dialog a test does not expect fails it).
class ExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        banco_ = std::make_unique<testsupport::TestDatabase>("export");
        banco_->exec(leArquivo(EXPORT_FIXTURE_SQL));
    }
    static void TearDownTestSuite() { banco_.reset(); }

    void SetUp() override {
        dialogs_.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        host_ = PQconnectdb(banco_->conninfo().c_str());
        ASSERT_EQ(PQstatus(host_), CONNECTION_OK) << PQerrorMessage(host_);
        db_.adopt(host_);
        fixaRelogio("2026-12-15 10:00:00");
        pastaBase_ = fs::temp_directory_path() /
                     ("export_test_" + std::to_string(::getpid()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(pastaBase_);
        fs::create_directories(pastaBase_);
        pasta_ = (pastaBase_ / "remessa").string();
    }

    void TearDown() override {
        db_.closeDatasets();
        db_.detach();
        PQfinish(host_);
        EXPECT_TRUE(dialogs_.verifyDone());
        std::error_code ec;
        fs::remove_all(pastaBase_, ec);
    }

    void exec(const std::string& sql) {
        platform::db::Query q(db_);
        q.setSql(sql);
        q.execSql();
    }
    void fixaRelogio(const std::string& quando) {
        platform::db::Query q(db_);
        q.setSql("select set_config('nimbo.sysdate_fixa', :quando, false)");
        q.setParam("quando", platform::Value(quando));
        q.open();
    }
    // The orders of the run under key 1 (or vehicles under key 2).
    void chave(int chave, std::initializer_list<int> valores) {
        integracao::LimpaClausulaIn(db_, chave);
        for (int v : valores) {
            integracao::InsereClausulaIn(db_, chave, v);
        }
    }
    // The names of the files in the export folder, sorted.
    std::vector<std::string> arquivos() const {
        std::vector<std::string> nomes;
        if (fs::exists(pasta_)) {
            for (const auto& e : fs::directory_iterator(pasta_)) {
                nomes.push_back(e.path().filename().string());
            }
        }
        std::sort(nomes.begin(), nomes.end());
        return nomes;
    }
    std::string caminho(const std::string& nome) const { return pasta_ + "/" + nome; }

    static std::unique_ptr<testsupport::TestDatabase> banco_;
    PGconn* host_ = nullptr;
    platform::db::Connection db_;
    platform::ui::ScriptedDialogs dialogs_;
    ProgressoGravado progresso_;
    integracao::AmbienteRemessa ambiente_{db_, dialogs_, progresso_};
    fs::path pastaBase_;
    std::string pasta_;
};

inline std::unique_ptr<testsupport::TestDatabase> ExportTest::banco_;

}  // namespace exporttest
