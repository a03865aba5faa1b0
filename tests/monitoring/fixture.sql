-- A small world for the trip-monitoring window: one company per service and
-- per missing parameter, the API registry (its URLs are set to the
-- simulators' ports by the test, its resources from the simulators' list),
-- and one load per company with a vehicle, a driver and orders.

insert into nimbo_mat.estado (uf, nome) values ('SP', 'São Paulo');

insert into nimbo_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) values
    (1, 'José da Conceição', 'F', '123.456.789-09'),
    (2, 'Mário Souza', 'F', '987.654.321-00');

insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc) values
    (1, 'PATHFIND', '01.000.000/0001-01'),
    (2, 'TRAFEGUS', '02.000.000/0001-02'),
    (3, 'RAVEX', '03.000.000/0001-03'),
    (4, 'PATHFIND SEM API', '04.000.000/0001-04'),
    (5, 'TRAFEGUS SEM API NEM PGR', '05.000.000/0001-05'),
    (6, 'TRAFEGUS SEM PGR', '06.000.000/0001-06'),
    (7, 'RAVEX SEM API', '07.000.000/0001-07'),
    (8, 'PATHFIND SEM SENHA', '08.000.000/0001-08'),
    (9, 'PATHFIND SEM RECURSOS', '09.000.000/0001-09'),
    (10, 'SEM PARAMETROS', '10.000.000/0001-10');

-- The registry. 1 to 3 are the services; 4 has no password; 5 has only its
-- authentication resource. Tokens and pointers are set by each test.
insert into nimbo_mat.integracao_api (id_integracao_api, nome, dominio, usuario, senha, url) values
    (1, 'RAVEX', null, 'ravex.demo', 'ravex.demo.2024', 'http://127.0.0.1:1'),
    (2, 'PATHFIND', 'OPDEMO', 'pathfind.demo', '3f2b8c1e-7a4d-4e8b-9c21-5d6e7f809a1b',
     'http://127.0.0.1:1'),
    (3, 'TRAFEGUS', null, 'trafegus.demo', 'trafegus.demo.2024', 'http://127.0.0.1:1'),
    (4, 'PATHFIND SEM SENHA', 'OPDEMO', 'pathfind.demo', '   ', 'http://127.0.0.1:1'),
    (5, 'PATHFIND SEM RECURSOS', 'OPDEMO', 'pathfind.demo', '3f2b8c1e-7a4d-4e8b-9c21-5d6e7f809a1b',
     'http://127.0.0.1:1');

insert into nimbo_ven.parametros
    (codigo_empresa, layout_exportacao_dados, layout_integracao, id_api_carga_pathfind,
     id_api_carga_trafegus, id_api_ravex, codigo_pgr_padrao, id_empresa_ravex,
     id_embarcador_ravex) values
    (1, 3, 'P', 2, null, null, null, null, null),
    (2, 3, 'T', null, 3, null, '77', null, null),
    (3, 4, 'X', null, null, 1, null, 'U1', 'E1'),
    (4, 3, 'P', null, null, null, null, null, null),
    (5, 3, 'T', null, null, null, null, null, null),
    (6, 3, 'T', null, 3, null, null, null, null),
    (7, 4, 'X', null, null, null, null, null, null),
    (8, 3, 'P', 4, null, null, null, null, null),
    (9, 3, 'P', 5, null, null, null, null, null);

insert into nimbo_rh.funcionario (codigo_funcionario, nome, id_entidade, funcao) values
    (31, 'José da Conceição', 1, 'M'),
    (32, 'Mário Souza', 2, 'M');

insert into nimbo_fro.equipamento (codigo_equipamento, numero_placa, tipo_rodado) values
    (41, 'ABC1D23', '03'),
    (42, 'XYZ9K88', '07');

insert into nimbo_fin.cliente (codigo_cliente, razao_social, uf) values (1, 'Mercado Central', 'SP');
insert into nimbo_fin.representante (codigo_representante, razao_social, nome_fantasia) values
    (1, 'Vendas Ltda', 'Vendas');
insert into nimbo_ven.categoria_pedido (sequencial_categoria_pedido, descricao) values (1, 'Venda');

