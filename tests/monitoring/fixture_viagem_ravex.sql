-- The invoiced trips of the Ravex company 63, beside fixture.sql (same
-- registry: API 1 Ravex; client types 1 and 2, products 1 to 3). Numbers
-- from 630 on, so that they never meet the rows of fixture.sql.

insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc) values
    (63, 'RAVEX VIAGENS FATURADAS', '63.000.000/0001-63');
insert into nimbo_ven.parametros
    (codigo_empresa, layout_exportacao_dados, layout_integracao, id_api_ravex, id_empresa_ravex,
     id_embarcador_ravex) values
    (63, 4, 'X', 1, 'U63', 'E63');

-- The vehicle of a cooperative carrier, both known to Ravex.
insert into nimbo_fro.proprietario (codigo_proprietario, descricao, cnpj_cpf, id_integracao_ravex)
values (631, 'Cooperativa de Transportes', '63.111.222/0001-33', 'T631');
insert into nimbo_fro.equipamento
    (codigo_equipamento, numero_placa, tipo_rodado, codigo_proprietario, id_integracao_ravex) values
    (631, 'RVX6A31', '03', 631, 'V631');

-- Two clients known to Ravex as reference points; the second one's order
-- 63013 goes to a delivery place in Curitiba.
insert into nimbo_fin.cliente
    (codigo_cliente, razao_social, cidade, uf, bairro, latitude, longitude,
     sequencial_tipo_cliente, id_integracao_ravex) values
    (631, 'Mercado Cerrado', 'Campinas', 'SP', 'Centro', '-22.9056', '-47.0608', 1, 'P631'),
    (632, 'Restaurante Ipê', 'Santos', 'SP', 'Gonzaga', '-23.9670', '-46.3330', 2, 'P632');
insert into nimbo_fin.local_entrega
    (sequencial_local_entrega, codigo_cliente, endereco, bairro, cidade, uf, latitude, longitude)
values (631, 632, 'Rua XV de Novembro', 'Centro', 'Curitiba', 'PR', '-25.4296', '-49.2713');
update nimbo_ven.produto set id_integracao_ravex = 'PR' || sequencial_produto;

-- Load 6301: three orders (63013 loaded last, so delivered first), two
-- active invoices (9101 with an active transport document and two items,
-- 9102 with a cancelled one only and one item sold by the kilo) and a
-- cancelled invoice. Load 6302 has a returned invoice; 6303 is cancelled.
insert into nimbo_ven.romaneio
    (sequencial_romaneio, codigo_empresa, situacao, data, data_saida, tipo_transporte,
     codigo_veiculo, placa_veiculo, km_final) values
    (6301, 63, 'F', '2026-03-31', '2026-03-31 08:30:00', 'R', 631, 'RVX6A31', 152.5),
    (6302, 63, 'F', '2026-03-31', '2026-03-31 09:00:00', 'R', 631, 'RVX6A31', 80),
    (6303, 63, 'C', '2026-03-31', '2026-03-31 09:00:00', 'R', 631, 'RVX6A31', 80);
insert into nimbo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, sequencial_local_entrega,
     codigo_representante, sequencial_categoria_pedido, situacao, data_emissao,
     sequencial_romaneio, ordem_carregamento) values
    (63011, 63, 1, 631, null, 1, 1, 'F', '2026-03-30', 6301, 1),
    (63012, 63, 2, 631, null, 1, 1, 'F', '2026-03-30', 6301, 2),
    (63013, 63, 3, 632, 631, 1, 1, 'F', '2026-03-30', 6301, 3),
    (63021, 63, 4, 631, null, 1, 1, 'F', '2026-03-30', 6302, 1),
    (63031, 63, 5, 631, null, 1, 1, 'F', '2026-03-30', 6303, 1);
insert into nimbo_mat.nota_saida
    (sequencial_nota_saida, codigo_empresa, numero_nota, serie, data_emissao, sequencial_pedido,
     sequencial_romaneio, codigo_cliente, situacao, valor_total, peso_bruto, peso_liquido,
     quantidade_volumes) values
    (6301, 63, 9101, '1', '2026-03-31', 63011, 6301, 631, 'A', 1250.5, 104.25, 100, 12),
    (6302, 63, 9102, '1', '2026-03-31', 63012, 6301, 631, 'A', 80, 3.6, 3.5, 1),
    (6303, 63, 9103, '1', '2026-03-31', 63013, 6301, 632, 'C', 10, 1, 1, 1),
    (6304, 63, 9104, '1', '2026-03-31', 63021, 6302, 631, 'A', 50, 5, 5, 1);
insert into nimbo_nfe.nota_fiscal
    (id_nota_fiscal, codigo_empresa, sequencial_nota_saida, sequencial_pedido, numero_documento,
     serie, data_emissao, situacao, valor_total) values
    (6301, 63, 6301, 63011, 9101, '1', '2026-03-31', 'A', 1250.5),
    (6302, 63, 6302, 63012, 9102, '1', '2026-03-31', 'A', 80),
    (6303, 63, 6303, 63013, 9103, '1', '2026-03-31', 'C', 10),
    (6304, 63, 6304, 63021, 9104, '1', '2026-03-31', 'A', 50);
insert into nimbo_nfe.item_nota
    (id_item_nota, id_nota_fiscal, sequencial_produto, codigo_produto, descricao, unidade_medida,
     quantidade, quantidade_volumes, valor_unitario, valor_total) values
    (63011, 6301, 1, 'ARZ5', 'Arroz tipo 1 5kg', 'UN', 20, 10, 25.9, 518),
    (63012, 6301, 2, 'FEJ1', 'Feijão carioca 1kg', 'UN', 2.5, 2, 8.5, 21.25),
    (63021, 6302, 3, 'OLE9', 'Óleo de soja granel', 'KG', 3.5, 1, 7.25, 25.38),
    (63031, 6303, 1, 'ARZ5', 'Arroz tipo 1 5kg', 'UN', 1, 1, 10, 10),
    (63041, 6304, 1, 'ARZ5', 'Arroz tipo 1 5kg', 'UN', 1, 1, 50, 50);
insert into nimbo_fis.cte
    (id_cte, codigo_empresa, numero_documento, serie, data_emissao, situacao, codigo_cliente,
     valor_prestacao_servico_total) values
    (6301, 63, 7101, '1', '2026-03-31 07:45:00', 'A', 631, 45.5),
    (6302, 63, 7102, '1', '2026-03-31 07:50:00', 'C', 631, 30);
insert into nimbo_fis.cte_viagem (id_cte_viagem, id_cte, sequencial_romaneio) values
    (6301, 6301, 6301), (6302, 6302, 6301);
insert into nimbo_fis.cte_viagem_pedido (id_cte_viagem_pedido, id_cte_viagem, sequencial_pedido) values
    (6301, 6301, 63011), (6302, 6302, 63012);
insert into nimbo_mat.nota_devolucao
    (sequencial_nota_devolucao, sequencial_nota_saida, data, valor_total, motivo) values
    (6301, 6304, '2026-03-31', 15, 'Avaria');
