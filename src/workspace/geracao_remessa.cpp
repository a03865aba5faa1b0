#include "workspace/geracao_remessa.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include "data/datamodule_library.h"
#include "export/arquivo_lista.h"
#include "export/consultas_remessa.h"
#include "export/exportacao_pathfind.h"
#include "export/exportacao_roadnet.h"
#include "export/moldura_remessa.h"
#include "export/progresso_remessa.h"
#include "platform/core/abort.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/recording_dialogs.h"

namespace integracao {

namespace {

// One order's integration row and a whole list's share their columns and
// their rule for an order that already has a row.
#define INSERE_PEDIDO_INTEGRACAO                                                         \
    "INSERT INTO NIMBO_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, " \
    "SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO) "
#define REESCREVE_PEDIDO_INTEGRACAO                                                              \
    "ON CONFLICT (SEQUENCIAL_PEDIDO) DO UPDATE SET SITUACAO_PEDIDO = EXCLUDED.SITUACAO_PEDIDO, " \
    "SITUACAO_INTEGRACAO = EXCLUDED.SITUACAO_INTEGRACAO, NOME_ARQUIVO = EXCLUDED.NOME_ARQUIVO"

constexpr const char* kSqlAtualizaPedidoIntegracao = INSERE_PEDIDO_INTEGRACAO
    "VALUES (:ID_PEDIDO_INTEGRACAO, :SEQUENCIAL_PEDIDO, :SITUACAO_PEDIDO, :SITUACAO_INTEGRACAO, "
    ":NOME_ARQUIVO) " REESCREVE_PEDIDO_INTEGRACAO;

// The same for a whole list at once: arrays of the orders and their statuses,
// in list order, each order drawing its id from the sequence in that order.
constexpr const char* kSqlAtualizaPedidosIntegracao = INSERE_PEDIDO_INTEGRACAO
    "SELECT nextval('nimbo_ven.sq_pedido_integracao'), R.SEQUENCIAL_PEDIDO, R.SITUACAO_PEDIDO, "
    "R.SITUACAO_INTEGRACAO, :NOME_ARQUIVO "
    "FROM UNNEST(CAST(:SEQUENCIAIS_PEDIDO AS BIGINT[]), CAST(:SITUACOES_PEDIDO AS VARCHAR[]), "
    "CAST(:SITUACOES_INTEGRACAO AS VARCHAR[])) WITH ORDINALITY "
    "AS R(SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, ORDEM) "
    "ORDER BY R.ORDEM " REESCREVE_PEDIDO_INTEGRACAO;

#undef INSERE_PEDIDO_INTEGRACAO
#undef REESCREVE_PEDIDO_INTEGRACAO

// The ticked orders under key 1 of the keyed value set, from an array.
constexpr const char* kSqlInsereClausulaPedidos =
    "INSERT INTO NIMBO.CLAUSULA_IN (CHAVE, NUMERO) "
    "SELECT 1, UNNEST(CAST(:NUMEROS AS NUMERIC[]))";

constexpr const char* kSqlAtualizaClienteIntegracao =
    "INSERT INTO NIMBO_VEN.CLIENTE_INTEGRACAO (ID_CLIENTE_INTEGRACAO, CODIGO_CLIENTE, "
    "SITUACAO_INTEGRACAO, NOME_ARQUIVO) "
    "VALUES (:ID_CLIENTE_INTEGRACAO, :CODIGO_CLIENTE::bigint, :SITUACAO_INTEGRACAO, "
    ":NOME_ARQUIVO) "
    "ON CONFLICT (CODIGO_CLIENTE) DO UPDATE SET SITUACAO_INTEGRACAO = "
    "EXCLUDED.SITUACAO_INTEGRACAO, NOME_ARQUIVO = EXCLUDED.NOME_ARQUIVO";

// The ticked orders that belong to another company than the one the run is
// for (a list loaded before the company was changed, for example).
constexpr const char* kSqlPedidosOutraEmpresa =
    "SELECT SEQUENCIAL_PEDIDO FROM NIMBO_VEN.PEDIDO "
    "WHERE SEQUENCIAL_PEDIDO = ANY(CAST(:SEQUENCIAIS_PEDIDO AS BIGINT[])) "
    "AND CODIGO_EMPRESA IS DISTINCT FROM :CODIGO_EMPRESA ORDER BY SEQUENCIAL_PEDIDO";

constexpr const char* kSqlVerificaClienteIntegrado =
    "SELECT SITUACAO_INTEGRACAO FROM NIMBO_VEN.CLIENTE_INTEGRACAO "
    "WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE";

std::string apara(const std::string& texto) {
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos) {
        return {};
    }
    const auto fim = texto.find_last_not_of(" \t\r\n");
    return texto.substr(inicio, fim - inicio + 1);
}

// A text as an element of an array literal; the empty text becomes NULL, as
// an empty text parameter is bound.
std::string elementoTexto(const std::string& texto) {
    if (texto.empty()) {
        return "NULL";
    }
    std::string out = "\"";
    for (char c : texto) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

QString traduz(const char* texto) {
    return QCoreApplication::translate("ComandoGerar", texto);
}

// What an order-integration row takes from a record: the order number (padded)
// and the two statuses, from the fields of the record's own kind.
struct CamposIntegracao {
    auto operator()(const TPedidoRoteirizador& r) const {
        return std::tie(r.FNumeroPedido, r.FSituacaoPedido, r.FSituacaoIntegracao);
    }
    auto operator()(const TPedidoRoadnet& r) const {
        return std::tie(r.FNumeroPedido, r.FSituacaoPedido, r.FSituacaoIntegracao);
    }
    auto operator()(const TPedidoRastreador& r) const {
        return std::tie(r.FDocumento, r.FSituacaoPedido, r.FSituacaoIntegracao);
    }
};

// The files of a run, one per line, as the planner finds them in the folder.
QString listaArquivos(const std::vector<std::string>& arquivos) {
    QString out;
    for (const std::string& a : arquivos) {
        out += QStringLiteral("\r\n") + QString::fromStdString(a);
    }
    return out;
}

}  // namespace

bool ResultadoGeracao::falhou() const {
    if (erro) {
        return true;
    }
    for (const auto& m : mensagens) {
        if (platform::ui::RecordingDialogs::isFailure(m)) {
            return true;
        }
    }
    return false;
}

// What the file paths of a run write with: the writers' environment and the
// shipment queries.
struct GeracaoRemessa::Ambiente {
    Ambiente(ServicosGeracao& s, platform::ui::Dialogs& dialogos)
        : retidos(dialogos,
                  [](platform::ui::DialogKind kind, const QString&) {
                      return kind == platform::ui::DialogKind::Information;
                  }),
          remessa{s.db, retidos, s.progresso, s.codePage},
          consultas(s.db) {}

