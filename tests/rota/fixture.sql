-- Loads to draw: load 900 with five orders (delivery place and customer
-- coordinates, comma decimals, blank and unreadable coordinates, orders
-- without a delivery position) and an encoded route; load 901 with an
-- unreadable route text; load 902 without orders nor route.

insert into nimbo_mat.estado (uf, nome) values ('SP', 'São Paulo');
insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc) values
    (1, 'DISTRIBUIDORA TESTE', '01.000.000/0001-01');
insert into nimbo_fin.representante (codigo_representante, razao_social, nome_fantasia) values
    (12, 'REPRESENTANTE', 'Rep');
insert into nimbo_ven.categoria_pedido (sequencial_categoria_pedido, descricao) values (1, 'Venda');

insert into nimbo_fin.cliente (codigo_cliente, razao_social, uf, latitude, longitude) values
    (4711, 'EMPÓRIO DO JOSÉ', 'SP', '-23,5505', ' -46,6333'),
    (4712, 'PADARIA PÊSSEGO', 'SP', '-22.0', '-47.0'),
    (4713, 'MERCEARIA SEM MAPA', 'SP', '  ', ''),
    (4714, 'BAR DO CANTO', 'SP', '-22.5', 'abc'),
    (4715, 'ARMAZÉM CENTRAL', 'SP', '-22.9', '-47.06');
insert into nimbo_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, uf,
    latitude, longitude) values
    (50, 4712, 'AVENIDA', 'SP', '-21.0', '-45.0'),
    (51, 4715, 'DEPÓSITO', 'SP', ' ', null);

insert into nimbo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, tipo_transporte,
    polyline_roteirizador) values
    (900, 1, '2026-03-01', 'PR', '_p~iF~ps|U_ulLnnqC_mqNvxq`@'),
    (901, 1, '2026-03-01', 'PR', 'rota: ver mapa'),
    (902, 1, '2026-03-01', 'PR', null);

insert into nimbo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, sequencial_local_entrega,
     codigo_representante, sequencial_categoria_pedido, situacao, data_emissao,
     sequencial_romaneio, ordem_entrega, ordem_carregamento) values
    (1001, 1, 1, 4711, null, 12, 1, 'L', '2026-03-30', 900, 2, 1),
    (1002, 1, 2, 4712, 50, 12, 1, 'L', '2026-03-30', 900, 1, 3),
    (1003, 1, 3, 4713, null, 12, 1, 'L', '2026-03-30', 900, null, 5),
    (1004, 1, 4, 4714, null, 12, 1, 'L', '2026-03-30', 900, null, 9),
    (1005, 1, 5, 4715, 51, 12, 1, 'L', '2026-03-30', 900, 2, 1),
    (1006, 1, 6, 4711, null, 12, 1, 'L', '2026-03-30', 901, 1, 1),
    (1007, 1, 7, 4711, null, 12, 1, 'L', '2026-03-30', null, 1, 1);
