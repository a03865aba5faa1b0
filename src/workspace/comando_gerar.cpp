#include "workspace/comando_gerar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QTabWidget>
#include <QToolButton>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "data/datamodule_library.h"
#include "export/arquivo_lista.h"
#include "export/consultas_remessa.h"
#include "export/exportacao_pathfind.h"
#include "export/exportacao_roadnet.h"
#include "export/moldura_remessa.h"
#include "export/progresso_painel.h"
#include "forms/protegido.h"
#include "module/modulo.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_panel.h"
#include "workspace/aba_enviados.h"
#include "workspace/aba_pendentes.h"
#include "workspace/comando_pendente.h"
#include "workspace/integracao_pedidos_roteirizacao.h"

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

}  // namespace

ComandoGerar::ComandoGerar(TF_IntegracaoPedidosRoteirizacao& janela) : janela_(janela) {}

void ComandoGerar::B_GerarClick() {
    TF_IntegracaoPedidosRoteirizacao& j = janela_;
    j.pnlProgressBar->start(QString(), 0);
    j.pnlProgressBar->repaintNow();
    platform::db::Query& pedidos = j.Q_Pedidos();
    pedidos.disableControls();
    try {
        // The caption in the window's language, as aplicaLayoutAoMostrar sets it.
        const QString enviar =
            QCoreApplication::translate("TF_IntegracaoPedidosRoteirizacao", "Enviar");
        if (j.B_Gerar->text() == enviar) {
            // Sending through the trip-monitoring window is later work.
            avisaComandoPendente(j.modulo().dialogs(), enviar);
        } else if (j.pgPedidos->currentWidget() == j.tabPedidoPendente) {
            GeraRemessaPendentes();
            j.B_LocalizarClick();
        } else if (j.pgPedidos->currentWidget() == j.tabPedidoEnviado) {
            GeraRemessaEnviados();
        }
    } catch (...) {
        // Dropped: whoever failed has told the user already.
    }
    if (pedidos.controlsDisabled()) {
        pedidos.enableControls();
    }
    j.pnlProgressBar->finish();
}

void ComandoGerar::GeraRemessaPendentes() {
    if (!janela_.modulo().dialogs().confirm(traduz(kConfirmaPendentes))) {
        return;
    }
    geraRemessa(AbaGeracao::Pendentes);
}

void ComandoGerar::GeraRemessaEnviados() {
    if (!janela_.modulo().dialogs().confirm(traduz(kConfirmaEnviados))) {
        return;
    }
    geraRemessa(AbaGeracao::Enviados);
}

void ComandoGerar::geraRemessa(AbaGeracao aba) {
    TF_IntegracaoPedidosRoteirizacao& j = janela_;
    pasta_ = j.Q_Parametros.active() && !j.Q_Parametros.isEmpty()
                 ? j.Q_Parametros.fieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP").toString()
                 : std::string();
    empresa_ = j.Q_Empresa.active() && !j.Q_Empresa.isEmpty()
                   ? j.Q_Empresa.fieldByName("CODIGO_EMPRESA").toInt()
                   : 0;
    const bool pendentes = aba == AbaGeracao::Pendentes;
    platform::ui::DataGrid& grade = pendentes ? *j.cxGridPendentes : *j.cxGridEnviados;
    platform::db::Query& lista = pendentes ? j.Q_Pedidos() : j.Q_PedidosEnviados();
    const CodigoLayout layout = j.layoutExportacao();
    if (layout == kLayoutGenerico) {
        geraGenerico(grade, lista);
    } else if (layout == kLayoutVisilog) {
        geraVisilog(grade, lista, aba);
    } else if (layout == kLayoutRoadnet && pendentes) {
        geraRoadnet(grade, lista);
    } else {
        geraPathFind(grade, lista);
    }
}

std::vector<int> ComandoGerar::linhasMarcadas(platform::ui::DataGrid& grade,
                                              platform::db::Query& lista) {
    std::vector<int> linhas;
    if (!lista.active()) {
        return linhas;
    }
    const int coluna = lista.fieldIndex("SELECIONADO");
    for (int linha : grade.visibleRows()) {
        if (coluna >= 0 && lista.value(linha, coluna).toInt() == 1) {
            linhas.push_back(linha);
        }
    }
    return linhas;
}