-- Loads: <company>001 for every company; 1002 has an order without a route
-- id, 1003 orders with route ids and no point of interest.
insert into nimbo_ven.romaneio
    (sequencial_romaneio, codigo_empresa, data, tipo_transporte, codigo_veiculo, placa_veiculo,
     codigo_motorista, status_monitoramento) values
    (1001, 1, '2026-03-31', 'R', 41, 'ABC 1D23', 31, 0),
    (1002, 1, '2026-03-31', 'R', 41, 'ABC1D23', 31, 0),
    (1003, 1, '2026-03-31', 'R', 41, 'ABC1D23', 31, 0),
    (2001, 2, '2026-03-31', 'R', 42, 'XYZ9K88', 32, 0),
    (3001, 3, '2026-03-31', 'R', 42, 'XYZ9K88', 32, null),
    (4001, 4, '2026-03-31', 'R', 41, 'ABC1D23', 31, 0),
    (5001, 5, '2026-03-31', 'R', 42, 'XYZ9K88', 32, 0),
    (6001, 6, '2026-03-31', 'R', 42, 'XYZ9K88', 32, 0),
    (7001, 7, '2026-03-31', 'R', 42, 'XYZ9K88', 32, 0),
    (8001, 8, '2026-03-31', 'R', 41, 'ABC1D23', 31, 0),
    (9001, 9, '2026-03-31', 'R', 41, 'ABC1D23', 31, 0),
    (10001, 10, '2026-03-31', 'R', 41, 'ABC1D23', 31, 0);

insert into nimbo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, codigo_representante,
     sequencial_categoria_pedido, situacao, data_emissao, sequencial_romaneio, ordem_entrega,
     rota_monitoramento_id, rota_monitoramento_poi) values
    (10011, 1, 1, 1, 1, 1, 'F', '2026-03-30', 1001, 2, 'R-77', 'POI-B'),
    (10012, 1, 2, 1, 1, 1, 'F', '2026-03-30', 1001, 1, 'R-77', 'POI-A'),
    (10013, 1, 3, 1, 1, 1, 'F', '2026-03-30', 1001, 3, 'R-77', 'POI-A'),
    (10021, 1, 4, 1, 1, 1, 'F', '2026-03-30', 1002, 1, null, 'POI-C'),
    (10022, 1, 5, 1, 1, 1, 'F', '2026-03-30', 1002, 2, 'R-78', 'POI-D'),
    (10031, 1, 6, 1, 1, 1, 'F', '2026-03-30', 1003, 1, 'R-79', null),
    (20011, 2, 1, 1, 1, 1, 'F', '2026-03-30', 2001, 1, null, null),
    (30011, 3, 1, 1, 1, 1, 'F', '2026-03-30', 3001, 1, null, null),
    (40011, 4, 1, 1, 1, 1, 'F', '2026-03-30', 4001, 1, 'R-80', 'POI-E'),
    (50011, 5, 1, 1, 1, 1, 'F', '2026-03-30', 5001, 1, null, null),
    (60011, 6, 1, 1, 1, 1, 'F', '2026-03-30', 6001, 1, null, null),
    (70011, 7, 1, 1, 1, 1, 'F', '2026-03-30', 7001, 1, null, null),
    (80011, 8, 1, 1, 1, 1, 'F', '2026-03-30', 8001, 1, 'R-81', 'POI-F'),
    (90011, 9, 1, 1, 1, 1, 'F', '2026-03-30', 9001, 1, 'R-82', 'POI-G'),
    (100011, 10, 1, 1, 1, 1, 'F', '2026-03-30', 10001, 1, null, null);

-- Master data of the Ravex company (3) that "Envia Pedido" and "Envia Carga"
-- register: two client types, clients with and without a type and a delivery
-- place in another state, products, orders outside any load, vehicles with
-- and without an owner's document. The Ravex ids start empty; each test
-- clears them again.
insert into nimbo_mat.estado (uf, nome) values ('PR', 'Paraná');
insert into nimbo_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ddd, telefone) values
    (11, 'Mercado Bom Preço Ltda', 'J', '11.444.777/0001-61', '19', '3232-1000');
insert into nimbo_fin.tipo_cliente (sequencial_tipo_cliente, descricao) values
    (1, 'Supermercado'), (2, 'Restaurante');
insert into nimbo_fin.cliente
    (codigo_cliente, razao_social, cgc, inscricao_estadual, endereco, numero, bairro, cidade, uf,
     cep, e_mail, contato, latitude, longitude, id_entidade, sequencial_tipo_cliente) values
    (11, 'Mercado Bom Preço Ltda', '11.444.777/0001-61', '244.516.378.110', 'Rua das Flores',
     '120', 'Centro', 'Campinas', 'SP', '13010-050', 'compras@bompreco.com.br', 'Ana',
     '-22.9056', '-47.0608', 11, 1),
    (12, 'Restaurante Sabor & Arte', '22.333.444/0001-05', null, 'Avenida Paulista', null, null,
     'São Paulo', 'SP', '01310-100', null, null, null, null, null, 2),
    (13, 'Padaria Sem Tipo', '33.444.555/0001-90', null, 'Rua Um', '1', 'Vila', 'Santos', 'SP',
     '11010-000', null, null, null, null, null, null);
