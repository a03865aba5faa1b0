-- A small world for the routing workspace: companies of every layout code,
-- their sales parameters, customers with and without a delivery place and
-- orders that sit on each side of every selection rule of the three lists.
-- The tests run with the period 01/03/2026 to 31/03/2026.

insert into nimbo_mat.estado (uf, nome) values
    ('SP', 'São Paulo'), ('MG', 'Minas Gerais'), ('PR', 'Paraná');

insert into nimbo_ven.entidade (id_entidade, nome, ddd, telefone) values
    (1, 'Mercado Bom Preço', '11', '3333-4444'),
    (2, 'Padaria Estrela', null, '9.8765-4321'),
    (3, 'Sem telefone', null, null);

insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc) values
    (1, 'ALIMENTOS PATHFIND', '01.000.000/0001-01'),
    (2, 'ALIMENTOS RAVEX', '02.000.000/0001-02'),
    (3, 'ALIMENTOS ROADNET', '03.000.000/0001-03'),
    (4, 'ALIMENTOS GENERICO', '04.000.000/0001-04'),
    (5, 'ALIMENTOS VISILOG', '05.000.000/0001-05'),
    (6, 'ALIMENTOS SEM LAYOUT', '06.000.000/0001-06'),
    (7, 'ALIMENTOS SEM PARAMETROS', '07.000.000/0001-07'),
    (8, 'ALIMENTOS LAYOUT SEIS', '08.000.000/0001-08'),
    (9, 'ALIMENTOS PROIBIDA', '09.000.000/0001-09'),
    (12, 'ALIMENTOS LAYOUT ZERO', '12.000.000/0001-12');

-- The session's user may work with every company but 9.
insert into nimbo.usuario_empresa (usuario, codigo_empresa)
    select session_user, codigo_empresa from nimbo_fis.empresa where codigo_empresa <> 9;

insert into nimbo_ven.parametros
    (codigo_empresa, layout_exportacao_dados, roteirizar_pedidos, roteirizar_pedidos_filtro,
     caminho_gravacao_arquivo_exp) values
    (1, 3, 'L', 'E', '/tmp/pathfind'),
    (2, 4, 'L', 'F', '/tmp/ravex'),
    (3, 5, 'L', 'T', '/tmp/roadnet'),
    (4, 1, 'L', 'X', '/tmp/generico'),
    (5, 2, 'L', 'E', '/tmp/visilog'),
    (6, null, 'L', 'E', null),
    (8, 6, 'L', 'E', null),
    (12, 0, 'L', 'E', null);

insert into nimbo_fin.regiao_venda (sequencial_regiao_venda, nome) values
    (1, 'Capital'), (2, 'Interior');
insert into nimbo_fin.tipo_cliente (sequencial_tipo_cliente, descricao) values (1, 'Varejo');
insert into nimbo_fin.representante (codigo_representante, razao_social, nome_fantasia) values
    (1, 'João Vendas Ltda', 'João'), (2, 'Maria Representações', 'Maria');
insert into nimbo_ven.setor_entrega (id_setor_entrega, descricao) values (1, 'Setor Norte');
insert into nimbo_ven.categoria_pedido
    (sequencial_categoria_pedido, descricao, consulta_sit_cliente_sefaz) values
    (1, 'Venda', 1), (2, 'Bonificação', 0);

insert into nimbo_fin.cliente
    (codigo_cliente, razao_social, nome_fantazia, tipo_pessoa, cgc, inscricao_estadual, endereco,
     numero, bairro, cidade, uf, cep, e_mail, contato, id_entidade, sequencial_regiao_venda,
     sequencial_tipo_cliente, id_setor_entrega, id_integracao_ravex) values
    (1, 'Mercado Bom Preço Ltda', 'Mercado Bom Preço Centro Ltda', 'J', '11.111.111/0001-11',
     '111.111.111', 'Rua A', '123', 'Centro', 'São Paulo', 'SP', '01234-567',
     'compras@bompreco.com', 'Ana', 1, 1, 1, 1, 'RVX-1'),
    (2, 'Padaria Estrela ME', 'Padaria Estrela', 'J', '22.222.222/0001-22', null, 'Av. B',
     null, null, null, 'SP', null, null, null, 2, null, null, null, null),
    (3, 'Sem Região SA', null, 'F', '333.333.333-33', null, null, '9', 'Vila', 'Campinas', 'SP',
     '13000-000', null, null, 3, null, null, null, null);

