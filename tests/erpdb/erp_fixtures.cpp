/*
 * Builds the smallest set of ERP rows that database tests need and hands back the keys of the new
 * ones. insertReferenceRows comes first, because the later inserts refer to its fixed keys, such
 * as customer 1 and product 1. Returns, loads, orders, items and links are then made in that order
 * as far as a test needs them, each taking the keys returned by earlier calls. Each of these
 * helpers runs a single insert with a returning clause on the caller's session and turns the text
 * it gets back into a number.
 */
#include "erp_fixtures.h"

namespace erpdbtest {

void insertReferenceRows(PgSession& pg) {
    // Parents come before the rows that point to them, for example the state before the city. The
    // keys are fixed, so this can run only once per database: a second 'SP' would violate the key
    // of the state table.
    pg.script(R"(
        insert into nimbo_mat.estado (uf, nome, codigo_ibge) values ('SP', 'São Paulo', 35);
        insert into nimbo_fin.cidade (codigo_municipio_ibge, descricao, uf) values (3550308, 'SÃO PAULO', 'SP');
        insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc, uf)
        values (1, 'Empresa Um Ltda.', '11.222.333/0001-81', 'SP'),
               (2, 'Empresa Dois Ltda.', '11.444.777/0001-61', 'SP');
        insert into nimbo_fin.cliente (codigo_cliente, razao_social, uf, cgc)
        values (1, 'Cliente Um Ltda.', 'SP', '11.222.333/0001-81');
        insert into nimbo_fin.representante (codigo_representante, razao_social, nome_fantasia)
        values (1, 'Representante Um', 'Um');
        insert into nimbo_ven.categoria_pedido (sequencial_categoria_pedido, descricao) values (1, 'Venda');
        insert into nimbo_mat.familia (codigo_familia, nome) values (1, 'Laticínios');
        insert into nimbo_mat.grupo (codigo_familia, codigo_grupo, nome) values (1, 1, 'Queijos');
        insert into nimbo_mat.material (codigo_material, descricao, codigo_familia, codigo_grupo)
        values (1, 'Queijo', 1, 1);
        insert into nimbo_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material,
                                       codigo_unidade_medida)
        values (1, '1001', 'Queijo prato', 1, 'KG');
    )");
}

long newReturn(PgSession& pg, int company) {
    return std::stol(
        *pg.value("insert into nimbo_ven.retorno_roteirizador (id_retorno_roteirizador, "
                  "codigo_empresa, situacao, "
                  "nome_arquivo) values (nextval('nimbo_ven.sq_retorno_roteirizador'), $1, 'F', "
                  "'retorno.txt') "
                  "returning id_retorno_roteirizador",
                  {std::to_string(company)}));
}

// Without a return the parameter is an empty Value, which is stored as NULL, so the load stands on
// its own.
long newLoad(PgSession& pg, int company, std::optional<long> returnId) {
    return std::stol(*pg.value(
        "insert into nimbo_ven.romaneio (sequencial_romaneio, codigo_empresa, tipo_transporte, "
        "id_retorno_roteirizador) values (nextval('nimbo_ven.sq_romaneio'), $1, 'PR', $2) "
        "returning sequencial_romaneio",
        {std::to_string(company), returnId ? Value{txt(*returnId)} : Value{}}));
}

// The load decides a group of columns. With one, the user, the date of inclusion and the three
// route fields are filled ('ROTA', 'R1', 'POI1'); without one, they are all NULL. The two
// positions are stored as given, whether or not there is a load. The order number is 1000 each
// time, so tell orders apart by the returned key.
long newOrder(PgSession& pg, int company, std::optional<long> load,
              std::optional<int> loadingPosition, std::optional<int> deliveryPosition) {
    // Takes an optional long so that the int positions convert to it and share the same path; no
    // value becomes NULL.
    auto opt = [](std::optional<long> v) { return v ? Value{txt(*v)} : Value{}; };
    return std::stol(*pg.value(
        "insert into nimbo_ven.pedido (codigo_empresa, numero_pedido, codigo_cliente, "
        "codigo_representante, sequencial_categoria_pedido, situacao, data_emissao, "
        "sequencial_romaneio, usuario_inclusao_romaneio, data_inclusao_romaneio, "
        "ordem_carregamento, ordem_entrega, rota_monitoramento_id, rota_monitoramento_codigo, "
        "rota_monitoramento_poi) "
        "select $1, 1000, 1, 1, 1, 'L', nimbo.sysdate(), x.romaneio, "
        "case when x.romaneio is not null then 'postgres' end, "
        "case when x.romaneio is not null then nimbo.sysdate() end, $3, $4, "
        "case when x.romaneio is not null then 'ROTA' end, "
        "case when x.romaneio is not null then 'R1' end, "
        "case when x.romaneio is not null then 'POI1' end "
        "from (select $2::bigint as romaneio) as x returning sequencial_pedido",
        {std::to_string(company), opt(load), opt(loadingPosition), opt(deliveryPosition)}));
}

// The item is for product 1, so the reference rows must be there. Quantity 10 at 25.5 makes 255
// for an item.
long newItem(PgSession& pg, long order) {
    return std::stol(*pg.value(
        "insert into nimbo_ven.item_pedido (sequencial_pedido, sequencial_produto, quantidade, "
        "tipo_unidade_medida, valor_unitario) values ($1, 1, 10, 'K', 25.5) "
        "returning sequencial_item_pedido",
        {txt(order)}));
}

// The company is copied from the return, so the two cannot disagree. The return must exist: for an
// unknown key the select finds nothing, no row is inserted and there is no key to read.
long newLink(PgSession& pg, long returnId, long order, int loadingPosition) {
    return std::stol(*pg.value(
        "insert into nimbo_ven.retorno_roteirizador_pedido (id_retorno_roteirizador_pedido, "
        "id_retorno_roteirizador, codigo_empresa, sequencial_pedido, placa, ordem_carregamento) "
        "select nextval('nimbo_ven.sq_retorno_roteirizador_pedido'), r.id_retorno_roteirizador, "
        "r.codigo_empresa, $2, 'ABC1D23', $3 from nimbo_ven.retorno_roteirizador r "
        "where r.id_retorno_roteirizador = $1 returning id_retorno_roteirizador_pedido",
        {txt(returnId), txt(order), std::to_string(loadingPosition)}));
}

}  // namespace erpdbtest
