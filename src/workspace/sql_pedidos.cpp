#include "workspace/sql_pedidos.h"

#include <map>
#include <set>
#include <vector>

#include "platform/db/query.h"

namespace integracao {

void abreListaPedidos(platform::db::Query& lista, const platform::Value& empresa,
                      platform::DateTime inicio, platform::DateTime fim) {
    lista.close();
    lista.setParam("CODIGO_EMPRESA", empresa);
    lista.setParam("DATA_INICIAL", inicio.datePart());
    lista.setParam("DATA_FINAL", fim.datePart());
    lista.open();
}

const char* const kSqlEmpresas =
    "SELECT /*PRG #9009*/ *\n"
    "  FROM (SELECT EMPRESA.CODIGO_EMPRESA,\n"
    "               TO_CHAR(EMPRESA.CODIGO_EMPRESA, '09') || ' - ' || EMPRESA.RAZAO_SOCIAL\n"
    "                 AS RAZAO_SOCIAL\n"
    "          FROM NIMBO_FIS.EMPRESA EMPRESA\n"
    "         WHERE NIMBO.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) = 1) EMP\n"
    " ORDER BY RAZAO_SOCIAL";

const char* const kSqlParametros =
    "SELECT P.* FROM NIMBO_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA";

namespace {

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

std::string candidatos(TipoLista tipo) {
    const bool enviados = tipo == TipoLista::Enviados;
    std::string sql;
    for (const Ramo& ramo : kRamos) {
        if (!sql.empty()) {
            // The branches exclude each other by the filter letter: no
            // duplicate to remove.
            sql += "        UNION ALL\n";
        }
        sql += enviados ? "        SELECT PD.*, PI.NOME_ARQUIVO\n" : "        SELECT PD.*\n";
        sql +=
            "          FROM NIMBO_VEN.PEDIDO PD\n"
            "          JOIN NIMBO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = PD.CODIGO_EMPRESA\n";
        if (enviados) {
            sql +=
                "          JOIN NIMBO_VEN.PEDIDO_INTEGRACAO PI\n"
                "            ON PI.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO\n"
                "           AND PI.SITUACAO_INTEGRACAO = 'E'\n";
        }
        sql += "         WHERE PD.CODIGO_EMPRESA = :CODIGO_EMPRESA\n";
        sql += std::string("           AND P.ROTEIRIZAR_PEDIDOS_FILTRO = ") + ramo.letra + "\n";
        sql +=
            std::string("           AND ") + ramo.data + " BETWEEN :DATA_INICIAL AND :DATA_FINAL\n";
        if (!enviados) {
            sql +=
                "           AND PD.FECHADO = 1\n"
                "           AND PD.SITUACAO = P.ROTEIRIZAR_PEDIDOS\n"
                "           AND NOT EXISTS (SELECT 1 FROM NIMBO_VEN.PEDIDO_INTEGRACAO PI\n"
                "                            WHERE PI.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO)\n";
        }
    }
    return sql;
}

// The address comes from the delivery place when the order has one.
std::string doLocalOuCliente(const char* local, const char* cliente) {
    return std::string("CASE WHEN COALESCE(L.SEQUENCIAL_LOCAL_ENTREGA, 0) <> 0 THEN ") + local +
           " ELSE " + cliente + " END";
}

// The expression of a column of the lists; the telephone is joined later.
std::string expressao(const std::string& coluna, TipoLista tipo) {
    static const std::map<std::string, std::string> kExpressoes = {
        {"SELECIONADO", "0"},
        {"PEDIDO_INATIVO", "CASE PED.SITUACAO WHEN 'C' THEN 'S' END"},
        {"OBSERVACAO_PEDIDO", "SUBSTR(COALESCE(PED.OBSERVACAO_PEDIDO, C.NOME_FANTAZIA), 1, 20)"},
        {"TEMPO_SERVICO", "COALESCE(PED.HORA_FINAL - PED.HORA_INICIAL, 20)"},
        {"TOTAL_QTDE", "T.TOTAL_QTDE"},
        {"TOTAL_PESO", "T.TOTAL_PESO"},
        {"VALOR_TOTAL", "T.VALOR_TOTAL"},
        {"ENDERECO", doLocalOuCliente("NULLIF(CONCAT(L.ENDERECO, ', ' || L.NUMERO), '')",
                                      "NULLIF(CONCAT(C.ENDERECO, ', ' || C.NUMERO), '')")},
        {"NUMERO", doLocalOuCliente("COALESCE(L.NUMERO, '0')", "COALESCE(C.NUMERO, '0')")},
        {"BAIRRO", doLocalOuCliente("COALESCE(L.BAIRRO, ' ')", "COALESCE(C.BAIRRO, ' ')")},
        {"CIDADE", doLocalOuCliente("COALESCE(L.CIDADE, ' ')", "COALESCE(C.CIDADE, ' ')")},
        {"UF", doLocalOuCliente("COALESCE(L.UF, ' ')", "COALESCE(C.UF, ' ')")},
        {"ESTADO", doLocalOuCliente("COALESCE(ETL.NOME, ' ')", "COALESCE(ET.NOME, ' ')")},
        {"CEP", doLocalOuCliente("SUBSTR(NIMBO.SO_NUMERO(L.CEP), 1, 10)",
                                 "SUBSTR(NIMBO.SO_NUMERO(C.CEP), 1, 10)")},
        {"ID_ENTRADA", "'A'"},
        {"SEQUENCIAL_REGIAO_VENDA", "R.SEQUENCIAL_REGIAO_VENDA"},
        {"NOME", "R.NOME"},
        {"REPRESENTANTE", "RP.NOME_FANTASIA"},
        {"CODIGO_REPRESENTANTE", "RP.CODIGO_REPRESENTANTE"},
        {"CONSULTA_SEFAZ", "COALESCE(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 0)"},
        {"DESCRICAO_TIPO_CLIENTE", "TC.DESCRICAO"},
        {"DESCRICAO_SETOR_ENTREGA", "SE.DESCRICAO"},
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

// Totals over every item of the order, labelled or not. D is the item's
// average stock weight, else the product's net weight, else 0. A zero D
// counts one volume per item (the ratio is undefined).
const char* const kTotais =
    "  CROSS JOIN LATERAL (\n"
    "        SELECT SUM(CASE WHEN IT.EXPEDIDO = 1\n"
    "                        THEN COALESCE(NULLIF(IT.QUANTIDADE_EXPEDIDO, 0), IT.QUANTIDADE)\n"
    "                        WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN COALESCE(IT.QUANTIDADE, 1)\n"
    "                        WHEN IT.QUANTIDADE / NULLIF(COALESCE(IT.PESO_MEDIO_ESTOQUE,\n"
    "                                                             PR.PESO_LIQUIDO, 0), 0) >= 1\n"
    "                        THEN IT.QUANTIDADE / COALESCE(IT.PESO_MEDIO_ESTOQUE,\n"
    "                                                      PR.PESO_LIQUIDO)\n"
    "                        ELSE 1 END) AS TOTAL_QTDE,\n"
    "               SUM(CASE WHEN IT.EXPEDIDO = 1 AND IT.MODO_EMBARQUE <> 'B'\n"
    "                        THEN COALESCE(NULLIF(IT.QUANTIDADE_PESO, 0), IT.QUANTIDADE)\n"
    "                        WHEN IT.TIPO_UNIDADE_MEDIDA = 'U'\n"
    "                        THEN IT.QUANTIDADE * COALESCE(IT.PESO_MEDIO_ESTOQUE,\n"
    "                                                      PR.PESO_LIQUIDO, 0)\n"
    "                        ELSE COALESCE(IT.QUANTIDADE, 0) END) AS TOTAL_PESO,\n"
    "               SUM(ROUND(COALESCE(\n"
    "                   CASE WHEN IT.EXPEDIDO = 1 THEN\n"
    "                        CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN\n"
    "                             CASE WHEN COALESCE(PR.CODIGO_UNIDADE_PESO,\n"
    "                                                PR.CODIGO_UNIDADE_MEDIDA) = 'KG'\n"
    "                                  THEN COALESCE(NULLIF(IT.QUANTIDADE_PESO, 0),\n"
    "                                                IT.QUANTIDADE * PR.PESO_LIQUIDO)\n"
    "                                       * IT.VALOR_UNITARIO\n"
    "                                  ELSE COALESCE(NULLIF(IT.QUANTIDADE_EXPEDIDO, 0),\n"
    "                                                IT.QUANTIDADE) * IT.VALOR_UNITARIO END\n"
    "                        ELSE COALESCE(NULLIF(IT.QUANTIDADE_PESO, 0), IT.QUANTIDADE)\n"
    "                             * IT.VALOR_UNITARIO END\n"
    "                   ELSE\n"
    "                        CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN\n"
    "                             CASE WHEN COALESCE(PR.CODIGO_UNIDADE_PESO,\n"
    "                                                PR.CODIGO_UNIDADE_MEDIDA) = 'KG'\n"
    "                                  THEN IT.QUANTIDADE * PR.PESO_LIQUIDO * IT.VALOR_UNITARIO\n"
    "                                  ELSE IT.QUANTIDADE * IT.VALOR_UNITARIO END\n"
    "                        ELSE COALESCE(IT.QUANTIDADE, 0) * IT.VALOR_UNITARIO END\n"
    "                   END, 0), 2)) AS VALOR_TOTAL\n"
    "          FROM NIMBO_VEN.ITEM_PEDIDO IT\n"
    "          JOIN NIMBO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
    "         WHERE IT.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO) T\n";

const char* const kTelefone =
    "SUBSTR(NIMBO.SO_NUMERO(NIMBO_VEN.PKG_ENTIDADE_TELEFONE_ENTIDADE(E.ID_ENTIDADE_FONE, NULL)),\n"
    "       1, 20)";

bool ehTelefone(const std::string& coluna) {
    return coluna == "TELEFONE" || coluna == "FAX";
}

}  // namespace

std::string sqlListaPedidos(TipoLista tipo) {
    const bool pendentes = tipo == TipoLista::Pendentes;
    const bool enviados = tipo == TipoLista::Enviados;
    // The orders with everything but the telephone, which is read once per
    // customer entity (TELEFONE and FAX hold the same value) and joined.
    std::string sql = "WITH LISTA AS MATERIALIZED (\nSELECT ";
    for (const std::string& c : colunas(tipo)) {
        if (!ehTelefone(c)) {
            sql += expressao(c, tipo) + " AS " + c + ",\n       ";
        }
    }
    sql += "C.ID_ENTIDADE AS ID_ENTIDADE_FONE\n  FROM (\n";
    sql += candidatos(tipo);
    sql +=
        "       ) PED\n"
        "  JOIN NIMBO_FIN.CLIENTE C\n"
        "    ON C.CODIGO_CLIENTE = COALESCE(PED.CODIGO_CLIENTE_REMESSA, PED.CODIGO_CLIENTE)\n"
        "  JOIN NIMBO_MAT.ESTADO ET ON ET.UF = C.UF\n"
        "  LEFT JOIN NIMBO_FIN.LOCAL_ENTREGA L\n"
        "    ON L.SEQUENCIAL_LOCAL_ENTREGA = PED.SEQUENCIAL_LOCAL_ENTREGA\n"
        "  LEFT JOIN NIMBO_MAT.ESTADO ETL ON ETL.UF = L.UF\n"
        "  LEFT JOIN NIMBO_FIN.REGIAO_VENDA R\n"
        "    ON R.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA\n"
        "  JOIN NIMBO_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = PED.CODIGO_REPRESENTANTE\n"
        "  LEFT JOIN NIMBO_VEN.SETOR_ENTREGA SE ON SE.ID_SETOR_ENTREGA = C.ID_SETOR_ENTREGA\n";
    if (pendentes) {
        sql +=
            "  JOIN NIMBO_VEN.CATEGORIA_PEDIDO CP\n"
            "    ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = PED.SEQUENCIAL_CATEGORIA_PEDIDO\n"
            "  LEFT JOIN NIMBO_FIN.TIPO_CLIENTE TC\n"
            "    ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE\n";
    }
    sql += kTotais;
    // Listed only while one of its items has no label.
    sql +=
        " WHERE EXISTS (SELECT 1 FROM NIMBO_VEN.ITEM_PEDIDO IP\n"
        "                WHERE IP.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO\n"
        "                  AND IP.ROTULO IS NULL)\n";
    if (!enviados) {
        sql += "   AND NOT PED.SITUACAO IN ('C', 'R')\n";
        sql += pendentes ? "   AND COALESCE(PED.SITUACAO_SINTEGRA, 'N') <> 'B'\n"
                         : "   AND COALESCE(PED.SITUACAO_SINTEGRA, 'N') = 'B'\n";
    }
    sql += std::string(
               "), FONE AS (\n"
               "SELECT E.ID_ENTIDADE_FONE, ") +
           kTelefone +
           " AS TELEFONE\n"
           "  FROM (SELECT DISTINCT ID_ENTIDADE_FONE FROM LISTA) E)\n"
           "SELECT ";
    bool primeira = true;
    for (const std::string& c : colunas(tipo)) {
        sql += primeira ? "" : ",\n       ";
        primeira = false;
        sql += ehTelefone(c) ? "F.TELEFONE AS " + c : "L." + c;
    }
    sql +=
        "\n  FROM LISTA L\n"
        "  LEFT JOIN FONE F ON F.ID_ENTIDADE_FONE = L.ID_ENTIDADE_FONE\n"
        " ORDER BY L.SEQUENCIAL_PEDIDO";
    return sql;
}

}  // namespace integracao