insert into nimbo_fin.local_entrega
    (sequencial_local_entrega, codigo_cliente, descricao, endereco, numero, bairro, cidade, uf,
     cep) values
    (1, 2, 'Depósito', 'Rodovia C km 5', null, null, 'Uberaba', 'MG', '38.000-100'),
    (2, 3, 'Filial', 'Rua D', '77', 'Jardim', 'Curitiba', 'PR', '80000-000');

insert into nimbo_mat.familia (codigo_familia, nome) values (1, 'Frios'), (2, 'Secos');
insert into nimbo_mat.grupo (codigo_familia, codigo_grupo, nome, ativo) values
    (1, 1, 'Queijos', 1), (1, 2, 'Embutidos', 1), (2, 1, 'Grãos', 1), (2, 2, 'Inativo', 0);
insert into nimbo_mat.material (codigo_material, descricao, codigo_familia, codigo_grupo) values
    (1, 'Material', 1, 1);

-- u = nvl(codigo_unidade_peso, codigo_unidade_medida): 'UN' for 1, 'KG' for 2 and 3.
insert into nimbo_ven.produto
    (sequencial_produto, codigo_produto, descricao, codigo_material, codigo_unidade_medida,
     codigo_unidade_peso, peso_liquido) values
    (1, 'P1', 'Produto unidade', 1, 'UN', null, 2.5),
    (2, 'P2', 'Produto caixa em quilos', 1, 'CX', 'KG', 4),
    (3, 'P3', 'Produto a granel', 1, 'KG', null, null);

-- Orders. Company 1 filters by issue date (E), company 2 by billing date (F),
-- company 3 by delivery date (T), company 4 by an unknown letter.
insert into nimbo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, codigo_cliente_remessa,
     sequencial_local_entrega, codigo_representante, sequencial_categoria_pedido, situacao,
     situacao_sintegra, fechado, data_emissao, data_entrega, data_faturamento, hora_inicial,
     hora_final, observacao_pedido, sequencial_romaneio) values
    (101, 1, 1, 1, null, null, 1, 1, 'L', null, 1, '2026-03-10', '2026-03-12', null, null, null, null, null),
    (102, 1, 2, 1, null, null, 1, 1, 'L', 'B', 1, '2026-03-15', null, null, null, null, null, null),
    (103, 1, 3, 1, null, null, 1, 1, 'L', null, 1, '2026-03-31 00:00:00', null, null, null, null, null, null),
    (104, 1, 4, 1, null, null, 1, 1, 'L', null, 1, '2026-03-31 08:00:00', null, null, null, null, null, null),
    (105, 1, 5, 1, null, null, 1, 1, 'L', null, 1, '2026-03-10', null, null, null, null, null, null),
    (106, 1, 6, 1, null, null, 1, 1, 'L', null, 1, '2026-03-10', null, null, null, null, null, null),
    (107, 1, 7, 1, null, null, 1, 1, 'L', null, 0, '2026-03-10', null, null, null, null, null, null),
    (108, 1, 8, 1, null, null, 1, 1, 'A', null, 1, '2026-03-10', null, null, null, null, null, null),
    (109, 1, 9, 1, null, null, 1, 1, 'L', null, 1, '2026-03-10', null, null, null, null, null, null),
    (110, 1, 10, 1, null, null, 1, 1, 'L', null, 1, '2026-03-10', null, null, null, null, null, null),
    (111, 1, 11, 1, null, null, 1, 1, 'C', null, 1, '2026-03-10', null, null, null, null, null, null),
    (112, 1, 12, 1, null, null, 2, 2, 'R', null, 0, '2026-03-10', null, null, null, null, null, null),
    (113, 1, 13, 1, null, null, 1, 1, 'L', null, 1, '2026-02-28 23:59:59', null, null, null, null, null, null),
    (114, 1, 14, 1, null, null, 1, 1, 'L', null, 1, '2026-03-01 00:00:00', null, null, 480, 510, 'Entregar pela manhã cedo', null),
    (115, 1, 15, 1, 2, 1, 2, 2, 'L', 'H', 1, '2026-03-10', null, null, null, null, null, null),
    (116, 1, 16, 1, null, null, 1, 1, 'L', 'B', 1, '2026-03-10', null, null, null, null, null, null),
    (117, 1, 17, 1, null, null, 1, 1, 'L', null, 1, '2026-04-01', null, null, null, null, null, null),
    (118, 1, 18, 3, null, 2, 1, 1, 'L', 'H', 1, '2026-03-10', null, null, null, null, null, null),
    (119, 1, 19, 1, null, null, 1, 1, 'L', null, 1, '2026-03-10', null, null, null, null, null, null),
    (120, 1, 20, 3, null, null, 1, 1, 'L', null, 1, '2026-03-10', null, null, null, null, null, null),
    (201, 2, 1, 1, null, null, 1, 1, 'L', null, 1, '2026-02-01', null, '2026-03-05', null, null, null, null),
    (202, 2, 2, 1, null, null, 1, 1, 'L', null, 1, '2026-03-05', '2026-03-06', null, null, null, null, null),
    (203, 2, 3, 1, null, null, 1, 1, 'L', null, 1, '2026-03-05', null, '2026-03-31 00:00:01', null, null, null, null),
    (301, 3, 1, 1, null, null, 1, 1, 'L', null, 1, '2026-01-01', '2026-03-20', null, null, null, null, null),
    (302, 3, 2, 1, null, null, 1, 1, 'L', null, 1, '2026-03-20', null, '2026-03-20', null, null, null, null),
    (401, 4, 1, 1, null, null, 1, 1, 'L', null, 1, '2026-03-10', '2026-03-10', '2026-03-10', null, null, null, null),
    (402, 4, 2, 1, null, null, 1, 1, 'L', null, 1, '2026-03-10', '2026-03-10', '2026-03-10', null, null, null, null),
    (701, 7, 1, 1, null, null, 1, 1, 'L', null, 1, '2026-03-10', '2026-03-10', '2026-03-10', null, null, null, null);

