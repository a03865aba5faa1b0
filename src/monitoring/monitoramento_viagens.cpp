/*
 * Validates a load against the company's monitoring service, authenticates and hands the work to
 * that service's chain. FormShow reads the parameters and the API id, then executaBotao takes the
 * service letter (P, T or X) and calls one of the Operacao methods. Each of these goes through
 * preparaOperacao, whose validation leaves the load's status in statusValidado_ for Resolve and
 * Cancela to choose their step. The text in actionButton decides which status checks apply, so it
 * is set before the operation starts. Errors that leave an operation end in relataErro, which
 * shows and records them. TravaRomaneio gives the chains a per-load database lock.
 */
#include "monitoring/monitoramento_viagens.h"

#include <QCoreApplication>
#include <QString>

#include <cmath>

#include "monitoring/json_integracao.h"
#include "platform/ui/dialogs.h"

namespace integracao {

using platform::Value;
using platform::db::Query;

namespace {

// The load with its vehicle and driver, one row per order. The vehicle is
// required (inner join), the driver is not.
constexpr const char* kSqlRomaneio = R"(
select coalesce(romaneio.id_viagem_trafegus, '0') id_viagem_trafegus,
       coalesce(pedido.rota_monitoramento_id, '0') rota_monitoramento_id,
       lpad(pedido.sequencial_pedido::text, 15, '0') sequencial_pedido,
       coalesce(romaneio.status_monitoramento, 0) status_monitoramento,
       romaneio.sequencial_romaneio,
       case when pedido.rota_monitoramento_id is null then 1 else 0 end rota_monitoramento_pendente,
       romaneio.codigo_veiculo,
       romaneio.codigo_motorista,
       replace(romaneio.placa_veiculo, ' ', '') placa_veiculo,
       case equipamento.tipo_rodado
            when '00' then 1 when '03' then 2 when '01' then 3
            when '04' then 5 when '05' then 6 when '02' then 7 end tipo_rodado,
       entidade.cpf_cnpj cpf_cnpj_motorista,
       motorista.nome,
       motorista.id_entidade id_entidade_motorista,
       motorista.id_motorista_trafegus,
       romaneio.polyline_roteirizador
  from nimbo_ven.romaneio romaneio
  left join nimbo_rh.funcionario motorista on motorista.codigo_funcionario = romaneio.codigo_motorista
  left join nimbo_ven.entidade entidade on entidade.id_entidade = motorista.id_entidade
  join nimbo_fro.equipamento equipamento on equipamento.codigo_equipamento = romaneio.codigo_veiculo
  join nimbo_ven.pedido pedido on pedido.sequencial_romaneio = romaneio.sequencial_romaneio
 where romaneio.codigo_empresa = :codigo_empresa
   and romaneio.sequencial_romaneio = :sequencial_romaneio
 order by pedido.sequencial_pedido)";

// A null status comes back as 0, the value the validation treats as a trip not yet sent.
constexpr const char* kSqlValidaStatusRomaneio = R"(
select coalesce(r.status_monitoramento, 0) status_monitoramento
  from nimbo_ven.romaneio r
 where r.codigo_empresa = :codigo_empresa
   and r.sequencial_romaneio = :sequencial_romaneio)";

// Rows are the offending orders, so an empty result means the check passed. The ordering makes the
// validation name the lowest order number.
constexpr const char* kSqlValidaRotaIdRomaneio = R"(
select p.rota_monitoramento_id, p.sequencial_pedido
  from nimbo_ven.romaneio r
  join nimbo_ven.pedido p on p.sequencial_romaneio = r.sequencial_romaneio
 where r.codigo_empresa = :codigo_empresa
   and r.sequencial_romaneio = :sequencial_romaneio
   and p.rota_monitoramento_id is null
 order by p.sequencial_pedido)";

