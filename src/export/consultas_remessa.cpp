#include "export/consultas_remessa.h"

namespace integracao {

namespace {

// The item formulas, over an order item `it` and its product `pr` (aliases
// written by this file only).

// Units of an item: the quantity shipped for a shipped item, else the units
// ordered, or the boxes that the ordered weight makes (at least one; an item
// whose weight per box is unknown or zero counts one). `embarque`: a bulk item
// (MODO_EMBARQUE 'B') does not count as shipped.
std::string unidades(const std::string& it, const std::string& pr, bool embarque) {
    // NULLIF turns a zero weight into NULL, so the division below gives NULL instead of a
    // divide-by-zero error. The test `>= 1` is then not true and the item counts as one box.
    const std::string porCaixa =
        "NULLIF(COALESCE(" + it + ".PESO_MEDIO_ESTOQUE, " + pr + ".PESO_LIQUIDO, 0), 0)";
    // A shipped quantity that is NULL or zero falls back to QUANTIDADE. An item ordered by weight
    // is divided by its weight per box and keeps the fraction: 50 at 20 a box gives 2.5, while 10
    // at 20 gives 0.5 and is raised to 1. A NULL in EXPEDIDO, or in MODO_EMBARQUE when `embarque`
    // is set, makes the first test not true, so the item is treated as not shipped.
    return "CASE WHEN " + it + ".EXPEDIDO = 1" +
           (embarque ? " AND " + it + ".MODO_EMBARQUE <> 'B'" : std::string()) +
           "\n"
           "             THEN CASE WHEN COALESCE(" +
           it + ".QUANTIDADE_EXPEDIDO, 0) = 0 THEN " + it +
           ".QUANTIDADE\n"
           "                       ELSE COALESCE(" +
           it +
           ".QUANTIDADE_EXPEDIDO, 0) END\n"
           "             ELSE CASE WHEN " +
           it + ".TIPO_UNIDADE_MEDIDA = 'U' THEN COALESCE(" + it +
           ".QUANTIDADE, 1)\n"
           "                       ELSE CASE WHEN (" +
           it + ".QUANTIDADE / " + porCaixa + ") >= 1\n" +
           "                                 THEN (" + it + ".QUANTIDADE / " + porCaixa +
           ")\n"
           "                                 ELSE 1 END END END";
}

// Weight of an item.
std::string peso(const std::string& it, const std::string& pr) {
    // Here a bulk item is excluded from the shipped branch in every case, with no switch as in
    // unidades(). An item not shipped and ordered in units is converted through the average stock
    // weight, or the product's net weight when that is NULL: 10 units at 12.5 give 125. With other
    // unit types QUANTIDADE is taken as the weight itself.
    return "CASE WHEN " + it + ".EXPEDIDO = 1 AND " + it +
           ".MODO_EMBARQUE <> 'B'\n"
           "             THEN CASE WHEN COALESCE(" +
           it + ".QUANTIDADE_PESO, 0) = 0 THEN " + it +
           ".QUANTIDADE\n"
           "                       ELSE COALESCE(" +
           it +
           ".QUANTIDADE_PESO, 0) END\n"
           "             ELSE CASE WHEN " +
           it + ".TIPO_UNIDADE_MEDIDA = 'U'\n" + "                       THEN (" + it +
           ".QUANTIDADE * COALESCE(" + it + ".PESO_MEDIO_ESTOQUE, " + pr +
           ".PESO_LIQUIDO, 0))\n"
           "                       ELSE COALESCE(" +
           it + ".QUANTIDADE, 0) END END";
}

// Value of an item.
std::string valor(const std::string& it, const std::string& pr) {
    // Tells whether the price is per kilogram; the weight unit decides, and the unit of measure
    // only when the first is NULL. With both NULL, as for an item whose product did not join, the
    // test is not true and the price applies per unit.
    const std::string kg =
        "COALESCE(" + pr + ".CODIGO_UNIDADE_PESO, " + pr + ".CODIGO_UNIDADE_MEDIDA) = 'KG'";
    const std::string vu = it + ".VALOR_UNITARIO";
    // MODO_EMBARQUE plays no part here, unlike in peso(): EXPEDIDO alone selects the shipped
    // quantities. For an item in units priced per kilogram the quantity is first turned into
    // weight: 10 units of 2.5 kg at 4.00 give 100.00, against 40.00 when the price is per unit.
    // The outer COALESCE makes the value 0 when a factor is NULL, so callers can round or sum it
    // without a check of their own.
    return "COALESCE(CASE WHEN " + it +
           ".EXPEDIDO = 1\n"
           "        THEN CASE WHEN " +
           it + ".TIPO_UNIDADE_MEDIDA = 'U'\n" + "                  THEN CASE WHEN " + kg +
           "\n"
           "                            THEN (CASE WHEN COALESCE(" +
           it + ".QUANTIDADE_PESO, 0) = 0 THEN (" + it + ".QUANTIDADE * " + pr +
           ".PESO_LIQUIDO)\n"
           "                                       ELSE " +
           it + ".QUANTIDADE_PESO END * " + vu +
           ")\n"
           "                            ELSE (CASE WHEN COALESCE(" +
           it + ".QUANTIDADE_EXPEDIDO, 0) = 0 THEN " + it +
           ".QUANTIDADE\n"
           "                                       ELSE COALESCE(" +
           it + ".QUANTIDADE_EXPEDIDO, 0) END * " + vu +
           ") END\n"
           "                  ELSE (CASE WHEN COALESCE(" +
           it + ".QUANTIDADE_PESO, 0) = 0 THEN " + it +
           ".QUANTIDADE\n"
           "                             ELSE COALESCE(" +
           it + ".QUANTIDADE_PESO, 0) END * " + vu +
           ") END\n"
           "        ELSE CASE WHEN " +
           it + ".TIPO_UNIDADE_MEDIDA = 'U'\n" + "                  THEN CASE WHEN " + kg +
           "\n"
           "                            THEN (" +
           it + ".QUANTIDADE * " + pr + ".PESO_LIQUIDO * " + vu +
           ")\n"
           "                            ELSE (" +
           it + ".QUANTIDADE * " + vu +
           ") END\n"
           "                  ELSE (COALESCE(" +
           it + ".QUANTIDADE, 0) * " + vu + ") END\n" + "   END, 0)";
}

// A number as text with a full stop as decimal separator, whatever the
// session's numeric characters: two or three decimals, no group separators,
// no zero before the separator (".50").
std::string textoNumero(const std::string& expressao, int decimais) {
    // D in the mask writes the session's decimal character, which may be a comma; REPLACE settles
    // it as a full stop. FM drops the padding blanks, and TO_CHAR rounds to the decimals of the
    // mask. Any `decimais` other than 3 gives two decimals. The mask holds 13 digits before the
    // separator; a larger number comes out as # signs. NULL stays NULL, so a caller that needs a
    // number must apply COALESCE first.
    return "REPLACE(TO_CHAR(" + expressao + ", '" +
           (decimais == 3 ? "FM9999999999999D000" : "FM9999999999999D00") + "'), ',', '.')";
}

// Three letters that the route planners could not read.
std::string semCedilhaTil(const std::string& expressao) {
    // Only the capital letters are replaced; lower-case ones and other accents pass through. Each
    // letter gives way to exactly one, so the text keeps its length in characters.
    return "REPLACE(REPLACE(REPLACE(" + expressao + ", 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O')";
}

// A column of the order's delivery place when it has one, else of the client.
std::string doLocal(const std::string& coluna) {
    // The test is on the place's key, not on the column: a place that joined with an empty column
    // gives that empty value, not the client's. This keeps an address from mixing parts of both.
    // The statement using it must name the client C and the delivery place L.
    return "CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C." + coluna + " ELSE L." + coluna +
           " END";
}

// The orders of the run: order keys (whole numbers) under key 1, compared as
// the orders' own type so that the order and item indexes serve them.
const char* const kChavesDaRemessa =
    "SELECT CAST(NUMERO AS BIGINT) FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1";

// With no keys under key 1 the condition matches nothing, so an unfilled key set gives an empty
// result rather than all the orders.
std::string daRemessa(const std::string& coluna) {
    return coluna + " IN (" + kChavesDaRemessa + ")";
}

// Built during static initialisation. A static object in another source file must not call the
// builders that use it from its own initialiser, since this string may not exist yet.
const std::string kPedidosDaRemessa = daRemessa("P.SEQUENCIAL_PEDIDO");

}  // namespace

// The inner SELECT resolves each column between client and place, and its GROUP BY removes rows
// that come out alike. The grouping goes by position over all 15 inner columns, so adding or
// removing one means changing that list too. The outer SELECT then shapes the address: a
// 60-character street with number 120 is cut to 49 - 3 = 46 characters, and ",120" brings it to
// 50. The foreign-client filter looks at the client's own state, not the place's, and also drops a
// client whose UF is NULL.
std::string SqlClientes(const OrigemClientes& origem) {
    // The cut is made in the outer SELECT, after the grouping, so rows that differ only beyond the
    // tenth character stay separate.
    const std::string cep = origem.cepAte10 ? "SUBSTR(T.CEP, 1, 10) AS CEP" : "T.CEP";
    // The delivery place's coordinates (those of the order's place), or the
    // client's first with the place's in their stead.
    const auto coordenada = [&origem](const std::string& coluna) {
        // NULLIF makes an empty text count as missing; without it COALESCE would stop at the
        // client's blank coordinate and never reach the place's.
        return origem.coordenadasDoCliente
                   ? "COALESCE(NULLIF(C." + coluna + ", ''), L." + coluna + ")"
                   : doLocal(coluna);
    };
    // Street and number joined by a comma; the street is shortened so that the
    // whole stays within about 50 characters. A missing part counts as empty.
    return "SELECT T.CODIGO_CLIENTE,\n"
           "       T.RAZAO_SOCIAL,\n"
           "       CASE WHEN (LENGTH(TRIM(T.ENDERECO)) + LENGTH(CONCAT(',', TRIM(T.NUMERO)))) > "
           "50\n"
           "            THEN CONCAT(SUBSTR(TRIM(T.ENDERECO), 1,\n"
           "                               LENGTH(SUBSTR(TRIM(T.ENDERECO), 1, 49))\n"
           "                               - LENGTH(TRIM(T.NUMERO))),\n"
           "                        TRIM(CONCAT(',', T.NUMERO)))\n"
           "            ELSE CONCAT(TRIM(T.ENDERECO), TRIM(CONCAT(',', T.NUMERO)))\n"
           "       END AS ENDERECO,\n"
           "       T.MUNICIPIO, T.BAIRRO, T.ESTADO, " +
           cep +
           ", T.CANAL, T.SITUACAO,\n"
           "       T.LATITUDE, T.LONGITUDE, T.HORA_INICIAL, T.HORA_FINAL, T.CNPJ\n"
           "  FROM (SELECT C.CODIGO_CLIENTE,\n"
           "               SUBSTR(" +
           semCedilhaTil("C.RAZAO_SOCIAL") +
           ", 1, 30) AS RAZAO_SOCIAL,\n"
           "               " +
           semCedilhaTil(doLocal("ENDERECO")) +
           " AS ENDERECO,\n"
           "               " +
           doLocal("NUMERO") +
           " AS NUMERO,\n"
           "               SUBSTR(" +
           doLocal("CIDADE") +
           ", 1, 30) AS MUNICIPIO,\n"
           "               SUBSTR(" +
           doLocal("BAIRRO") +
           ", 1, 30) AS BAIRRO,\n"
           "               " +
           doLocal("UF") +
           " AS ESTADO,\n"
           "               NIMBO.SO_NUMERO(" +
           doLocal("CEP") +
           ") AS CEP,\n"
           "               SUBSTR(TP.CODIGO, 1, 5) AS CANAL,\n"
           "               CASE WHEN C.SITUACAO = 'A' THEN '0' ELSE '1' END AS SITUACAO,\n"
           "               SUBSTR(" +
           coordenada("LATITUDE") +
           ", 1, 10) AS LATITUDE,\n"
           "               SUBSTR(" +
           coordenada("LONGITUDE") +
           ", 1, 10) AS LONGITUDE,\n"
           "               '0000' AS HORA_INICIAL,\n"
           "               '0000' AS HORA_FINAL,\n"
           "               SUBSTR(REPLACE(REPLACE(REPLACE(C.CGC, '.', ''), '/', ''), '-', ''), 1, "
           "14)\n"
           "                 AS CNPJ\n"
           "          FROM (" +
           origem.clientes +
           ") K\n"
           "          JOIN NIMBO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = K.CODIGO_CLIENTE\n"
           "          LEFT JOIN NIMBO_FIN.TIPO_CADASTRO TP ON TP.ID_TIPO_CADASTRO = "
           "C.ID_TIPO_CADASTRO\n"
           "          LEFT JOIN NIMBO_FIN.LOCAL_ENTREGA L\n"
           "            ON " +
           origem.local +
           "\n"
           "         WHERE UPPER(C.UF) <> 'EX'\n"
           "         GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15) T\n"
           " ORDER BY T.RAZAO_SOCIAL, T.CODIGO_CLIENTE, T.ENDERECO, T.NUMERO, T.CEP";
}

// A client whose orders go to two places with different addresses yields two rows, one for each
// address.
std::string SqlRemessaCliente() {
    OrigemClientes origem;
    // DISTINCT over client and place is what keeps K free of repeats: three orders of one client
    // to one place give a single row. The shipping client takes precedence over the ordering one
    // by the same expression as in SqlRemessaPedido(), so the client codes of both results match.
    origem.clientes =
        "SELECT DISTINCT COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE)\n"
        "                                  AS CODIGO_CLIENTE,\n"
        "                                P.SEQUENCIAL_LOCAL_ENTREGA\n"
        "                  FROM NIMBO_VEN.PEDIDO P\n"
        "                 WHERE " +
        kPedidosDaRemessa +
        "\n"
        "                   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA";
    // An order without a delivery place has NULL here, which equals nothing; no L row joins and
    // the address is the client's.
    origem.local = "L.SEQUENCIAL_LOCAL_ENTREGA = K.SEQUENCIAL_LOCAL_ENTREGA";
    return SqlClientes(origem);
}

// The key set is applied only inside the totals subquery. The inner join to it limits P to the
// run's orders and drops those without items, so the outer WHERE needs just the company. Products
// are left-joined, so an item without one still counts in the totals.
std::string SqlRemessaPedido() {
    // The totals come from one grouped pass over the run's items, joined to
    // their orders.
    const std::string p = peso("I", "PR");
    // The delivery date, or the issue date when there is none. It is split into three text
    // columns: 14 December 2025 gives '2025', '12' and '14'.
    const std::string data = "COALESCE(P.DATA_ENTREGA, P.DATA_EMISSAO)";
    // PESO_CCO leaves as a plain number while the other totals are text. SEQUENCIAL_PEDIDO ends
    // the sort so that orders sharing a number within a client keep a fixed sequence.
    return "SELECT COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) AS CODIGO_CLIENTE,\n"
           "       'O' AS TIPO_ENTREGA,\n"
           "       TO_CHAR(" +
           data + ", 'YYYY') AS ANO,\n" + "       TO_CHAR(" + data + ", 'MM') AS MES,\n" +
           "       TO_CHAR(" + data + ", 'DD') AS DIA,\n" +
           "       P.SEQUENCIAL_PEDIDO,\n"
           "       P.NUMERO_PEDIDO,\n"
           "       P.CODIGO_REPRESENTANTE,\n"
           "       " +
           semCedilhaTil("R.RAZAO_SOCIAL") + " AS NOME_REPRESENTANTE,\n" + "       " +
           textoNumero("COALESCE(T.VALOR_TOTAL, 0)", 2) + " AS VALOR_TOTAL,\n" + "       " +
           textoNumero("T.TOTAL_QTDE", 2) + " AS TOTAL_QTDE,\n" + "       " +
           textoNumero("T.TOTAL_PESO", 3) +
           " AS TOTAL_PESO,\n"
           "       T.PESO_CCO\n"
           "  FROM NIMBO_VEN.PEDIDO P\n"
           "  JOIN (SELECT I.SEQUENCIAL_PEDIDO,\n"
           "               SUM(" +
           valor("I", "PR") + ") AS VALOR_TOTAL,\n" + "               SUM(" +
           unidades("I", "PR", false) + ") AS TOTAL_QTDE,\n" + "               SUM(" + p +
           ") AS TOTAL_PESO,\n" +
           "               SUM(CASE WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN " + p +
           " ELSE 0 END)\n"
           "                 AS PESO_CCO\n"
           "          FROM NIMBO_VEN.ITEM_PEDIDO I\n"
           "          LEFT JOIN NIMBO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = "
           "I.SEQUENCIAL_PRODUTO\n"
           "         WHERE " +
           daRemessa("I.SEQUENCIAL_PEDIDO") +
           "\n"
           "         GROUP BY I.SEQUENCIAL_PEDIDO) T ON T.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
           "  LEFT JOIN NIMBO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = "
           "P.CODIGO_REPRESENTANTE\n"
           " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
           " ORDER BY COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE), P.NUMERO_PEDIDO,\n"
           "          P.SEQUENCIAL_PEDIDO";
}

namespace {

// The item statement over one order (SEQUENCIAL_PEDIDO) or over every order
// of the run; SEQ numbers the items of each order.
std::string sqlItens(bool daRemessa) {
    // The parameter hides the function daRemessa() in this body, which is why the condition below
    // comes from kPedidosDaRemessa.
    const std::string p = peso("I", "PR");
    // Boxes are rounded to whole numbers per item, while SqlRemessaPedido() sums them unrounded
    // and counts shipped bulk items as shipped. Two items of 2.4 boxes are listed as 2.00 each,
    // yet the order's total is 4.80. SEQUENCIAL_ITEM_PEDIDO breaks the tie when a product appears
    // on several lines, so both forms of the statement number an order's items alike; PARTITION BY
    // restarts SEQ at 1 for each order.
    return "SELECT I.SEQUENCIAL_PEDIDO,\n"
           "       PR.CODIGO_PRODUTO,\n"
           "       " +
           textoNumero("ROUND(" + unidades("I", "PR", true) + ")", 2) +
           " AS QUANTIDADE_CAIXA,\n"
           "       " +
           textoNumero(p, 3) + " AS PESO_BRUTO,\n" + "       " +
           textoNumero("ROUND(" + valor("I", "PR") + ", 2)", 2) +
           " AS VALOR_TOTAL,\n"
           "       0 AS VOLUME,\n"
           "       CASE WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN " +
           p +
           " ELSE 0 END AS PESO_CCO,\n"
           "       ROW_NUMBER() OVER (" +
           (daRemessa ? "PARTITION BY I.SEQUENCIAL_PEDIDO " : "") +
           "ORDER BY PR.CODIGO_PRODUTO, I.SEQUENCIAL_ITEM_PEDIDO) AS SEQ\n"
           "  FROM NIMBO_VEN.PEDIDO P\n"
           "  JOIN NIMBO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
           "  LEFT JOIN NIMBO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
           " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n" +
           (daRemessa ? std::string("   AND ") + kPedidosDaRemessa +
                            "\n"
                            // SEQ's own order: no sort after the numbering.
                            " ORDER BY I.SEQUENCIAL_PEDIDO, PR.CODIGO_PRODUTO, "
                            "I.SEQUENCIAL_ITEM_PEDIDO"
                      : "   AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                        " ORDER BY SEQ");
}

}  // namespace

// Does not read the key set: the order comes from :SEQUENCIAL_PEDIDO, to be set for each
// execution.
std::string SqlRemessaItensPedido() {
    return sqlItens(false);
}

// The rows follow SEQUENCIAL_PEDIDO, whereas SqlRemessaPedido() sorts by client and order number.
// The two results therefore do not run in step; items must be matched to their order by
// SEQUENCIAL_PEDIDO.
std::string SqlRemessaItensRemessa() {
    return sqlItens(true);
}

// The grouping lists each item column that valor() reads; if that formula comes to read another
// one, it must be added to the GROUP BY as well. The product columns are not grouped themselves
// and rely on SEQUENCIAL_PRODUTO determining them. ROW_NUMBER works on the groups, and without a
// partition SEQ runs on through the whole run instead of restarting per order. VALOR_TOTAL is a
// number here, not text as in the item statements.
std::string SqlRemessaProduto() {
    // Shared by the numbering and the final ORDER BY, so that rows leave in SEQ order; changing
    // one without the other would break that. The item columns at the end separate several lines
    // of one product in an order.
    static const std::string kOrdemProduto =
        "P.SEQUENCIAL_PEDIDO, SUBSTR(R.DESCRICAO, 1, 30), R.CODIGO_PRODUTO, I.QUANTIDADE,\n"
        "         I.VALOR_UNITARIO, I.QUANTIDADE_PESO, I.QUANTIDADE_EXPEDIDO, "
        "I.TIPO_UNIDADE_MEDIDA,\n"
        "         I.EXPEDIDO";
    // Grouped by order, product and the item columns that the value uses: a
    // product is listed once per order and distinct item line.
    return "SELECT P.SEQUENCIAL_PEDIDO,\n"
           "       R.CODIGO_PRODUTO,\n"
           "       R.SEQUENCIAL_LINHA,\n"
           "       SUBSTR(R.DESCRICAO, 1, 30) AS DESCRICAO,\n"
           "       " +
           textoNumero("R.QUANTIDADE_CAIXA", 2) + " AS QUANTIDADE_CAIXA,\n" + "       " +
           textoNumero("R.PESO_BRUTO", 2) + " AS PESO_BRUTO,\n" + "       " +
           textoNumero("R.PESO_LIQUIDO", 2) +
           " AS PESO_LIQUIDO,\n"
           "       CASE WHEN R.SITUACAO = 0 THEN 'A' ELSE 'I' END AS SITUACAO,\n"
           "       ROUND(" +
           valor("I", "R") +
           ", 2) AS VALOR_TOTAL,\n"
           "       ROW_NUMBER() OVER (ORDER BY " +
           kOrdemProduto +
           ") AS SEQ\n"
           "  FROM NIMBO_VEN.PEDIDO P\n"
           "  JOIN NIMBO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
           "  JOIN NIMBO_VEN.PRODUTO R ON R.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
           " WHERE R.SITUACAO = 0\n"
           "   AND " +
           kPedidosDaRemessa +
           "\n"
           "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
           " GROUP BY P.SEQUENCIAL_PEDIDO, R.SEQUENCIAL_PRODUTO, I.EXPEDIDO, "
           "I.TIPO_UNIDADE_MEDIDA,\n"
           "          I.QUANTIDADE, I.QUANTIDADE_PESO, I.QUANTIDADE_EXPEDIDO, I.VALOR_UNITARIO\n"
           // SEQ's own order: the rows leave the numbering in it, unsorted again.
           " ORDER BY " +
           kOrdemProduto;
}

// Both separators are removed because D writes whichever the session uses. The mask always gives
// two decimals, so the implied scale also holds for fractions: 0.5 becomes ".50" and then "50".
// Blanks are taken out of the plate that is returned, but the sort uses the plate as stored.
std::string SqlRemessaVeiculo() {
    // The capacities lose their decimal separator (two implied decimals:
    // 12000 is written 1200000), whichever character the session uses.
    return "SELECT REPLACE(E.NUMERO_PLACA, ' ', '') AS NUMERO_PLACA,\n"
           "       E.CODIGO_EQUIPAMENTO AS CODIGO,\n"
           "       CASE WHEN E.ATIVO_INATIVO = 'A' THEN '000' ELSE '001' END AS SITUACAO,\n"
           "       REPLACE(REPLACE(TO_CHAR(E.CAPACIDADE_CARGA, 'FM9999999999999D00'), ',', ''),\n"
           "               '.', '') AS CAPACIDADE_CARGA,\n"
           "       REPLACE(REPLACE(TO_CHAR(E.CAPACIDADE_M3, 'FM9999999999999D00'), ',', ''),\n"
           "               '.', '') AS CAPACIDADE_M3\n"
           "  FROM NIMBO_FRO.EQUIPAMENTO E\n"
           "  LEFT JOIN NIMBO_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO\n"
           "  LEFT JOIN NIMBO_FRO.DENOMINACAO D ON D.CODIGO_DENOMINACAO = E.CODIGO_DENOMINACAO\n"
           " WHERE E.CODIGO_EQUIPAMENTO IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 2)\n"
           "   AND E.ATIVO_INATIVO = 'A'\n"
           " GROUP BY E.NUMERO_PLACA, E.CODIGO_EQUIPAMENTO, E.ATIVO_INATIVO, "
           "E.CAPACIDADE_CARGA,\n"
           "          E.CAPACIDADE_M3\n"
           " ORDER BY E.NUMERO_PLACA, E.CODIGO_EQUIPAMENTO";
}

ConsultasRemessa::ConsultasRemessa(platform::db::Connection& db)
    : qryRemessaCliente(db, "qryRemessaCliente"),
      qryRemessaPedido(db, "qryRemessaPedido"),
      qryRemessaItensPedido(db, "qryRemessaItensPedido"),
      qryRemessaItensRemessa(db, "qryRemessaItensRemessa"),
      qryRemessaProduto(db, "qryRemessaProduto"),
      qryRemessaVeiculo(db, "qryRemessaVeiculo") {
    qryRemessaCliente.setSql(SqlRemessaCliente());
    qryRemessaPedido.setSql(SqlRemessaPedido());
    qryRemessaItensPedido.setSql(SqlRemessaItensPedido());
    qryRemessaItensRemessa.setSql(SqlRemessaItensRemessa());
    qryRemessaProduto.setSql(SqlRemessaProduto());
    qryRemessaVeiculo.setSql(SqlRemessaVeiculo());
    // Each is walked once, row by row, to write a file: its rows stay as the
    // server sent them, which halves the memory of a run of many orders.
    for (platform::db::Query* q :
         {&qryRemessaCliente, &qryRemessaPedido, &qryRemessaItensPedido, &qryRemessaItensRemessa,
          &qryRemessaProduto, &qryRemessaVeiculo}) {
        q->setLazyRows(true);
    }
}

}  // namespace integracao