-- One unlabelled item each, unless said otherwise.
insert into nimbo_ven.item_pedido
    (sequencial_pedido, sequencial_produto, quantidade, tipo_unidade_medida, valor_unitario,
     rotulo) values
    (101, 1, 1, 'U', 1, null), (102, 1, 1, 'U', 1, null), (103, 1, 1, 'U', 1, null),
    (104, 1, 1, 'U', 1, null),
    (105, 1, 1, 'U', 1, 'ROT-1'), (105, 1, 1, 'U', 1, 'ROT-2'),
    (106, 1, 1, 'U', 1, 'ROT-3'), (106, 1, 2, 'U', 1, null),
    (107, 1, 1, 'U', 1, null), (108, 1, 1, 'U', 1, null), (109, 1, 1, 'U', 1, null),
    (110, 1, 1, 'U', 1, null), (111, 1, 1, 'U', 1, null), (112, 1, 1, 'U', 1, null),
    (113, 1, 1, 'U', 1, null), (114, 1, 1, 'U', 1, null), (115, 1, 1, 'U', 1, null),
    (116, 1, 1, 'U', 1, null), (117, 1, 1, 'U', 1, null), (118, 1, 1, 'U', 1, null),
    (201, 1, 1, 'U', 1, null), (202, 1, 1, 'U', 1, null), (203, 1, 1, 'U', 1, null),
    (301, 1, 1, 'U', 1, null), (302, 1, 1, 'U', 1, null),
    (401, 1, 1, 'U', 1, null), (402, 1, 1, 'U', 1, null), (701, 1, 1, 'U', 1, null);
-- Order 119 has no item at all; order 120 carries the totals cases (tests/workspace).

