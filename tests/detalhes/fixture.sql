-- A small world for the loads of a route return: company 2 imports Roadnet
-- returns (orders 2001-2003 wait for one); return 500 was imported before,
-- with three loads:
--   901  vehicle ABC-1234 (model and owner), orders 3001-3003 at loading
--        positions 2, 5, 9 and delivery positions 1, 2, 3;
--   902  no vehicle (code 0), orders 3004 (no loading position) and 3006 (1);
--   903  vehicle XYZ 9876 (no model, no owner), order 3005 (loading 4,
--        delivery 1) whose loading started (a lot row on its item).
-- Both vehicles are of fleet type 1 (1000 kg, 2 m³); ABC-1234 has its own
-- 10 kg, which wins, and no volume of its own. Product 1 weighs 2.5 kg and
-- takes 0.01 m³ a unit: 901 carries 6 units (3001) and 4.5 kg (3002), 19.5 kg
-- and 0.078 m³, over its 10 kg; 903 carries one unit.

insert into nimbo_mat.estado (uf, nome) values ('SP', 'São Paulo');

insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc) values
    (2, 'DISTRIBUIDORA ROADNET', '02.000.000/0001-02');

insert into nimbo_ven.parametros
    (codigo_empresa, layout_exportacao_dados, roteirizar_pedidos, roteirizar_pedidos_filtro,
     caminho_gravacao_arquivo_exp, frete_padrao, id_tipo_despesa_pedagio, id_categoria_viagem,
     atualizar_coordenadas_cliente, roteirizacao_crossdocking) values
    (2, 5, 'L', 'E', '/tmp/nao_usado', null, null, null, 0, 1);

insert into nimbo_fin.representante (codigo_representante, razao_social, nome_fantasia) values
    (12, 'REPRESENTANTE', 'Rep');
insert into nimbo_ven.categoria_pedido (sequencial_categoria_pedido, descricao) values (1, 'Venda');

insert into nimbo_fin.cliente (codigo_cliente, razao_social, uf) values
    (4711, 'EMPÓRIO DO JOSÉ', 'SP'),
    (4712, 'PADARIA PÊSSEGO', 'SP');

insert into nimbo_fro.proprietario (codigo_proprietario, descricao) values (3, 'FROTA PRÓPRIA');
insert into nimbo_fro.modelo (codigo_modelo, descricao, marca) values (5, 'ACCELO 815', 'MB');
insert into nimbo_fro.tipo_frota (codigo_tipo, descricao, capacidade_kg, capacidade_m3) values
    (1, 'TOCO', 1000, 2);
insert into nimbo_fro.equipamento (codigo_equipamento, numero_placa, ativo_inativo,
    codigo_proprietario, codigo_modelo, codigo_tipo, capacidade_carga) values
    (7, 'ABC-1234', 'A', 3, 5, 1, 10),
    (8, 'XYZ 9876', 'A', null, null, 1, null);

insert into nimbo_mat.familia (codigo_familia, nome) values (1, 'Frios');
insert into nimbo_mat.grupo (codigo_familia, codigo_grupo, nome) values (1, 1, 'Embutidos');
insert into nimbo_mat.material (codigo_material, descricao, codigo_familia, codigo_grupo) values
    (1, 'Embutidos', 1, 1);
insert into nimbo_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material,
    codigo_unidade_medida, peso_liquido, volume) values (1, '1001', 'PRESUNTO', 1, 'KG', 2.5, 0.01);

-- The loads of the imports are numbered after the hand-made ones.
select setval('nimbo_ven.sq_romaneio', 1000);
select setval('nimbo_ven.sq_retorno_roteirizador', 1000);
select setval('nimbo_ven.sq_retorno_roteirizador_pedido', 1000);

insert into nimbo_ven.retorno_roteirizador (id_retorno_roteirizador, codigo_empresa,
    data_importacao, situacao) values (500, 2, '2026-03-30 09:00', 'P');
insert into nimbo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, data_saida, hora_saida,
    tipo_transporte, codigo_veiculo, id_integracao_ravex, id_retorno_roteirizador) values
    (901, 2, '2026-03-30', '2026-03-31', '08:30', 'PR', 7, 'RVX-901', 500),
    (902, 2, '2026-03-30', null, null, 'PR', 0, null, 500),
    (903, 2, '2026-03-30', '2026-04-01', '14:00', 'PR', 8, 'RVX-903', 500);

insert into nimbo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, codigo_representante,
     sequencial_categoria_pedido, situacao, data_emissao, valor, sequencial_romaneio,
     ordem_carregamento, ordem_entrega, id_integracao_ravex) values
    (2001, 2, 21, 4711, 12, 1, 'L', '2026-03-29', 100.00, null, null, null, null),
    (2002, 2, 22, 4712, 12, 1, 'L', '2026-03-29', 200.00, null, null, null, null),
    (2003, 2, 23, 4711, 12, 1, 'L', '2026-03-29', 300.00, null, null, null, null),
    (3001, 2, 31, 4711, 12, 1, 'L', '2026-03-28', 1500.50, 901, 2, 1, 'RVX-P1'),
    (3002, 2, 32, 4712, 12, 1, 'L', '2026-03-28', 20.00, 901, 5, 2, null),
    (3003, 2, 33, 4711, 12, 1, 'L', '2026-03-27', null, 901, 9, 3, null),
    (3004, 2, 34, 4712, 12, 1, 'L', '2026-03-28', 40.00, 902, null, 2, null),
    (3006, 2, 36, 4711, 12, 1, 'L', '2026-03-28', 60.00, 902, 1, 1, null),
    (3005, 2, 35, 4711, 12, 1, 'L', '2026-03-28', 50.00, 903, 4, 1, null);

insert into nimbo_ven.retorno_roteirizador_pedido (id_retorno_roteirizador_pedido,
    id_retorno_roteirizador, codigo_empresa, sequencial_pedido, placa, ordem_carregamento) values
    (1, 500, 2, 3001, 'ABC1234', 2), (2, 500, 2, 3002, 'ABC1234', 5),
    (3, 500, 2, 3003, 'ABC1234', 9), (4, 500, 2, 3004, 'ZZZ0000', null),
    (5, 500, 2, 3006, 'ZZZ0000', 1), (6, 500, 2, 3005, 'XYZ9876', 4);

insert into nimbo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
    quantidade, tipo_unidade_medida, valor_unitario) values
    (1, 3001, 1, 6, 'U', 10), (2, 3005, 1, 1, 'U', 10), (3, 3002, 1, 4.5, 'K', 10);
insert into nimbo_ven.item_pedido_lote (sequencial_item_pedido, lote, quantidade) values
    (2, 'L-01', 1);
