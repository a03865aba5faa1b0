#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/unit_of_work.h"

namespace platform::db {
class Connection;
}

namespace integracao {

// One order of a load of a route return, as the detail window lists it.
struct PedidoDaCarga {
    std::int64_t pedido = 0;               // SEQUENCIAL_PEDIDO
    std::string dataEmissao;               // "YYYY-MM-DD"
    std::string cliente;                   // RAZAO_SOCIAL of the customer
    double valor = 0;                      // 0 when the order has no value
    std::optional<int> ordemCarregamento;  // loading position, when set
    std::int64_t romaneio = 0;             // SEQUENCIAL_ROMANEIO
    std::string idIntegracaoRavex;
    double peso = 0;    // kg, the items' weights (as the order lists weigh them)
    double volume = 0;  // m³, each item's units times its product's volume
};

// One load of a route return with its orders in loading order. Texts of a
// load without vehicle (or whose vehicle has no model or owner) are empty.
struct CargaDoRetorno {
    std::int64_t romaneio = 0;
    std::string dataSaida;  // "YYYY-MM-DD", "" when unset
    std::string horaSaida;  // "HH:MM" as stored, "" when unset
    std::string placa, modelo, proprietario, idIntegracaoRavex;
    int crossDocking = 0;
    // Lot rows of the load's order items: above 0 once loading started.
    std::int64_t carregamentoIniciado = 0;
    // What the load carries: all its orders' weight (kg), volume (m³) and value.
    double peso = 0, volume = 0, valor = 0;
    // The vehicle's capacity (its own register, else its fleet type's; none
    // without a vehicle or when neither holds one) and the use of it in
    // percent, one decimal.
    std::optional<double> capacidadeKg, capacidadeM3, usoPeso, usoVolume;
    std::vector<PedidoDaCarga> pedidos;