insert into nimbo_fin.local_entrega
    (sequencial_local_entrega, codigo_cliente, endereco, numero, bairro, cidade, uf, cep, latitude,
     longitude) values
    (121, 12, 'Rua XV de Novembro', '700', 'Centro', 'Curitiba', 'PR', '80020-310', '-25.4296',
     '-49.2713');
insert into nimbo_mat.familia (codigo_familia, nome) values (1, 'Alimentos');
insert into nimbo_mat.grupo (codigo_familia, codigo_grupo, nome) values (1, 1, 'Mercearia');
insert into nimbo_mat.material (codigo_material, descricao, codigo_familia, codigo_grupo) values
    (1, 'Mercearia', 1, 1);
insert into nimbo_ven.produto
    (sequencial_produto, codigo_produto, descricao, codigo_material, codigo_unidade_medida,
     unidade_medida_indea, peso_bruto, peso_liquido, preco_venda) values
    (1, 'ARZ5', 'Arroz tipo 1 5kg', 1, 'UN', 'UN', 5.2, 5, 25.9),
    (2, 'FEJ1', 'Feijão carioca 1kg', 1, 'UN', 'UN', 1.05, 1, 8.5),
    (3, 'OLE9', 'Óleo de soja 900ml', 1, 'UN', 'UN', 0.95, 0.9, 7.25);
-- 30021 and 30022: one client; 30023 ships to a delivery place in another
-- state; 30024: a client without type, one product twice.
insert into nimbo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, sequencial_local_entrega,
     codigo_representante, sequencial_categoria_pedido, situacao, data_emissao, data_entrega, valor,
     observacao) values
    (30021, 3, 21, 11, null, 1, 1, 'L', '2026-03-30 08:15:00', '2026-04-01', 155.3, 'Entregar cedo'),
    (30022, 3, 22, 11, null, 1, 1, 'L', '2026-03-30', '2026-04-01', 17, null),
    (30023, 3, 23, 12, 121, 1, 1, 'L', '2026-03-30', '2026-04-02', 72.5, null),
    (30024, 3, 24, 13, null, 1, 1, 'L', '2026-03-30', null, 51.8, null);
insert into nimbo_ven.item_pedido
    (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
     tipo_unidade_medida, valor_unitario, expedido) values
    (300211, 30021, 1, 4, 'U', 25.9, 0),
    (300212, 30021, 2, 3.5, 'U', 8.75, 0),
    (300221, 30022, 2, 2, 'U', 8.5, 0),
    (300231, 30023, 3, 10, 'U', 7.25, 0),
    (300241, 30024, 1, 1, 'U', 25.9, 0),
    (300242, 30024, 1, 1, 'U', 25.9, 0);

insert into nimbo_fro.tipo_frota (codigo_tipo, descricao, capacidade_kg, capacidade_m3) values
    (1, 'Truck 14t', 14000, 45.5);
insert into nimbo_fro.proprietario (codigo_proprietario, descricao, cnpj_cpf) values
    (1, 'Transportes Rápidos Ltda', '11.222.333/0001-81'),
    (2, 'Frota Própria', null);
insert into nimbo_fro.equipamento
    (codigo_equipamento, numero_placa, codigo_tipo, codigo_proprietario, numero_patrimonio, tara_kg,
     tipo_rodado) values
    (43, 'RAV1A11', 1, 1, 'F-43', 7000.5, '02'),
    (44, 'RAV2B22', 1, 2, 'F-44', 7200, '03');

-- The route return of the Ravex company (3): a vehicle whose plate has a
-- blank, an inactive one, six orders outside any load, a cancelled and a
-- rejected one.
insert into nimbo_fro.equipamento (codigo_equipamento, numero_placa, tipo_rodado, ativo_inativo)
values (45, 'RAV 3C33', '03', 'A'), (46, 'INA1T11', '03', 'I');
insert into nimbo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, codigo_representante,
     sequencial_categoria_pedido, situacao, data_emissao) values
    (30031, 3, 31, 11, 1, 1, 'L', '2026-03-30'),
    (30032, 3, 32, 11, 1, 1, 'L', '2026-03-30'),
    (30033, 3, 33, 12, 1, 1, 'L', '2026-03-30'),
    (30034, 3, 34, 12, 1, 1, 'L', '2026-03-30'),
    (30035, 3, 35, 13, 1, 1, 'L', '2026-03-30'),
    (30036, 3, 36, 13, 1, 1, 'L', '2026-03-30'),
    (30041, 3, 41, 11, 1, 1, 'C', '2026-03-30'),
    (30042, 3, 42, 11, 1, 1, 'R', '2026-03-30');
