/*
 * Turns the orders and plates of a route file into database lookups and answers. ListaParametro
 * gathers values into the text of one PostgreSQL array, so a query handles the whole list in a
 * single round trip. travaEConsultaPedidos locks the orders before reading their facts, and
 * verificaPedido then judges those facts in memory, so its answers hold only while the transaction
 * with the locks stays open. consultaVeiculos resolves plates to vehicles, and
 * insereRetornoRoteirizador records the import.
 */
#include "import/regras_carga.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

#include "data/datamodule_library.h"
#include "import/importacao_retorno.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace integracao {

using platform::Value;
using platform::db::Connection;
using platform::db::Query;

namespace {

std::string traduz(const char* texto) {
    return QCoreApplication::translate("ImportacaoRetorno", texto).toStdString();
}

}  // namespace

// An empty buf_ means no element yet. That works because every element writes at least one
// character, and each method that appends must come through here first: inteiro(5) then nulo()
// leaves 5,NULL and fecha() gives {5,NULL}.
void ListaParametro::separa() {
    if (!buf_.empty()) {
        buf_ += ',';
    }
}

void ListaParametro::texto(std::string_view s) {
    separa();
    if (s.empty()) {
        buf_ += "NULL";
        return;
    }
    buf_ += '"';
    for (char c : s) {
        // Inside a quoted array element only the quote and the backslash are special, so commas
        // and braces pass unchanged. The text a"b is written as "a\"b".
        if (c == '"' || c == '\\') {
            buf_ += '\\';
        }
        buf_ += c;
    }
    buf_ += '"';
}

void ListaParametro::inteiro(std::int64_t v) {
    separa();
    buf_ += std::to_string(v);
}

// Does not call separa() itself, since inteiro and nulo do; a second comma would break the array
// literal.
void ListaParametro::inteiroOuNulo(std::int64_t v) {
    if (v > 0) {
        inteiro(v);
    } else {
        nulo();
    }
}

void ListaParametro::decimal(double v) {
    separa();
    char b[64];
    // Seventeen significant digits are enough to get the same double back; 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(b, sizeof b, "%.17g", v);
    buf_ += b;
}

void ListaParametro::nulo() {
    separa();
    buf_ += "NULL";
}

std::unordered_map<std::int64_t, FatoPedido> travaEConsultaPedidos(
    Connection& db, std::int64_t empresa, const std::set<std::int64_t>& pedidos) {
    std::unordered_map<std::int64_t, FatoPedido> fatos;
    if (pedidos.empty()) {
        return fatos;
    }
    ListaParametro lista;
    for (std::int64_t n : pedidos) {
        lista.inteiro(n);
    }
    // Locking is a statement of its own. Under PostgreSQL's default isolation level the next
    // statement then sees what another import committed while this one waited for the rows.
    Query trava(db);
    trava.setSql(
        "SELECT P.SEQUENCIAL_PEDIDO FROM NIMBO_VEN.PEDIDO P "
        "WHERE P.SEQUENCIAL_PEDIDO = ANY (:PEDIDOS::bigint[]) "
        "ORDER BY P.SEQUENCIAL_PEDIDO FOR UPDATE OF P");
    trava.setParam("PEDIDOS", Value(lista.fecha()));
    trava.open();
    trava.close();

    Query q(db);
    // The load number is taken from the joined ROMANEIO row, so an order that points to a load
    // that no longer exists yields NULL instead of the old number.
    q.setSql(
        "SELECT P.SEQUENCIAL_PEDIDO, "
        "CASE WHEN P.CODIGO_EMPRESA = :CODIGO_EMPRESA THEN 1 ELSE 0 END AS DA_EMPRESA, "
        "R.SEQUENCIAL_ROMANEIO, "
        "CASE WHEN P.SITUACAO IN ('C','R') THEN 1 ELSE 0 END AS CANCELADO, "
        "P.SEQUENCIAL_LOCAL_ENTREGA "
        "FROM NIMBO_VEN.PEDIDO P "
        "LEFT JOIN NIMBO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
        "WHERE P.SEQUENCIAL_PEDIDO = ANY (:PEDIDOS::bigint[])");
    q.setParam("CODIGO_EMPRESA", Value(static_cast<long long>(empresa)));
    q.setParam("PEDIDOS", Value(lista.fecha()));
    q.open();
    fatos.reserve(static_cast<size_t>(q.recordCount()));
    for (int i = 0; i < q.recordCount(); ++i) {
        FatoPedido f;
        f.daEmpresa = q.value(i, 1).toInt() == 1;
        f.romaneio = q.value(i, 2).toInt();
        f.cancelado = q.value(i, 3).toInt() == 1;
        f.localEntrega = q.value(i, 4).toInt();
        fatos.emplace(q.value(i, 0).toInt(), f);
    }
    return fatos;
}