    // Weight or volume above the vehicle's capacity.
    bool acimaDaCapacidade() const;
};

// The loads of the orders linked to a route return, one row per load,
// ordered by load. Parameter :ID_RETORNO_ROTEIRIZADOR. Fields
// SEQUENCIAL_ROMANEIO, DATA_SAIDA, HORA_SAIDA, NUMERO_PLACA, MODELO,
// PROPRIETARIO, ID_INTEGRACAO_RAVEX, CROSS_DOCKING (0 or 1) and
// CARREGAMENTO_INICIADO (count of lot rows of the load's order items), and
// what the load carries against its vehicle: PESO (kg), VOLUME (m³), VALOR,
// CAPACIDADE_KG, CAPACIDADE_M3 (NULL when unknown), USO_PESO and USO_VOLUME
// (percent of the capacity, one decimal; NULL without capacity).
extern const char* const kSqlCargasRetorno;

// The orders linked to a route return, ordered by load, loading position
// (unset last) and order. The loading position is the order's own or, when
// it has none (PathFind and Ravex imports keep it on the link row only), the
// one its return link gave it; cross docking reads the same position and
// writes it on the order's own row. Parameter :ID_RETORNO_ROTEIRIZADOR. Fields
// SEQUENCIAL_PEDIDO, DATA_EMISSAO, RAZAO_SOCIAL, VALOR, ORDEM_CARREGAMENTO,
// SEQUENCIAL_ROMANEIO, ID_INTEGRACAO_RAVEX, PESO (kg) and VOLUME (m³).
extern const char* const kSqlPedidosRetorno;

// The loads of a return with their orders (the two lists above, joined).
std::vector<CargaDoRetorno> cargasDoRetorno(platform::db::Connection& db, std::int64_t idRetorno);

// The loads of a return whose weight or volume passes its vehicle's
// capacity, in load order, without their orders.
std::vector<CargaDoRetorno> cargasAcimaDaCapacidade(platform::db::Connection& db,
                                                    std::int64_t idRetorno);
// One line for a load over capacity, in the interface language: its number,
// plate, and weight and volume against the capacity, with the use in percent
// ("Romaneio 901 (ABC-1234): peso 19.642,00 kg de 13.000,00 kg (151,1 %); ...").
QString descreveAcimaDaCapacidade(const CargaDoRetorno& carga);

// One line per load and one indented line per order, tab-separated, for a
// terminal (numbers with '.', empty fields where a value is unknown):
//   romaneio <TAB> data_saida <TAB> hora_saida <TAB> placa <TAB> modelo <TAB>
//   proprietario <TAB> id_ravex <TAB> cross_docking <TAB> carregamento_iniciado
//   <TAB> peso_kg <TAB> volume_m3 <TAB> valor <TAB> capacidade_kg <TAB>
//   capacidade_m3 <TAB> uso_peso_% <TAB> uso_volume_%
//   <TAB> pedido <TAB> emissao <TAB> cliente <TAB> valor <TAB> ordem <TAB> id_ravex
//   <TAB> peso_kg <TAB> volume_m3
std::string descreveCargas(const std::vector<CargaDoRetorno>& cargas);

// Refusal of a cross-docking change on a load whose loading already started.
class CarregamentoJaIniciado : public std::runtime_error {
public:
    CarregamentoJaIniciado();
};

// Refusal of a cross-docking change on a load whose row another planner's
// session keeps locked for longer than the change waits: nothing changed.
class RomaneioEmUsoCrossDocking : public std::runtime_error {
public:
    explicit RomaneioEmUsoCrossDocking(std::int64_t romaneio);
};

// Turns cross docking on for a load: the load is marked and every order of
// it is loaded in delivery order (ORDEM_CARREGAMENTO = ORDEM_ENTREGA); an
// order without delivery position keeps the loading position the list shows.
// One transaction of its own (or part of the caller's), with the load's row
// locked first, so that two planners on the same load take turns. Throws
// CarregamentoJaIniciado, changing nothing, once the load's loading started;
// std::invalid_argument for a load that does not exist. Waits at most
// `espera` (a PostgreSQL interval of the code's own) for another session's
// lock of the load, then throws RomaneioEmUsoCrossDocking.
void ligaCrossDocking(platform::db::Connection& db, std::int64_t romaneio,
                      const char* espera = platform::db::kDefaultLockTimeout);

// Turns cross docking off for a load: its orders are renumbered 1, 2, 3, ...
// walking the list of kSqlPedidosRetorno backwards (unset positions first,
// ties by order from the highest), so that the order loaded last is loaded
// first; then the load is unmarked. Same transaction, lock and refusals as
// ligaCrossDocking.
void desligaCrossDocking(platform::db::Connection& db, std::int64_t romaneio,
                         const char* espera = platform::db::kDefaultLockTimeout);

// Messages, in Portuguese; shown through
// QCoreApplication::translate("CrossDocking", ...).
inline const char* const kCarregamentoIniciado = QT_TRANSLATE_NOOP(
    "CrossDocking", "Não é possível selecionar um Romaneio com o carregamento já iniciado!");
inline const char* const kSemVeiculo = QT_TRANSLATE_NOOP("CapacidadeCarga", "sem veículo");
inline const char* const kAcimaDaCapacidade =
    QT_TRANSLATE_NOOP("CapacidadeCarga", "Romaneio %1 (%2): %3; %4");
inline const char* const kPesoDaCapacidade =
    QT_TRANSLATE_NOOP("CapacidadeCarga", "peso %1 kg de %2 kg (%3 %)");
inline const char* const kPesoSemCapacidade =
    QT_TRANSLATE_NOOP("CapacidadeCarga", "peso %1 kg (capacidade não cadastrada)");
inline const char* const kVolumeDaCapacidade =
    QT_TRANSLATE_NOOP("CapacidadeCarga", "volume %1 m³ de %2 m³ (%3 %)");
inline const char* const kVolumeSemCapacidade =
    QT_TRANSLATE_NOOP("CapacidadeCarga", "volume %1 m³ (capacidade não cadastrada)");
inline const char* const kRomaneioInexistente =
    QT_TRANSLATE_NOOP("CrossDocking", "O romaneio %1 não existe.");
inline const char* const kRomaneioEmUso = QT_TRANSLATE_NOOP(
    "CrossDocking",
    "O romaneio %1 está em uso por outro planejador (outra sessão); nada foi alterado. Tente "
    "novamente quando ele terminar.");

}  // namespace integracao
