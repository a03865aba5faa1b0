-- A small world for the export writers: one company that exports and one
-- that does not, clients with and without a delivery place (one abroad, one
-- whose name the Western code pages cannot hold), products of every kind of
-- item formula and a few vehicles. Each test places the orders (key 1) or
-- vehicles (key 2) that it exports in nimbo.clausula_in itself.

insert into nimbo_mat.estado (uf, nome) values ('SP', 'São Paulo'), ('EX', 'Exterior');

insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc) values
    (1, 'DISTRIBUIDORA TESTE', '01.000.000/0001-01'),
    (2, 'OUTRA EMPRESA', '02.000.000/0001-02');

insert into nimbo_ven.parametros
    (codigo_empresa, layout_exportacao_dados, roteirizar_pedidos, roteirizar_pedidos_filtro,
     caminho_gravacao_arquivo_exp) values
    (1, 3, 'L', 'E', '/tmp/nao_usado');

insert into nimbo_fin.tipo_cadastro (id_tipo_cadastro, codigo, descricao) values
    (1, 'VAREJO', 'Varejo');
insert into nimbo_fin.regiao_venda (sequencial_regiao_venda, nome) values
    (3, 'Região Metropolitana de Campinas e Entorno');
insert into nimbo_fin.representante (codigo_representante, razao_social, nome_fantasia) values
    (12, 'NOME DO REPRESENTANTE', 'Nome'),
    (123456789, 'JOÃO DA SILVA REPRESENTAÇÕES', 'João');
insert into nimbo_ven.categoria_pedido (sequencial_categoria_pedido, descricao) values (1, 'Venda');

insert into nimbo_fin.cliente
    (codigo_cliente, razao_social, nome_fantazia, endereco, numero, bairro, cidade, uf, cep,
     latitude, longitude, situacao, id_tipo_cadastro, cgc, sequencial_regiao_venda) values
    (4711, 'José D''Ávila & Cia.', 'Empório do José', 'RUA DAS FLORES', '120', 'Centro',
     'São Paulo', 'SP', '01234-567', '-23.5505', '-46.6333', 'A', 1, '12.345.678/0001-90', null),
    (1234567890123456, 'Padaria Pêssego Dourado Ltda', 'Pêssego', 'RUA PRINCIPAL', '1',
     'Vila Nova', 'Campinas', 'SP', '13000-000', '-22.9', '-47.06', 'I', null, '123.456.789-09',
     3),
    (900, 'EXPORT TRADING CO', 'Export', 'MAIN STREET', '5', 'Downtown', 'Miami', 'EX', null,
     null, null, 'A', null, null, null),
    (5001, 'ZŁOTA PIEKARNIA', 'Złota', 'RUA B', '2', 'Centro', 'São Paulo', 'SP', '01000-000',
     null, null, 'A', null, null, null);

insert into nimbo_fin.local_entrega
    (sequencial_local_entrega, codigo_cliente, endereco, numero, bairro, cidade, uf, cep,
     latitude, longitude) values
    (50, 1234567890123456, 'AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA', '1500',
     'JARDIM AMÉRICA', 'RIBEIRÃO PRETO', 'SP', '14020-260', '-21.17750001', '-47.8103');

insert into nimbo_mat.familia (codigo_familia, nome) values (1, 'Frios'), (2, 'Laticínios');
insert into nimbo_mat.grupo (codigo_familia, codigo_grupo, nome) values
    (1, 1, 'Embutidos'), (2, 1, 'Queijos'), (2, 2, 'Frescos');
insert into nimbo_mat.material (codigo_material, descricao, codigo_familia, codigo_grupo) values
    (1, 'Embutidos', 1, 1), (2, 'Queijos', 2, 1), (3, 'Frescos', 2, 2);

