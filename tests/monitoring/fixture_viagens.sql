-- The trips of the monitoring window's PathFind and Trafegus steps, beside
-- fixture.sql (same registry: API 2 PathFind, API 3 Trafegus). Numbers from
-- 600 on, so that they never meet the rows of fixture.sql.

-- PathFind: company 61; load 6101 has one route whose orders name five
-- points of interest, one of them twice.
insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc) values
    (61, 'PATHFIND VIAGENS', '61.000.000/0001-61');
insert into nimbo_ven.parametros
    (codigo_empresa, layout_exportacao_dados, layout_integracao, id_api_carga_pathfind) values
    (61, 3, 'P', 2);
insert into nimbo_ven.romaneio
    (sequencial_romaneio, codigo_empresa, data, tipo_transporte, codigo_veiculo, placa_veiculo,
     codigo_motorista, status_monitoramento) values
    (6101, 61, '2026-03-31', 'R', 41, 'ABC1D23', 31, 0);
insert into nimbo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, codigo_representante,
     sequencial_categoria_pedido, situacao, data_emissao, sequencial_romaneio, ordem_entrega,
     rota_monitoramento_id, rota_monitoramento_poi) values
    (61011, 61, 1, 1, 1, 1, 'F', '2026-03-30', 6101, 1, 'R-600', 'P1'),
    (61012, 61, 2, 1, 1, 1, 'F', '2026-03-30', 6101, 2, 'R-600', 'P2'),
    (61013, 61, 3, 1, 1, 1, 'F', '2026-03-30', 6101, 3, 'R-600', 'P3'),
    (61014, 61, 4, 1, 1, 1, 'F', '2026-03-30', 6101, 4, 'R-600', 'P2'),
    (61015, 61, 5, 1, 1, 1, 'F', '2026-03-30', 6101, 5, 'R-600', 'P4'),
    (61016, 61, 6, 1, 1, 1, 'F', '2026-03-30', 6101, 6, 'R-600', 'P5');

-- Trafegus: company 62 (plan 77), its own client as reference point, a
-- carrier, a driver, two helpers and a vehicle.
insert into nimbo_mat.estado (uf, nome) values ('EX', 'Exterior');
insert into nimbo_fin.cidade (codigo_municipio_ibge, descricao, uf) values
    (3509502, 'Campinas', 'SP'), (4106902, 'Curitiba', 'PR');
insert into nimbo_fis.empresa
    (codigo_empresa, razao_social, nome_fantasia, cgc, endereco, numero, bairro, cidade, uf, cep) values
    (62, 'TRAFEGUS VIAGENS LTDA', 'Trafegus Viagens', '62.000.000/0001-62', 'Rodovia Anhanguera',
     'km 100', 'Distrito Industrial', 'Campinas', 'SP', '13065-900');
insert into nimbo_ven.parametros
    (codigo_empresa, layout_exportacao_dados, layout_integracao, id_api_carga_trafegus,
     codigo_pgr_padrao) values
    (62, 3, 'T', 3, '77');
insert into nimbo_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) values
    (621, 'Carlos Motorista', 'F', '111.222.333-96'),
    (622, 'Pedro Ajudante', 'F', '222.333.444-05'),
    (623, 'Paulo Ajudante', 'F', '333.444.555-14'),
    (624, 'Transportes Viagem Ltda', 'J', '44.555.666/0001-77');
insert into nimbo_rh.funcionario (codigo_funcionario, nome, id_entidade, funcao) values
    (621, 'Carlos Motorista', 621, 'M'),
    (622, 'Pedro Ajudante', 622, 'A'),
    (623, 'Paulo Ajudante', 623, 'A');
insert into nimbo_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, cgc) values
    (621, 624, 'Transportes Viagem Ltda', '44.555.666/0001-77');
insert into nimbo_fro.equipamento (codigo_equipamento, numero_placa, uf_placa, tipo_rodado) values
    (621, 'TRF1A11', 'SP', '03');
insert into nimbo_fin.cliente
    (codigo_cliente, razao_social, nome_fantazia, cgc, endereco, numero, bairro, cidade,
     codigo_municipio_ibge, uf, cep, latitude, longitude) values
    (620, 'Trafegus Viagens Ltda', 'Trafegus Viagens', '62.000.000/0001-62', 'Rodovia Anhanguera',
     'km 100', 'Distrito Industrial', 'Campinas', 3509502, 'SP', '13065-900', '-22.9000123456',
     '-47.0600123456'),
    (621, 'Supermercado Conceição Ltda', 'SUPERMERCADO CONCEIÇÃO SÃO JOÃO LTDA', '55.666.777/0001-88',
     'Avenida Brasil Ação Popular dos Comerciantes Unidos de Campinas', '1234', 'Centro',
     'Campinas', 3509502, 'SP', '13010-000', '-22.9050', '-47.0610'),
    (622, 'Padaria Paraná', 'Padaria Paraná', '66.777.888/0001-99', 'Rua do Cliente', '10', 'Vila',
     'Campinas', 3509502, 'SP', '13020-000', '-22.9100', '-47.0700'),
    (623, 'Importadora Exterior', 'Importadora', '77.888.999/0001-00', 'Main Street', '1', 'Downtown',
     'Miami', null, 'EX', null, null, null);
