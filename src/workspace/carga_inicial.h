#pragma once

#include <QtGlobal>

#include <cstdint>
#include <string>

#include "data/codigo_layout.h"

namespace platform::db {
class Connection;
class Query;
}  // namespace platform::db

namespace integracao {

struct AmbienteRemessa;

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
// The PathFind vehicle file of the ticked vehicles (every layout but 4, whose
// vehicles are sent to the monitoring service). Nothing ticked: the error
// kSelecioneUmVeiculo and no file.
std::string CargaVeiculos(AmbienteRemessa& ambiente, const EntradaCargaInicial& entrada,
                          const platform::db::Query& qryVeiculos);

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