insert into nimbo_ven.produto
    (sequencial_produto, codigo_produto, sequencial_linha, descricao, codigo_material, situacao,
     codigo_unidade_medida, codigo_unidade_peso, quantidade_caixa, peso_bruto, peso_liquido,
     tipo_classificacao) values
    (1, '1001', 3, 'PRESUNTO COZIDO FATIADO', 1, 0, 'KG', 'KG', 10, 10.5, 10, 'CCO'),
    (2, '1002', 7, 'LINGUIÇA TOSCANA CONGELADA PACOTE 5KG', 1, 0, 'CX', null, 12345, 12.3, 12,
     null),
    (3, '1003', 3, 'QUEIJO MUÇARELA PEÇA', 2, 0, 'KG', null, 4, 4.2, 4, null),
    (4, '1004', null, 'QUEIJO PRATO INATIVO', 2, 1, 'KG', null, 1, 2, 2, null),
    (5, '1005', null, 'RICOTA FRESCA', 3, 0, 'KG', null, 1, 0, 0, null);

insert into nimbo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, codigo_cliente_remessa,
     sequencial_local_entrega, codigo_representante, sequencial_categoria_pedido, situacao,
     fechado, data_emissao, data_entrega) values
    (123456, 1, 1001, 4711, null, null, 12, 1, 'L', 1, '2026-12-10', '2026-12-16'),
    (123457, 1, 1002, 4711, 1234567890123456, 50, 123456789, 1, 'L', 1, '2026-12-11',
     '2026-12-17'),
    (123458, 1, 1003, 4711, null, null, 12, 1, 'L', 1, '2026-12-10', null),
    (123459, 1, 1004, 900, null, null, 12, 1, 'L', 1, '2026-12-12', '2026-12-18'),
    (123460, 1, 1005, 5001, null, null, 12, 1, 'L', 1, '2026-12-12', '2026-12-18'),
    (123461, 1, 1006, 4711, null, null, 12, 1, 'L', 1, '2026-12-12', '2026-12-18'),
    (123462, 1, 1007, 4711, null, null, 12, 1, 'L', 1, '2026-12-12', '2026-12-18'),
    (223456, 2, 2001, 4711, null, null, 12, 1, 'L', 1, '2026-12-10', '2026-12-16');

-- 123456: one shipped item of a controlled product (85 boxes, 1520.5 kg, 1520.50).
-- 123457: units with a per-box weight (4 x 3.075 kg) and a shipped bulk item,
--         which counts as shipped in the order totals but not in its item line.
-- 123458: half a kilo of an inactive product without a per-box weight of its own.
-- 123459: one unit of a client abroad.
-- 123461: no items.
-- 123462: two kilos of a product whose weight per box is zero.
insert into nimbo_ven.item_pedido
    (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
     tipo_unidade_medida, valor_unitario, peso_medio_estoque, expedido, quantidade_expedido,
     quantidade_peso, modo_embarque) values
    (1, 123456, 1, 1500, 'K', 1, null, 1, 85, 1520.5, 'C'),
    (2, 123457, 2, 4, 'U', 2.5, 3.075, 0, null, null, null),
    (3, 123457, 3, 30, 'K', 1, 10, 1, 2, 31, 'B'),
    (4, 123458, 4, 0.5, 'K', 10, null, 0, null, null, null),
    (5, 123459, 2, 1, 'U', 2.5, null, 0, null, null, null),
    (6, 123460, 2, 1, 'U', 2.5, null, 0, null, null, null),
    (7, 223456, 1, 1, 'K', 1, null, 0, null, null, null),
    (8, 123462, 5, 2, 'K', 3, null, 0, null, null, null);

insert into nimbo_fro.equipamento
    (codigo_equipamento, numero_placa, ativo_inativo, capacidade_carga, capacidade_m3) values
    (7, 'ABC 1234', 'A', 12000, 45.5),
    (8, 'XYZ9876', 'A', 800.25, null),
    (9, 'INA0001', 'I', 5000, 10),
    (10, 'AAA0001', 'A', 1000, 1);
