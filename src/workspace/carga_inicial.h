#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "data/codigo_layout.h"
#include "platform/core/datetime.h"
#include "platform/ui/recording_dialogs.h"
#include "workspace/envio_monitoramento.h"

namespace platform {
class Value;
}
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

// The lists of the tab. Product groups: active groups with their families,
// by family and group, ticked in SELECIONADO (0). Vehicles: active ones with
// model, owner and denomination, by code, ticked in SELECIONADO (0).
extern const char* const kSqlListaProdutos;
extern const char* const kSqlListaVeiculos;

// The client list of the tab (Q_CargaIinicialCliente), in the columns and
// order of the shipment's client statement so that the client file writers
// read it unchanged: the clients (the shipment client of an order, else its
// client) of the company's orders that are not cancelled and whose date lies
// in the period, the date being the billing date when the company's
// parameter row filters by it ('F') and the issue date otherwise; one row per
// delivery place of the client (its own address when it has none), however
// many orders it has; coordinates the client's, else the place's; CEP cut to
// 10 characters; clients abroad (EX) left out. Parameters CODIGO_EMPRESA
// (number), DATA_FATURAMENTO_INICIAL and DATA_FATURAMENTO_FINAL (days at
// midnight, both included).
std::string SqlCargaInicialCliente();
// Reopens the client list for the company and period.
void AbreClientesCarga(platform::db::Query& Q_CargaIinicialCliente, const platform::Value& empresa,
                       platform::DateTime inicio, platform::DateTime fim);

// The products of the ticked (family, group) rows of the product list,
// active ones only, grouped and ordered by description, in the columns the
// product file writers read. Parameters FAMILIAS and GRUPOS: arrays of the
// ticked rows' family and group codes, pair by pair, so that a family's
// products are taken only from the groups ticked under it.
extern const char* const kSqlCargaInicialProduto;

// Fills key 3 (families) and key 4 (groups) of the keyed value set from the
// ticked rows of the product list and returns how many rows were ticked.
int SelecionaGruposClausula(platform::db::Connection& db, const platform::db::Query& qryProdutos);
// Fills key 2 from the ticked rows of the vehicle list (CODIGO) and returns
// how many.
int SelecionaVeiculosClausula(platform::db::Connection& db, const platform::db::Query& qryVeiculos);

// What an initial load writes for: the company, its layout code and its
// export folder as stored.
struct EntradaCargaInicial {
    CodigoLayout layout;
    std::string pasta;
    std::int64_t empresa = 0;
};

// The product file of the ticked rows: Roadnet's on layout 5, PathFind's on
// every other code; the writer reports success and failure itself. Nothing
// ticked: the error kSelecioneUmRegistro and no file. Returns the file's
// path ("" when none was written).
std::string CargaProdutos(AmbienteRemessa& ambiente, const EntradaCargaInicial& entrada,
                          const platform::db::Query& qryProdutos);
// Puts the ticked vehicles under key 2; with none, hides the progress and
// shows the error kSelecioneUmVeiculo and returns false.
bool VeiculosMarcados(AmbienteRemessa& ambiente, const platform::db::Query& qryVeiculos);
// The PathFind vehicle file of the ticked vehicles (every layout but 4, whose
// vehicles are sent to the monitoring service). Nothing ticked: the error
// kSelecioneUmVeiculo and no file.
std::string CargaVeiculos(AmbienteRemessa& ambiente, const EntradaCargaInicial& entrada,
                          const platform::db::Query& qryVeiculos);

// The client file of the client list as it was last loaded: Roadnet's on
// layout 5, PathFind's on every other code. The writer reopens the list with
// the company (its period stays that of the last load, so the list must have
// been loaded: see AbreClientesCarga), writes every row and closes it; it
// reports success and failure itself. Returns the file's path ("" when none
// was written).
std::string CargaClientes(AmbienteRemessa& ambiente, const EntradaCargaInicial& entrada,
                          platform::db::Query& Q_CargaIinicialCliente);