// What the file paths of the run write with: the progress on the workspace's
// panel, the writers' environment and the shipment queries.
struct ComandoGerar::AmbienteGeracao {
    explicit AmbienteGeracao(TF_IntegracaoPedidosRoteirizacao& j)
        : progresso(*j.pnlProgressBar),
          remessa{j.modulo().db(), j.modulo().dialogs(), progresso,
                  j.modulo().dataModule().configuracao().codePage},
          consultas(j.modulo().db()) {}

    ProgressoPainel progresso;
    AmbienteRemessa remessa;
    ConsultasRemessa consultas;
};

std::unique_ptr<ComandoGerar::AmbienteGeracao> ComandoGerar::ambiente() {
    return std::make_unique<AmbienteGeracao>(janela_);
}

template <class Lista, class Cria>
std::unique_ptr<ComandoGerar::AmbienteGeracao> ComandoGerar::preparaArquivos(
    platform::ui::DataGrid& grade, platform::db::Query& lista, Lista& pedidos, Cria cria) {
    if (pastaVazia()) {
        return nullptr;
    }
    for (int linha : linhasMarcadas(grade, lista)) {
        pedidos.adiciona(cria(lista, linha));
    }
    if (SelecionaPedidosClausula(lista) < 1) {
        janela_.modulo().dialogs().error(traduz(kSelecioneUmPedido));
        janela_.pnlProgressBar->finish();
        return nullptr;
    }
    if (pedidos.empty()) {
        return nullptr;
    }
    return ambiente();
}

void ComandoGerar::geraGenerico(platform::ui::DataGrid& grade, platform::db::Query& lista) {
    ListaPedidosRoteirizador pedidos;
    ListaClientesRoteirizador clientes;
    for (int linha : linhasMarcadas(grade, lista)) {
        pedidos.adiciona(CriaPedidoRoteirizador(lista, linha));
        TClienteRoteirizador cliente = CriaClienteRoteirizador(lista, linha);
        if (!clientes.contem(cliente.FId)) {
            clientes.adiciona(std::move(cliente));
        }
    }
    const auto amb = ambiente();
    if (!clientes.empty()) {
        anota(CaminhoArquivo(pasta_, GeraArquivoLista(amb->remessa, pasta_, clientes)));
    }
    if (!pedidos.empty()) {
        const std::string nome = GeraArquivoLista(amb->remessa, pasta_, pedidos);
        anota(CaminhoArquivo(pasta_, nome));
        AtualizaPedidosIntegracao(pedidos, nome);
        janela_.modulo().dialogs().information(TraduzRemessa(kArquivoGerado));
    }
}

void ComandoGerar::geraVisilog(platform::ui::DataGrid& grade, platform::db::Query& lista,
                               AbaGeracao aba) {
    ListaPedidosRastreador pedidos;
    ListaClientesRastreador clientes;
    platform::db::Query verifica(janela_.modulo().db(), "Q_VerificaClienteIntegrado");
    verifica.setSql(kSqlVerificaClienteIntegrado);
    const int colunaCliente = lista.fieldIndex("CODIGO_CLIENTE");
    for (int linha : linhasMarcadas(grade, lista)) {
        pedidos.adiciona(CriaPedidoRastreador(lista, linha, aba));
        bool devido = true;
        bool integrado = true;
        if (aba == AbaGeracao::Pendentes) {
            verifica.close();
            verifica.setParam("CODIGO_CLIENTE", lista.value(linha, colunaCliente));
            verifica.open();
            integrado = !verifica.isEmpty();
            devido = !integrado || verifica.fieldByName("SITUACAO_INTEGRACAO").toString() == "P";
        }
        if (devido) {
            TClienteRastreador cliente = CriaClienteRastreador(lista, linha, aba, integrado);
            if (!clientes.contem(cliente.FCNPJ)) {
                clientes.adiciona(std::move(cliente));
            }
        }
    }
    const auto amb = ambiente();
    if (!clientes.empty()) {
        const std::string nome = GeraArquivoLista(amb->remessa, pasta_, clientes);
        if (!nome.empty()) {
            anota(CaminhoArquivo(pasta_, nome));
        }
        AtualizaClientesIntegracao(clientes, nome);
    }
    if (!pedidos.empty()) {
        const std::string nome = GeraArquivoLista(amb->remessa, pasta_, pedidos);
        if (!nome.empty()) {
            anota(CaminhoArquivo(pasta_, nome));
        }
        AtualizaPedidosIntegracao(pedidos, nome);
        janela_.modulo().dialogs().information(TraduzRemessa(kArquivoGerado));
    }
}