// The points in delivery order, so that the loading confirmation lists them
// as the truck meets them.
constexpr const char* kSqlValidaRotaMonitoramentoPOI = R"(
select p.rota_monitoramento_id, p.rota_monitoramento_poi
  from nimbo_ven.romaneio r
  join nimbo_ven.pedido p on p.sequencial_romaneio = r.sequencial_romaneio
 where r.codigo_empresa = :codigo_empresa
   and r.sequencial_romaneio = :sequencial_romaneio
   and p.rota_monitoramento_poi is not null
 group by p.rota_monitoramento_poi, p.rota_monitoramento_id
 order by min(p.ordem_entrega) nulls last, min(p.sequencial_pedido))";

// lock_not_available: the lock wait ran out.
constexpr const char* kSemTravaNoTempo = "55P03";

// Goes through QString because its case folding also covers accented letters.
bool mesmoTextoSemCaixa(const std::string& a, const char* b) {
    return QString::fromStdString(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// A message of the validation in the active interface language.
std::string traduzido(const char* mensagem) {
    // The context and the text together are the lookup key, so both must match the
    // QT_TRANSLATE_NOOP marks exactly. Without a translation, Qt returns the Portuguese source
    // text.
    return QCoreApplication::translate("MonitoramentoViagens", mensagem).toStdString();
}

}  // namespace

QString textoConfirmaCancelamento() {
    return QCoreApplication::translate("MonitoramentoViagens",
                                       "Atenção! Confirma o cancelamento?!");
}

// These texts are compared literally by ValidaParametrizacao ("Envia", "Resolve", "Cancela").
// Changing or translating one here would silently switch off its status checks. "Envia Carga" and
// "Envia Pedido" are different strings from "Envia", so the rules for "Envia" do not touch them.
const char* nomeOperacao(Operacao operacao) {
    switch (operacao) {
        case Operacao::Envia:
            return "Envia";
        case Operacao::Resolve:
            return "Resolve";
        case Operacao::Cancela:
            return "Cancela";
        case Operacao::EnviaCarga:
            return "Envia Carga";
        case Operacao::EnviaPedido:
            return "Envia Pedido";
        case Operacao::ProcessaRetorno:
            return "Processa Retorno";
        case Operacao::CancelaRota:
            return "Cancela Rota";
    }
    // Reached only by a value outside the enum; the return also gives the function a result on
    // that path.
    return "";
}

// The limit lies just under 2^53 (9007199254740992), up to which a double holds every whole number
// exactly, and it keeps the cast within range. So 1234.0 binds as the integer 1234, while 1234.5,
// 1e16 or a NaN stays a double.
Value valorChave(double chave) {
    if (std::isfinite(chave) && chave == std::floor(chave) && std::fabs(chave) < 9.0e15) {
        return Value(static_cast<long long>(chave));
    }
    return Value(chave);
}

// The number goes through valorChave so that the message can show it as a whole number.
RomaneioEmUso::RomaneioEmUso(double romaneio)
    : std::runtime_error(QCoreApplication::translate(
                             "TravaRomaneio",
                             "Atenção! O romaneio %1 está em uso por outro planejador (outra "
                             "sessão); nada foi enviado. Tente novamente quando ele terminar.")
                             .arg(QString::fromStdString(valorChave(romaneio).toString()))
                             .toStdString()) {}

// If the wait fails, the constructor throws and the destructor does not run, so no unlock is sent
// for a lock that was not obtained. The connection is kept by reference and must outlive this
// object, because the unlock has to come from the same session.
TravaRomaneio::TravaRomaneio(platform::db::Connection& db, double romaneio, const char* espera)
    : db_(db), chave_(valorChave(romaneio)) {
    // The wait is bounded the way the imports bound theirs; the lock is the
    // session's and outlives the short transaction that bounds it.
    platform::db::UnitOfWork unidade(db_, "trava_romaneio", espera);
    try {
        // The second key must fit a 32-bit integer, hence the modulo: load 1234 gives 1234, and
        // 2147483648 gives 1. Two loads that differ by a multiple of 2147483647 share a lock,
        // which only makes one wait for the other.
        executa(
            "select pg_advisory_lock(:classe::integer, (:chave::bigint % 2147483647)::integer)");
    } catch (const platform::db::DbError& e) {
        // Only the expired wait means that the load is in use. Other database errors keep their
        // own type and text.
        if (e.sqlstate() == kSemTravaNoTempo) {
            throw RomaneioEmUso(romaneio);
        }
        throw;
    }
    unidade.commit();
}

// PostgreSQL counts session locks, so each lock taken needs its own unlock with the same two keys.
// An exception leaving a destructor would end the program, and this one may run while a chain's
// error is already unwinding.
TravaRomaneio::~TravaRomaneio() {
    try {
        executa(
            "select pg_advisory_unlock(:classe::integer, (:chave::bigint % 2147483647)::integer)");
    } catch (...) {
        // a broken session has dropped its locks with it
    }
}

// Shared by lock and unlock so that both bind the same class and key. Both statements are selects,
// so they are opened like a query, and their result is not read.
void TravaRomaneio::executa(const char* sql) {
    platform::db::Query q(db_, "Q_TravaViagem");
    q.setSql(sql);
    q.setParam("classe", Value(static_cast<long long>(kClasse)));
    q.setParam("chave", chave_);
    q.open();
}

MonitoramentoViagens::MonitoramentoViagens(platform::db::Connection& db,
                                           platform::net::HttpTransport& http,
                                           platform::ui::Dialogs& dialogs, Relogio relogioLocal)
    : MotorIntegracao(db, http, std::move(relogioLocal)),
      Q_Romaneio(db, "Q_Romaneio"),
      Q_ValidaStatusRomaneio(db, "Q_ValidaStatusRomaneio"),
      Q_ValidaRotaIdRomaneio(db, "Q_ValidaRotaIdRomaneio"),
      Q_ValidaRotaMonitoramentoPOI(db, "Q_ValidaRotaMonitoramentoPOI"),
      dialogs_(dialogs) {
    // The SQL text is set once here; the company and load parameters are bound again at each
    // opening, so the same object can move to another load.
    Q_Romaneio.setSql(kSqlRomaneio);
    Q_ValidaStatusRomaneio.setSql(kSqlValidaStatusRomaneio);
    Q_ValidaRotaIdRomaneio.setSql(kSqlValidaRotaIdRomaneio);
    Q_ValidaRotaMonitoramentoPOI.setSql(kSqlValidaRotaMonitoramentoPOI);
}

MonitoramentoViagens::~MonitoramentoViagens() = default;

// ------------------------------------------------------------ showing --

void MonitoramentoViagens::FormShow() {
    // Comes first because vIdApi is read from the row this opens.
    abreParametros();
    const std::string letra = layoutIntegracao();
    // Each service keeps its API id in its own column. Another letter gives no column, and vIdApi
    // then becomes 0, as it does when the company has no parameters row.
    const char* campo = letra == "P"   ? "id_api_carga_pathfind"
                        : letra == "T" ? "id_api_carga_trafegus"
                        : letra == "X" ? "id_api_ravex"
                                       : nullptr;
    vIdApi =
        campo != nullptr && !Q_Parametros.isEmpty() ? Q_Parametros.fieldByName(campo).toInt() : 0;
    // A Ravex window opened outside the invoicing has no load to show, so Q_Romaneio is left
    // unopened there.
    if (letra != "X" || vForm == "Faturamento") {
        CarregaDadosRomaneio();
    }
}

void MonitoramentoViagens::CarregaDadosRomaneio() {
    const std::string letra = layoutIntegracao();
    // Set again on each load so that it follows the current service letter.
    campoCodigoTransportador_ = letra == "P" ? "codigo_motorista" : "id_entidade_motorista";
    // Closing first makes a repeated call read the load again with the new parameters.
    Q_Romaneio.close();
    Q_Romaneio.setParam("codigo_empresa", Value(static_cast<long long>(vCodigoEmpresa)));
    Q_Romaneio.setParam("sequencial_romaneio", valorChave(vSequencialRomaneio));
    Q_Romaneio.open();
    // The load's row is opened before this call, so the chain can rely on Q_Romaneio. An empty
    // member is skipped without a message, unlike the steps that go through chamaMembro.
    if (letra == "T" && cadeias_.carregaDadosTrafegus) {
        cadeias_.carregaDadosTrafegus();
    }
}

// ---------------------------------------------------------- validation --

bool MonitoramentoViagens::ValidaParametrizacao(const std::string& AIntegracao,
                                                std::int64_t /*AIdAPI*/) {
    bool resultado = true;
    // Records a failure without stopping, so later checks still run and one call can show several
    // messages. For Trafegus, "Envia" with no API id and status 1 gives two red lines: the missing
    // parameter and the scheduled trip. The flag vErro is raised as well, and OperacaoEnvia tests
    // it.
    auto falha = [&](const std::string& recurso, const std::string& identificador,
                     const std::string& mensagem) {
        registraFalha(999, recurso, "", identificador);
        exibirLog(mensagem, Cor::Vermelho);
        vErro = true;
        resultado = false;
    };
    // Reopens the query on each call, so the checks see the load as it is now and not as it was
    // when the window was shown.
    auto abre = [&](Query& q) {
        q.close();
        q.setParam("codigo_empresa", Value(static_cast<long long>(vCodigoEmpresa)));
        q.setParam("sequencial_romaneio", valorChave(vSequencialRomaneio));
        q.open();
    };

    abre(Q_ValidaStatusRomaneio);
    const int status =
        Q_ValidaStatusRomaneio.isEmpty()
            ? 0
            : static_cast<int>(Q_ValidaStatusRomaneio.fieldByName("status_monitoramento").toInt());
    // Stored before the checks, so it is up to date even when one of them fails.
    statusValidado_ = status;
    // The rows opened by FormShow are reused; they are opened here only if the query is not
    // active.
    if (!Q_Parametros.active()) {
        abreParametros();
    }
    // A missing parameters row, a null and an empty text all count as not configured.
    auto nulo = [&](const char* campo) {
        return Q_Parametros.isEmpty() || Q_Parametros.fieldByName(campo).isNull() ||
               Q_Parametros.fieldByName(campo).toString().empty();
    };
    const std::string& acao = actionButton;
    const std::string romaneio = chaveRomaneio();
    const bool pathfind = AIntegracao == "P";
    const bool trafegus = AIntegracao == "T";

    // The two tests exclude each other, so a missing API hides the status message. With PathFind,
    // status 3 is a released trip, and that is the only status from which it can be cancelled.
    if (pathfind) {
        if (nulo("id_api_carga_pathfind")) {
            falha("Parametrização", "API não encontrada", traduzido(kMsgApiNaoParametrizada));
        } else if (status != 3 && acao == "Cancela") {
            falha("Validação Romaneio ", "Viagem não liberada",
                  traduzido(
                      QT_TRANSLATE_NOOP("MonitoramentoViagens", "Atenção viagem não liberada!")));
        }
    } else if (trafegus) {
        // The missing API is reported before the missing PGR code, so only one parameter message
        // appears at a time. The status checks below still run.
        if (nulo("id_api_carga_trafegus")) {
            falha("Parametrização", "API não encontrada", traduzido(kMsgApiNaoParametrizada));
        } else if (nulo("codigo_pgr_padrao")) {
            falha("Parametrização", "Código PGR Padrão não encontrada",
                  traduzido(kMsgPgrNaoParametrizado));
        }
        // With Trafegus, status 1 is a scheduled trip that "Resolve" carries on, so sending it
        // again is refused. PathFind has no such rule, and "Envia" passes there with status 1.
        if (status == 1 && acao == "Envia") {
            falha(
                "Validação Romaneio Trafegus", romaneio,
                traduzido(QT_TRANSLATE_NOOP("MonitoramentoViagens",
                                            "Atenção Viagem Agendada, utilize a opção resolve!")));
        }
        if (status == 3 && acao == "Cancela") {
            falha(
                "Validação Romaneio Trafegus", romaneio,
                traduzido(QT_TRANSLATE_NOOP("MonitoramentoViagens", "Atenção, Viagem Cancelada")));
        }
    } else if (AIntegracao == "X") {
        if (nulo("id_api_ravex")) {
            falha("Parametrização", "API não encontrada", traduzido(kMsgApiNaoParametrizada));
        }
    }

    // Both services share these rules but word them differently. Status 3 with "Envia" reads
    // "Viagem Liberada" for PathFind and "Atenção Viagem Cancelada" for Trafegus, since the same
    // number stands for different ends of the trip. Ravex has no status rules here.
    if (pathfind || trafegus) {
        const std::string recurso =
            pathfind ? "Validação Romaneio Pathfind" : "Validação Romaneio Trafegus";
        if (status == 0 && acao == "Resolve") {
            falha(
                recurso, romaneio,
                traduzido(QT_TRANSLATE_NOOP("MonitoramentoViagens",
                                            "Atenção, viagem não enviada, utilize o botão Envia")));
        }
        if (status == 3 && (acao == "Envia" || acao == "Resolve")) {
            falha(recurso, romaneio,
                  pathfind ? traduzido(QT_TRANSLATE_NOOP("MonitoramentoViagens", "Viagem Liberada"))
                           : traduzido(QT_TRANSLATE_NOOP("MonitoramentoViagens",
                                                         "Atenção Viagem Cancelada")));
        }
        if (status == 2 && acao == "Envia") {
            falha(recurso, romaneio,
                  pathfind
                      ? traduzido(QT_TRANSLATE_NOOP("MonitoramentoViagens",
                                                    "Viagem em Liberação, utilize a opção Resolve"))
                      : traduzido(
                            QT_TRANSLATE_NOOP("MonitoramentoViagens", "Atenção Viagem Enviada!")));
        }
    }

    if (pathfind) {
        abre(Q_ValidaRotaIdRomaneio);
        // One order is enough to refuse the load, and the message names only the first row: if
        // orders 10 and 12 lack an id, it shows 10.
        if (!Q_ValidaRotaIdRomaneio.isEmpty()) {
            falha("Validação Romaneio", "Pedido sem id de monitoramento",
                  QCoreApplication::translate(
                      "MonitoramentoViagens",
                      "Atenção, pedido %1 não possui id de monitoramento informado ")
                      .arg(QString::fromStdString(
                          valorSessao(Q_ValidaRotaIdRomaneio.fieldByName("sequencial_pedido"))))
                      .toStdString());
        }
        // The points query is opened only for a load that has passed everything so far.
        if (!resultado) {
            return false;
        }
        abre(Q_ValidaRotaMonitoramentoPOI);
        if (Q_ValidaRotaMonitoramentoPOI.isEmpty()) {
            // The order named is the current one of the route-id check, which
            // has no rows at this point: the number comes out blank.
            const std::string pedido =
                Q_ValidaRotaIdRomaneio.isEmpty()
                    ? std::string()
                    : valorSessao(Q_ValidaRotaIdRomaneio.fieldByName("sequencial_pedido"));
            falha("Validação Romaneio", "Pedido sem poi de monitoramento",
                  QCoreApplication::translate(
                      "MonitoramentoViagens",
                      "Atenção, pedido %1 não possui poi de monitoramento informado ")
                      .arg(QString::fromStdString(pedido))
                      .toStdString());
        }
    }
    return resultado;
}

// ---------------------------------------------------------- operations --

bool MonitoramentoViagens::preparaOperacao(const std::string& AIntegracao, std::int64_t AIdAPI) {
    // The order matters: a load that fails validation never reaches the service, not even for
    // authentication.
    return ValidaParametrizacao(AIntegracao, AIdAPI) && Autenticacao("Authenticate", AIdAPI);
}

bool MonitoramentoViagens::chamaMembro(const MembroCadeia& membro, const char* nome,
                                       const std::string& ARecurso, std::int64_t AIdAPI) {
    // An empty std::function throws when called, so it is turned into a red line that names the
    // step. Returning false also stops a sequence that depends on this step, as in OperacaoEnvia.
    if (!membro) {
        exibirLog(QCoreApplication::translate(
                      "MonitoramentoViagens",
                      "Atenção! Etapa %1 (recurso %2) não disponível nesta versão do módulo")
                      .arg(QString::fromUtf8(nome), QString::fromStdString(ARecurso))
                      .toStdString(),
                  Cor::Vermelho);
        return false;
    }
    return membro(ARecurso, AIdAPI);
}

void MonitoramentoViagens::chamaCadeia(const OperacaoCadeia& cadeia, const char* nome,
                                       const std::string& AIntegracao, std::int64_t AIdAPI) {
    // Here nome is itself translated, so callers mark it with QT_TRANSLATE_NOOP to let the
    // translation tools find it. In chamaMembro the name is shown as it stands.
    if (!cadeia) {
        exibirLog(QCoreApplication::translate("MonitoramentoViagens",
                                              "Atenção! %1 não disponível nesta versão do módulo")
                      .arg(QCoreApplication::translate("MonitoramentoViagens", nome))
                      .toStdString(),
                  Cor::Vermelho);
        return;
    }
    cadeia(AIntegracao, AIdAPI);
}

void MonitoramentoViagens::OperacaoEnvia(const std::string& AIntegracao, std::int64_t AIdAPI) {
    vViagemFaturada = false;
    // Cleared first, because the failures found by the validation and by later steps raise it
    // again, and a value left by an earlier run would block this one.
    vErro = false;
    // The second test catches a failure flagged during the preparation even though it returned
    // true.
    if (!preparaOperacao(AIntegracao, AIdAPI) || vErro) {
        return;
    }
    if (AIntegracao == "P") {
        exibirLog(QCoreApplication::translate("MonitoramentoViagens",
                                              "Integração Monitoramento de Viagens..")
                      .toStdString(),
                  Cor::Preto);
        // The release is requested only after the loading confirmation returned true, so a failed
        // confirmation leaves the trip unreleased.
        if (chamaMembro(cadeias_.ConfirmarCarregamento, "ConfirmarCarregamento",
                        "confirmarCarregamento", AIdAPI)) {
            chamaMembro(cadeias_.LiberarViagem, "LiberarViagem", "consultarliberacaoViagem",
                        AIdAPI);
        }
    } else if (AIntegracao == "T") {
        // For Trafegus and Ravex the whole sending is a single chain, which gets the service
        // letter as well as the API id.
        chamaCadeia(cadeias_.enviaViagemTrafegus,
                    QT_TRANSLATE_NOOP("MonitoramentoViagens", "Envio da viagem ao Trafegus"),
                    AIntegracao, AIdAPI);
    } else if (AIntegracao == "X") {
        chamaCadeia(cadeias_.enviaViagemFaturada,
                    QT_TRANSLATE_NOOP("MonitoramentoViagens", "Envio da viagem faturada ao Ravex"),
                    AIntegracao, AIdAPI);
    }
}

void MonitoramentoViagens::OperacaoResolve(const std::string& AIntegracao, std::int64_t AIdAPI) {
    if (!preparaOperacao(AIntegracao, AIdAPI)) {
        return;
    }
    // The status read by the validation: one Resolve advances one step.
    const int status = statusValidado_;
    // PathFind moves from status 1 to the release request and from status 2 to the query of its
    // result; a later click reads the status afresh. Trafegus acts only on status 1. With status 2
    // it passes the validation and ends without calling a chain, and Ravex has no step here.
    if (AIntegracao == "P") {
        if (status == 1) {
            chamaMembro(cadeias_.LiberarViagem, "LiberarViagem", "liberarViagem", AIdAPI);
        } else if (status == 2) {
            chamaMembro(cadeias_.ConsultarLiberacaoViagem, "ConsultarLiberacaoViagem",
                        "consultaliberacaoViagem", AIdAPI);
        }
    } else if (AIntegracao == "T") {
        if (status == 1) {
            chamaMembro(cadeias_.AtualizarViagem, "AtualizarViagem", "AtualizarViagem", AIdAPI);
        }
    }
}

void MonitoramentoViagens::OperacaoCancela(const std::string& AIntegracao, std::int64_t AIdAPI) {
    if (!preparaOperacao(AIntegracao, AIdAPI)) {
        return;
    }
    const int status = statusValidado_;
    // For PathFind no status test is needed, because the validation has already refused everything
    // but 3. Trafegus lets status 0 through its validation, so the test below limits the call to
    // trips that are scheduled or sent. Ravex depends on no status.
    if (AIntegracao == "P") {
        chamaMembro(cadeias_.ReverterLiberacaoViagem, "ReverterLiberacaoViagem",
                    "reverterliberacaoViagem", AIdAPI);
    } else if (AIntegracao == "T") {
        if (status == 1 || status == 2) {
            chamaMembro(cadeias_.CancelarViagem, "CancelarViagem", "cancelarViagem", AIdAPI);
        }
    } else if (AIntegracao == "X") {
        chamaMembro(cadeias_.cancelarViagemFaturada, "cancelarViagemFaturada",
                    "cancelarViagemFaturada", AIdAPI);
    }
}

void MonitoramentoViagens::OperacaoEnviaPedido(const std::string& AIntegracao,
                                               std::int64_t AIdAPI) {
    // The "Envia Pedido" text matches none of the status rules, so the load's status does not hold
    // this back. The parameter checks of the service still apply.
    if (preparaOperacao(AIntegracao, AIdAPI)) {
        chamaCadeia(cadeias_.enviaPedidos,
                    QT_TRANSLATE_NOOP("MonitoramentoViagens", "Envio de pedidos ao Ravex"),
                    AIntegracao, AIdAPI);
    }
}

void MonitoramentoViagens::OperacaoEnviaCarga(const std::string& AIntegracao, std::int64_t AIdAPI) {
    // Like the other chains reached through chamaCadeia, its outcome is not returned, so failures
    // show through the log or an exception.
    if (preparaOperacao(AIntegracao, AIdAPI)) {
        chamaCadeia(cadeias_.enviaCarga,
                    QT_TRANSLATE_NOOP("MonitoramentoViagens", "Envio de veículo ao Ravex"),
                    AIntegracao, AIdAPI);
    }
}

void MonitoramentoViagens::OperacaoRoteirizadorRetorno(const std::string& AIntegracao,
                                                       std::int64_t AIdAPI) {
    // The result of the import is not looked at here; an exception from the chain goes up to
    // executaBotao.
    if (preparaOperacao(AIntegracao, AIdAPI)) {
        chamaCadeia(
            cadeias_.roteirizadorRetorno,
            QT_TRANSLATE_NOOP("MonitoramentoViagens", "Importação de rotas do Ravex (obterRotas)"),
            AIntegracao, AIdAPI);
    }
}

void MonitoramentoViagens::OperacaoRoteirizadorCancelaRotas(const std::string& AIntegracao,
                                                            std::int64_t AIdAPI) {
    // No question is asked before this cancellation, because executaBotao confirms only
    // Operacao::Cancela.
    if (preparaOperacao(AIntegracao, AIdAPI)) {
        chamaCadeia(cadeias_.roteirizadorCancelaRotas,
                    QT_TRANSLATE_NOOP("MonitoramentoViagens",
                                      "Cancelamento de rota no Ravex (cancelarRota)"),
                    AIntegracao, AIdAPI);
    }
}

// ------------------------------------------------------------ handlers --

bool MonitoramentoViagens::executaBotao(Operacao operacao) {
    // Asked before anything changes, so a refusal leaves actionButton and the last error as they
    // were.
    if (operacao == Operacao::Cancela && !dialogs_.confirm(textoConfirmaCancelamento())) {
        return false;
    }
    // Must precede the operation, whose validation reads it. The failure record and the last error
    // are cleared so that an earlier click does not show up in this one.
    actionButton = nomeOperacao(operacao);
    limpaRegistroFalha();
    erroUltimaOperacao_.reset();
    try {
        // Read inside the try, so a failure to find the service letter is reported like any other.
        // The API id is the one FormShow stored.
        const std::string letra = layoutIntegracao();
        switch (operacao) {
            case Operacao::Envia:
                OperacaoEnvia(letra, vIdApi);
                break;
            case Operacao::Resolve:
                OperacaoResolve(letra, vIdApi);
                break;
            case Operacao::Cancela:
                OperacaoCancela(letra, vIdApi);
                break;
            case Operacao::EnviaCarga:
                OperacaoEnviaCarga(letra, vIdApi);
                break;
            case Operacao::EnviaPedido:
                OperacaoEnviaPedido(letra, vIdApi);
                break;
            case Operacao::ProcessaRetorno:
                OperacaoRoteirizadorRetorno(letra, vIdApi);
                break;
            case Operacao::CancelaRota:
                OperacaoRoteirizadorCancelaRotas(letra, vIdApi);
                break;
        }
    } catch (const std::exception& e) {
        // Kept before the report, so that it survives even if showing or recording the error
        // throws.
        erroUltimaOperacao_ = e.what();
        relataErro(operacao, e.what());
    } catch (const platform::Abort& e) {
        // The silent abort is reported like any error: its text is the
        // "Operation aborted" the log shows.
        erroUltimaOperacao_ = e.what();
        relataErro(operacao, e.what());
    }
    // True means only that the operation was attempted; failures are told by the log and
    // erroUltimaOperacao.
    return true;
}

void MonitoramentoViagens::relataErro(Operacao operacao, const std::string& mensagem) {
    // Read before the report does anything else. It belongs to the last HTTP reply, so the advice
    // chosen below goes by that reply and not by the exception's type.
    const int status = statusUltimaResposta();
    // The text by the status of the last HTTP reply; a silent abort with
    // any other status leaves it empty.
    auto porStatus = [&](bool testa404) -> std::string {
        // A 404 counts as a wrong URL only when the caller asks for it. After a 404, "Envia" shows
        // the URL advice, while "Envia Carga" shows the exception's own text.
        if (status == 400 || (testa404 && status == 404)) {
            return "Falha de Comunicação, verifique a URL no Cadastro de API";
        }
        if (status == 403) {
            return "Falha de Comunicação, verifique as regras de Acesso a Internet";
        }
        if (status == 401) {
            return "Acesso não Autorizado, verifique as Credenciais no Cadastro de API";
        }
        return mesmoTextoSemCaixa(mensagem, "Operation aborted") ? std::string() : mensagem;
    };

    std::string recurso;
    switch (operacao) {
        case Operacao::Envia:
            // The text replaces the service's reply in vJsonRetorno, so the log record below
            // stores what the user saw.
            vJsonRetorno = porStatus(true);
            exibirLog(vJsonRetorno, Cor::Vermelho);
            recurso = vRecurso;
            break;
        case Operacao::EnviaCarga:
            vJsonRetorno = porStatus(false);
            exibirLog(vJsonRetorno, Cor::Vermelho);
            recurso = nomeRecursoLido();
            break;
        default:
            // The remaining operations show the raw message whatever the HTTP status, in black, so
            // "Operation aborted" appears there as it is.
            vJsonRetorno = mensagem;
            exibirLog(vJsonRetorno, Cor::Preto);
            recurso = nomeRecursoLido();
            break;
    }
    // Written for every reported error, also when the text is empty, together with the JSON last
    // sent and the load's key, so the failed call can be traced.
    gravaLogIntegracao(recurso, 0, vIdentificador, vJsonRetorno, vJsonEnvio, chaveRomaneio(),
                       vStatusCode, vIdApi);
}

}  // namespace integracao
