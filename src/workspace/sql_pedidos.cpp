#include "workspace/sql_pedidos.h"

namespace integracao {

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
const char* const kTemLocal = "COALESCE(L.SEQUENCIAL_LOCAL_ENTREGA, 0) <> 0";

std::string endereco() {
    const std::string c = kTemLocal;
    return "       CASE WHEN " + c +
           "\n"
           "            THEN NULLIF(CONCAT(L.ENDERECO, ', ' || L.NUMERO), '')\n"
           "            ELSE NULLIF(CONCAT(C.ENDERECO, ', ' || C.NUMERO), '') END AS ENDERECO,\n"
           "       CASE WHEN " +
           c +
           " THEN COALESCE(L.NUMERO, '0') ELSE COALESCE(C.NUMERO, '0') END AS NUMERO,\n"
           "       CASE WHEN " +
           c +
           " THEN COALESCE(L.BAIRRO, ' ') ELSE COALESCE(C.BAIRRO, ' ') END AS BAIRRO,\n"
           "       CASE WHEN " +
           c +
           " THEN COALESCE(L.CIDADE, ' ') ELSE COALESCE(C.CIDADE, ' ') END AS CIDADE,\n"
           "       CASE WHEN " +
           c + " THEN COALESCE(L.UF, ' ') ELSE COALESCE(C.UF, ' ') END AS UF,\n" +
           "       CASE WHEN " + c +
           " THEN COALESCE(ETL.NOME, ' ') ELSE COALESCE(ET.NOME, ' ') END AS ESTADO,\n"
           "       CASE WHEN " +
           c +
           "\n"
           "            THEN SUBSTR(NIMBO.SO_NUMERO(L.CEP), 1, 10)\n"
           "            ELSE SUBSTR(NIMBO.SO_NUMERO(C.CEP), 1, 10) END AS CEP,\n";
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
    "SUBSTR(NIMBO.SO_NUMERO(NIMBO_VEN.PKG_ENTIDADE_TELEFONE_ENTIDADE(C.ID_ENTIDADE, NULL)), 1, 20)";

}  // namespace

std::string sqlListaPedidos(TipoLista tipo) {
    const bool pendentes = tipo == TipoLista::Pendentes;
    const bool enviados = tipo == TipoLista::Enviados;
    std::string sql =
        "SELECT 0 AS SELECIONADO,\n"
        "       PED.SEQUENCIAL_PEDIDO,\n"
        "       CASE PED.SITUACAO WHEN 'C' THEN 'S' END AS PEDIDO_INATIVO,\n"
        "       PED.SITUACAO,\n";
    if (pendentes) {
        sql += "       PED.SITUACAO_SINTEGRA,\n";
    } else if (!enviados) {
        sql +=
            "       CASE WHEN PED.SITUACAO_SINTEGRA = 'B' THEN 'Bloqueado na SEFAZ' END\n"
            "         AS SITUACAO_SINTEGRA,\n";
    }
    sql +=
        "       PED.DATA_EMISSAO,\n"
        "       PED.DATA_ENTREGA,\n";
    if (enviados) {
        sql += "       PED.NOME_ARQUIVO,\n";
    }
    sql +=
        "       SUBSTR(COALESCE(PED.OBSERVACAO_PEDIDO, C.NOME_FANTAZIA), 1, 20) AS "
        "OBSERVACAO_PEDIDO,\n"
        "       COALESCE(PED.HORA_FINAL - PED.HORA_INICIAL, 20) AS TEMPO_SERVICO,\n"
        "       T.TOTAL_QTDE,\n"
        "       T.TOTAL_PESO,\n"
        "       T.VALOR_TOTAL,\n"
        "       C.CODIGO_CLIENTE,\n"
        "       C.RAZAO_SOCIAL,\n";
    sql += endereco();
    sql += std::string("       ") + kTelefone + " AS TELEFONE,\n";
    sql += std::string("       ") + kTelefone + " AS FAX,\n";
    sql +=
        "       'A' AS ID_ENTRADA,\n"
        "       R.SEQUENCIAL_REGIAO_VENDA,\n"
        "       R.NOME,\n"
        "       C.NOME_FANTAZIA,\n";
    if (!enviados) {
        sql += "       PED.SEQUENCIAL_ROMANEIO,\n";
    }
    sql += "       RP.NOME_FANTASIA AS REPRESENTANTE,\n";
    if (pendentes) {
        sql +=
            "       C.CGC,\n"
            "       PED.CODIGO_EMPRESA,\n"
            "       C.TIPO_PESSOA,\n"
            "       COALESCE(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 0) AS CONSULTA_SEFAZ,\n"
            "       TC.DESCRICAO AS DESCRICAO_TIPO_CLIENTE,\n"
            "       C.INSCRICAO_ESTADUAL,\n"
            "       C.E_MAIL,\n"
            "       C.CONTATO,\n"
            "       C.ID_INTEGRACAO_RAVEX,\n"
            "       RP.CODIGO_REPRESENTANTE,\n";
    }
    sql +=
        "       C.ID_SETOR_ENTREGA,\n"
        "       SE.DESCRICAO AS DESCRICAO_SETOR_ENTREGA\n"
        "  FROM (\n";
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
    if (pendentes) {
        sql +=
            "   AND NOT PED.SITUACAO IN ('C', 'R')\n"
            "   AND COALESCE(PED.SITUACAO_SINTEGRA, 'N') <> 'B'\n";
    } else if (!enviados) {
        sql +=
            "   AND NOT PED.SITUACAO IN ('C', 'R')\n"
            "   AND COALESCE(PED.SITUACAO_SINTEGRA, 'N') = 'B'\n";
    }
    sql += " ORDER BY PED.SEQUENCIAL_PEDIDO";
    return sql;
}

}  // namespace integracao