insert into nimbo_ven.pedido_integracao
    (id_pedido_integracao, sequencial_pedido, situacao_pedido, situacao_integracao, nome_arquivo)
    values
    (1, 109, 'L', 'E', 'PEDIDOS-10-03-2026.txt'),
    (2, 110, 'L', 'P', 'PEDIDOS-10-03-2026.txt'),
    (3, 111, 'L', 'E', 'PEDIDOS-11-03-2026.txt'),
    (4, 112, 'L', 'E', 'PEDIDOS-12-03-2026.txt'),
    (5, 116, 'L', 'E', 'PEDIDOS-16-03-2026.txt'),
    (6, 117, 'L', 'E', 'PEDIDOS-17-03-2026.txt'),
    (7, 402, 'L', 'E', 'PEDIDOS-10-03-2026.txt');

-- Vehicles of the initial load.
insert into nimbo_fro.modelo (codigo_modelo, descricao) values (1, 'Baú 3/4');
insert into nimbo_fro.proprietario (codigo_proprietario, descricao) values (1, 'Frota própria');
insert into nimbo_fro.denominacao (codigo_denominacao, descricao) values (1, 'Caminhão');
insert into nimbo_fro.equipamento
    (codigo_equipamento, numero_placa, uf_placa, ativo_inativo, codigo_modelo,
     codigo_proprietario, codigo_denominacao, id_integracao_ravex) values
    (10, 'ABC1D23', 'SP', 'A', 1, 1, 1, 'V-10'),
    (11, 'DEF4G56', 'MG', 'A', null, null, null, null),
    (12, 'GHI7J89', 'SP', 'I', 1, 1, 1, null),
    (13, 'JKL0M12', 'PR', 'A', 1, null, 1, null);

-- Totals: one order per kind of item (company 1, pending), each a row of the
-- tables of volumes, weight and value; order 120 adds two of them up and
-- order 142 is large enough for thousands separators.
insert into nimbo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, codigo_representante,
     sequencial_categoria_pedido, situacao, fechado, data_emissao)
    select n, 1, n, 1, 1, 1, 'L', 1, '2026-03-10' from generate_series(130, 142) n;

insert into nimbo_ven.item_pedido
    (sequencial_pedido, sequencial_produto, quantidade, tipo_unidade_medida, valor_unitario,
     peso_medio_estoque, expedido, quantidade_expedido, quantidade_peso, modo_embarque) values
    (130, 1, 10, 'U', 3, null, 1, 8, 19, 'N'),
    (131, 2, 5, 'U', 2, null, 1, 0, null, 'B'),
    (132, 3, 12.5, 'K', 10, 2, 1, null, 12.3, null),
    (133, 1, 7, 'U', 1.111, null, 0, null, null, null),
    (134, 3, 9, 'K', 1.5, 2, null, null, null, null),
    (135, 2, 3, 'K', 5, null, 0, null, null, null),
    (136, 2, 2, 'U', 3.333, 1.5, 0, null, null, null),
    (137, 3, 4, 'K', 2, null, 0, null, null, null),
    (138, 1, 6, 'U', 2, null, 1, null, 0, 'N'),
    (139, 2, 5, 'U', 2, null, 1, 6, 21, 'N'),
    (140, 2, 3, 'U', 1.005, null, 1, null, null, 'N'),
    (142, 1, 1000, 'U', 1, null, 0, null, null, null),
    (120, 1, 10, 'U', 3, null, 1, 8, 19, 'N'),
    (120, 1, 7, 'U', 1.111, null, 0, null, null, null);
-- Order 141 has only labelled items.
insert into nimbo_ven.item_pedido
    (sequencial_pedido, sequencial_produto, quantidade, tipo_unidade_medida, valor_unitario, rotulo)
    values (141, 1, 1, 'U', 1, 'ROT-9');

-- Imported route returns: two in the period of company 1 (one imported on the
-- last day after midnight), one after it, one of another company.
insert into nimbo_ven.retorno_roteirizador
    (id_retorno_roteirizador, codigo_empresa, data_importacao, situacao, nome_arquivo) values
    (1, 1, '2026-03-15 14:00:00', 'P', 'rotas-15.txt'),
    (2, 1, '2026-03-31 18:30:00', 'F', null),
    (3, 1, '2026-04-01 09:00:00', 'P', 'rotas-01.txt'),
    (4, 2, '2026-03-15 14:00:00', 'P', null);
