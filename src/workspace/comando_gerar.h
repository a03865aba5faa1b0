#pragma once

#include <QtGlobal>

#include <memory>
#include <string>
#include <vector>

#include "workspace/registros_roteirizador.h"

namespace platform::db {
class Query;
}
namespace platform::ui {
class DataGrid;
}

namespace integracao {

class TF_IntegracaoPedidosRoteirizacao;

// The "Gerar" command of the workspace: turns the ticked rows of the active
// order list into the export files of the company's layout code and records
// every order handed over in NIMBO_VEN.PEDIDO_INTEGRACAO with status "E"
// (which moves it from "Pendentes" to "Enviados"). One object per press of the
// button; it reads the window (parameters, company, lists, progress panel).
class ComandoGerar {
public:
    explicit ComandoGerar(TF_IntegracaoPedidosRoteirizacao& janela);

    // The whole command. Nothing escapes: a failure hides the progress panel
    // and is dropped without a further message (the writers and the checks
    // have shown theirs).
    void B_GerarClick();

    // The runs on each tab; they may throw.
    void GeraRemessaPendentes();
    void GeraRemessaEnviados();

    // Puts the ticked orders of the list under key 1 of the keyed value set
    // and returns how many there are.
    int SelecionaPedidosClausula(platform::db::Query& lista);

    // One order-integration row per record, then Localizar.
    void AtualizaPedidosIntegracao(const ListaPedidosRoteirizador& pedidos,
                                   const std::string& nomeArquivo);
    void AtualizaPedidosIntegracao(const ListaPedidosRoadnet& pedidos,
                                   const std::string& nomeArquivo);
    void AtualizaPedidosIntegracao(const ListaPedidosRastreador& pedidos,
                                   const std::string& nomeArquivo);
    void AtualizaClientesIntegracao(const ListaClientesRastreador& clientes,
                                    const std::string& nomeArquivo);

    // The paths of the files the writers returned, in the order written.
    const std::vector<std::string>& arquivos() const { return arquivos_; }

private:
    struct AmbienteGeracao;
    // The writers' environment of a run.
    std::unique_ptr<AmbienteGeracao> ambiente();
    // The start of the Roadnet and PathFind paths: the export folder set, one
    // record per ticked row the grid shows, the ticked orders under key 1. Shows
    // the message and returns null when the run stops there.
    template <class Lista, class Cria>
    std::unique_ptr<AmbienteGeracao> preparaArquivos(platform::ui::DataGrid& grade,
                                                     platform::db::Query& lista, Lista& pedidos,
                                                     Cria cria);
    void geraRemessa(AbaGeracao aba);
    void geraGenerico(platform::ui::DataGrid& grade, platform::db::Query& lista);
    void geraVisilog(platform::ui::DataGrid& grade, platform::db::Query& lista, AbaGeracao aba);
    void geraRoadnet(platform::ui::DataGrid& grade, platform::db::Query& lista);
    void geraPathFind(platform::ui::DataGrid& grade, platform::db::Query& lista);
    bool pastaVazia();
    std::vector<int> linhasMarcadas(platform::ui::DataGrid& grade, platform::db::Query& lista);
    void anota(const std::string& caminho);
    template <class Lista, class Campos>
    void gravaPedidosIntegracao(const Lista& pedidos, const std::string& nomeArquivo,
                                Campos campos);
    template <class Lista, class Campos>
    bool gravaPedidosIntegracaoDeUmaVez(const Lista& pedidos, const std::string& nomeArquivo,
                                        Campos campos);
    void gravaPedidoIntegracao(const std::string& numero, const std::string& situacaoPedido,
                               const std::string& situacaoIntegracao,
                               const std::string& nomeArquivo);

    TF_IntegracaoPedidosRoteirizacao& janela_;
    std::string pasta_;
    long long empresa_ = 0;
    std::vector<std::string> arquivos_;
};

// Messages of the command, in Portuguese; shown through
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

}  // namespace integracao