bool ComandoGerar::pastaVazia() {
    if (!apara(pasta_).empty()) {
        return false;
    }
    janela_.modulo().dialogs().error(traduz(kCaminhoNaoConfigurado));
    janela_.pnlProgressBar->finish();
    return true;
}

void ComandoGerar::geraRoadnet(platform::ui::DataGrid& grade, platform::db::Query& lista) {
    ListaPedidosRoadnet pedidos;
    const auto amb = preparaArquivos(grade, lista, pedidos, CriaPedidoRoadnet);
    if (!amb) {
        return;
    }
    ConsultasRemessa& c = amb->consultas;
    anota(GeraRemessaClientesRoadnet(amb->remessa, pasta_, empresa_, c.qryRemessaCliente));
    const std::string caminho = GeraRemessaPedidosRoadnet(
        amb->remessa, pasta_, empresa_, c.qryRemessaPedido, c.qryRemessaItensRemessa);
    anota(caminho);
    AtualizaPedidosIntegracao(pedidos, caminho);
}

void ComandoGerar::geraPathFind(platform::ui::DataGrid& grade, platform::db::Query& lista) {
    ListaPedidosRoteirizador pedidos;
    const auto amb = preparaArquivos(grade, lista, pedidos, CriaPedidoRoteirizador);
    if (!amb) {
        return;
    }
    ConsultasRemessa& c = amb->consultas;
    anota(GeraRemessaClientesPathFind(amb->remessa, pasta_, empresa_, c.qryRemessaCliente));
    anota(GeraRemessaProdutosPathFind(amb->remessa, pasta_, empresa_, false, c.qryRemessaProduto));
    const std::string caminho = GeraRemessaPedidosPathFind(
        amb->remessa, pasta_, empresa_, c.qryRemessaPedido, c.qryRemessaItensRemessa);
    anota(caminho);
    AtualizaPedidosIntegracao(pedidos, caminho);
}

