#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "import/importacao_retorno.h"
#include "import/importacao_rotas.h"

namespace platform::db {
class Connection;
}
namespace platform::ui {
class Dialogs;
}
namespace platform {
class Andamento;
class VistaAndamento;
}  // namespace platform

namespace integracao {

// One stop of a Visilog route as the service lists it.
struct ParadaVisilog {
    // PED_DOC: the order; nothing when absent or not a whole positive number
    // (`pedidoLido` says what was there).
    std::optional<std::int64_t> pedido;
    std::string pedidoLido;
    // PED_ROTA_SEQ: the delivery sequence, of either sign; nothing when
    // absent or not whole.
    std::optional<std::int64_t> sequencia;
    std::string sequenciaLida;
    // PED_ROTA, as text: the route code stored with the link row.
    std::string codigoRota;
};

// One route: one load.
struct RotaVisilog {
    std::string placa;       // ROT_PLACA as text ("" for null)
    std::string codigoRota;  // ROT_CODROTA as text
    std::vector<ParadaVisilog> paradas;
};

// A route list that cannot be imported at all: not JSON, not an array, a
// route that is not an object or has no ROT_PLACA, a ROT_LISTPED that is not
// an array, a stop that is not an object. what() says where, in the user's
// language.
class ErroRotasVisilog : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the route list (the reply of getRotasPer after its prefix). Members
// other than those above are ignored; any JSON value of ROT_PLACA,
// ROT_CODROTA and PED_ROTA is taken as text. Throws ErroRotasVisilog.
std::vector<RotaVisilog> leRotasVisilog(std::string_view texto);

// What an import of Visilog routes is given.
struct EntradaVisilog {
    std::string arquivoJSon;  // the route list
    std::int64_t empresa = 0;
    // FRETE_PADRAO of the sales parameter row as text ("" stays empty).
    std::string fretePadrao;
    // Counts the routes (its caller starts it) and is asked between routes
    // whether the planner stopped the import; the view is updated after
    // each route. Both optional.
    platform::Andamento* andamento = nullptr;
    platform::VistaAndamento* vista = nullptr;
};

// Imports the routes of the Visilog service into loads of the ERP, without
// any window: one return record ("WSVisilog.txt"), one load per route
// (vehicle 0 when the plate is not registered, carrier of the vehicle's
// owner), the orders that pass the checks linked in reversed stop sequence,
// and every problem stored at once as an inconsistency of the import (key 1
// of the keyed value set lists this run's). Unlike the file imports it keeps
// what passed.
//
// Each route is written in a transaction of its own (a savepoint when the
// caller holds a transaction): its load, link rows, order updates and
// inconsistencies go in together or not at all, so an import broken off
// half-way (lost connection, database error, a stop asked through
// EntradaVisilog::andamento) keeps whole routes only. The
// return record goes in with the first route. The list is read whole before
// anything is written, so a list that cannot be read writes nothing.
class ImportacaoVisilog {
public:
    ImportacaoVisilog(platform::db::Connection& db, platform::ui::Dialogs& dialogs);

    // Result: the return id when no inconsistency was counted; 0 when some
    // were (what passed is imported all the same); -1 after an error (the
    // routes written before it stay, and the message says in which return).
    // `inconsistencias` holds the rows stored by this run, `romaneios` the
    // loads kept. Never throws.
    ResultadoImportacao processaRetorno(const EntradaVisilog& entrada);

private:
    struct Execucao;
    platform::db::Connection& db_;
    platform::ui::Dialogs& dialogs_;
};

// "Importação de Rotas Visilog": the report of one import. The workspace
// creates it, calls processaRetorno once with the route list and shows it
// (modally) when the result is 0; its list reads the stored inconsistencies
// of the run (key 1), ordered by order.
class TF_ImportacaoVisilogRotas : public TF_ImportacaoRotasArquivo {
    Q_OBJECT
public:
    TF_ImportacaoVisilogRotas(platform::db::Connection& db, platform::ui::Dialogs& dialogs,
                              QWidget* parent = nullptr);
    ~TF_ImportacaoVisilogRotas() override;

