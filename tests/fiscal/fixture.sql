-- Company 1 checks its customers at the NF-e middleware (the port is set by
-- the tests); category 1 asks for the check, category 2 does not. The
-- customers' CNPJs end in the digits that choose the simulator's answer:
--   00 one registration, not enabled      99 two: not enabled, then enabled
--   98 not a taxpayer (cStat 259)         97 the middleware fails
--   96 a long reply, first one enabled    94 cStat 112 without registrations
--   95 a slow reply                       others: one enabled registration

insert into nimbo_mat.estado (uf, nome) values ('SP', 'São Paulo'), ('MG', 'Minas Gerais');

insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc) values
    (1, 'DISTRIBUIDORA TESTE', '01.000.000/0001-01');
insert into nimbo_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo, edoc_usuario,
    edoc_senha) values (1, ' 127.0.0.1 ', '0', '1', 'nfe.demo', 'nfe.demo.2024');

insert into nimbo_fin.representante (codigo_representante, razao_social, nome_fantasia) values
    (12, 'REPRESENTANTE', 'Rep Sul');
insert into nimbo_ven.categoria_pedido (sequencial_categoria_pedido, descricao,
    consulta_sit_cliente_sefaz) values (1, 'Venda mercantil', 1), (2, 'Venda à vista', 0);

insert into nimbo_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, inscricao_estadual,
    uf) values
    (101, 'INATIVO', 'J', '11.222.333/0001-00', '111.222.333', 'SP'),
    -- its own IE is the first (not enabled) registration's
    (102, 'VARIAS IE PROPRIA', 'J', '22.333.444/0001-99', '223.334.440.110', 'SP'),
    (103, 'VARIAS', 'J', '33.444.555/0001-99', '999', 'SP'),
    (104, 'NAO CONTRIBUINTE', 'J', '44.555.666/0001-98', null, 'SP'),
    (105, 'FALHA', 'J', '55.666.777/0001-97', null, 'SP'),
    (106, 'LONGA', 'J', '66.777.888/0001-96', null, 'SP'),
    (107, 'SEM INFCAD', 'J', '77.888.999/0001-94', null, 'SP'),
    (108, 'PESSOA FISICA', 'F', '123.456.789-00', null, 'SP'),
    (109, 'SEM UF', 'J', '88.999.000/0001-11', null, 'SP'),  -- its state blanked in the list
    (110, 'ATIVO', 'J', '12.121.212/0001-21', null, 'MG'),
    (111, 'COM BRANCOS', 'J', ' 13131313000100 ', null, 'SP'),
    (112, 'LENTO', 'J', '14.141.414/0001-95', null, 'SP');

insert into nimbo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente,
    codigo_representante, sequencial_categoria_pedido, situacao, data_emissao) values
    (2001, 1, 1, 101, 12, 1, 'L', '2026-12-14'),
    (2002, 1, 2, 102, 12, 1, 'L', '2026-12-14'),
    (2003, 1, 3, 103, 12, 1, 'L', '2026-12-14'),
    (2004, 1, 4, 104, 12, 1, 'L', '2026-12-14'),
    (2005, 1, 5, 105, 12, 1, 'L', '2026-12-14'),
    (2006, 1, 6, 106, 12, 1, 'L', '2026-12-14'),
    (2007, 1, 7, 107, 12, 1, 'L', '2026-12-14'),
    (2008, 1, 8, 108, 12, 1, 'L', '2026-12-14'),
    (2009, 1, 9, 109, 12, 1, 'L', '2026-12-14'),
    (2010, 1, 10, 110, 12, 1, 'L', '2026-12-14'),
    (2011, 1, 11, 110, 12, 1, 'L', '2026-12-14'),
    (2012, 1, 12, 101, 12, 2, 'L', '2026-12-14'),
    (2013, 1, 13, 101, 12, 1, 'L', '2026-12-14'),
    (2014, 1, 14, 111, 12, 1, 'L', '2026-12-14'),
    (2015, 1, 15, 112, 12, 1, 'L', '2026-12-14');
