#include "workspace/sql_pedidos.h"

#include <map>
#include <set>
#include <vector>

#include "data/empresas.h"
#include "data/sql_itens.h"
#include "platform/db/query.h"

namespace integracao {

void abreListaPedidos(platform::db::Query& lista, TipoLista tipo, const platform::Value& empresa,
                      platform::DateTime inicio, platform::DateTime fim) {
    lista.close();
    lista.setSql(sqlListaPedidos(tipo));
    abreListaPedidos(lista, empresa, inicio, fim);
}

void abreListaPedidos(platform::db::Query& lista, const platform::Value& empresa,
                      platform::DateTime inicio, platform::DateTime fim) {
    lista.close();
    // The company's filter letter and routed status, read first and bound as
    // values (see sqlListaPedidos).
    platform::db::Query parametros(lista.connection());
    parametros.setSql(kSqlParametros);
    parametros.setParam("CODIGO_EMPRESA", empresa);
    parametros.open();
    for (const std::string& nome : lista.paramNames()) {
        if (nome == "ROTEIRIZAR_PEDIDOS_FILTRO" || nome == "ROTEIRIZAR_PEDIDOS") {
            lista.setParam(nome,
                           parametros.isEmpty() ? platform::Value() : parametros.fieldByName(nome));
        }
    }
    lista.setParam("CODIGO_EMPRESA", empresa);
    lista.setParam("DATA_INICIAL", inicio.datePart());
    lista.setParam("DATA_FINAL", fim.datePart());
    // The list keeps only the branch of the company's letter when its values
    // are planned (see kFiltro): a prepared plan for any values keeps all.
    lista.setPlannedEachRun(true);
    lista.open();
}

namespace {

// The company's filter letter and routed status: the values abreListaPedidos
// binds, else the company's parameter row (PAR). Bound, they are constants to
// the planner: it keeps only the branch of that letter and estimates the
// status from the statistics.
const char* const kFiltro =
    "COALESCE(:ROTEIRIZAR_PEDIDOS_FILTRO, (SELECT ROTEIRIZAR_PEDIDOS_FILTRO FROM PAR))";
const char* const kSituacao = "COALESCE(:ROTEIRIZAR_PEDIDOS, (SELECT ROTEIRIZAR_PEDIDOS FROM PAR))";

// One branch of the candidates per filter letter: the letter and the order
// date it filters.
struct Ramo {
    const char* letra;
    const char* data;
};
constexpr Ramo kRamos[] = {
    {"'F'", "PD.DATA_FATURAMENTO"},
    {"'E'", "PD.DATA_EMISSAO"},
    {"'T'", "PD.DATA_ENTREGA"},
};

// Totals over every item of an order, labelled or not. D is the item's
// average stock weight, else the product's net weight, else 0. A zero D
// counts one volume per item (the ratio is undefined).
const char* const kSomas =
    "       SUM(CASE WHEN IT.EXPEDIDO = 1\n"
    "                THEN COALESCE(NULLIF(IT.QUANTIDADE_EXPEDIDO, 0), IT.QUANTIDADE)\n"
    "                WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN COALESCE(IT.QUANTIDADE, 1)\n"
    "                WHEN IT.QUANTIDADE / NULLIF(COALESCE(IT.PESO_MEDIO_ESTOQUE,\n"
    "                                                     PR.PESO_LIQUIDO, 0), 0) >= 1\n"
    "                THEN IT.QUANTIDADE / COALESCE(IT.PESO_MEDIO_ESTOQUE,\n"
    "                                              PR.PESO_LIQUIDO)\n"
    "                ELSE 1 END) AS TOTAL_QTDE,\n"
    "       SUM(" SQL_PESO_ITEM
    ") AS TOTAL_PESO,\n"
    "       SUM(ROUND(COALESCE(\n"
    "           CASE WHEN IT.EXPEDIDO = 1 THEN\n"
    "                CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN\n"
    "                     CASE WHEN COALESCE(PR.CODIGO_UNIDADE_PESO,\n"
    "                                        PR.CODIGO_UNIDADE_MEDIDA) = 'KG'\n"
    "                          THEN COALESCE(NULLIF(IT.QUANTIDADE_PESO, 0),\n"
    "                                        IT.QUANTIDADE * PR.PESO_LIQUIDO)\n"
    "                               * IT.VALOR_UNITARIO\n"
    "                          ELSE COALESCE(NULLIF(IT.QUANTIDADE_EXPEDIDO, 0),\n"
    "                                        IT.QUANTIDADE) * IT.VALOR_UNITARIO END\n"
    "                ELSE COALESCE(NULLIF(IT.QUANTIDADE_PESO, 0), IT.QUANTIDADE)\n"
    "                     * IT.VALOR_UNITARIO END\n"
    "           ELSE\n"
    "                CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN\n"
    "                     CASE WHEN COALESCE(PR.CODIGO_UNIDADE_PESO,\n"
    "                                        PR.CODIGO_UNIDADE_MEDIDA) = 'KG'\n"
    "                          THEN IT.QUANTIDADE * PR.PESO_LIQUIDO * IT.VALOR_UNITARIO\n"
    "                          ELSE IT.QUANTIDADE * IT.VALOR_UNITARIO END\n"
    "                ELSE COALESCE(IT.QUANTIDADE, 0) * IT.VALOR_UNITARIO END\n"
    "           END, 0), 2)) AS VALOR_TOTAL\n";

// The order columns that the lists show or join by.
constexpr const char* kColunasPedido[] = {
    "SEQUENCIAL_PEDIDO",        "CODIGO_EMPRESA",       "SITUACAO",
    "SITUACAO_SINTEGRA",        "DATA_EMISSAO",         "DATA_ENTREGA",
    "OBSERVACAO_PEDIDO",        "HORA_INICIAL",         "HORA_FINAL",
    "SEQUENCIAL_ROMANEIO",      "CODIGO_CLIENTE",       "CODIGO_CLIENTE_REMESSA",
    "SEQUENCIAL_LOCAL_ENTREGA", "CODIGO_REPRESENTANTE", "SEQUENCIAL_CATEGORIA_PEDIDO",
};

// Those columns of `prefixo` (an alias and its dot), then `arquivo`.
std::string colunasPedido(const std::string& prefixo, const std::string& arquivo) {
    std::string sql;
    for (const char* c : kColunasPedido) {
        sql += (sql.empty() ? "" : ", ") + prefixo + c;
    }
    return sql + arquivo;
}

// The candidate orders with the columns the lists use (and the file's name of
// the sent ones). One branch per filter letter, gated by the company's letter,
// so that the branch of another letter never runs; each reads its date range
// through the company's index on that date.
std::string candidatos(TipoLista tipo) {
    const bool enviados = tipo == TipoLista::Enviados;
    std::string sql;
    for (const Ramo& ramo : kRamos) {
        if (!sql.empty()) {
            // The branches exclude each other by the filter letter: no
            // duplicate to remove.
            sql += "UNION ALL\n";
        }
        sql += "SELECT " + colunasPedido("PD.", enviados ? ", PI.NOME_ARQUIVO" : "") + "\n";
        sql += "  FROM NIMBO_VEN.PEDIDO PD\n";
        if (enviados) {
            sql +=
                "  JOIN NIMBO_VEN.PEDIDO_INTEGRACAO PI\n"
                "    ON PI.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO\n"
                "   AND PI.SITUACAO_INTEGRACAO = 'E'\n";
        }
        sql += " WHERE PD.CODIGO_EMPRESA = :CODIGO_EMPRESA\n";
        sql += std::string("   AND ") + kFiltro + " = " + ramo.letra + "\n";
        sql += std::string("   AND ") + ramo.data + " BETWEEN :DATA_INICIAL AND :DATA_FINAL\n";
        if (!enviados) {
            sql +=
                "   AND PD.FECHADO = 1\n"
                "   AND PD.SITUACAO = " +
                std::string(kSituacao) +
                "\n"
                "   AND NOT PD.SITUACAO IN ('C', 'R')\n";
            // SITUACAO_SINTEGRA is 'H', 'B' or empty: blocked or not.
            sql += tipo == TipoLista::Pendentes
                       ? "   AND (PD.SITUACAO_SINTEGRA IS NULL OR PD.SITUACAO_SINTEGRA <> 'B')\n"
                       : "   AND PD.SITUACAO_SINTEGRA = 'B'\n";
            sql +=
                "   AND NOT EXISTS (SELECT 1 FROM NIMBO_VEN.PEDIDO_INTEGRACAO PI\n"
                "                    WHERE PI.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO)\n";
        }
    }
    return sql;
}

// The address comes from the delivery place when the order has one.
std::string doLocalOuCliente(const char* local, const char* cliente) {
    return std::string("CASE WHEN COALESCE(L.SEQUENCIAL_LOCAL_ENTREGA, 0) <> 0 THEN ") + local +
           " ELSE " + cliente + " END";
}

// The expression of a column of the lists, over the candidate order (PED), its
// totals (T), its customer with the customer's state, region, type, sector,
// postcode digits and telephone (C, from CLI), its delivery place (L) and the
// place's state (ETL), its representative (RP) and its category (CP). The
// columns computed after the sort (depoisDaOrdem) are not here.
std::string expressao(const std::string& coluna, TipoLista tipo) {
    static const std::map<std::string, std::string> kExpressoes = {
        {"TEMPO_SERVICO", "COALESCE(PED.HORA_FINAL - PED.HORA_INICIAL, 20)"},
        {"ENDERECO", doLocalOuCliente("NULLIF(CONCAT(L.ENDERECO, ', ' || L.NUMERO), '')",
                                      "NULLIF(CONCAT(C.ENDERECO, ', ' || C.NUMERO), '')")},
        {"NUMERO", doLocalOuCliente("COALESCE(L.NUMERO, '0')", "COALESCE(C.NUMERO, '0')")},
        {"BAIRRO", doLocalOuCliente("COALESCE(L.BAIRRO, ' ')", "COALESCE(C.BAIRRO, ' ')")},
        {"CIDADE", doLocalOuCliente("COALESCE(L.CIDADE, ' ')", "COALESCE(C.CIDADE, ' ')")},
        {"UF", doLocalOuCliente("COALESCE(L.UF, ' ')", "COALESCE(C.UF, ' ')")},
        {"ESTADO", doLocalOuCliente("COALESCE(ETL.NOME, ' ')", "COALESCE(C.NOME_ESTADO, ' ')")},
        {"CEP", doLocalOuCliente("SUBSTR(NIMBO.SO_NUMERO(L.CEP), 1, 10)", "C.CEP_NUMEROS")},
        {"NOME_ARQUIVO", "PED.NOME_ARQUIVO"},
        {"TOTAL_QTDE", "T.TOTAL_QTDE"},
        {"TOTAL_PESO", "T.TOTAL_PESO"},
        {"VALOR_TOTAL", "T.VALOR_TOTAL"},
        {"TELEFONE", "C.TELEFONE"},
        {"SEQUENCIAL_REGIAO_VENDA", "C.SEQUENCIAL_REGIAO_VENDA"},
        {"NOME", "C.NOME_REGIAO"},
        {"REPRESENTANTE", "RP.NOME_FANTASIA"},
        {"CODIGO_REPRESENTANTE", "RP.CODIGO_REPRESENTANTE"},
        {"CONSULTA_SEFAZ", "COALESCE(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 0)"},
        {"DESCRICAO_TIPO_CLIENTE", "C.DESCRICAO_TIPO_CLIENTE"},
        {"DESCRICAO_SETOR_ENTREGA", "C.DESCRICAO_SETOR_ENTREGA"},
    };
    if (coluna == "SITUACAO_SINTEGRA" && tipo == TipoLista::Inconsistentes) {
        return "CASE WHEN PED.SITUACAO_SINTEGRA = 'B' THEN 'Bloqueado na SEFAZ' END";
    }
    if (const auto it = kExpressoes.find(coluna); it != kExpressoes.end()) {
        return it->second;
    }
    static const std::set<std::string> kDoCliente = {
        "CODIGO_CLIENTE",      "RAZAO_SOCIAL",       "NOME_FANTAZIA", "CGC",
        "TIPO_PESSOA",         "INSCRICAO_ESTADUAL", "E_MAIL",        "CONTATO",
        "ID_INTEGRACAO_RAVEX", "ID_SETOR_ENTREGA"};
    return (kDoCliente.count(coluna) ? "C." : "PED.") + coluna;
}

std::vector<std::string> junta(const std::vector<std::string>& inicio,
                               const std::vector<std::string>& resto) {
    std::vector<std::string> todas = inicio;
    todas.insert(todas.end(), resto.begin(), resto.end());
    return todas;
}

// The columns of each list, in their order.
const std::vector<std::string>& colunas(TipoLista tipo) {
    // Pending and held-back orders share their first columns.
    static const std::vector<std::string> kComuns = {"SELECIONADO",
                                                     "SEQUENCIAL_PEDIDO",
                                                     "PEDIDO_INATIVO",
                                                     "SITUACAO",
                                                     "SITUACAO_SINTEGRA",
                                                     "DATA_EMISSAO",
                                                     "DATA_ENTREGA",
                                                     "OBSERVACAO_PEDIDO",
                                                     "TEMPO_SERVICO",
                                                     "TOTAL_QTDE",
                                                     "TOTAL_PESO",
                                                     "VALOR_TOTAL",
                                                     "CODIGO_CLIENTE",
                                                     "RAZAO_SOCIAL",
                                                     "ENDERECO",
                                                     "NUMERO",
                                                     "BAIRRO",
                                                     "CIDADE",
                                                     "UF",
                                                     "ESTADO",
                                                     "CEP",
                                                     "TELEFONE",
                                                     "FAX",
                                                     "ID_ENTRADA",
                                                     "SEQUENCIAL_REGIAO_VENDA",
                                                     "NOME",
                                                     "NOME_FANTAZIA",
                                                     "SEQUENCIAL_ROMANEIO",
                                                     "REPRESENTANTE"};
    static const std::vector<std::string> kPendentes =
        junta(kComuns,
              {"CGC", "CODIGO_EMPRESA", "TIPO_PESSOA", "CONSULTA_SEFAZ", "DESCRICAO_TIPO_CLIENTE",
               "INSCRICAO_ESTADUAL", "E_MAIL", "CONTATO", "ID_INTEGRACAO_RAVEX",
               "CODIGO_REPRESENTANTE", "ID_SETOR_ENTREGA", "DESCRICAO_SETOR_ENTREGA"});
    static const std::vector<std::string> kInconsistentes =
        junta(kComuns, {"ID_SETOR_ENTREGA", "DESCRICAO_SETOR_ENTREGA"});
    static const std::vector<std::string> kEnviados = {"SELECIONADO",
                                                       "SEQUENCIAL_PEDIDO",
                                                       "PEDIDO_INATIVO",
                                                       "SITUACAO",
                                                       "DATA_EMISSAO",
                                                       "DATA_ENTREGA",
                                                       "NOME_ARQUIVO",
                                                       "OBSERVACAO_PEDIDO",
                                                       "TEMPO_SERVICO",
                                                       "TOTAL_QTDE",
                                                       "TOTAL_PESO",
                                                       "VALOR_TOTAL",
                                                       "CODIGO_CLIENTE",
                                                       "RAZAO_SOCIAL",
                                                       "ENDERECO",
                                                       "NUMERO",
                                                       "BAIRRO",
                                                       "CIDADE",
                                                       "UF",
                                                       "ESTADO",
                                                       "CEP",
                                                       "TELEFONE",
                                                       "FAX",
                                                       "ID_ENTRADA",
                                                       "SEQUENCIAL_REGIAO_VENDA",
                                                       "NOME",
                                                       "NOME_FANTAZIA",
                                                       "REPRESENTANTE",
                                                       "ID_SETOR_ENTREGA",
                                                       "DESCRICAO_SETOR_ENTREGA"};
    switch (tipo) {
        case TipoLista::Pendentes:
            return kPendentes;
        case TipoLista::Inconsistentes:
            return kInconsistentes;
        default:
            return kEnviados;
    }
}

// The customers of the candidate orders, once each, with what the lists take
// from their state, sales region, client type and delivery sector, the digits
// of their postcode and their telephone (TELEFONE and FAX hold the same
// value): the telephone routine and the digits run once per customer.
const char* const kClientes =
    "SELECT C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.NOME_FANTAZIA, C.CGC, C.TIPO_PESSOA,\n"
    "       C.INSCRICAO_ESTADUAL, C.E_MAIL, C.CONTATO, C.ID_INTEGRACAO_RAVEX, C.ID_SETOR_ENTREGA,\n"
    "       C.ENDERECO, C.NUMERO, C.BAIRRO, C.CIDADE, C.UF, ET.NOME AS NOME_ESTADO,\n"
    "       SUBSTR(NIMBO.SO_NUMERO(C.CEP), 1, 10) AS CEP_NUMEROS,\n"
    "       SUBSTR(NIMBO.SO_NUMERO(NIMBO_VEN.PKG_ENTIDADE_TELEFONE_ENTIDADE(C.ID_ENTIDADE, "
    "NULL)),\n"
    "              1, 20) AS TELEFONE,\n"
    "       R.SEQUENCIAL_REGIAO_VENDA, R.NOME AS NOME_REGIAO,\n"
    "       TC.DESCRICAO AS DESCRICAO_TIPO_CLIENTE, SE.DESCRICAO AS DESCRICAO_SETOR_ENTREGA\n"
    "  FROM NIMBO_FIN.CLIENTE C\n"
    "  JOIN NIMBO_MAT.ESTADO ET ON ET.UF = C.UF\n"
    "  LEFT JOIN NIMBO_FIN.REGIAO_VENDA R ON R.SEQUENCIAL_REGIAO_VENDA = "
    "C.SEQUENCIAL_REGIAO_VENDA\n"
    "  LEFT JOIN NIMBO_FIN.TIPO_CLIENTE TC\n"
    "    ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE\n"
    "  LEFT JOIN NIMBO_VEN.SETOR_ENTREGA SE ON SE.ID_SETOR_ENTREGA = C.ID_SETOR_ENTREGA\n"
    " WHERE C.CODIGO_CLIENTE IN (SELECT COALESCE(CA.CODIGO_CLIENTE_REMESSA, CA.CODIGO_CLIENTE)\n"
    "                              FROM CANDIDATOS CA)\n";

// The columns computed from the sorted rows, and how.
const std::map<std::string, std::string>& depoisDaOrdem() {
    static const std::map<std::string, std::string> kDepois = {
        {"SELECIONADO", "0"},
        {"PEDIDO_INATIVO", "CASE X.SITUACAO WHEN 'C' THEN 'S' END"},
        {"OBSERVACAO_PEDIDO", "SUBSTR(COALESCE(X.OBSERVACAO_DO_PEDIDO, X.NOME_FANTAZIA), 1, 20)"},
        {"FAX", "X.TELEFONE"},
        {"ID_ENTRADA", "'A'"},
    };
    return kDepois;
}

bool calculadaDepois(const std::string& coluna) {
    return depoisDaOrdem().count(coluna) > 0;
}

std::string posOrdem(const std::string& coluna) {
    const auto it = depoisDaOrdem().find(coluna);
    return it != depoisDaOrdem().end() ? it->second : "X." + coluna;
}

}  // namespace

std::string sqlListaPedidos(TipoLista tipo) {
    std::string sql =
        "WITH PAR AS (\n"
        "SELECT P.ROTEIRIZAR_PEDIDOS, P.ROTEIRIZAR_PEDIDOS_FILTRO\n"
        "  FROM NIMBO_VEN.PARAMETROS P\n"
        " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA),\n"
        "CANDIDATOS AS (\n";
    sql += candidatos(tipo);
    // The totals of the candidates in one grouped pass over their items; an
    // order is listed only while one of its items has no label (an order
    // without items has no group).
    sql += std::string("), TOTAIS AS (\nSELECT IT.SEQUENCIAL_PEDIDO,\n") + kSomas +
           "  FROM CANDIDATOS CA\n"
           "  JOIN NIMBO_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_PEDIDO = CA.SEQUENCIAL_PEDIDO\n"
           "  JOIN NIMBO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
           " GROUP BY IT.SEQUENCIAL_PEDIDO\n"
           "HAVING COUNT(*) FILTER (WHERE IT.ROTULO IS NULL) > 0\n";
    sql += std::string("), CLI AS MATERIALIZED (\n") + kClientes + ")\n";
    // The rows are sorted as narrow as they can be: the constants, the fax
    // (the telephone again) and what the other columns give are computed
    // from the sorted rows.
    std::string fora = "SELECT ";
    std::string dentro = "SELECT ";
    for (const std::string& c : colunas(tipo)) {
        fora += (fora.size() > 7 ? ",\n       " : "") + posOrdem(c) + " AS " + c;
        if (!calculadaDepois(c)) {
            dentro += expressao(c, tipo) + " AS " + c + ",\n       ";
        }
    }
    sql += fora + "\n  FROM (" + dentro + "PED.OBSERVACAO_PEDIDO AS OBSERVACAO_DO_PEDIDO";
    // The totals and the customers are one row per key; DISTINCT ON tells the
    // planner so (it has no statistics of a WITH query's rows), and it
    // estimates one row per order instead of multiplying guesses. Every order
    // has its customer, representative and category, and every customer its
    // state (foreign keys): the left joins list the same rows as joins, and
    // are estimated at the orders' count.
    sql +=
        "\n  FROM CANDIDATOS PED\n"
        "  JOIN (SELECT DISTINCT ON (TOTAIS.SEQUENCIAL_PEDIDO) TOTAIS.* FROM TOTAIS\n"
        "         ORDER BY TOTAIS.SEQUENCIAL_PEDIDO) T\n"
        "    ON T.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO\n"
        "  LEFT JOIN (SELECT DISTINCT ON (CLI.CODIGO_CLIENTE) CLI.* FROM CLI\n"
        "              ORDER BY CLI.CODIGO_CLIENTE) C\n"
        "    ON C.CODIGO_CLIENTE = COALESCE(PED.CODIGO_CLIENTE_REMESSA, PED.CODIGO_CLIENTE)\n"
        "  LEFT JOIN NIMBO_FIN.LOCAL_ENTREGA L\n"
        "    ON L.SEQUENCIAL_LOCAL_ENTREGA = PED.SEQUENCIAL_LOCAL_ENTREGA\n"
        "  LEFT JOIN NIMBO_MAT.ESTADO ETL ON ETL.UF = L.UF\n"
        "  LEFT JOIN NIMBO_FIN.REPRESENTANTE RP\n"
        "    ON RP.CODIGO_REPRESENTANTE = PED.CODIGO_REPRESENTANTE\n";
    if (tipo == TipoLista::Pendentes) {
        sql +=
            "  LEFT JOIN NIMBO_VEN.CATEGORIA_PEDIDO CP\n"
            "    ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = PED.SEQUENCIAL_CATEGORIA_PEDIDO\n";
    }
    sql += " ORDER BY PED.SEQUENCIAL_PEDIDO) X\n ORDER BY X.SEQUENCIAL_PEDIDO";
    return sql;
}

}  // namespace integracao
