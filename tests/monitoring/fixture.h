#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "monitoring/monitoramento_cli.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/core/andamento.h"
#include "platform/core/datetime.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/net/http_client.h"
#include "platform/ui/scripted_dialogs.h"
#include "sim/demo.h"
#include "sim/pathfind.h"
#include "sim/ravex.h"
#include "sim/trafegus.h"
#include "testdb.h"

namespace montest {

using integracao::Cor;
using integracao::MonitoramentoViagens;
using platform::DateTime;
using platform::Value;
using platform::db::Query;

inline std::string leArquivo(const char* caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// API ids of the fixture's registry.
constexpr long long kApiRavex = 1;
constexpr long long kApiPathFind = 2;
constexpr long long kApiTrafegus = 3;
constexpr long long kApiSemSenha = 4;
constexpr long long kApiSemRecursos = 5;

// One row of nimbo_mat.integracao_log with the name of its resource.
struct LinhaLogBanco {
    std::string recurso;
    std::int64_t api = 0;
    std::string timestamp;
    std::string identificador;
    std::string chave;
    std::string situacao;
    std::string jsonEnvio;
    std::string jsonRetorno;
    std::string mensagemRetorno;
    int resolve = -1;
};

// Another planner's session holding a load's lock (TravaRomaneio) until
// solta(), or at the latest after a minute, so that a chain that would wait
// for ever cannot hang the suite.
class TravaDeOutraSessao {
public:
    TravaDeOutraSessao(const std::string& conninfo, long long romaneio);
    ~TravaDeOutraSessao();
    TravaDeOutraSessao(const TravaDeOutraSessao&) = delete;
    TravaDeOutraSessao& operator=(const TravaDeOutraSessao&) = delete;
    void solta();

private:
    std::promise<void> fim_;
    std::thread sessao_;
    bool solta_ = false;
};

// Asks the run to stop once `apos` items (routes, vehicles) are done, as the Cancelar button
// or Ctrl-C would.
class ParaApos : public platform::VistaAndamento {
public:
    explicit ParaApos(int apos) : apos_(apos) {}
    void acompanha(platform::Andamento& andamento) override { andamento_ = &andamento; }
    void atualiza() override {
        if (andamento_ != nullptr && andamento_->feitos() >= apos_) {
            andamento_->pedeCancelamento();
        }
    }
    void encerra() override {}

private:
    int apos_;
    platform::Andamento* andamento_ = nullptr;
};

// One database per suite built from fixture.sql, its registry pointing at
// the Ravex, PathFind and Trafegus simulators that run in this process for
// the whole suite. Each test starts from the same state: no log rows, no
// tokens, no pointers, every load at status 0, the simulators without script
// or record, a connection of its own adopted the way the host hands its
// session over, and the local clock pinned at 31/03/2026 10:00:00.
class MonitoramentoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the test's session.
    void sql(const std::string& texto);
    // First column of the first row as text ("<null>" for NULL, "<none>"
    // without rows).
    std::string scalar(const std::string& texto);

    // The core of a monitoring window for a load, shown (FormShow).
    std::unique_ptr<MonitoramentoViagens> abre(long long empresa, long long romaneio,
                                               const std::string& form = {});

    // The log rows in the order written.
    std::vector<LinhaLogBanco> logs();
    // The pointer of a resource ("<null>" when none).
    std::string ponteiro(long long api, const std::string& nomeRecurso);
    void defineToken(long long api, const std::string& token, const std::string& ponteiro);
    std::string tokenGuardado(long long api);

    // Texts of the on-screen log lines of one colour.
    static std::vector<std::string> linhas(const integracao::MotorIntegracao& m, Cor cor);
    // Whether a line holds the start and one of the faults.
    static bool contemAlgum(const std::vector<std::string>& linhas, const std::string& inicio,
                            const std::vector<const char*>& falhas) {
        for (const auto& l : linhas) {
            for (const char* f : falhas) {
                if (l.find(inicio) != std::string::npos && l.find(f) != std::string::npos) {
                    return true;
                }
            }
        }
        return false;
    }
    // Whether a line holds the text.
    static bool contem(const std::vector<std::string>& linhas, const std::string& texto) {
        for (const auto& l : linhas) {
            if (l.find(texto) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    inline static std::unique_ptr<testsupport::TestDatabase> banco_;
    inline static std::unique_ptr<sim::RavexSimulator> ravex_;
    inline static std::unique_ptr<sim::PathFindSimulator> pathfind_;
    inline static std::unique_ptr<sim::TrafegusSimulator> trafegus_;

    PGconn* host_ = nullptr;
    platform::db::Connection conn_;
    platform::net::HttpClient http_;
    platform::ui::ScriptedDialogs dialogs_;
    DateTime agora_ = DateTime::fromParts(2026, 3, 31, 10, 0, 0);
    integracao::MotorIntegracao::Relogio relogio_ = [this] { return agora_; };
};

// One operation on a load as the command line runs it: the result written
// as text to `saida`, its exit status returned.
int rodaOperacao(
    platform::db::Connection& db, platform::net::HttpTransport& http,
    platform::ui::Dialogs& dialogs, long empresa, long romaneio, const std::string& operacao,
    std::ostream& saida,
    const integracao::ConfiguracaoModulo& config = integracao::ConfiguracaoModulo::carrega());

}  // namespace montest
