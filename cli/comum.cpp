#include "comum.h"

#include <QString>

#include <cstdio>

#include "argumentos.h"
#include "dialogos_terminal.h"
#include "monitoring/cadeias_monitoramento.h"
#include "workspace/sql_pedidos.h"

namespace cli {

int saidaConexaoPerdida(const std::string& comando) {
    std::fprintf(
        stderr, "erro: %s\n",
        integracao::MensagemConexaoPerdida(QString::fromStdString(comando)).toUtf8().constData());
    return kSaidaConexaoPerdida;
}

platform::DateTime dia(const QDate& d) {
    return platform::DateTime::fromParts(d.year(), d.month(), d.day());
}

void escreveErro(const std::exception_ptr& erro) {
    if (integracao::ConexaoPerdida(erro)) {
        return;
    }
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "erro: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "erro desconhecido\n");
    }
}

void confereEmpresa(Connection& db, long long empresa) {
    Query empresas(db, "Q_Empresa");
    empresas.setSql(integracao::kSqlEmpresas);
    empresas.open();
    if (empresas.locate("CODIGO_EMPRESA", Value(empresa))) {
        return;
    }
    Query existe(db);
    existe.setSql(
        "select count(*) as n, session_user::text as usuario from nimbo_fis.empresa "
        "where codigo_empresa = :E");
    existe.setParam("E", Value(empresa));
    existe.open();
    const std::string quem = "--empresa: empresa " + std::to_string(empresa);
    if (existe.fieldByName("N").toInt() == 0) {
        throw ErroDeUso(quem + " não permitida: não existe no banco");
    }
    throw ErroDeUso(quem + " não permitida ao usuário " + existe.fieldByName("USUARIO").toString());
}

void abreEmpresa(Connection& db, long long empresa, Query& parametros) {
    confereEmpresa(db, empresa);
    {
        Query q(db);
        q.setSql("select nimbo.pkg_nimbo_set_empresa(:E)");
        q.setParam("E", Value(empresa));
        q.open();
    }
    parametros.setSql(integracao::kSqlParametros);
    parametros.setParam("CODIGO_EMPRESA", Value(empresa));
    parametros.open();
}

int executaMonitoramentoEmpresa(
    Connection& db, long long empresa,
    const std::function<void(integracao::MonitoramentoViagens&)>& opera) {
    const integracao::ConfiguracaoModulo config = integracao::ConfiguracaoModulo::carrega();
    const auto http = config.clienteHttp();
    DialogosTerminal dialogos;
    integracao::MonitoramentoViagens m(db, *http, dialogos);
    m.defineCadeias(integracao::cadeiasPadrao(m));
    m.defineCodigoAplicacaoTrafegus(config.codigoAplicacaoTrafegus);
    m.vCodigoEmpresa = empresa;
    bool falhou = false;
    m.defineSaidaLog([&falhou](const integracao::LinhaLog& l) {
        std::printf("[%s] %s\n", integracao::nomeCor(l.cor), l.texto.c_str());
        std::fflush(stdout);
        falhou = falhou || l.cor == integracao::Cor::Vermelho;
    });
    m.FormShow();
    opera(m);
    return falhou ? 1 : 0;
}

}  // namespace cli