insert into nimbo_fin.local_entrega
    (sequencial_local_entrega, codigo_cliente, endereco, numero, bairro, cidade,
     codigo_municipio_ibge, uf, cep, latitude, longitude) values
    (621, 622, 'Rua XV de Novembro', '700', 'Centro', 'Curitiba', 4106902, 'PR', '80020-310',
     '-25.4296', '-49.2713');

-- Loads: 6201 with both helpers, three places (one abroad, left out), two
-- transport documents for the first client and an invoice delivered in
-- another state; 6202 without helper nor transport document; 6203 with only
-- the second helper; 6204 without invoices.
insert into nimbo_ven.romaneio
    (sequencial_romaneio, codigo_empresa, data, tipo_transporte, codigo_veiculo, placa_veiculo,
     codigo_motorista, codigo_entregador, codigo_entregador2, sequencial_transportadora,
     polyline_roteirizador, status_monitoramento) values
    (6201, 62, '2026-03-31', 'R', 621, 'TRF 1A11', 621, 622, 623, 621, 'abc~def', 0),
    (6202, 62, '2026-03-31', 'R', 621, 'TRF1A11', 621, null, null, 621, null, 0),
    (6203, 62, '2026-03-31', 'R', 621, 'TRF1A11', 621, null, 623, 621, null, 0),
    (6204, 62, '2026-03-31', 'R', 621, 'TRF1A11', 621, 622, null, 621, null, 0);
insert into nimbo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, sequencial_local_entrega,
     codigo_representante, sequencial_categoria_pedido, situacao, data_emissao,
     sequencial_romaneio, ordem_carregamento, ordem_entrega) values
    (62011, 62, 1, 621, null, 1, 1, 'F', '2026-03-30', 6201, 1, 3),
    (62012, 62, 2, 621, null, 1, 1, 'F', '2026-03-30', 6201, 1, 3),
    (62013, 62, 3, 622, 621, 1, 1, 'F', '2026-03-30', 6201, 2, 2),
    (62014, 62, 4, 623, null, 1, 1, 'F', '2026-03-30', 6201, 3, 1),
    (62021, 62, 5, 622, null, 1, 1, 'F', '2026-03-30', 6202, 1, 1),
    (62031, 62, 6, 622, null, 1, 1, 'F', '2026-03-30', 6203, 1, 1),
    (62041, 62, 7, 622, null, 1, 1, 'F', '2026-03-30', 6204, 1, 1);
insert into nimbo_mat.nota_saida
    (sequencial_nota_saida, codigo_empresa, numero_nota, serie, data_emissao, sequencial_pedido,
     sequencial_romaneio, codigo_cliente, situacao, uf, uf_dest, valor_total) values
    (6201, 62, 9001, '1', '2026-03-31', 62011, 6201, 621, 'A', 'SP', 'SP', 100.10),
    (6202, 62, 9002, '1', '2026-03-31', 62012, 6201, 621, 'A', 'SP', 'SP', 200.20),
    (6203, 62, 9003, '1', '2026-03-31', 62013, 6201, 622, 'A', 'SP', 'PR', 300.30),
    (6204, 62, 9004, '1', '2026-03-31', 62021, 6202, 622, 'A', 'SP', 'SP', 50),
    (6205, 62, 9005, '1', '2026-03-31', 62031, 6203, 622, 'A', 'SP', 'SP', 60);
insert into nimbo_nfe.nota_fiscal
    (id_nota_fiscal, codigo_empresa, sequencial_nota_saida, sequencial_pedido, numero_documento,
     serie, data_emissao, situacao, valor_total) values
    (6201, 62, 6201, 62011, 9001, '1', '2026-03-31', 'A', 100.10),
    (6202, 62, 6202, 62012, 9002, '1', '2026-03-31', 'A', 200.20),
    (6203, 62, 6203, 62013, 9003, '1', '2026-03-31', 'A', 300.30);
insert into nimbo_fis.cte
    (id_cte, codigo_empresa, numero_documento, serie, data_emissao, situacao, codigo_cliente,
     valor_prestacao_servico_total) values
    (6201, 62, 7001, '1', '2026-03-31', 'A', 621, 45.5),
    (6202, 62, 7002, '1', '2026-03-31', 'A', 621, 30),
    (6203, 62, 7003, '1', '2026-03-31', 'C', 622, 99);
insert into nimbo_fis.cte_viagem (id_cte_viagem, id_cte, sequencial_romaneio) values
    (6201, 6201, 6201), (6202, 6202, 6201), (6203, 6203, 6201);
insert into nimbo_fis.cte_viagem_pedido (id_cte_viagem_pedido, id_cte_viagem, sequencial_pedido) values
    (6201, 6201, 62011), (6202, 6202, 62012), (6203, 6203, 62013);