    // The writers' failures, warnings and questions show at once; their
    // success messages are held back, for the run ends with one message that
    // says everything that was written.
    platform::ui::FilteringDialogs retidos;
    AmbienteRemessa remessa;
    ConsultasRemessa consultas;
};

GeracaoRemessa::GeracaoRemessa(ServicosGeracao servicos, EntradaGeracao entrada)
    : servicos_(std::move(servicos)), entrada_(std::move(entrada)), dialogos_(servicos_.dialogs) {}

GeracaoRemessa::~GeracaoRemessa() = default;

ResultadoGeracao GeracaoRemessa::executa() {
    bool concluiu = false;
    try {
        if (entrada_.layout == kLayoutRavex) {
            // Layout 4 writes no file: its orders are sent through the
            // monitoring service (envio_monitoramento.h).
            throw std::logic_error("layout 4 sends its orders to the monitoring service");
        }
        if (confereAntesDeConfirmar()) {
            const bool pendentes = entrada_.aba == AbaGeracao::Pendentes;
            const QString pergunta = traduz(pendentes ? kConfirmaPendentes : kConfirmaEnviados) +
                                     QStringLiteral("\r\n\r\n") +
                                     traduz(kConfirmaQuantidade)
                                         .arg(static_cast<int>(linhasMarcadas().size()))
                                         .arg(QString::fromStdString(apara(entrada_.pasta)));
            resultado_.confirmado = dialogos_.confirm(pergunta);
            if (resultado_.confirmado) {
                gera();
                concluiu = true;
            }
        }
    } catch (const platform::Abort&) {
        // the step that stopped the run has said why
    } catch (...) {
        resultado_.erro = std::current_exception();
    }
    if (ambiente_) {
        resultado_.arquivos = ambiente_->remessa.gravados;
    }
    if (resultado_.confirmado) {
        // Also after an error, when files were written: the planner learns
        // which, and how many orders were recorded, before the error itself.
        try {
            informaResultado(concluiu);
        } catch (...) {
            if (!resultado_.erro) {
                resultado_.erro = std::current_exception();
            }
        }
    }
    resultado_.mensagens = dialogos_.calls();
    return std::move(resultado_);
}

bool GeracaoRemessa::confereAntesDeConfirmar() {
    if (entrada_.lista == nullptr) {
        throw std::logic_error("Gerar sem lista de pedidos");
    }
    platform::db::Query& lista = *entrada_.lista;
    std::vector<std::int64_t> marcados;
    const int colunaMarca = lista.active() ? lista.fieldIndex("SELECIONADO") : -1;
    const int colunaPedido = lista.active() ? lista.fieldIndex("SEQUENCIAL_PEDIDO") : -1;
    if (colunaMarca >= 0 && colunaPedido >= 0) {
        for (int linha = 0; linha < lista.recordCount(); ++linha) {
            if (lista.value(linha, colunaMarca).toInt() == 1) {
                marcados.push_back(lista.value(linha, colunaPedido).toInt());
            }
        }
    }
    if (marcados.empty()) {
        dialogos_.error(traduz(kSelecioneUmPedido));
        return false;
    }
    if (apara(entrada_.pasta).empty()) {
        dialogos_.error(traduz(kCaminhoNaoConfigurado));
        return false;
    }
    // A list read for another company (the company box changed after it was
    // loaded) would send that company's orders to this one's planner.
    platform::db::Query q(servicos_.db);
    q.setSql(kSqlPedidosOutraEmpresa);
    q.setParam("SEQUENCIAIS_PEDIDO", platform::db::arrayLiteral(marcados));
    q.setParam("CODIGO_EMPRESA", entrada_.empresa);
    q.open();
    if (!q.isEmpty()) {
        QStringList outros;
        for (; !q.eof(); q.next()) {
            if (outros.size() == 10) {
                outros << QStringLiteral("…");
                break;
            }
            outros << QString::number(q.fieldByName("SEQUENCIAL_PEDIDO").toInt());
        }
        dialogos_.error(traduz(kPedidosDeOutraEmpresa).arg(outros.join(QStringLiteral(", "))));
        return false;
    }
    return true;
}

void GeracaoRemessa::informaResultado(bool concluiu) {
    const std::vector<std::string>& arquivos = resultado_.arquivos;
    resultado_.mensagens = dialogos_.calls();
    const bool falhou = resultado_.falhou();
    if (arquivos.empty() && !concluiu) {
        // The step that stopped the run has said why nothing was written.
        return;
    }
    const QString gravados = arquivos.empty() ? traduz(kNenhumArquivoGravado)
                                              : traduz(kArquivosGravados) + listaArquivos(arquivos);
    if (resultado_.pedidosRegistrados > 0 && !falhou && concluiu) {
        dialogos_.information(
            TraduzRemessa(arquivos.size() == 1 ? kArquivoGerado : kArquivosGerados) +
            QStringLiteral("\r\n") +
            traduz(kPedidosRegistrados).arg(resultado_.pedidosRegistrados) +
            QStringLiteral("\r\n\r\n") + gravados);
        return;
    }
    QString texto = traduz(kNenhumPedidoRegistrado);
    if (resultado_.pedidosRegistrados > 0) {
        texto = traduz(kPedidosRegistrados).arg(resultado_.pedidosRegistrados);
        if (resultado_.pedidosRegistrados < static_cast<int>(linhasMarcadas().size())) {
            texto += QStringLiteral(" ") + traduz(kOutrosContinuam);
        }
    }
    dialogos_.warning(texto + QStringLiteral("\r\n\r\n") + gravados);
}

void GeracaoRemessa::gera() {
    const CodigoLayout layout = entrada_.layout;
    if (layout == kLayoutGenerico) {
        geraGenerico();
    } else if (layout == kLayoutVisilog) {
        geraVisilog();
    } else if (layout == kLayoutRoadnet && entrada_.aba == AbaGeracao::Pendentes) {
        geraRoadnet();
    } else {
        geraPathFind();
    }
}

std::vector<int> GeracaoRemessa::linhasMarcadas() const {
    std::vector<int> linhas;
    platform::db::Query* lista = entrada_.lista;
    if (!lista->active()) {
        return linhas;
    }
    const int coluna = lista->fieldIndex("SELECIONADO");
    if (coluna < 0) {
        return linhas;
    }
    for (int linha : entrada_.linhas) {
        if (linha >= 0 && linha < lista->recordCount() &&
            lista->value(linha, coluna).toInt() == 1) {
            linhas.push_back(linha);
        }
    }
    return linhas;
}

template <class Lista, class Cria>
bool GeracaoRemessa::preparaArquivos(Lista& pedidos, Cria cria) {
    // The folder and at least one tick were checked before the question.
    for (int linha : linhasMarcadas()) {
        pedidos.adiciona(cria(*entrada_.lista, linha));
    }
    SelecionaPedidosClausula(servicos_.db, *entrada_.lista);
    if (pedidos.empty()) {
        return false;
    }
    ambiente_ = std::make_unique<Ambiente>(servicos_, dialogos_);
    return true;
}

void GeracaoRemessa::geraGenerico() {
    ListaPedidosRoteirizador pedidos;
    ListaClientesRoteirizador clientes;
    for (int linha : linhasMarcadas()) {
        pedidos.adiciona(CriaPedidoRoteirizador(*entrada_.lista, linha));
        TClienteRoteirizador cliente = CriaClienteRoteirizador(*entrada_.lista, linha);
        if (!clientes.contem(cliente.FId)) {
            clientes.adiciona(std::move(cliente));
        }
    }
    ambiente_ = std::make_unique<Ambiente>(servicos_, dialogos_);
    AmbienteRemessa& remessa = ambiente_->remessa;
    const std::string& pasta = entrada_.pasta;
    if (!clientes.empty()) {
        GeraArquivoLista(remessa, pasta, clientes);
    }
    if (!pedidos.empty()) {
        // A text file that cannot be written ends the run before this point.
        const std::string nome = GeraArquivoLista(remessa, pasta, pedidos);
        if (remessa.gravou(CaminhoArquivo(pasta, nome))) {
            AtualizaPedidosIntegracao(pedidos, nome);
        }
    }
}

void GeracaoRemessa::geraVisilog() {
    const bool pendentes = entrada_.aba == AbaGeracao::Pendentes;
    platform::db::Query& lista = *entrada_.lista;
    ListaPedidosRastreador pedidos;
    ListaClientesRastreador clientes;
    platform::db::Query verifica(servicos_.db, "Q_VerificaClienteIntegrado");
    verifica.setSql(kSqlVerificaClienteIntegrado);
    const int colunaCliente = lista.fieldIndex("CODIGO_CLIENTE");
    for (int linha : linhasMarcadas()) {
        pedidos.adiciona(CriaPedidoRastreador(lista, linha, entrada_.aba));
        bool devido = true;
        bool integrado = true;
        if (pendentes) {
            verifica.close();
            verifica.setParam("CODIGO_CLIENTE", lista.value(linha, colunaCliente));
            verifica.open();
            integrado = !verifica.isEmpty();
            devido = !integrado || verifica.fieldByName("SITUACAO_INTEGRACAO").toString() == "P";
        }
        if (devido) {
            TClienteRastreador cliente =
                CriaClienteRastreador(lista, linha, entrada_.aba, integrado);
            if (!clientes.contem(cliente.FCNPJ)) {
                clientes.adiciona(std::move(cliente));
            }
        }
    }
    ambiente_ = std::make_unique<Ambiente>(servicos_, dialogos_);
    AmbienteRemessa& remessa = ambiente_->remessa;
    const std::string& pasta = entrada_.pasta;
    // A spreadsheet the planner would not replace, or that could not be
    // saved, records nothing: its clients and orders stay due.
    if (!clientes.empty()) {
        const std::string nome = GeraArquivoLista(remessa, pasta, clientes);
        if (!nome.empty() && remessa.gravou(CaminhoArquivo(pasta, nome))) {
            AtualizaClientesIntegracao(clientes, nome);
        }
    }
    if (!pedidos.empty()) {
        const std::string nome = GeraArquivoLista(remessa, pasta, pedidos);
        if (!nome.empty() && remessa.gravou(CaminhoArquivo(pasta, nome))) {
            AtualizaPedidosIntegracao(pedidos, nome);
        }
    }
}

void GeracaoRemessa::geraRoadnet() {
    ListaPedidosRoadnet pedidos;
    if (!preparaArquivos(pedidos, CriaPedidoRoadnet)) {
        return;
    }
    AmbienteRemessa& remessa = ambiente_->remessa;
    ConsultasRemessa& c = ambiente_->consultas;
    const std::string& pasta = entrada_.pasta;
    GeraRemessaClientesRoadnet(remessa, pasta, entrada_.empresa, c.qryRemessaCliente);
    const std::string caminho = GeraRemessaPedidosRoadnet(
        remessa, pasta, entrada_.empresa, c.qryRemessaPedido, c.qryRemessaItensRemessa);
    // The order file (with its item file) carries the orders: without it the
    // orders stay pending, whatever became of the client file.
    if (remessa.gravou(caminho)) {
        AtualizaPedidosIntegracao(pedidos, caminho);
    }
}

void GeracaoRemessa::geraPathFind() {
    ListaPedidosRoteirizador pedidos;
    if (!preparaArquivos(pedidos, CriaPedidoRoteirizador)) {
        return;
    }
    AmbienteRemessa& remessa = ambiente_->remessa;
    ConsultasRemessa& c = ambiente_->consultas;
    const std::string& pasta = entrada_.pasta;
    GeraRemessaClientesPathFind(remessa, pasta, entrada_.empresa, c.qryRemessaCliente);
    GeraRemessaProdutosPathFind(remessa, pasta, entrada_.empresa, false, c.qryRemessaProduto);
    const std::string caminho = GeraRemessaPedidosPathFind(
        remessa, pasta, entrada_.empresa, c.qryRemessaPedido, c.qryRemessaItensRemessa);
    if (remessa.gravou(caminho)) {
        AtualizaPedidosIntegracao(pedidos, caminho);
    }
}

int GeracaoRemessa::SelecionaPedidosClausula(platform::db::Connection& db,
                                             platform::db::Query& lista) {
    LimpaClausulaIn(db, 1);
    if (!lista.active() || lista.isEmpty()) {
        return 0;
    }
    // The ticked orders reach the keyed value set in one statement, as one
    // array: one insert per order would cost a round trip to the server each.
    // They go in as integers, as the set takes them: a number that does not
    // fit stops the run before anything is written, never cut to another order.
    std::string numeros;
    int total = 0;
    for (lista.first(); !lista.eof(); lista.next()) {
        if (lista.fieldByName("SELECIONADO").toInt() == 1) {
            const std::int64_t pedido = lista.fieldByName("SEQUENCIAL_PEDIDO").toInt();
            if (pedido < std::numeric_limits<std::int32_t>::min() ||
                pedido > std::numeric_limits<std::int32_t>::max()) {
                throw std::range_error(
                    traduz(kPedidoForaDaFaixa).arg(QString::number(pedido)).toStdString());
            }
            numeros += total == 0 ? '{' : ',';
            numeros += std::to_string(pedido);
            ++total;
        }
    }
    if (total > 0) {
        platform::db::Query q(db);
        q.setSql(kSqlInsereClausulaPedidos);
        q.setParam("NUMEROS", numeros + "}");
        q.execSql();
    }
    return total;
}

void GeracaoRemessa::gravaPedido(const std::string& numero, const std::string& situacaoPedido,
                                 const std::string& situacaoIntegracao,
                                 const std::string& nomeArquivo) {
    platform::db::Connection& db = servicos_.db;
    const double id = ProximoValorSequence(db, "NIMBO_VEN.SQ_PEDIDO_INTEGRACAO");
    platform::db::Query q(db, "Q_AtualizaPedidoIntegracao");
    q.setSql(kSqlAtualizaPedidoIntegracao);
    q.setParam("ID_PEDIDO_INTEGRACAO", static_cast<std::int64_t>(id));
    q.setParam("NOME_ARQUIVO", nomeArquivo);
    q.setParam("SEQUENCIAL_PEDIDO", static_cast<std::int64_t>(std::stoll(apara(numero))));
    q.setParam("SITUACAO_PEDIDO", situacaoPedido);
    q.setParam("SITUACAO_INTEGRACAO", situacaoIntegracao);
    q.execSql();
    ++resultado_.pedidosRegistrados;
}

template <class Lista>
void GeracaoRemessa::AtualizaPedidosIntegracao(const Lista& pedidos,
                                               const std::string& nomeArquivo) {
    // The lists are reloaded once the rows are written, also when one fails
    // (which ends the run): reloading after every row would show the same
    // lists in the end, at the cost of one full reload per order.
    try {
        // All rows in one statement; should it fail, row by row, so that the
        // rows before the failing one stay and its error travels on.
        if (!gravaPedidosDeUmaVez(pedidos, nomeArquivo)) {
            for (const auto& e : pedidos) {
                const auto [numero, situacaoPedido, situacaoIntegracao] =
                    CamposIntegracao{}(e.registro);
                gravaPedido(numero, situacaoPedido, situacaoIntegracao, nomeArquivo);
            }
        }
    } catch (...) {
        if (servicos_.recarregaListas) {
            servicos_.recarregaListas();
        }
        throw;
    }
    if (servicos_.recarregaListas) {
        servicos_.recarregaListas();
    }
}

template <class Lista>
bool GeracaoRemessa::gravaPedidosDeUmaVez(const Lista& pedidos, const std::string& nomeArquivo) {
    std::string numeros = "{";
    std::string situacoesPedido = "{";
    std::string situacoesIntegracao = "{";
    std::set<std::int64_t> vistos;
    for (const auto& e : pedidos) {
        const auto [numero, situacaoPedido, situacaoIntegracao] = CamposIntegracao{}(e.registro);
        std::int64_t pedido = 0;
        try {
            pedido = std::stoll(apara(numero));
        } catch (const std::exception&) {
            return false;  // the row-by-row path reports it
        }
        if (!vistos.insert(pedido).second) {
            return false;  // an order twice: its last row wins, row by row
        }
        if (vistos.size() > 1) {
            numeros += ',';
            situacoesPedido += ',';
            situacoesIntegracao += ',';
        }
        numeros += std::to_string(pedido);
        situacoesPedido += elementoTexto(situacaoPedido);
        situacoesIntegracao += elementoTexto(situacaoIntegracao);
    }
    if (vistos.empty()) {
        return true;
    }
    // Inside a transaction the host keeps open, a failing statement would
    // spoil it for the row-by-row path: the batch runs under a savepoint.
    platform::db::Connection& db = servicos_.db;
    const bool emTransacao = db.inTransaction();
    if (emTransacao) {
        db.exec("SAVEPOINT GERA_PEDIDOS_INTEGRACAO");
    }
    try {
        platform::db::Query q(db, "Q_AtualizaPedidoIntegracao");
        q.setSql(kSqlAtualizaPedidosIntegracao);
        q.setParam("NOME_ARQUIVO", nomeArquivo);
        q.setParam("SEQUENCIAIS_PEDIDO", numeros + "}");
        q.setParam("SITUACOES_PEDIDO", situacoesPedido + "}");
        q.setParam("SITUACOES_INTEGRACAO", situacoesIntegracao + "}");
        q.execSql();
    } catch (const std::exception&) {
        if (emTransacao) {
            db.exec("ROLLBACK TO SAVEPOINT GERA_PEDIDOS_INTEGRACAO");
        }
        return false;
    }
    if (emTransacao) {
        db.exec("RELEASE SAVEPOINT GERA_PEDIDOS_INTEGRACAO");
    }
    resultado_.pedidosRegistrados += static_cast<int>(vistos.size());
    return true;
}

void GeracaoRemessa::AtualizaClientesIntegracao(const ListaClientesRastreador& clientes,
                                                const std::string& nomeArquivo) {
    platform::db::Connection& db = servicos_.db;
    for (const auto& e : clientes) {
        const double id = ProximoValorSequence(db, "NIMBO_VEN.SQ_CLIENTE_INTEGRACAO");
        platform::db::Query q(db, "Q_AtualizaClienteIntegracao");
        q.setSql(kSqlAtualizaClienteIntegracao);
        q.setParam("ID_CLIENTE_INTEGRACAO", static_cast<std::int64_t>(id));
        q.setParam("NOME_ARQUIVO", nomeArquivo);
        q.setParam("CODIGO_CLIENTE", e.registro.FCNPJ);
        q.setParam("SITUACAO_INTEGRACAO", e.registro.FSituacaoIntegracao);
        q.execSql();
        ++resultado_.clientesRegistrados;
    }
}

}  // namespace integracao
