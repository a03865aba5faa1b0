/*
 * Runs one trip-monitoring operation on a load from the command line and turns the outcome into
 * text and an exit status. The operation word is translated first, then the load is looked up, the
 * core is configured and shown, and its button handler runs. Refusals return early with a reason
 * and no log, while a run that started hands over the core's log lines. A red line or a caught
 * error makes the result a failure.
 */
#include "monitoring/monitoramento_cli.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "monitoring/cadeias_monitoramento.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/db/query.h"

namespace integracao {

namespace {

// Only existence within the company is tested. Q_Romaneio also joins the vehicle and the orders,
// so a load lacking either passes here and still gives no rows there.
constexpr const char* kSqlRomaneioDaEmpresa =
    "select 1 from nimbo_ven.romaneio r "
    "where r.codigo_empresa = :codigo_empresa and r.sequencial_romaneio = :sequencial_romaneio";

// Fim must be set because a fresh result starts as Concluida; the log stays empty.
ResultadoMonitoramento recusa(std::string motivo) {
    ResultadoMonitoramento r;
    r.fim = ResultadoMonitoramento::Fim::NaoExecutada;
    r.erro = std::move(motivo);
    return r;
}

}  // namespace

void mostraMonitoramentoEmpresa(MonitoramentoViagens& monitoramento,
                                const ConfiguracaoModulo& config, std::int64_t empresa) {
    // The chains go in before FormShow, which may reach carregaDadosTrafegus and skips it when
    // that member is empty.
    monitoramento.defineCadeias(cadeiasPadrao(monitoramento));
    monitoramento.defineCodigoAplicacaoTrafegus(config.codigoAplicacaoTrafegus);
    monitoramento.rotasSimultaneas = config.rotasRavexSimultaneas;
    monitoramento.pedidosSimultaneos = config.pedidosSimultaneosRavex;
    monitoramento.vCodigoEmpresa = empresa;
    monitoramento.FormShow();
}

int ResultadoMonitoramento::codigoSaida() const {
    switch (fim) {
        case Fim::Concluida:
            return 0;
        case Fim::ComFalha:
            return 1;
        case Fim::NaoExecutada:
            // Leaves the switch for the final return, so 2 also covers a value outside the enum.
            break;
    }
    return 2;
}

ResultadoMonitoramento executaOperacaoCarga(platform::db::Connection& db,
                                            platform::net::HttpTransport& http,
                                            platform::ui::Dialogs& dialogs, long empresa,
                                            long romaneio, const std::string& operacao,
                                            const ConfiguracaoModulo& config) {
    Operacao op;
    if (operacao == "envia") {
        op = Operacao::Envia;
    } else if (operacao == "resolve") {
        op = Operacao::Resolve;
    } else if (operacao == "cancela") {
        op = Operacao::Cancela;
    } else {
        return recusa("operação desconhecida: " + operacao + " (envia, resolve ou cancela)");
    }

    MonitoramentoViagens m(db, http, dialogs);
    ResultadoMonitoramento r;
    try {
        platform::db::Query existe(db);
        existe.setSql(kSqlRomaneioDaEmpresa);
        existe.setParam("codigo_empresa", platform::Value(empresa));
        existe.setParam("sequencial_romaneio", platform::Value(romaneio));
        existe.open();
        if (existe.isEmpty()) {
            return recusa("romaneio " + std::to_string(romaneio) + " não encontrado na empresa " +
                          std::to_string(empresa));
        }

        // FormShow reads the load and vForm, so both are set before the core is shown.
        m.vSequencialRomaneio = static_cast<double>(romaneio);
        m.vForm = "Faturamento";  // a load of the invoicing: Ravex shows its data too
        mostraMonitoramentoEmpresa(m, config, empresa);
        // Q_Parametros is opened by FormShow, so this test cannot move above it.
        if (m.Q_Parametros.isEmpty()) {
            return recusa("empresa " + std::to_string(empresa) + " sem parâmetros comerciais");
        }
        m.executaBotao(op);
    } catch (const std::exception& e) {
        r.erro = m.protegeSegredos(e.what());
    } catch (const platform::Abort& e) {
        r.erro = e.what();  // a step that stopped the set-up after saying why
    }

    // Read after the handlers, so the lines shown before an error are kept.
    r.log = m.linhasLog();
    // Validation failures do not throw; their red lines are the only trace they leave here.
    const bool linhaVermelha = std::any_of(
        r.log.begin(), r.log.end(), [](const LinhaLog& l) { return l.cor == Cor::Vermelho; });
    if (linhaVermelha || !r.erro.empty()) {
        r.fim = ResultadoMonitoramento::Fim::ComFalha;
    }
    return r;
}

void escreveResultado(const ResultadoMonitoramento& r, std::ostream& saida) {
    for (const LinhaLog& linha : r.log) {
        saida << '[' << nomeCor(linha.cor) << "] " << linha.texto << '\n';
    }
    if (!r.erro.empty()) {
        saida << "[erro] " << r.erro << '\n';
    }
}

}  // namespace integracao
