-- A small world for the route-return imports: company 1 imports PathFind
-- returns (toll expense type 1, travel category 1, coordinates updated,
-- default freight 2) and company 2 Roadnet returns (no travel category, no
-- default freight). Company 1 is its own supplier (found by its CNPJ).

insert into nimbo_mat.estado (uf, nome) values ('SP', 'São Paulo');

insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc) values
    (1, 'DISTRIBUIDORA TESTE', '01.000.000/0001-01'),
    (2, 'OUTRA EMPRESA', '02.000.000/0001-02');
insert into nimbo_ven.entidade (id_entidade, nome, cpf_cnpj) values
    (10, 'DISTRIBUIDORA TESTE', '01.000.000/0001-01');
insert into nimbo_mat.fornecedor (codigo_fornecedor, id_entidade) values (77, 10);

insert into nimbo_fro.categoria_viagem (id_categoria_viagem, descricao) values (1, 'Entrega');
insert into nimbo_fro.grupo_despesa (id_grupo_despesa, descricao) values (4, 'Viagem');
insert into nimbo_fro.tipo_despesa (sequencial_tipo_despesa, descricao, id_grupo_despesa,
    necessita_aprovacao) values (1, 'Pedágio', 4, 0), (2, 'Pedágio com aprovação', 4, 1);

insert into nimbo_ven.parametros
    (codigo_empresa, layout_exportacao_dados, roteirizar_pedidos, roteirizar_pedidos_filtro,
     caminho_gravacao_arquivo_exp, frete_padrao, id_tipo_despesa_pedagio, id_categoria_viagem,
     atualizar_coordenadas_cliente) values
    (1, 3, 'L', 'E', '/tmp/nao_usado', 2, 1, 1, 1),
    (2, 5, 'L', 'E', '/tmp/nao_usado', null, null, null, 0);

insert into nimbo_fin.representante (codigo_representante, razao_social, nome_fantasia) values
    (12, 'REPRESENTANTE', 'Rep');
insert into nimbo_ven.categoria_pedido (sequencial_categoria_pedido, descricao) values (1, 'Venda');

insert into nimbo_fin.cliente (codigo_cliente, razao_social, uf, latitude, longitude) values
    (4711, 'EMPÓRIO DO JOSÉ', 'SP', '-23.0', '-46.0'),
    (4712, 'PADARIA PÊSSEGO', 'SP', '-22.0', '-47.0');
insert into nimbo_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, uf,
    latitude, longitude) values (50, 4712, 'AVENIDA', 'SP', '-21.0', '-45.0');

insert into nimbo_fro.proprietario (codigo_proprietario, descricao) values (3, 'FROTA PRÓPRIA');
insert into nimbo_fro.equipamento (codigo_equipamento, numero_placa, ativo_inativo,
    codigo_proprietario) values
    (7, 'ABC-1234', 'A', 3),
    (8, 'XYZ 9876', 'A', null),
    (9, 'INA0001', 'I', null);

-- A load made by hand, which order 1013 already belongs to (the loads of
-- the imports are numbered after it).
select setval('nimbo_ven.sq_romaneio', 1000);
insert into nimbo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, tipo_transporte)
    values (900, 1, '2026-03-01', 'PR');

insert into nimbo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, sequencial_local_entrega,
     codigo_representante, sequencial_categoria_pedido, situacao, data_emissao,
     sequencial_romaneio) values
    (1001, 1, 1, 4711, null, 12, 1, 'L', '2026-03-30', null),
    (1002, 1, 2, 4712, 50, 12, 1, 'L', '2026-03-30', null),
    (1003, 1, 3, 4711, null, 12, 1, 'A', '2026-03-30', null),
    (1004, 1, 4, 4711, null, 12, 1, 'F', '2026-03-30', null),
    (1005, 1, 5, 4711, null, 12, 1, 'L', '2026-03-30', null),
    (1006, 1, 6, 4711, null, 12, 1, 'L', '2026-03-30', null),
    (1011, 1, 11, 4711, null, 12, 1, 'C', '2026-03-30', null),
    (1012, 1, 12, 4711, null, 12, 1, 'R', '2026-03-30', null),
    (1013, 1, 13, 4711, null, 12, 1, 'L', '2026-03-30', 900),
    (2001, 2, 21, 4711, null, 12, 1, 'L', '2026-03-30', null),
    (2002, 2, 22, 4711, null, 12, 1, 'L', '2026-03-30', null),
    (2003, 2, 23, 4711, null, 12, 1, 'L', '2026-03-30', null);
