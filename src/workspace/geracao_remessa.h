#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/registros_roteirizador.h"
#include "platform/ui/recording_dialogs.h"
#include "workspace/layout_exportacao.h"

namespace platform::db {
class Connection;
class Query;
}  // namespace platform::db
namespace platform::ui {
class Dialogs;
}

namespace integracao {

class ProgressoRemessa;
struct AmbienteRemessa;

// What a generation run is given: the company, its layout code and export
// folder, the list the orders come from and the rows of it to walk.
struct EntradaGeracao {
    AbaGeracao aba = AbaGeracao::Pendentes;
    CodigoLayout layout;
    // CAMINHO_GRAVACAO_ARQUIVO_EXP of the sales parameter row, as stored.
    std::string pasta;
    std::int64_t empresa = 0;
    // The order list (Q_Pedidos or Q_PedidosEnviados), required: its
    // SELECIONADO cells say which orders are ticked. Rows are read, never
    // changed.
    platform::db::Query* lista = nullptr;
    // The rows of the list in the order shown, rows a filter hides left out.
    // A ticked row left out still reaches the keyed value set (the files of
    // Roadnet and PathFind read it) but gets no record and no integration row.
    std::vector<int> linhas;
};

// What a run works with. `recarregaListas` is the workspace's Localizar,
// called after the integration rows are written (also when writing them
// failed); none on the command line.
struct ServicosGeracao {
    platform::db::Connection& db;
    platform::ui::Dialogs& dialogs;
    ProgressoRemessa& progresso;
    std::string codePage;
    std::function<void()> recarregaListas = {};
};

// What a run did.
struct ResultadoGeracao {
    // The planner answered Yes to the confirmation (nothing happens otherwise).
    bool confirmado = false;
    // Every file finished, in the order written (full paths).
    std::vector<std::string> arquivos;
    // Orders and clients recorded as sent (NIMBO_VEN.PEDIDO_INTEGRACAO and,
    // layout 2, NIMBO_VEN.CLIENTE_INTEGRACAO).
    int pedidosRegistrados = 0;
    int clientesRegistrados = 0;
    // Every message the run showed, in order.
    std::vector<platform::ui::DialogCall> mensagens;
    // An error that ended the run (a database error writing the integration
    // rows, for example), not yet shown to anyone: the caller shows it.
    std::exception_ptr erro;

    // The run reported a failure: an error or a warning was shown, or it
    // ended with an error.
    bool falhou() const;
};

// The "Gerar" run over one order list, without any window: turns the ticked
// rows into the export files of the company's layout code and records every
// order carried by a finished file in NIMBO_VEN.PEDIDO_INTEGRACAO with status
// "E" (which moves it from "Pendentes" to "Enviados"). An order whose file
// could not be written, or was not saved, is not recorded: it stays where it
// was, and the writer's failure message says why.
//
//   layout 1      fixed-width order and client files (both tabs)
//   layout 2      order and client spreadsheets, client-integration rows
//   layout 5      Roadnet client, order and order-item files ("Pendentes";
//                 from "Enviados" the PathFind files)
//   other codes   PathFind client, product and order files
//   layout 4      sends through the trip-monitoring service (executaGerar
//                 in gerar_core.h handles it: not here)
class GeracaoRemessa {
public:
    GeracaoRemessa(ServicosGeracao servicos, EntradaGeracao entrada);
    ~GeracaoRemessa();
    GeracaoRemessa(const GeracaoRemessa&) = delete;
    GeracaoRemessa& operator=(const GeracaoRemessa&) = delete;

    // Asks for confirmation and runs, once per object. Never throws: an
    // error that ends the run is returned in ResultadoGeracao::erro (the
    // silent abort of a step that has shown its message is not an error).
    ResultadoGeracao executa();

    // Puts the ticked orders of the list under key 1 of the keyed value set
    // (all ticked rows, also those a filter hides) and returns how many.
    static int SelecionaPedidosClausula(platform::db::Connection& db, platform::db::Query& lista);

private:
    struct Ambiente;

    // Something ticked, a folder and only orders of the run's company: says
    // why not (and nothing is asked) otherwise.
    bool confereAntesDeConfirmar();
    // The one message a confirmed run ends with: what was written and how
    // many orders were recorded, or why nothing was.
    void informaResultado(bool concluiu);
    void gera();
    void geraGenerico();
    void geraVisilog();
    void geraRoadnet();
    void geraPathFind();
    template <class Lista, class Cria>
    bool preparaArquivos(Lista& pedidos, Cria cria);
    std::vector<int> linhasMarcadas() const;
    template <class Lista>
    void AtualizaPedidosIntegracao(const Lista& pedidos, const std::string& nomeArquivo);
    template <class Lista>
    bool gravaPedidosDeUmaVez(const Lista& pedidos, const std::string& nomeArquivo);
    void gravaPedido(const std::string& numero, const std::string& situacaoPedido,
                     const std::string& situacaoIntegracao, const std::string& nomeArquivo);
    void AtualizaClientesIntegracao(const ListaClientesRastreador& clientes,
                                    const std::string& nomeArquivo);

    ServicosGeracao servicos_;
    EntradaGeracao entrada_;
    platform::ui::RecordingDialogs dialogos_;
    std::unique_ptr<Ambiente> ambiente_;
    ResultadoGeracao resultado_;
};

// Messages of the run, in Portuguese; shown through
// QCoreApplication::translate("ComandoGerar", ...).
inline const char* const kConfirmaPendentes = QT_TRANSLATE_NOOP(
    "ComandoGerar",
    "Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos selecionados?");
inline const char* const kConfirmaEnviados = QT_TRANSLATE_NOOP(
    "ComandoGerar", "Confima a geração dos Arquivos de Remessa para os pedidos selecionados?");
inline const char* const kSelecioneUmPedido = QT_TRANSLATE_NOOP(
    "ComandoGerar",
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor verifique.");
inline const char* const kCaminhoNaoConfigurado = QT_TRANSLATE_NOOP(
    "ComandoGerar",
    "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos "
    "Parâmetros Venda aba \"Roteirização\". Por favor verifique.");
inline const char* const kConfirmaQuantidade =
    QT_TRANSLATE_NOOP("ComandoGerar", "Pedidos marcados: %1. Pasta: %2");
inline const char* const kPedidosDeOutraEmpresa = QT_TRANSLATE_NOOP(
    "ComandoGerar",
    "OPERAÇÃO NÃO PERMITIDA! Os pedidos %1 não são da empresa selecionada. Clique em Localizar "
    "para listar os pedidos da empresa e marque-os novamente.");
inline const char* const kPedidosRegistrados =
    QT_TRANSLATE_NOOP("ComandoGerar", "Pedidos registrados como enviados: %1.");
inline const char* const kNenhumPedidoRegistrado = QT_TRANSLATE_NOOP(
    "ComandoGerar",
    "Nenhum pedido foi registrado como enviado: os pedidos marcados continuam na lista.");
inline const char* const kOutrosContinuam =
    QT_TRANSLATE_NOOP("ComandoGerar", "Os demais pedidos marcados continuam na lista.");
inline const char* const kArquivosGravados =
    QT_TRANSLATE_NOOP("ComandoGerar", "Arquivos gravados:");
inline const char* const kNenhumArquivoGravado =
    QT_TRANSLATE_NOOP("ComandoGerar", "Nenhum arquivo foi gravado.");
inline const char* const kPedidoForaDaFaixa = QT_TRANSLATE_NOOP(
    "ComandoGerar", "O pedido %1 não cabe no conjunto de valores (número inteiro de 32 bits).");

}  // namespace integracao
