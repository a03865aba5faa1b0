#include "monitoring/monitoramento_cli.h"

#include "monitoring/cadeias_monitoramento.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/db/query.h"

namespace integracao {

namespace {

constexpr const char* kSqlRomaneioDaEmpresa =
    "select 1 from nimbo_ven.romaneio r "
    "where r.codigo_empresa = :codigo_empresa and r.sequencial_romaneio = :sequencial_romaneio";

int recusa(std::ostream& saida, const std::string& motivo) {
    saida << "[erro] " << motivo << '\n';
    return 2;
}

}  // namespace

void mostraMonitoramentoEmpresa(MonitoramentoViagens& monitoramento,
                                const ConfiguracaoModulo& config, std::int64_t empresa) {
    monitoramento.defineCadeias(cadeiasPadrao(monitoramento));
    monitoramento.defineCodigoAplicacaoTrafegus(config.codigoAplicacaoTrafegus);
    monitoramento.pedidosSimultaneos = config.pedidosSimultaneosRavex;
    monitoramento.vCodigoEmpresa = empresa;
    monitoramento.FormShow();
}

int executaMonitoramentoCli(platform::db::Connection& db, platform::net::HttpTransport& http,
                            platform::ui::Dialogs& dialogs, long empresa, long romaneio,
                            const std::string& operacao, std::ostream& saida,
                            const ConfiguracaoModulo& config) {
    Operacao op;
    if (operacao == "envia") {
        op = Operacao::Envia;
    } else if (operacao == "resolve") {
        op = Operacao::Resolve;
    } else if (operacao == "cancela") {
        op = Operacao::Cancela;
    } else {
        return recusa(saida, "operação desconhecida: " + operacao + " (envia, resolve ou cancela)");
    }

    MonitoramentoViagens m(db, http, dialogs);
    std::string erro;
    try {
        platform::db::Query existe(db);
        existe.setSql(kSqlRomaneioDaEmpresa);
        existe.setParam("codigo_empresa", platform::Value(empresa));
        existe.setParam("sequencial_romaneio", platform::Value(romaneio));
        existe.open();
        if (existe.isEmpty()) {
            return recusa(saida, "romaneio " + std::to_string(romaneio) +
                                     " não encontrado na empresa " + std::to_string(empresa));
        }

        m.vSequencialRomaneio = static_cast<double>(romaneio);
        m.vForm = "Faturamento";  // a load of the invoicing: Ravex shows its data too
        mostraMonitoramentoEmpresa(m, config, empresa);
        if (m.Q_Parametros.isEmpty()) {
            return recusa(saida,
                          "empresa " + std::to_string(empresa) + " sem parâmetros comerciais");
        }
        m.executaBotao(op);
    } catch (const std::exception& e) {
        erro = e.what();
    }

    int resultado = 0;
    for (const LinhaLog& linha : m.linhasLog()) {
        saida << '[' << nomeCor(linha.cor) << "] " << linha.texto << '\n';
        if (linha.cor == Cor::Vermelho) {
            resultado = 1;
        }
    }
    if (!erro.empty()) {
        saida << "[erro] " << m.protegeSegredos(erro) << '\n';
        resultado = 1;
    }
    return resultado;
}

}  // namespace integracao