// An order that does not exist and one of another company get the same message.
std::optional<std::string> pedidoNaoEhEmpresaCorrente(const FatoPedido* fato) {
    if (fato != nullptr && fato->daEmpresa) {
        return std::nullopt;
    }
    return traduz(kPedidoOutraEmpresa);
}

std::optional<std::string> pedidoTemRomaneio(const FatoPedido& fato,
                                             std::int64_t ligadoNaImportacao) {
    // The fact is a snapshot and does not change when this import links the order. With
    // fato.romaneio 0 and ligadoNaImportacao 120, a repeated order is refused naming load 120.
    const std::int64_t ligado = ligadoNaImportacao > 0 ? ligadoNaImportacao : fato.romaneio;
    if (ligado <= 0) {
        return std::nullopt;
    }
    return QCoreApplication::translate("ImportacaoRetorno", kPedidoComRomaneio)
        .arg(static_cast<qlonglong>(ligado))
        .toStdString();
}

std::optional<std::string> pedidoCancelado(const FatoPedido& fato) {
    if (!fato.cancelado) {
        return std::nullopt;
    }
    return traduz(kPedidoCancelado);
}

// The company check must stay first: it returns a message for a null fato, so the two later checks
// dereference only a real one.
std::optional<std::string> verificaPedido(const FatoPedido* fato, std::int64_t ligadoNaImportacao) {
    if (auto m = pedidoNaoEhEmpresaCorrente(fato)) {
        return m;
    }
    if (auto m = pedidoTemRomaneio(*fato, ligadoNaImportacao)) {
        return m;
    }
    return pedidoCancelado(*fato);
}

std::map<std::string, std::int64_t> consultaVeiculos(Connection& db,
                                                     const std::set<std::string>& placas,
                                                     ComparacaoPlaca comparacao) {
    std::map<std::string, std::int64_t> veiculos;
    if (placas.empty()) {
        return veiculos;
    }
    ListaParametro lista;
    for (const std::string& p : placas) {
        lista.texto(p);
    }
    // Under PathFind "ABC-1234" equals "ABC 1234" but not "ABC1234"; under Roadnet all three are
    // equal. A new enumerator needs its own case, because a null condicao cannot be joined to the
    // SQL text.
    const char* condicao = nullptr;
    switch (comparacao) {
        case ComparacaoPlaca::PathFind:
            condicao = "REPLACE(TRIM(E.NUMERO_PLACA),'-', ' ') = REPLACE(TRIM(X.PLACA),'-', ' ')";
            break;
        case ComparacaoPlaca::Roadnet:
            condicao =
                "REPLACE(REPLACE(TRIM(E.NUMERO_PLACA),'-', ''),' ','') = "
                "REPLACE(REPLACE(TRIM(X.PLACA),'-', ''),' ','')";
            break;
        case ComparacaoPlaca::Visilog:
            condicao =
                "REPLACE(REPLACE(E.NUMERO_PLACA,'-', ''), ' ', '') = "
                "REPLACE(REPLACE(X.PLACA,'-', ''), ' ', '')";
            break;
    }
    Query q(db);
    // The subquery gives one row per plate, with a NULL code when no vehicle matches. X.PLACA
    // comes back as it was sent, so the map keys keep the caller's spelling.
    q.setSql(
        std::string("SELECT X.PLACA, (SELECT E.CODIGO_EQUIPAMENTO FROM NIMBO_FRO.EQUIPAMENTO E "
                    "WHERE E.ATIVO_INATIVO = 'A' AND ") +
        condicao +
        " ORDER BY E.CODIGO_EQUIPAMENTO LIMIT 1) AS CODIGO_EQUIPAMENTO "
        "FROM UNNEST(:PLACAS::text[]) AS X(PLACA)");
    q.setParam("PLACAS", Value(lista.fecha()));
    q.open();
    for (int i = 0; i < q.recordCount(); ++i) {
        const std::int64_t codigo = q.value(i, 1).toInt();
        if (codigo > 0) {
            veiculos[q.value(i, 0).toString()] = codigo;
        }
    }
    return veiculos;
}

std::int64_t insereRetornoRoteirizador(Connection& db, std::int64_t empresa,
                                       const std::string& nomeArquivo) {
    // The id is drawn before the insert so that it can be both stored and returned.
    const auto id =
        static_cast<std::int64_t>(ProximoValorSequence(db, "NIMBO_VEN.SQ_RETORNO_ROTEIRIZADOR"));
    Query q(db, "qryRetorno");
    q.setSql(
        "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, "
        "DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO) "
        "VALUES (:ID_RETORNO_ROTEIRIZADOR, :CODIGO_EMPRESA, nimbo.sysdate(), :NOME_ARQUIVO, 'F')");
    q.setParam("ID_RETORNO_ROTEIRIZADOR", Value(static_cast<long long>(id)));
    q.setParam("CODIGO_EMPRESA", Value(static_cast<long long>(empresa)));
    q.setParam("NOME_ARQUIVO", Value(nomeArquivo));
    q.execSql();
    return id;
}

}  // namespace integracao