// The three lists of the tab, each with its own load.
enum class ListaCarga { Produtos, Veiculos, Clientes };

// The statement of a list: kSqlListaProdutos, kSqlListaVeiculos or
// SqlCargaInicialCliente().
std::string SqlListaCarga(ListaCarga lista);
// Sets the list's statement and opens it: the clients of the company with
// orders billed in the period (AbreClientesCarga), or every product group or
// vehicle (the period and company are not used for those).
void AbreListaCarga(platform::db::Query& lista, ListaCarga qual, const platform::Value& empresa,
                    platform::DateTime inicio, platform::DateTime fim);

// What an initial load works with.
struct ServicosCargaInicial {
    platform::db::Connection& db;
    platform::ui::Dialogs& dialogs;
    ProgressoRemessa& progresso;
    // Single-byte code page of the files (ConfiguracaoModulo::codePage).
    std::string codePage;
    // Layout 4 sends its ticked vehicles through it instead of writing a file.
    ExecutaMonitoramento monitoramento = {};
};

// What an initial load did.
struct ResultadoCargaInicial {
    // Rows ticked on the product or vehicle list; rows of the client list.
    int linhas = 0;
    // The file written (none when nothing was ticked or the writer failed).
    std::vector<std::string> arquivos;
    // The lines (one per record) of each file written, in the same order.
    std::vector<std::size_t> registros;
    // Layout 4: what became of the vehicles handed to the monitoring
    // service, and whether its log got a red line (a vehicle the service
    // refused, a failed call). Read from the vehicles' rows before and after:
    // registered by the run (their Ravex id came), skipped (they had one
    // already) and failed (still without one, those left by a stop apart).
    ResumoEnvioVeiculos veiculos;
    bool envioFalhou = false;
    int veiculosCadastrados = 0;
    int veiculosJaCadastrados = 0;
    int veiculosComFalha = 0;
    // Every message the load showed, in order.
    std::vector<platform::ui::DialogCall> mensagens;
    // An error that ended the load (a lost connection, a database error), not
    // yet shown to anyone: the caller shows it.
    std::exception_ptr erro;
};

// The initial load of one list of the tab, without any window: the product
// file of the ticked groups, the vehicle file of the ticked vehicles (on
// layout 4 each ticked vehicle is sent through `monitoramento` instead) or
// the client file of the client list as last loaded, for the company's
// layout. The list's rows are read, never changed.
ResultadoCargaInicial CargaInicial(ServicosCargaInicial& servicos,
                                   const EntradaCargaInicial& entrada, ListaCarga lista,
                                   platform::db::Query& dados);

// The closing messages of a load: the file and its records, or what the
// service made of the vehicles. They stand for the writers' own success
// messages, which the load holds back.
inline const char* const kCargaGravada =
    QT_TRANSLATE_NOOP("CargaInicial", "Arquivo %1 gravado: %2 registro(s).");
inline const char* const kCargaEnviadaRavex = QT_TRANSLATE_NOOP(
    "CargaInicial",
    "Carga inicial enviada ao Ravex: %1 veículo(s) cadastrado(s), %2 ignorado(s) (já "
    "cadastrado(s)), %3 com falha.");

inline const char* const kConfirmaCargaProdutos =
    QT_TRANSLATE_NOOP("CargaInicial", "Deseja gerar a carga inicial dos produtos selecionados?");
inline const char* const kConfirmaCargaVeiculos =
    QT_TRANSLATE_NOOP("CargaInicial", "Deseja gerar a carga inicial dos veículos selecionados?");
inline const char* const kSelecioneUmRegistro = QT_TRANSLATE_NOOP(
    "CargaInicial",
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um registro. Por favor verifique.");
inline const char* const kSelecioneUmVeiculo = QT_TRANSLATE_NOOP(
    "CargaInicial",
    "OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um veículo. Por favor verifique.");

}  // namespace integracao
