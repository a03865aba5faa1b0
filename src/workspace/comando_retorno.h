#pragma once

#include <QtGlobal>

namespace integracao {

class TF_IntegracaoPedidosRoteirizacao;

// "Processar Retorno" and the side buttons of the "Roteirizados" tab: they
// gather what they need from the window (company, period, parameter row,
// current return) and run the cores of the route returns: the file imports,
// the undo procedure and the stored file.
class ComandoRetorno {
public:
    explicit ComandoRetorno(TF_IntegracaoPedidosRoteirizacao& janela) : janela_(janela) {}

    // Imports a return for the company's layout code: a file of PathFind
    // (3) or Roadnet (5) chosen by the planner, or the routes of the period
    // from the Visilog route service (2). The list of an import with
    // inconsistencies is shown before the route list is read again; the file
    // dialog opens in the company's export folder, and a return made is the
    // list's current row.
    void B_ProcessarRetornoClick();
    // The loads of the current return in the detail window.
    void btnDetalhesRotaClick();
    // Undoes the current return, after a question that names it, and says
    // whether it went. Not on layout 4, where the button is disabled.
    void btnExcluirRotaClick();
    // Opens a private copy of the current return's stored file with the
    // desktop's application for its type.
    void btnVisualizarArqClick();

private:
    TF_IntegracaoPedidosRoteirizacao& janela_;
};

// Messages of the route returns in the workspace; shown through
// QCoreApplication::translate("ComandoRetorno", ...).
inline const char* const kConfirmaRetorno =
    QT_TRANSLATE_NOOP("ComandoRetorno", "Deseja Confirmar o Processo de Retorno?");
inline const char* const kSelecioneEmpresaImportacao = QT_TRANSLATE_NOOP(
    "ComandoRetorno", "Atenção! Selecione a empresa que deseja fazer a importação.");
inline const char* const kFiltroRetorno =
    QT_TRANSLATE_NOOP("ComandoRetorno", "Arquivos de Texto (*.txt)|*.TXT");
inline const char* const kConfirmaDesfazer =
    QT_TRANSLATE_NOOP("ComandoRetorno", "Deseja desfazer a rota importada pelo sistema?");
inline const char* const kRotaNaoDesfeita = QT_TRANSLATE_NOOP(
    "ComandoRetorno", "A rota não pode ser desfeita, verifique o motivo no campo inconsistências.");
inline const char* const kRotaDesfeita =
    QT_TRANSLATE_NOOP("ComandoRetorno", "Processo desfazer rota concluído.");
inline const char* const kErroDesfazer =
    QT_TRANSLATE_NOOP("ComandoRetorno", "O banco de dados recusou a operação: %1");
inline const char* const kArquivoNaoAberto = QT_TRANSLATE_NOOP(
    "ComandoRetorno",
    "O arquivo de retorno foi gravado em %1, mas não há programa que o abra neste computador.");
inline const char* const kRetornoSemArquivo =
    QT_TRANSLATE_NOOP("ComandoRetorno", "O retorno %1 não tem arquivo gravado.");

}  // namespace integracao