int ComandoGerar::SelecionaPedidosClausula(platform::db::Query& lista) {
    Connection& db = janela_.modulo().db();
    LimpaClausulaIn(db, 1);
    if (!lista.active() || lista.isEmpty()) {
        return 0;
    }
    // The ticked orders reach the keyed value set in one statement, as one
    // array: one insert per order would cost a round trip to the server each.
    std::string numeros;
    int total = 0;
    for (lista.first(); !lista.eof(); lista.next()) {
        if (lista.fieldByName("SELECIONADO").toInt() == 1) {
            numeros += total == 0 ? '{' : ',';
            numeros += std::to_string(
                static_cast<std::int32_t>(lista.fieldByName("SEQUENCIAL_PEDIDO").toInt()));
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

void ComandoGerar::gravaPedidoIntegracao(const std::string& numero,
                                         const std::string& situacaoPedido,
                                         const std::string& situacaoIntegracao,
                                         const std::string& nomeArquivo) {
    Connection& db = janela_.modulo().db();
    const double id = ProximoValorSequence(db, "NIMBO_VEN.SQ_PEDIDO_INTEGRACAO");
    platform::db::Query q(db, "Q_AtualizaPedidoIntegracao");
    q.setSql(kSqlAtualizaPedidoIntegracao);
    q.setParam("ID_PEDIDO_INTEGRACAO", static_cast<std::int64_t>(id));
    q.setParam("NOME_ARQUIVO", nomeArquivo);
    q.setParam("SEQUENCIAL_PEDIDO", static_cast<std::int64_t>(std::stoll(apara(numero))));
    q.setParam("SITUACAO_PEDIDO", situacaoPedido);
    q.setParam("SITUACAO_INTEGRACAO", situacaoIntegracao);
    q.execSql();
}

template <class Lista, class Campos>
void ComandoGerar::gravaPedidosIntegracao(const Lista& pedidos, const std::string& nomeArquivo,
                                          Campos campos) {
    // The lists are reloaded once the rows are written, also when one fails
    // (which ends the loop): reloading after every row would show the same
    // lists in the end, at the cost of one full reload per order.
    try {
        // All rows in one statement; should it fail, row by row as before, so
        // that the rows before the failing one stay and its error travels on.
        if (!gravaPedidosIntegracaoDeUmaVez(pedidos, nomeArquivo, campos)) {
            for (const auto& e : pedidos) {
                const auto [numero, situacaoPedido, situacaoIntegracao] = campos(e.registro);
                gravaPedidoIntegracao(numero, situacaoPedido, situacaoIntegracao, nomeArquivo);
            }
        }
    } catch (...) {
        janela_.B_LocalizarClick();
        throw;
    }
    janela_.B_LocalizarClick();
}

template <class Lista, class Campos>
bool ComandoGerar::gravaPedidosIntegracaoDeUmaVez(const Lista& pedidos,
                                                  const std::string& nomeArquivo, Campos campos) {
    std::string numeros = "{";
    std::string situacoesPedido = "{";
    std::string situacoesIntegracao = "{";
    std::set<std::int64_t> vistos;
    for (const auto& e : pedidos) {
        const auto [numero, situacaoPedido, situacaoIntegracao] = campos(e.registro);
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
    Connection& db = janela_.modulo().db();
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
    return true;
}

void ComandoGerar::AtualizaPedidosIntegracao(const ListaPedidosRoteirizador& pedidos,
                                             const std::string& nomeArquivo) {
    gravaPedidosIntegracao(pedidos, nomeArquivo, [](const TPedidoRoteirizador& r) {
        return std::tie(r.FNumeroPedido, r.FSituacaoPedido, r.FSituacaoIntegracao);
    });
}

void ComandoGerar::AtualizaPedidosIntegracao(const ListaPedidosRoadnet& pedidos,
                                             const std::string& nomeArquivo) {
    gravaPedidosIntegracao(pedidos, nomeArquivo, [](const TPedidoRoadnet& r) {
        return std::tie(r.FNumeroPedido, r.FSituacaoPedido, r.FSituacaoIntegracao);
    });
}

void ComandoGerar::AtualizaPedidosIntegracao(const ListaPedidosRastreador& pedidos,
                                             const std::string& nomeArquivo) {
    gravaPedidosIntegracao(pedidos, nomeArquivo, [](const TPedidoRastreador& r) {
        return std::tie(r.FDocumento, r.FSituacaoPedido, r.FSituacaoIntegracao);
    });
}

void ComandoGerar::AtualizaClientesIntegracao(const ListaClientesRastreador& clientes,
                                              const std::string& nomeArquivo) {
    Connection& db = janela_.modulo().db();
    for (const auto& e : clientes) {
        const double id = ProximoValorSequence(db, "NIMBO_VEN.SQ_CLIENTE_INTEGRACAO");
        platform::db::Query q(db, "Q_AtualizaClienteIntegracao");
        q.setSql(kSqlAtualizaClienteIntegracao);
        q.setParam("ID_CLIENTE_INTEGRACAO", static_cast<std::int64_t>(id));
        q.setParam("NOME_ARQUIVO", nomeArquivo);
        q.setParam("CODIGO_CLIENTE", e.registro.FCNPJ);
        q.setParam("SITUACAO_INTEGRACAO", e.registro.FSituacaoIntegracao);
        q.execSql();
    }
}

void ComandoGerar::anota(const std::string& caminho) {
    if (!caminho.empty()) {
        arquivos_.push_back(caminho);
    }
}

}  // namespace integracao
