#pragma once

#include <QtGlobal>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "import/leitura_retorno.h"
#include "platform/ui/recording_dialogs.h"

namespace platform::db {
class Connection;
}
namespace platform::ui {
class Dialogs;
}

namespace integracao {

// One problem found while building the loads of a return.
struct InconsistenciaRetorno {
    std::int64_t id = 0;        // ID_INCONSISTENCIA (from its sequence)
    std::int64_t romaneio = 0;  // the load being built (0: no load)
    std::int64_t pedido = 0;    // 0 for problems of the load (vehicle, expense)
    std::string placa;
    std::string descricao;
};

// What an import of a return file is given.
struct EntradaImportacao {
    LayoutRetorno layout = LayoutRetorno::PathFind;
    std::string caminho;
    std::int64_t empresa = 0;
    // Expense type under which tolls are posted (ID_TIPO_DESPESA_PEDAGIO, 0
    // when unset); PathFind only.
    double idTipoDespesaPedagio = 0;
    // FRETE_PADRAO of the sales parameter row as text ("" when unset).
    std::string fretePadrao;
    // Code page of the file.
    std::string codePage = "WINDOWS-1252";
};

// What an import did.
struct ResultadoImportacao {
    enum class Fim {
        Importado,           // everything imported, in return idRetorno
        ComInconsistencias,  // inconsistencies found: nothing imported
        Falhou,              // an error (nothing imported; said, or in erro)
    };
    Fim fim = Fim::Falhou;
    bool importado() const { return fim == Fim::Importado; }
    // What the window members of the imports return: the new
    // ID_RETORNO_ROTEIRIZADOR, 0 with inconsistencies, -1 after an error.
    double resultadoNumerico() const;
    // The problems found, in the order found; nothing of them is stored.
    std::vector<InconsistenciaRetorno> inconsistencias;
    // The loads created, in file order (empty unless imported).
    std::vector<std::int64_t> romaneios;
    // The return record that stayed in the database (0: none). A file import
    // keeps it only when everything was imported; a Visilog import keeps it
    // with whatever passed.
    std::int64_t idRetorno = 0;
    // A Visilog import the planner stopped: the routes before the stop are
    // imported whole, the others are left for the next run.
    bool interrompido = false;
    // Every message the import showed, in order.
    std::vector<platform::ui::DialogCall> mensagens;
    // A Roadnet file that could not be read at all, or the database
    // connection lost: not reported by the import, left for the module's
    // error reporting.
    std::exception_ptr erro;
};

// Imports a route-return file of PathFind or Roadnet into loads of the ERP,
// without any window: one return record, one load per route, a link row and
// an order update for every accepted order, the toll expense of PathFind
// routes, coordinates of the customers when the company asks for them, the
// file itself and the delivery order of the loads, all in one transaction.
// With any inconsistency nothing stays in the database and the list says
// why; two imports on separate connections that share orders take the order
// rows in one fixed order, so the later one waits for the earlier one and
// then reports the orders as already linked.
class ImportacaoRetorno {
public:
    ImportacaoRetorno(platform::db::Connection& db, platform::ui::Dialogs& dialogs);
    ~ImportacaoRetorno() = default;
    ImportacaoRetorno(const ImportacaoRetorno&) = delete;
    ImportacaoRetorno& operator=(const ImportacaoRetorno&) = delete;

    // Runs the import once per call; never throws.
    ResultadoImportacao processaRetorno(const EntradaImportacao& entrada);

    // Largest return file accepted.
    static constexpr std::uintmax_t kTamanhoMaximo = 64u * 1024u * 1024u;

private:
    struct Execucao;
    platform::db::Connection& db_;
    platform::ui::Dialogs& dialogs_;
};

// Messages of the import, in Portuguese; shown through
// QCoreApplication::translate("ImportacaoRetorno", ...).
inline const char* const kPedidoOutraEmpresa =
    QT_TRANSLATE_NOOP("ImportacaoRetorno", "O pedido não é da empresa selecionada.");
inline const char* const kPedidoComRomaneio =
    QT_TRANSLATE_NOOP("ImportacaoRetorno", "O pedido já está vinculado ao romaneio %1.");
inline const char* const kPedidoCancelado =
    QT_TRANSLATE_NOOP("ImportacaoRetorno", "O pedido está cancelado ou reprovado.");
inline const char* const kVeiculoNaoCadastrado =
    QT_TRANSLATE_NOOP("ImportacaoRetorno", "Veículo não cadastrado.");
inline const char* const kSemCategoriaViagem = QT_TRANSLATE_NOOP(
    "ImportacaoRetorno", "Não foi configurado a Categoria de Viagem no Parametros de Vendas.");
inline const char* const kSemFornecedor =
    QT_TRANSLATE_NOOP("ImportacaoRetorno", "Não Existe nenhuma Fornecedor vinculados a Empresa.");
inline const char* const kImportado =
    QT_TRANSLATE_NOOP("ImportacaoRetorno", "Arquivo importado com sucesso!");
inline const char* const kComInconsistencias =
    QT_TRANSLATE_NOOP("ImportacaoRetorno",
                      "Os pedidos listados não foram importados, existe(m) inconsistência(s) nos "
                      "dados! Favor verique.");
inline const char* const kErroImportacao = QT_TRANSLATE_NOOP(
    "ImportacaoRetorno", "Não foi possível importar o arquivo. Ocorreu o seguinte erro: ");
inline const char* const kPedidoSemRota = QT_TRANSLATE_NOOP(
    "ImportacaoRetorno",
    "Linha %1: o pedido não pertence a nenhuma rota; a rota 0 no início do arquivo não abre "
    "carga.");
inline const char* const kIdRouteDiferente = QT_TRANSLATE_NOOP(
    "ImportacaoRetorno",
    "Linha %1: o idRoute '%2' é diferente do idRoute '%3' do arquivo; todos os pedidos devem ter "
    "o mesmo idRoute.");
inline const char* const kMesmoIdRoute =
    QT_TRANSLATE_NOOP("ImportacaoRetorno", "Atenção, todos os pedidos devem ter o mesmo idRoute.");

}  // namespace integracao
