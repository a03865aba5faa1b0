/*
 * Runs the steps that take a load through its trip release at the Pathfind service: confirm the
 * loading, request the release, ask whether it is done, and cancel it. Each step fills a
 * ChamadaRecurso with the request, a success test and handlers, and hands it to
 * MonitoramentoViagens::chamaRecurso. The handlers record progress in the load's
 * status_monitoramento: 1 confirmed, 2 release requested, 3 released, 0 cancelled. The three steps
 * on a single route also go through PassoRota, which puts the route id in the URL and keeps that
 * URL for the log. ligaViagemPathFind binds the steps to the service chains.
 */
#include "monitoring/viagem_pathfind.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "monitoring/cadeias_monitoramento.h"
#include "monitoring/json_integracao.h"
#include "monitoring/monitoramento_viagens.h"

namespace integracao {

using platform::Value;
using platform::db::Query;
using platform::net::HttpMethod;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kSqlGravaStatus =
    "update nimbo_ven.romaneio set status_monitoramento = :status_monitoramento "
    "where sequencial_romaneio = :sequencial_romaneio";

// The context must match the one in the QT_TRANSLATE_NOOP marks; with another context the lookup
// misses and Qt returns the source text.
std::string traduz(const char* texto) {
    return QCoreApplication::translate("ViagemPathFind", texto).toStdString();
}

// A query without rows gives an empty string, so no field is read from a missing row.
std::string texto(const Query& q, const char* campo) {
    return q.isEmpty() ? std::string() : valorSessao(q.fieldByName(campo));
}

// Fills what the steps have in common; the caller still sets method, body, success test and
// failure mode. membro matters beyond the call: PassoRota compares it with m_.vRecurso after a
// failure.
ChamadaRecurso chamada(const char* membro, const std::string& ARecurso, std::int64_t AIdAPI,
                       const char* inicio) {
    ChamadaRecurso c;
    c.membro = membro;
    c.recurso = ARecurso;
    c.idApi = AIdAPI;
    c.mensagemInicio = traduz(inicio);
    c.tipoLog = 0;
    c.falhaSufixo.clear();
    return c;
}

// The reply's top-level "status"; a reply without it fails the step.
bool temStatus(const RespostaRecurso& r) {
    // Only the presence of the field is tested. A reply whose status is not the awaited one still
    // passes, and the step's success handler decides what it means.
    return campoRaiz(r.texto, "status").has_value();
}

std::string statusDaResposta(const RespostaRecurso& r) {
    return campoRaiz(r.texto, "status").value_or(std::string());
}

}  // namespace

std::string ViagemPathFind::idRota() const {
    return texto(m_.Q_Romaneio, "rota_monitoramento_id");
}

// The load comes from m_.vSequencialRomaneio while idRota reads the current row of Q_Romaneio, so
// both must refer to the same load when a step runs.
void ViagemPathFind::gravaStatus(int status) {
    Query q(m_.db(), "Q_GravaStatusMonitoramento");
    q.setSql(kSqlGravaStatus);
    q.setParam("status_monitoramento", Value(status));
    q.setParam("sequencial_romaneio", valorChave(m_.vSequencialRomaneio));
    q.execSql();
}

// Builds an array holding one route object, with the id taken from the first row and each point
// listed once, in order of first appearance. Rows (R1, A), (R1, B), (R2, A) give
// [{"idRoute":"R1","pois":["A","B"]}]. An inactive or empty query gives an empty id and an empty
// list.
std::string ViagemPathFind::corpoCarregamento() const {
    Query& pois = m_.Q_ValidaRotaMonitoramentoPOI;
    Json rota = Json::object();
    Json lista = Json::array();
    std::vector<std::string> vistos;
    if (pois.active()) {
        for (pois.first(); !pois.eof(); pois.next()) {
            if (!rota.contains("idRoute")) {
                rota["idRoute"] = valorSessao(pois.fieldByName("rota_monitoramento_id"));
            }
            // a point shared by two routes of the load goes once
            const std::string poi = valorSessao(pois.fieldByName("rota_monitoramento_poi"));
            if (std::find(vistos.begin(), vistos.end(), poi) == vistos.end()) {
                vistos.push_back(poi);
                lista.push_back(poi);
            }
        }
        // The query belongs to m_ and is shared, so its cursor is not left at the end.
        pois.first();
    }
    // Done before "pois" is added: ordered_json keeps insertion order, so "idRoute" comes first in
    // this case too.
    if (!rota.contains("idRoute")) {
        rota["idRoute"] = "";
    }
    rota["pois"] = lista;
    return Json::array({rota}).dump();
}

