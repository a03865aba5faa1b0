/*
 * Lists the loads of a route return with what they carry against what their vehicle can carry, and
 * switches cross docking on or off for one load. Reading runs two queries, loads first and orders
 * second, and joins them in memory by load number; the capacity check needs the first query alone.
 * Switching opens a unit of work, locks the load's row, refuses a load whose loading started,
 * updates the orders' positions and the load's mark, and commits last. Both sides take an order's
 * loading position from the same SQL expression, so the switch works from the sequence the list
 * shows.
 */
#include "import/cargas_retorno.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>

#include <cstdio>
#include <map>

#include "data/sql_itens.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/unit_of_work.h"

namespace integracao {

using platform::Value;
using platform::db::Connection;
using platform::db::Query;

// Volume (m³) of item IT: its units, counted as the order lists count
// volumes, times the product's volume per unit.
#define VOLUME_ITEM                                                                               \
    "CASE WHEN IT.EXPEDIDO = 1 THEN COALESCE(NULLIF(IT.QUANTIDADE_EXPEDIDO, 0), IT.QUANTIDADE)\n" \
    "     WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN COALESCE(IT.QUANTIDADE, 1)\n"                    \
    "     ELSE GREATEST(COALESCE(IT.QUANTIDADE / NULLIF(COALESCE(IT.PESO_MEDIO_ESTOQUE,\n"        \
    "                   PR.PESO_LIQUIDO, 0), 0), 1), 1) END * COALESCE(PR.VOLUME, 0)"
// Weight and volume of the items of the orders PC that match the condition
// that follows.
#define TOTAIS_DOS_ITENS                                                               \
    "SELECT COALESCE(SUM(" SQL_PESO_ITEM                                               \
    "), 0) PESO,\n"                                                                    \
    "       COALESCE(SUM(" VOLUME_ITEM                                                 \
    "), 0) VOLUME\n"                                                                   \
    "  FROM NIMBO_VEN.PEDIDO PC\n"                                                     \
    "  JOIN NIMBO_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_PEDIDO = PC.SEQUENCIAL_PEDIDO\n" \
    "  JOIN NIMBO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"   \
    " WHERE "
// A capacity of the vehicle: its own register first, since it describes this
// very truck (a body or axle changed after purchase), else the fleet type's,
// the default for every truck of the type. 0 counts as not registered.
#define CAPACIDADE(PROPRIA, DO_TIPO) "COALESCE(NULLIF(E." PROPRIA ", 0), NULLIF(TF." DO_TIPO ", 0))"

// The inner select takes DISTINCT load numbers, so a load comes out once however many of its
// orders are linked. The LEFT JOINs keep a load without a vehicle, with NULL capacities. NULLIF
// turns a registered 0 into NULL, so a percentage becomes NULL instead of dividing by zero: 19642
// kg on 13000 kg gives 151.1. Inside the totals PR is the product, outside it is the owner. An
// item with QUANTIDADE 50 and PESO_MEDIO_ESTOQUE 20 counts as 2.5 units of volume, unless EXPEDIDO
// is 1 or its unit is 'U'.
const char* const kSqlCargasRetorno =
    "SELECT P.SEQUENCIAL_ROMANEIO, RO.DATA_SAIDA, RO.HORA_SAIDA, E.NUMERO_PLACA,\n"
    "       M.DESCRICAO MODELO, PR.DESCRICAO PROPRIETARIO, RO.ID_INTEGRACAO_RAVEX,\n"
    "       COALESCE(RO.CROSS_DOCKING, 0) CROSS_DOCKING,\n"
    "       (SELECT COUNT(*)\n"
    "          FROM NIMBO_VEN.PEDIDO PC\n"
    "          JOIN NIMBO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = PC.SEQUENCIAL_PEDIDO\n"
    "          JOIN NIMBO_VEN.ITEM_PEDIDO_LOTE IPL\n"
    "            ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
    "         WHERE PC.SEQUENCIAL_ROMANEIO = RO.SEQUENCIAL_ROMANEIO) CARREGAMENTO_INICIADO,\n"
    "       T.PESO, T.VOLUME,\n"
    "       (SELECT COALESCE(SUM(PC.VALOR), 0) FROM NIMBO_VEN.PEDIDO PC\n"
    "         WHERE PC.SEQUENCIAL_ROMANEIO = RO.SEQUENCIAL_ROMANEIO) VALOR,\n"
    "       CAP.CAPACIDADE_KG, CAP.CAPACIDADE_M3,\n"
    "       ROUND(100 * T.PESO / CAP.CAPACIDADE_KG, 1) USO_PESO,\n"
    "       ROUND(100 * T.VOLUME / CAP.CAPACIDADE_M3, 1) USO_VOLUME\n"
    "  FROM (SELECT DISTINCT P.SEQUENCIAL_ROMANEIO\n"
    "          FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO R\n"
    "          JOIN NIMBO_VEN.PEDIDO P ON R.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
    "         WHERE R.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR) P\n"
    "  JOIN NIMBO_VEN.ROMANEIO RO ON P.SEQUENCIAL_ROMANEIO = RO.SEQUENCIAL_ROMANEIO\n"
    "  LEFT JOIN NIMBO_FRO.EQUIPAMENTO E ON RO.CODIGO_VEICULO = E.CODIGO_EQUIPAMENTO\n"
    "  LEFT JOIN NIMBO_FRO.PROPRIETARIO PR ON E.CODIGO_PROPRIETARIO = PR.CODIGO_PROPRIETARIO\n"
    "  LEFT JOIN NIMBO_FRO.MODELO M ON E.CODIGO_MODELO = M.CODIGO_MODELO\n"
    "  LEFT JOIN NIMBO_FRO.TIPO_FROTA TF ON E.CODIGO_TIPO = TF.CODIGO_TIPO\n"
    // What the truck carries is every order of the load.
    "  CROSS JOIN LATERAL (" TOTAIS_DOS_ITENS "PC.SEQUENCIAL_ROMANEIO = RO.SEQUENCIAL_ROMANEIO) T\n"
    "  CROSS JOIN LATERAL (SELECT " CAPACIDADE("CAPACIDADE_CARGA", "CAPACIDADE_KG")
    " CAPACIDADE_KG,\n"
    "                             " CAPACIDADE("CAPACIDADE_M3", "CAPACIDADE_M3")
    " CAPACIDADE_M3) CAP\n"
    " ORDER BY P.SEQUENCIAL_ROMANEIO";

// The loading position of order P in its load: the order's own or, while it
// has none (PathFind and Ravex imports leave it on the link row), that of its
// newest return link, the one that put it in its load. The list shows it and
// cross docking reads it, so both work on the position the planner sees.
#define POSICAO_CARREGAMENTO                                        \
    "COALESCE(P.ORDEM_CARREGAMENTO,\n"                              \
    "         (SELECT RP.ORDEM_CARREGAMENTO\n"                      \
    "            FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP\n"   \
    "           WHERE RP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n" \
    "           ORDER BY RP.ID_RETORNO_ROTEIRIZADOR_PEDIDO DESC LIMIT 1))"

// ORDEM_CARREGAMENTO in the ORDER BY is the computed output column, not the bare column of PEDIDO,
// since PostgreSQL prefers an output name there. Ascending order puts NULL last, and the order
// number settles ties. desligaCrossDocking walks this same order in reverse, so a change of the
// sort here needs the matching change there.
const char* const kSqlPedidosRetorno =
    "SELECT P.SEQUENCIAL_PEDIDO, P.DATA_EMISSAO, C.RAZAO_SOCIAL, P.VALOR,\n"
    "       " POSICAO_CARREGAMENTO
    " AS ORDEM_CARREGAMENTO,\n"
    "       P.SEQUENCIAL_ROMANEIO, P.ID_INTEGRACAO_RAVEX, T.PESO, T.VOLUME\n"
    "  FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO R\n"
    "  JOIN NIMBO_VEN.PEDIDO P ON R.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
    "  JOIN NIMBO_FIN.CLIENTE C ON P.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
    "  CROSS JOIN LATERAL (" TOTAIS_DOS_ITENS
    "PC.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) T\n"
    " WHERE R.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR\n"
    " ORDER BY P.SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, P.SEQUENCIAL_PEDIDO";

namespace {

// The context must equal the one given to QT_TRANSLATE_NOOP for the message, else the lookup finds
// no entry and the Portuguese source text comes back.
QString traduz(const char* texto) {
    return QCoreApplication::translate("CrossDocking", texto);
}

// "YYYY-MM-DD" of a date field, "" for NULL.
std::string data(const Value& v) {
    return v.isNull() ? std::string() : v.toDateTime().toIso().substr(0, 10);
}

// Locks the load's row for the rest of the transaction and refuses a load
// whose loading started. The lock comes first, so that a planner who waits
// for another one sees the load as the other left it.
void travaCarga(Connection& db, std::int64_t romaneio) {
    Query trava(db, "qryTravaRomaneio");
    // FOR UPDATE holds the row until the transaction ends, so this has to run inside the caller's
    // unit of work; outside one the lock would end with the statement.
    trava.setSql(
        "SELECT RO.SEQUENCIAL_ROMANEIO FROM NIMBO_VEN.ROMANEIO RO "
        "WHERE RO.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO FOR UPDATE");
    trava.setParam("SEQUENCIAL_ROMANEIO", Value(static_cast<long long>(romaneio)));
    try {
        trava.open();
    } catch (const platform::db::DbError& e) {
        // lock_not_available: the unit of work's wait ran out
        if (e.sqlstate() == "55P03") {
            throw RomaneioEmUsoCrossDocking(romaneio);
        }
        throw;
    }
    // No row means the number names no load, so nothing was locked; the caller gets a different
    // exception type from that of a busy load.
    if (trava.isEmpty()) {
        throw std::invalid_argument(
            traduz(kRomaneioInexistente).arg(static_cast<qlonglong>(romaneio)).toStdString());
    }
    // A statement of its own, run once the lock is held: under PostgreSQL's default isolation it
    // takes a fresh snapshot and so sees lot rows that the previous holder of the lock committed.
    // One lot row on one item of the load is enough to refuse the change.
    Query iniciado(db, "qryCarregamentoIniciado");
    iniciado.setSql(
        "SELECT EXISTS (SELECT 1 FROM NIMBO_VEN.PEDIDO P\n"
        "  JOIN NIMBO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
        "  JOIN NIMBO_VEN.ITEM_PEDIDO_LOTE IPL\n"
        "    ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
        " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)::integer AS INICIADO");
    iniciado.setParam("SEQUENCIAL_ROMANEIO", Value(static_cast<long long>(romaneio)));
    iniciado.open();
    if (iniciado.fieldByName("INICIADO").toInt() != 0) {
        throw CarregamentoJaIniciado();
    }
}

// Runs one update for one load on the caller's connection, and so inside its open unit of work.
// The SQL must name :SEQUENCIAL_ROMANEIO, the one parameter bound here.
void executa(Connection& db, const char* nome, const char* sql, std::int64_t romaneio) {
    Query q(db, nome);
    q.setSql(sql);
    q.setParam("SEQUENCIAL_ROMANEIO", Value(static_cast<long long>(romaneio)));
    q.execSql();
}

}  // namespace

// The text is translated when the exception is built and kept as UTF-8, so what() is ready to show
// in the language active at the throw.
CarregamentoJaIniciado::CarregamentoJaIniciado()
    : std::runtime_error(traduz(kCarregamentoIniciado).toStdString()) {}

RomaneioEmUsoCrossDocking::RomaneioEmUsoCrossDocking(std::int64_t romaneio)
    : std::runtime_error(
          traduz(kRomaneioEmUso).arg(static_cast<qlonglong>(romaneio)).toStdString()) {}

namespace {

// Keeps NULL apart from 0. An unknown capacity must not become 0, or acimaDaCapacidade would
// report every load with some weight as too heavy.
std::optional<double> numeroOuNada(const Value& v) {
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// The loads of a return, without their orders.
std::vector<CargaDoRetorno> cargasSemPedidos(Connection& db, const Value& id) {
    std::vector<CargaDoRetorno> cargas;
    Query qc(db, "qryRomaneios");
    qc.setSql(kSqlCargasRetorno);
    qc.setParam("ID_RETORNO_ROTEIRIZADOR", id);
    qc.open();
    for (qc.first(); !qc.eof(); qc.next()) {
        CargaDoRetorno c;
        c.romaneio = qc.fieldByName("SEQUENCIAL_ROMANEIO").toInt();
        c.dataSaida = data(qc.fieldByName("DATA_SAIDA"));
        c.horaSaida = qc.fieldByName("HORA_SAIDA").toString();
        c.placa = qc.fieldByName("NUMERO_PLACA").toString();
        c.modelo = qc.fieldByName("MODELO").toString();
        c.proprietario = qc.fieldByName("PROPRIETARIO").toString();
        c.idIntegracaoRavex = qc.fieldByName("ID_INTEGRACAO_RAVEX").toString();
        c.crossDocking = static_cast<int>(qc.fieldByName("CROSS_DOCKING").toInt());
        c.carregamentoIniciado = qc.fieldByName("CARREGAMENTO_INICIADO").toInt();
        c.peso = qc.fieldByName("PESO").toDouble();
        c.volume = qc.fieldByName("VOLUME").toDouble();
        c.valor = qc.fieldByName("VALOR").toDouble();
        // A capacity of 0 does not arrive here, because the query has already made it NULL; a
        // value present is a real limit to compare with.
        c.capacidadeKg = numeroOuNada(qc.fieldByName("CAPACIDADE_KG"));
        c.capacidadeM3 = numeroOuNada(qc.fieldByName("CAPACIDADE_M3"));
        c.usoPeso = numeroOuNada(qc.fieldByName("USO_PESO"));
        c.usoVolume = numeroOuNada(qc.fieldByName("USO_VOLUME"));
        cargas.push_back(std::move(c));
    }
    return cargas;
}

// A number with '.' and `casas` decimals; "" for none.
std::string decimal(std::optional<double> v, int casas) {
    if (!v) {
        return {};
    }
    // snprintf stays within the buffer: a text longer than 63 characters would be cut, far beyond
    // the size of a weight, volume or price.
    char texto[64];
    std::snprintf(texto, sizeof texto, "%.*f", casas, *v);
    return texto;
}

}  // namespace

// Compares the totals themselves, not the rounded percentages: 13000.4 kg on 13000 kg is over,
// though its use reads 100.0. A load exactly at its capacity is not over, and a missing capacity
// leaves that half of the test false.
bool CargaDoRetorno::acimaDaCapacidade() const {
    return (capacidadeKg && peso > *capacidadeKg) || (capacidadeM3 && volume > *capacidadeM3);
}

std::vector<CargaDoRetorno> cargasAcimaDaCapacidade(Connection& db, std::int64_t idRetorno) {
    std::vector<CargaDoRetorno> cargas =
        cargasSemPedidos(db, Value(static_cast<long long>(idRetorno)));
    // erase_if keeps the remaining loads in their order, so the result stays sorted by load number
    // as the query left it.
    std::erase_if(cargas, [](const CargaDoRetorno& c) { return !c.acimaDaCapacidade(); });
    return cargas;
}

QString descreveAcimaDaCapacidade(const CargaDoRetorno& c) {
    // Its own context, "CapacidadeCarga", under which the capacity messages are registered; the
    // traduz above would look them up in "CrossDocking" and miss them.
    const auto tr = [](const char* texto) {
        return QCoreApplication::translate("CapacidadeCarga", texto);
    };
    // A default QLocale follows the application's default locale, so separators suit the reader;
    // decimal(), for the terminal text, does not use it.
    const QLocale local;
    const auto n = [&local](double v, int casas) { return local.toString(v, 'f', casas); };
    // With a capacity present the query also gives a use in percent, so the value_or(0) is a
    // fallback for a load filled in by other means.
    const QString peso =
        c.capacidadeKg ? tr(kPesoDaCapacidade)
                             .arg(n(c.peso, 2), n(*c.capacidadeKg, 2), n(c.usoPeso.value_or(0), 1))
                       : tr(kPesoSemCapacidade).arg(n(c.peso, 2));
    const QString volume = c.capacidadeM3 ? tr(kVolumeDaCapacidade)
                                                .arg(n(c.volume, 3), n(*c.capacidadeM3, 3),
                                                     n(c.usoVolume.value_or(0), 1))
                                          : tr(kVolumeSemCapacidade).arg(n(c.volume, 3));
    // The four-argument arg() fills the places in one pass, so a percent sign inside the plate or
    // the finished weight text is not taken for a place. The load number goes through
    // QString::number and gets no thousands separator: 1234 stays "1234".
    return tr(kAcimaDaCapacidade)
        .arg(QString::number(c.romaneio),
             c.placa.empty() ? tr(kSemVeiculo) : QString::fromStdString(c.placa), peso, volume);
}

std::vector<CargaDoRetorno> cargasDoRetorno(Connection& db, std::int64_t idRetorno) {
    const Value id(static_cast<long long>(idRetorno));
    std::vector<CargaDoRetorno> cargas = cargasSemPedidos(db, id);
    // Maps a load number to its position in cargas. Positions stay right because cargas neither
    // grows nor is reordered below.
    std::map<std::int64_t, size_t> indice;
    for (size_t i = 0; i < cargas.size(); ++i) {
        indice[cargas[i].romaneio] = i;
    }
    Query qp(db, "qryPedidos");
    qp.setSql(kSqlPedidosRetorno);
    qp.setParam("ID_RETORNO_ROTEIRIZADOR", id);
    qp.open();
    for (qp.first(); !qp.eof(); qp.next()) {
        PedidoDaCarga p;
        p.pedido = qp.fieldByName("SEQUENCIAL_PEDIDO").toInt();
        p.dataEmissao = data(qp.fieldByName("DATA_EMISSAO"));
        p.cliente = qp.fieldByName("RAZAO_SOCIAL").toString();
        p.valor = qp.fieldByName("VALOR").toDouble();
        // NULL leaves the position unset instead of 0, so the terminal text can print an empty
        // field for it.
        const Value ordem = qp.fieldByName("ORDEM_CARREGAMENTO");
        if (!ordem.isNull()) {
            p.ordemCarregamento = static_cast<int>(ordem.toInt());
        }
        p.romaneio = qp.fieldByName("SEQUENCIAL_ROMANEIO").toInt();
        p.idIntegracaoRavex = qp.fieldByName("ID_INTEGRACAO_RAVEX").toString();
        p.peso = qp.fieldByName("PESO").toDouble();
        p.volume = qp.fieldByName("VOLUME").toDouble();
        // Both lists read the same links, so every order has its load.
        const auto it = indice.find(p.romaneio);
        // The two lists are separate statements, so a change committed between them could bring an
        // order whose load the first did not return; such an order is left out. Appending in query
        // order keeps each load's orders in loading sequence.
        if (it != indice.end()) {
            cargas[it->second].pedidos.push_back(std::move(p));
        }
    }
    return cargas;
}

// Weights and values get two decimals, volumes three, percentages one. An absent optional still
// writes its tab, so later fields keep their column.
std::string descreveCargas(const std::vector<CargaDoRetorno>& cargas) {
    std::string s;
    for (const CargaDoRetorno& c : cargas) {
        s += std::to_string(c.romaneio) + '\t' + c.dataSaida + '\t' + c.horaSaida + '\t' + c.placa +
             '\t' + c.modelo + '\t' + c.proprietario + '\t' + c.idIntegracaoRavex + '\t' +
             std::to_string(c.crossDocking) + '\t' + std::to_string(c.carregamentoIniciado) + '\t' +
             decimal(c.peso, 2) + '\t' + decimal(c.volume, 3) + '\t' + decimal(c.valor, 2) + '\t' +
             decimal(c.capacidadeKg, 2) + '\t' + decimal(c.capacidadeM3, 3) + '\t' +
             decimal(c.usoPeso, 1) + '\t' + decimal(c.usoVolume, 1) + '\n';
        // An order's line opens with a tab, so a reader that splits at tabs finds an empty first
        // field and can tell it from a load's line.
        for (const PedidoDaCarga& p : c.pedidos) {
            s += '\t' + std::to_string(p.pedido) + '\t' + p.dataEmissao + '\t' + p.cliente + '\t' +
                 decimal(p.valor, 2) + '\t' +
                 (p.ordemCarregamento ? std::to_string(*p.ordemCarregamento) : std::string()) +
                 '\t' + p.idIntegracaoRavex + '\t' + decimal(p.peso, 2) + '\t' +
                 decimal(p.volume, 3) + '\n';
        }
    }
    return s;
}

// The lock and its checks come before the first update, so a refusal leaves nothing to undo. The
// second update takes the delivery position first, then the order's own loading position, then
// that of its newest link: delivery 3 with loading 1 becomes 3, no delivery with link position 2
// becomes 2.
void ligaCrossDocking(Connection& db, std::int64_t romaneio, const char* espera) {
    platform::db::UnitOfWork transacao(db, "cross_docking", espera);
    travaCarga(db, romaneio);
    executa(db, "qryCrossDocking",
            "UPDATE NIMBO_VEN.ROMANEIO SET CROSS_DOCKING = 1 "
            "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
            romaneio);
    // An order without delivery position (Visilog and Ravex imports give
    // none) keeps the position it has, now on its own row.
    executa(db, "qryOrdemCarregamento",
            "UPDATE NIMBO_VEN.PEDIDO P\n"
            "   SET ORDEM_CARREGAMENTO = COALESCE(P.ORDEM_ENTREGA, " POSICAO_CARREGAMENTO
            ")\n"
            " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
            romaneio);
    // Last on purpose of the sequence: an exception from either update skips it, so the mark and
    // the positions change together or not at all.
    transacao.commit();
}

void desligaCrossDocking(Connection& db, std::int64_t romaneio, const char* espera) {
    platform::db::UnitOfWork transacao(db, "cross_docking", espera);
    travaCarga(db, romaneio);
    // Orders 11, 12 and 13 at positions 1, 2 and unset become 13 = 1, 12 = 2, 11 = 3. The
    // subselect numbers the rows from the state before the update, so new numbers do not disturb
    // the ranking. It covers every order of the load, also those not linked to the return shown. A
    // further call reverses the sequence again, whatever the mark says.
    executa(db, "qryOrdemCarregamento",
            // The walk is the list's order backwards, ties included.
            "UPDATE NIMBO_VEN.PEDIDO PD SET ORDEM_CARREGAMENTO = X.N\n"
            "  FROM (SELECT P.SEQUENCIAL_PEDIDO,\n"
            "               row_number() OVER (ORDER BY " POSICAO_CARREGAMENTO
            " DESC NULLS FIRST,\n"
            "                                  P.SEQUENCIAL_PEDIDO DESC) AS N\n"
            "          FROM NIMBO_VEN.PEDIDO P\n"
            "         WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) X\n"
            " WHERE PD.SEQUENCIAL_PEDIDO = X.SEQUENCIAL_PEDIDO",
            romaneio);
    executa(db, "qryCrossDocking",
            "UPDATE NIMBO_VEN.ROMANEIO SET CROSS_DOCKING = 0 "
            "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
            romaneio);
    transacao.commit();
}

}  // namespace integracao