    // The company of the import (the workspace's company query).
    std::int64_t codigoEmpresa = 0;

    double processaRetorno(const std::string& arquivoJSon);
    // Takes an import's result as the last one; with inconsistencies, the
    // list reads the rows it stored.
    void mostraResultadoVisilog(const ResultadoImportacao& resultado);

    const ResultadoImportacao& resultadoVisilog() const { return resultadoVisilog_; }

private:
    platform::db::Connection& dbVisilog_;
    platform::ui::Dialogs& dialogsVisilog_;
    ResultadoImportacao resultadoVisilog_;
};

// Name of the return record of a Visilog import.
inline constexpr const char* kNomeArquivoVisilog = "WSVisilog.txt";

// Messages of the Visilog import, in Portuguese; shown through
// QCoreApplication::translate("ImportacaoVisilog", ...).
inline const char* const kSemRotasVisilog =
    QT_TRANSLATE_NOOP("ImportacaoVisilog", "Não foi Encontrada rotas Ativas nesse Período!");
inline const char* const kPlacaNaoCadastradaRota =
    QT_TRANSLATE_NOOP("ImportacaoVisilog", "Placa não Cadastrada para a Rota: ");
inline const char* const kPlacaLonga =
    QT_TRANSLATE_NOOP("ImportacaoVisilog", "A placa \"%1\" da rota %2 tem mais de 10 caracteres.");
inline const char* const kParadaSemPedido =
    QT_TRANSLATE_NOOP("ImportacaoVisilog", "A parada %1 da rota %2 não tem número de pedido.");
inline const char* const kPedidoInvalido = QT_TRANSLATE_NOOP(
    "ImportacaoVisilog", "A parada %1 da rota %2 tem um número de pedido inválido: %3");
inline const char* const kSemSequencia =
    QT_TRANSLATE_NOOP("ImportacaoVisilog", "O pedido na rota %1 não tem sequência de entrega.");
inline const char* const kSequenciaInvalida = QT_TRANSLATE_NOOP(
    "ImportacaoVisilog",
    "A sequência de entrega do pedido na rota %1 não é um número inteiro: \"%2\".");
inline const char* const kSequenciaForaDoLimite = QT_TRANSLATE_NOOP(
    "ImportacaoVisilog",
    "A sequência de entrega do pedido na rota %1 está fora do limite aceito: %2 (a rota tem %3 "
    "paradas).");
inline const char* const kCodigoRotaLongo = QT_TRANSLATE_NOOP(
    "ImportacaoVisilog", "O código de rota \"%1\" do pedido tem mais de 20 caracteres.");
inline const char* const kRespostaNaoLista = QT_TRANSLATE_NOOP(
    "ImportacaoVisilog", "A resposta do serviço de rotas não é uma lista de rotas em JSON: %1");
inline const char* const kRotaNaoObjeto =
    QT_TRANSLATE_NOOP("ImportacaoVisilog", "A rota %1 da lista não é um objeto JSON.");
inline const char* const kRotaSemPlaca = QT_TRANSLATE_NOOP(
    "ImportacaoVisilog", "A rota %1 da lista (código %2) não tem o campo ROT_PLACA.");
inline const char* const kListaPedidosInvalida = QT_TRANSLATE_NOOP(
    "ImportacaoVisilog", "O campo ROT_LISTPED da rota %1 da lista (código %2) não é uma lista.");
inline const char* const kParadaNaoObjeto =
    QT_TRANSLATE_NOOP("ImportacaoVisilog", "A parada %1 da rota %2 da lista não é um objeto JSON.");
inline const char* const kImportacaoInterrompida = QT_TRANSLATE_NOOP(
    "ImportacaoVisilog",
    "Importação interrompida pelo usuário: %1 de %2 rota(s) importada(s); as demais ficam para a "
    "próxima importação.");
inline const char* const kRotasMantidas = QT_TRANSLATE_NOOP(
    "ImportacaoVisilog", "As rotas lidas antes do erro ficaram importadas no retorno %1.");

}  // namespace integracao