// Sends the points of the load and, on a 200 reply, sets the status to 1. Unlike the route steps
// it leaves gravaLog alone and describes its log row through descricaoLog and chaveLog.
bool ViagemPathFind::ConfirmarCarregamento(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c =
        chamada("ConfirmarCarregamento", ARecurso, AIdAPI,
                QT_TRANSLATE_NOOP("ViagemPathFind", "Enviando Carregamento dos Pedidos"));
    c.metodo = HttpMethod::Post;
    c.corpo = corpoCarregamento();
    c.sucesso = sucessoStatus(200);
    c.aoSucesso = [this](const RespostaRecurso&) {
        gravaStatus(1);
        m_.exibirLog(
            traduz(QT_TRANSLATE_NOOP("ViagemPathFind", "Carregamento de Pedidos confirmado")),
            Cor::Verde);
    };
    c.descricaoLog = "Confirmação de Careregamento Concluído";
    // Read before the call and captured by value, so the log row keeps this load's key whatever m_
    // holds later.
    const std::string chave = m_.chaveRomaneio();
    c.chaveLog = [chave](const RespostaRecurso&) { return std::string(chave); };
    c.descricaoFalha = "Confirmação de Careregamento Pendente";
    c.falhaPrefixo = traduz(QT_TRANSLATE_NOOP(
        "ViagemPathFind", "Atenção! Falha na Confirmação do Carregamento de Pedidos - "));
    c.falhaSufixo =
        traduz(QT_TRANSLATE_NOOP("ViagemPathFind", ", verique no console de integração"));
    c.modoFalha = ModoFalha::Aborta;
    return m_.chamaRecurso(c);
}

namespace {

// The steps on one route: the URL with the route in place of ":idRoute" is
// the request text of their log rows and, after "Apenas url: ", of their
// failure record.
class PassoRota {
public:
    // Changes the caller's c in place and keeps a reference to it, so c must be declared before
    // this object and outlive it.
    PassoRota(MonitoramentoViagens& m, ChamadaRecurso& c, const std::string& rota)
        : m_(m), c_(c), url_(std::make_shared<std::string>()) {
        // The lambda stored in c holds its own share of the string, because c is destroyed after
        // this object.
        auto url = url_;
        // The URL is formed only when the call asks for it: with route 42, "rotas/:idRoute/envio"
        // becomes "rotas/42/envio". Until then the shared string is empty, which anotaUrl relies
        // on.
        c_.url = [url, rota](const std::string& recurso) {
            *url = substituiMarcadores(recurso, {{":idRoute", naUrl(rota)}});
            return *url;
        };
        // The steps write their own row through gravaLog below, and only for the outcomes they
        // choose.
        c_.gravaLog = false;
    }

    // The log row of a success, with the URL as the request text.
    void gravaLog(const RespostaRecurso& r, const std::string& descricao) {
        m_.gravaLogIntegracao(c_.recurso, c_.tipoLog, descricao, r.texto, *url_, m_.chaveRomaneio(),
                              m_.vStatusCode, c_.idApi);
    }

    // A failure may arrive as false or as an exception; both record the URL, and the exception is
    // passed on unchanged.
    bool chama() {
        bool ok = false;
        try {
            ok = m_.chamaRecurso(c_);
        } catch (...) {
            anotaUrl();
            throw;
        }
        if (!ok) {
            anotaUrl();
        }
        return ok;
    }

private:
    // A failure before the URL was formed, or with m_.vRecurso naming another step, leaves
    // vJsonEnvio as it was.
    void anotaUrl() {
        // only a failure of the call itself, once the URL was formed
        if (!url_->empty() && m_.vRecurso == c_.membro) {
            m_.vJsonEnvio = "Apenas url: " + *url_;
        }
    }

    MonitoramentoViagens& m_;
    ChamadaRecurso& c_;
    std::shared_ptr<std::string> url_;
};

}  // namespace

// A 202 reply means the request was accepted, not completed, so the status becomes 2.
// ConsultarLiberacaoViagem later moves it to 3.
bool ViagemPathFind::LiberarViagem(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c = chamada("LiberarViagem", ARecurso, AIdAPI,
                               QT_TRANSLATE_NOOP("ViagemPathFind", "Enviando Liberação de Viagem"));
    PassoRota passo(m_, c, idRota());
    c.metodo = HttpMethod::Post;
    c.corpo = "{}";
    c.sucesso = sucessoStatus(202);
    // Capturing passo by reference relies on the handler running inside passo.chama(), while passo
    // still exists.
    c.aoSucesso = [this, &passo](const RespostaRecurso& r) {
        gravaStatus(2);
        m_.exibirLog(traduz(QT_TRANSLATE_NOOP(
                         "ViagemPathFind",
                         "Liberação de Viagem enviada, utilize o botão Resolve para verificar se "
                         "a Viagem foi Liberada pelo sistema de monitoramento")),
                     Cor::Destaque);
        passo.gravaLog(r, "Liberação de Viagem Concluído");
    };
    c.descricaoFalha = "Liberação de Viagem Pendente";
    c.falhaPrefixo =
        traduz(QT_TRANSLATE_NOOP("ViagemPathFind", "Atenção! Falha na Liberação da Viagem - "));
    c.modoFalha = ModoFalha::Aborta;
    return passo.chama();
}

// Can be repeated while the release is pending: only "DONE" writes status 3 and a log row. Any
// other status just shows the pending message and leaves the stored status untouched.
bool ViagemPathFind::ConsultarLiberacaoViagem(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c =
        chamada("ConsultarLiberacaoViagem", ARecurso, AIdAPI,
                QT_TRANSLATE_NOOP("ViagemPathFind", "Consultando Liberação de Viagem"));
    PassoRota passo(m_, c, idRota());
    c.metodo = HttpMethod::Get;
    c.corpo = "{}";
    c.sucesso = temStatus;
    c.aoSucesso = [this, &passo](const RespostaRecurso& r) {
        if (statusDaResposta(r) == "DONE") {
            gravaStatus(3);
            m_.exibirLog(traduz(QT_TRANSLATE_NOOP("ViagemPathFind",
                                                  "Processo de Liberação de Viagem Concluído")),
                         Cor::Verde);
            passo.gravaLog(r, "Processo de Liberação de Viagem Concluído");
        } else {
            m_.exibirLog(
                traduz(QT_TRANSLATE_NOOP("ViagemPathFind",
                                         "Processo de Liberação Viagem pendente no Pathfind")),
                Cor::Destaque);
        }
    };
    c.descricaoFalha = "Processo de Liberação de Viagem Pendente";
    c.falhaPrefixo =
        traduz(QT_TRANSLATE_NOOP("ViagemPathFind", "Atenção! Falha na Liberação da Viagem - "));
    c.modoFalha = ModoFalha::Aborta;
    return passo.chama();
}

// Only "REVERTED" sets the status back to 0 and writes the log row. Any other status shows the
// HTTP code and the raw reply in red, and the load keeps its status.
bool ViagemPathFind::ReverterLiberacaoViagem(const std::string& ARecurso, std::int64_t AIdAPI) {
    ChamadaRecurso c =
        chamada("ReverterLiberacaoViagem", ARecurso, AIdAPI,
                QT_TRANSLATE_NOOP("ViagemPathFind", "Cancelando Liberação de Viagem"));
    PassoRota passo(m_, c, idRota());
    c.metodo = HttpMethod::Post;
    c.corpo = "{}";
    c.sucesso = temStatus;
    c.aoSucesso = [this, &passo](const RespostaRecurso& r) {
        if (statusDaResposta(r) == "REVERTED") {
            gravaStatus(0);
            m_.exibirLog(
                traduz(QT_TRANSLATE_NOOP("ViagemPathFind", "Liberação de Viagem Cancelada")),
                Cor::Verde);
            passo.gravaLog(r, "Processo de Cancelamento da Liberação de Viagem Concluído");
        } else {
            m_.exibirLog("statuscode: " + std::to_string(r.status) + " error: " + r.texto,
                         Cor::Vermelho);
        }
    };
    c.descricaoFalha = "Processo de Cancelamento da Liberação de Viagem Pendente";
    c.falhaPrefixo = traduz(QT_TRANSLATE_NOOP(
        "ViagemPathFind", "Atenção! Falha no Cancelamento da Liberação da Viagem - "));
    // The other steps use Aborta; this is the one that uses Para.
    c.modoFalha = ModoFalha::Para;
    return passo.chama();
}

// The four callables share one ViagemPathFind, which lives until the last of them is released. It
// works on monitoramento throughout, so that object must outlive the chains.
void ligaViagemPathFind(CadeiasServico& cadeias, MonitoramentoViagens& monitoramento) {
    auto viagem = std::make_shared<ViagemPathFind>(monitoramento);
    cadeias.ConfirmarCarregamento = [viagem](const std::string& ARecurso, std::int64_t AIdAPI) {
        return viagem->ConfirmarCarregamento(ARecurso, AIdAPI);
    };
    cadeias.LiberarViagem = [viagem](const std::string& ARecurso, std::int64_t AIdAPI) {
        return viagem->LiberarViagem(ARecurso, AIdAPI);
    };
    cadeias.ConsultarLiberacaoViagem = [viagem](const std::string& ARecurso, std::int64_t AIdAPI) {
        return viagem->ConsultarLiberacaoViagem(ARecurso, AIdAPI);
    };
    cadeias.ReverterLiberacaoViagem = [viagem](const std::string& ARecurso, std::int64_t AIdAPI) {
        return viagem->ReverterLiberacaoViagem(ARecurso, AIdAPI);
    };
}

}  // namespace integracao
