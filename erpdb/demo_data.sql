-- Demo data of the ERP database: the schema nimbo_demo with a generator of a
-- realistic data set for a Brazilian food distributor of five companies, one
-- per route-planning product. Loaded into a copy of erp_template, then run as
--
--   select nimbo_demo.gerar_dados(42, 300, '/caminho/exportacao');
--
-- (seed, orders per company, base export folder). The database must not hold
-- companies yet.
--
-- Determinism: every generated value is a function of the seed, of a stream
-- number and of the row's own position (a counter hashed with
-- hashint8extended), never of the order in which the server happens to
-- evaluate rows, so one seed gives the same rows in any database built from
-- the same template. Keys are given explicitly (positions, or row_number()
-- over a fixed ORDER BY) and the sequences are moved past them at the end.
-- Dates are relative to nimbo.sysdate(), read once: pin it with the session
-- setting nimbo.sysdate_fixa to repeat a data set exactly.
--
-- Scale: everything is set-based (generate_series, window functions, joins
-- against small VALUES lists); 20,000 orders per company take seconds.
--
-- Plain SQL without psql meta-commands, so that it can also be sent as one
-- simple query.

set client_min_messages = warning;

create schema nimbo_demo;
comment on schema nimbo_demo is 'Gerador de dados de demonstração (distribuidora de alimentos com cinco empresas)';

-- ---------------------------------------------------------------- helpers --

-- A number in [0, 1) drawn from the seed, a stream and a position.
create function nimbo_demo.sorteio(p_semente integer, p_fluxo integer, p_n bigint)
returns double precision
language sql immutable parallel safe as $$
    select ((hashint8extended(p_n, p_semente::bigint * 1000003 + p_fluxo) >> 11) & 9007199254740991)::double precision
           / 9007199254740992.0
$$;

-- An integer in [0, p_tamanho) drawn like sorteio.
create function nimbo_demo.faixa(p_semente integer, p_fluxo integer, p_n bigint, p_tamanho integer)
returns integer
language sql immutable parallel safe as $$
    select least(p_tamanho - 1, floor(nimbo_demo.sorteio(p_semente, p_fluxo, p_n) * p_tamanho)::integer)
$$;

-- One element of a list, chosen by a number in [0, 1).
create function nimbo_demo.um_de(p_lista text[], p_sorteio double precision)
returns text
language sql immutable parallel safe as $$
    select p_lista[1 + least(cardinality(p_lista) - 1, floor(p_sorteio * cardinality(p_lista))::integer)]
$$;

-- Check digit of the modulo-11 family (CNPJ, CPF, access keys of NF-e and
-- CT-e): weights 2, 3, ... from the rightmost digit, restarting at 2 after
-- p_peso_maximo; a remainder below 2 gives 0.
create function nimbo_demo.digito_modulo11(p_digitos text, p_peso_maximo integer)
returns integer
language plpgsql immutable strict parallel safe as $$
declare
    v_soma integer := 0;
    v_peso integer := 2;
begin
    for i in reverse length(p_digitos)..1 loop
        v_soma := v_soma + (ascii(substr(p_digitos, i, 1)) - 48) * v_peso;
        v_peso := case when v_peso >= p_peso_maximo then 2 else v_peso + 1 end;
    end loop;
    return case when v_soma % 11 < 2 then 0 else 11 - v_soma % 11 end;
end;
$$;

-- A formatted CNPJ (99.999.999/9999-99) from its 8-digit root and 4-digit branch.
create function nimbo_demo.cnpj(p_raiz text, p_filial text)
returns text
language plpgsql immutable strict parallel safe as $$
declare
    v_b text := lpad(p_raiz, 8, '0') || lpad(p_filial, 4, '0');
begin
    v_b := v_b || nimbo_demo.digito_modulo11(v_b, 9);
    v_b := v_b || nimbo_demo.digito_modulo11(v_b, 9);
    return substr(v_b, 1, 2) || '.' || substr(v_b, 3, 3) || '.' || substr(v_b, 6, 3) || '/' || substr(v_b, 9, 4)
           || '-' || substr(v_b, 13, 2);
end;
$$;

-- The first CNPJ of a root, trying branches 0001, 0002, ..., whose check
-- digits are p_digitos (what the NF-e simulator answers depends on them).
create function nimbo_demo.cnpj_com_digitos(p_raiz text, p_digitos text)
returns text
language plpgsql immutable strict parallel safe as $$
declare
    v_b text;
begin
    for j in 1..9999 loop
        v_b := lpad(p_raiz, 8, '0') || lpad(j::text, 4, '0');
        v_b := v_b || nimbo_demo.digito_modulo11(v_b, 9);
        if right(v_b || nimbo_demo.digito_modulo11(v_b, 9), 2) = p_digitos then
            return nimbo_demo.cnpj(p_raiz, j::text);
        end if;
    end loop;
    return nimbo_demo.cnpj(p_raiz, '0001');
end;
$$;

-- The first CNPJ of a root, trying branches 0001, 0002, ..., whose check
-- digits are none of p_evitar.
create function nimbo_demo.cnpj_evitando(p_raiz text, p_evitar text[])
returns text
language plpgsql immutable strict parallel safe as $$
declare
    v_cnpj text;
begin
    for j in 1..9999 loop
        v_cnpj := nimbo_demo.cnpj(p_raiz, j::text);
        if not right(v_cnpj, 2) = any (p_evitar) then
            return v_cnpj;
        end if;
    end loop;
    return nimbo_demo.cnpj(p_raiz, '0001');
end;
$$;

-- A customer drawn at random instead of one whose NF-e check fails, answers
-- at length or late (k % 250 in 41..50 and 56..60, see gerar_pessoas): one
-- of the same home company before it, in Brazil. Only the orders picked for
-- the check go to those customers (see planejar_pedidos).
create function nimbo_demo.cliente_sorteado(p_k bigint)
returns bigint
language sql immutable strict parallel safe as $$
    select case when p_k % 250 between 46 and 50 then p_k - 15
                when p_k % 250 between 41 and 45 or p_k % 250 between 56 and 60 then p_k - 30
                else p_k end
$$;

-- A formatted CPF (999.999.999-99) from its 9-digit base.
create function nimbo_demo.cpf(p_base text)
returns text
language plpgsql immutable strict parallel safe as $$
declare
    v_b text := lpad(p_base, 9, '0');
begin
    v_b := v_b || nimbo_demo.digito_modulo11(v_b, 100);
    v_b := v_b || nimbo_demo.digito_modulo11(v_b, 100);
    return substr(v_b, 1, 3) || '.' || substr(v_b, 4, 3) || '.' || substr(v_b, 7, 3) || '-' || substr(v_b, 10, 2);
end;
$$;

-- The 44-digit access key of an electronic document (model 55 NF-e, 57 CT-e).
create function nimbo_demo.chave_acesso(p_uf_ibge integer, p_emissao timestamp, p_cnpj text, p_modelo text,
                                        p_serie text, p_numero bigint, p_codigo bigint)
returns text
language plpgsql immutable strict parallel safe as $$
declare
    v_k text := lpad(p_uf_ibge::text, 2, '0') || to_char(p_emissao, 'YYMM')
                || lpad(regexp_replace(p_cnpj, '[^0-9]', '', 'g'), 14, '0') || p_modelo
                || lpad(p_serie, 3, '0') || lpad(p_numero::text, 9, '0') || '1'
                || lpad((p_codigo % 100000000)::text, 8, '0');
begin
    return v_k || nimbo_demo.digito_modulo11(v_k, 9);
end;
$$;

create function nimbo_demo.sem_acento(p_texto text)
returns text
language sql immutable strict parallel safe as $$
    select translate(p_texto, 'áàãâäéèêëíìîïóòõôöúùûüçñÁÀÃÂÄÉÈÊËÍÌÎÏÓÒÕÔÖÚÙÛÜÇÑ',
                     'aaaaaeeeeiiiiooooouuuucnAAAAAEEEEIIIIOOOOOUUUUCN')
$$;

-- What happens to an order, chosen by its position in the company (showcase
-- positions first, so that even a handful of orders per company covers every
-- case across the five companies), then at random with fixed weights.
create function nimbo_demo.papel_pedido(p_semente integer, p_empresa integer, p_i integer, p_n bigint)
returns text
language sql immutable strict parallel safe as $$
    select case
        when p_i = 1 then 'PENDENTE'
        when p_i in (2, 4, 6, 8, 10, 12) then 'CARREGADO'
        when p_i <= 15 then
            (array['BLOQUEADO', 'ENVIADO', 'ENVIADO_CANCELADO', 'ENVIADO_REPROVADO', 'CANCELADO', 'REPROVADO',
                   'ROTULADO', 'ROTULADO_PARCIAL', 'ABERTO', 'NAO_FECHADO', 'INTEGRACAO_PENDENTE', 'ANTIGO'])
            [1 + (array_position(array[3, 5, 7, 9, 11, 13, 14, 15], p_i) - 1 + 8 * (p_empresa - 1)) % 12]
        else
            case
                when x < 0.380 then 'PENDENTE'
                when x < 0.410 then 'BLOQUEADO'
                when x < 0.530 then 'ENVIADO'
                when x < 0.545 then 'ENVIADO_CANCELADO'
                when x < 0.555 then 'ENVIADO_REPROVADO'
                when x < 0.585 then 'CANCELADO'
                when x < 0.605 then 'REPROVADO'
                when x < 0.625 then 'ROTULADO'
                when x < 0.645 then 'ROTULADO_PARCIAL'
                when x < 0.695 then 'ABERTO'
                when x < 0.735 then 'NAO_FECHADO'
                when x < 0.750 then 'INTEGRACAO_PENDENTE'
                when x < 0.780 then 'ANTIGO'
                else 'CARREGADO'
            end
        end
      from (select nimbo_demo.sorteio(p_semente, 101, p_n) as x) as s
$$;

-- What a load is like, by its position k in the company: the first six show
-- one case each (undoable, loading started, invoiced with CT-e, released,
-- invoiced and not sent, cancelled), the others follow a fixed pattern.
-- grupo = the loads that one imported return created together.
create function nimbo_demo.perfil_carga(p_k integer,
                                        out status integer, out cancelada boolean, out faturada boolean,
                                        out lotes boolean, out com_cte boolean, out grupo integer)
language sql immutable strict parallel safe as $$
    select case when p_k < 6 then (array[0, 1, 2, 3, 0, 0])[p_k + 1]
                when p_k % 12 = 11 then 0
                else p_k % 4 end,
           case when p_k < 6 then p_k = 5 else p_k % 12 = 11 end,
           case when p_k < 6 then p_k in (1, 2, 3, 4)
                else p_k % 12 <> 11 and (p_k % 4 <> 0 or p_k % 8 = 4) end,
           case when p_k < 6 then p_k = 1 else p_k % 12 <> 11 and p_k % 4 = 1 and p_k % 3 = 0 end,
           case when p_k < 6 then p_k = 2
                else p_k % 12 <> 11 and (p_k % 4 <> 0 or p_k % 8 = 4) and p_k % 3 = 2 end,
           case when p_k < 6 then (array[0, 1, 1, 3, 4, 5])[p_k + 1] else p_k - p_k % 2 end
$$;

-- ------------------------------------------------------- reference lists --

-- States, with EX for abroad.
create function nimbo_demo.gerar_estados() returns void
language sql as $$
    insert into nimbo_mat.estado (uf, nome, codigo_ibge)
    values ('RO', 'Rondônia', 11), ('AC', 'Acre', 12), ('AM', 'Amazonas', 13), ('RR', 'Roraima', 14),
           ('PA', 'Pará', 15), ('AP', 'Amapá', 16), ('TO', 'Tocantins', 17), ('MA', 'Maranhão', 21),
           ('PI', 'Piauí', 22), ('CE', 'Ceará', 23), ('RN', 'Rio Grande do Norte', 24), ('PB', 'Paraíba', 25),
           ('PE', 'Pernambuco', 26), ('AL', 'Alagoas', 27), ('SE', 'Sergipe', 28), ('BA', 'Bahia', 29),
           ('MG', 'Minas Gerais', 31), ('ES', 'Espírito Santo', 32), ('RJ', 'Rio de Janeiro', 33),
           ('SP', 'São Paulo', 35), ('PR', 'Paraná', 41), ('SC', 'Santa Catarina', 42),
           ('RS', 'Rio Grande do Sul', 43), ('MS', 'Mato Grosso do Sul', 50), ('MT', 'Mato Grosso', 51),
           ('GO', 'Goiás', 52), ('DF', 'Distrito Federal', 53), ('EX', 'Exterior', 99);
$$;

-- Cities with their IBGE codes, centre coordinates, area code and a postal
-- code base; regiao = the company whose customers are mostly there (0 none).
create function nimbo_demo.gerar_cidades() returns void
language plpgsql as $$
begin
    create temporary table t_demo_cidade on commit drop as
    select v.ibge, v.nome, v.uf, v.lat, v.lon, v.ddd, v.cep, v.regiao,
           row_number() over (partition by v.regiao order by v.ibge)::integer as rn_regiao,
           row_number() over (partition by v.uf order by v.ibge)::integer as rn_uf,
           count(*) over (partition by v.uf)::integer as n_uf,
           row_number() over (order by v.ibge)::integer as rn
      from (values
        (3550308, 'São Paulo', 'SP', -23.5505, -46.6333, '11', '01310', 1),
        (3509502, 'Campinas', 'SP', -22.9056, -47.0608, '19', '13010', 1),
        (3543402, 'Ribeirão Preto', 'SP', -21.1775, -47.8103, '16', '14010', 1),
        (3548500, 'Santos', 'SP', -23.9608, -46.3336, '13', '11010', 1),
        (3552205, 'Sorocaba', 'SP', -23.5015, -47.4526, '15', '18010', 1),
        (3549904, 'São José dos Campos', 'SP', -23.1896, -45.8841, '12', '12210', 1),
        (3525904, 'Jundiaí', 'SP', -23.1857, -46.8978, '11', '13201', 1),
        (3538709, 'Piracicaba', 'SP', -22.7253, -47.6492, '19', '13400', 1),
        (3506003, 'Bauru', 'SP', -22.3246, -49.0871, '14', '17010', 1),
        (3549805, 'São José do Rio Preto', 'SP', -20.8113, -49.3758, '17', '15010', 1),
        (3518800, 'Guarulhos', 'SP', -23.4538, -46.5333, '11', '07010', 1),
        (3304557, 'Rio de Janeiro', 'RJ', -22.9068, -43.1729, '21', '20010', 2),
        (3303302, 'Niterói', 'RJ', -22.8832, -43.1034, '21', '24020', 2),
        (3106200, 'Belo Horizonte', 'MG', -19.9167, -43.9345, '31', '30110', 2),
        (3170206, 'Uberlândia', 'MG', -18.9186, -48.2772, '34', '38400', 2),
        (3136702, 'Juiz de Fora', 'MG', -21.7642, -43.3496, '32', '36010', 2),
        (3118601, 'Contagem', 'MG', -19.9321, -44.0539, '31', '32010', 2),
        (3205309, 'Vitória', 'ES', -20.3155, -40.3128, '27', '29010', 2),
        (4106902, 'Curitiba', 'PR', -25.4284, -49.2733, '41', '80010', 3),
        (4113700, 'Londrina', 'PR', -23.3045, -51.1696, '43', '86010', 3),
        (4115200, 'Maringá', 'PR', -23.4205, -51.9333, '44', '87010', 3),
        (4104808, 'Cascavel', 'PR', -24.9578, -53.4595, '45', '85801', 3),
        (4119905, 'Ponta Grossa', 'PR', -25.0945, -50.1633, '42', '84010', 3),
        (4108304, 'Foz do Iguaçu', 'PR', -25.5163, -54.5854, '45', '85851', 3),
        (4205407, 'Florianópolis', 'SC', -27.5954, -48.5480, '48', '88010', 3),
        (4209102, 'Joinville', 'SC', -26.3045, -48.8487, '47', '89201', 3),
        (4202404, 'Blumenau', 'SC', -26.9194, -49.0661, '47', '89010', 3),
        (4204202, 'Chapecó', 'SC', -27.1004, -52.6152, '49', '89801', 5),
        (4314902, 'Porto Alegre', 'RS', -30.0346, -51.2177, '51', '90010', 5),
        (4305108, 'Caxias do Sul', 'RS', -29.1678, -51.1794, '54', '95010', 5),
        (4314407, 'Pelotas', 'RS', -31.7654, -52.3376, '53', '96010', 5),
        (4316907, 'Santa Maria', 'RS', -29.6842, -53.8069, '55', '97010', 5),
        (5300108, 'Brasília', 'DF', -15.7939, -47.8828, '61', '70040', 4),
        (5208707, 'Goiânia', 'GO', -16.6869, -49.2648, '62', '74010', 4),
        (5201108, 'Anápolis', 'GO', -16.3281, -48.9530, '62', '75020', 4),
        (5201405, 'Aparecida de Goiânia', 'GO', -16.8198, -49.2469, '62', '74905', 4),
        (5002704, 'Campo Grande', 'MS', -20.4697, -54.6201, '67', '79002', 4),
        (5003702, 'Dourados', 'MS', -22.2231, -54.8120, '67', '79800', 4),
        (5103403, 'Cuiabá', 'MT', -15.6010, -56.0974, '65', '78005', 4),
        (5107602, 'Rondonópolis', 'MT', -16.4673, -54.6372, '66', '78700', 4),
        (1721000, 'Palmas', 'TO', -10.1844, -48.3336, '63', '77001', 4),
        (2927408, 'Salvador', 'BA', -12.9714, -38.5014, '71', '40010', 0),
        (2910800, 'Feira de Santana', 'BA', -12.2664, -38.9663, '75', '44001', 0),
        (2611606, 'Recife', 'PE', -8.0476, -34.8770, '81', '50010', 0),
        (2604106, 'Caruaru', 'PE', -8.2842, -35.9699, '81', '55002', 0),
        (2304400, 'Fortaleza', 'CE', -3.7319, -38.5267, '85', '60010', 0),
        (2408102, 'Natal', 'RN', -5.7945, -35.2110, '84', '59010', 0),
        (2507507, 'João Pessoa', 'PB', -7.1195, -34.8450, '83', '58010', 0),
        (2704302, 'Maceió', 'AL', -9.6658, -35.7350, '82', '57010', 0),
        (2800308, 'Aracaju', 'SE', -10.9472, -37.0731, '79', '49010', 0),
        (2211001, 'Teresina', 'PI', -5.0892, -42.8019, '86', '64000', 0),
        (2111300, 'São Luís', 'MA', -2.5307, -44.3068, '98', '65010', 0),
        (1501402, 'Belém', 'PA', -1.4558, -48.4902, '91', '66010', 0),
        (1302603, 'Manaus', 'AM', -3.1190, -60.0217, '92', '69005', 0),
        (1100205, 'Porto Velho', 'RO', -8.7612, -63.9004, '69', '76801', 0)
      ) as v(ibge, nome, uf, lat, lon, ddd, cep, regiao);
    analyze t_demo_cidade;

    insert into nimbo_fin.cidade (codigo_municipio_ibge, descricao, uf)
    select c.ibge, upper(c.nome), c.uf from t_demo_cidade c order by c.ibge;
    insert into nimbo_fin.cidade (codigo_municipio_ibge, descricao, uf) values (9999999, 'EXTERIOR', 'EX');
end;
$$;

-- Families, groups, materials and products. Units: UN/CX/FD/PCT are sold by
-- unit (U), KG by weight (K); a unit product with weight unit KG is a piece
-- priced by the kilo. CCO = controlled cargo.
create function nimbo_demo.gerar_produtos() returns void
language plpgsql as $$
begin
    insert into nimbo_mat.familia (codigo_familia, nome)
    values (1, 'Laticínios'), (2, 'Frios e embutidos'), (3, 'Carnes'), (4, 'Mercearia'), (5, 'Bebidas'),
           (6, 'Congelados'), (7, 'Higiene e limpeza');

    insert into nimbo_mat.grupo (codigo_familia, codigo_grupo, nome, ativo)
    values (1, 1, 'Leites', 1), (1, 2, 'Queijos', 1), (1, 3, 'Iogurtes e sobremesas', 1),
           (1, 4, 'Manteigas e cremes', 1),
           (2, 1, 'Presuntos e apresuntados', 1), (2, 2, 'Salsichas e linguiças', 1),
           (2, 3, 'Mortadelas e salames', 1),
           (3, 1, 'Bovinos', 1), (3, 2, 'Suínos', 1), (3, 3, 'Aves', 1),
           (4, 1, 'Grãos e cereais', 1), (4, 2, 'Massas', 1), (4, 3, 'Óleos e azeites', 1),
           (4, 4, 'Enlatados e conservas', 1), (4, 5, 'Açúcar e café', 1),
           (5, 1, 'Refrigerantes', 1), (5, 2, 'Sucos e néctares', 1), (5, 3, 'Águas', 1),
           (5, 4, 'Bebidas alcoólicas', 1),
           (6, 1, 'Pratos prontos', 1), (6, 2, 'Vegetais congelados', 1), (6, 3, 'Sorvetes', 1),
           (7, 1, 'Detergentes e sabões', 1), (7, 2, 'Descartáveis', 0);

    create temporary table t_demo_produto on commit drop as
    select row_number() over (order by v.codigo)::integer as k, v.*
      from (values
        ('100101', 1, 1, 'Leite UHT integral 1 L caixa com 12', 'CX', null, 'CX', 12, 12.6, 12.36, 0.0140, 54.90, null, 0),
        ('100102', 1, 1, 'Leite UHT desnatado 1 L caixa com 12', 'CX', null, 'CX', 12, 12.6, 12.36, 0.0140, 56.40, null, 0),
        ('100103', 1, 1, 'Leite em pó integral 400 g fardo com 24', 'FD', null, 'FD', 24, 10.2, 9.6, 0.0300, 389.00, null, 0),
        ('100201', 1, 2, 'Queijo muçarela peça ~4 kg', 'UN', 'KG', 'KG', 1, 4.1, 4.0, 0.0050, 38.90, null, 0),
        ('100202', 1, 2, 'Queijo prato fatiado 150 g pacote', 'PCT', null, 'UN', 20, 0.16, 0.15, 0.0003, 9.80, null, 0),
        ('100203', 1, 2, 'Queijo parmesão ralado 50 g', 'UN', null, 'UN', 30, 0.055, 0.05, 0.0001, 6.50, null, 0),
        ('100204', 1, 2, 'Requeijão cremoso 200 g caixa com 24', 'CX', null, 'CX', 24, 5.4, 4.8, 0.0080, 139.00, null, 0),
        ('100205', 1, 2, 'Queijo minas frescal', 'KG', 'KG', 'KG', 1, 1.0, 1.0, 0.0010, 32.90, null, 0),
        ('100301', 1, 3, 'Iogurte natural 170 g bandeja com 6', 'UN', null, 'UN', 12, 1.1, 1.02, 0.0015, 14.90, null, 0),
        ('100302', 1, 3, 'Bebida láctea morango 1 L', 'UN', null, 'UN', 12, 1.05, 1.0, 0.0012, 7.90, null, 0),
        ('100401', 1, 4, 'Manteiga com sal 200 g caixa com 20', 'CX', null, 'CX', 20, 4.3, 4.0, 0.0060, 229.00, null, 0),
        ('100402', 1, 4, 'Creme de leite 200 g caixa com 27', 'CX', null, 'CX', 27, 5.8, 5.4, 0.0070, 89.00, null, 0),
        ('200101', 2, 1, 'Presunto cozido sem capa', 'KG', 'KG', 'KG', 1, 1.0, 1.0, 0.0010, 24.90, null, 0),
        ('200102', 2, 1, 'Apresuntado peça ~3,5 kg', 'UN', 'KG', 'KG', 1, 3.6, 3.5, 0.0040, 19.90, null, 0),
        ('200201', 2, 2, 'Salsicha hot dog granel', 'KG', 'KG', 'KG', 1, 1.0, 1.0, 0.0010, 12.90, null, 0),
        ('200202', 2, 2, 'Linguiça toscana congelada 5 kg', 'CX', 'KG', 'KG', 1, 5.2, 5.0, 0.0080, 99.00, null, 0),
        ('200203', 2, 2, 'Linguiça calabresa defumada', 'KG', 'KG', 'KG', 1, 1.0, 1.0, 0.0010, 26.50, null, 0),
        ('200301', 2, 3, 'Mortadela bologna peça ~5 kg', 'UN', 'KG', 'KG', 1, 5.1, 5.0, 0.0060, 15.90, null, 0),
        ('200302', 2, 3, 'Salame tipo italiano 100 g', 'UN', null, 'UN', 40, 0.11, 0.1, 0.0002, 11.50, null, 0),
        ('300101', 3, 1, 'Alcatra bovina resfriada', 'KG', 'KG', 'KG', 1, 1.0, 1.0, 0.0010, 49.90, null, 0),
        ('300102', 3, 1, 'Carne moída de patinho congelada 1 kg', 'UN', 'KG', 'KG', 10, 1.02, 1.0, 0.0012, 36.90, null, 0),
        ('300103', 3, 1, 'Costela bovina em tiras', 'KG', 'KG', 'KG', 1, 1.0, 1.0, 0.0010, 29.90, null, 0),
        ('300104', 3, 1, 'Picanha bovina maturada', 'KG', 'KG', 'KG', 1, 1.0, 1.0, 0.0010, 89.90, null, 0),
        ('300201', 3, 2, 'Lombo suíno resfriado', 'KG', 'KG', 'KG', 1, 1.0, 1.0, 0.0010, 24.90, null, 0),
        ('300202', 3, 2, 'Bisteca suína congelada caixa 10 kg', 'CX', 'KG', 'KG', 1, 10.4, 10.0, 0.0150, 199.00, null, 0),
        ('300301', 3, 3, 'Frango inteiro congelado', 'KG', 'KG', 'KG', 1, 1.0, 1.0, 0.0010, 11.90, null, 0),
        ('300302', 3, 3, 'Filé de peito de frango IQF 1 kg', 'PCT', 'KG', 'KG', 10, 1.02, 1.0, 0.0012, 21.90, null, 0),
        ('300303', 3, 3, 'Coxa e sobrecoxa de frango', 'KG', 'KG', 'KG', 1, 1.0, 1.0, 0.0010, 13.90, null, 0),
        ('400101', 4, 1, 'Arroz agulhinha tipo 1 5 kg fardo com 6', 'FD', null, 'FD', 6, 30.3, 30.0, 0.0400, 149.00, null, 0),
        ('400102', 4, 1, 'Feijão carioca tipo 1 1 kg fardo com 10', 'FD', null, 'FD', 10, 10.1, 10.0, 0.0150, 89.90, null, 0),
        ('400103', 4, 1, 'Feijão preto tipo 1 1 kg fardo com 10', 'FD', null, 'FD', 10, 10.1, 10.0, 0.0150, 94.90, null, 0),
        ('400104', 4, 1, 'Farinha de mandioca torrada 500 g', 'UN', null, 'UN', 20, 0.51, 0.5, 0.0008, 5.90, null, 0),
        ('400201', 4, 2, 'Macarrão espaguete com ovos 500 g fardo com 20', 'FD', null, 'FD', 20, 10.2, 10.0, 0.0300, 79.00, null, 0),
        ('400202', 4, 2, 'Macarrão parafuso sêmola 500 g fardo com 20', 'FD', null, 'FD', 20, 10.2, 10.0, 0.0300, 72.00, null, 0),
        ('400301', 4, 3, 'Óleo de soja 900 ml caixa com 20', 'CX', null, 'CX', 20, 18.6, 18.0, 0.0250, 159.00, null, 0),
        ('400302', 4, 3, 'Azeite de oliva extravirgem 500 ml', 'UN', null, 'UN', 12, 0.95, 0.46, 0.0007, 39.90, null, 0),
        ('400401', 4, 4, 'Extrato de tomate 340 g caixa com 24', 'CX', null, 'CX', 24, 8.6, 8.16, 0.0110, 86.00, null, 0),
        ('400402', 4, 4, 'Milho verde em conserva 170 g caixa com 24', 'CX', null, 'CX', 24, 5.2, 4.08, 0.0080, 79.00, null, 0),
        ('400403', 4, 4, 'Sardinha em óleo 125 g caixa com 50', 'CX', null, 'CX', 50, 7.9, 6.25, 0.0090, 289.00, null, 0),
        ('400501', 4, 5, 'Açúcar refinado 1 kg fardo com 10', 'FD', null, 'FD', 10, 10.1, 10.0, 0.0130, 49.90, null, 0),
        ('400502', 4, 5, 'Café torrado e moído 500 g caixa com 10', 'CX', null, 'CX', 10, 5.3, 5.0, 0.0090, 189.00, null, 0),
        ('400503', 4, 5, 'Sal refinado iodado 1 kg fardo com 10', 'FD', null, 'FD', 10, 10.1, 10.0, 0.0110, 22.90, null, 1),
        ('500101', 5, 1, 'Refrigerante cola 2 L fardo com 6', 'FD', null, 'FD', 6, 12.6, 12.0, 0.0220, 59.90, null, 0),
        ('500102', 5, 1, 'Refrigerante guaraná 2 L fardo com 6', 'FD', null, 'FD', 6, 12.6, 12.0, 0.0220, 49.90, null, 0),
        ('500103', 5, 1, 'Refrigerante laranja lata 350 ml fardo com 12', 'FD', null, 'FD', 12, 4.5, 4.2, 0.0080, 32.90, null, 0),
        ('500201', 5, 2, 'Néctar de uva 1 L caixa com 12', 'CX', null, 'CX', 12, 12.8, 12.0, 0.0150, 71.00, null, 0),
        ('500202', 5, 2, 'Suco integral de laranja 900 ml', 'UN', null, 'UN', 12, 0.98, 0.9, 0.0012, 12.90, null, 0),
        ('500301', 5, 3, 'Água mineral sem gás 500 ml fardo com 12', 'FD', null, 'FD', 12, 6.3, 6.0, 0.0110, 15.90, null, 0),
        ('500302', 5, 3, 'Água mineral galão 20 L', 'UN', null, 'UN', 1, 21.2, 20.0, 0.0250, 14.00, null, 0),
        ('500401', 5, 4, 'Cerveja pilsen lata 350 ml fardo com 12', 'FD', null, 'FD', 12, 4.6, 4.2, 0.0080, 44.90, 'CCO', 0),
        ('500402', 5, 4, 'Vinho tinto seco 750 ml caixa com 6', 'CX', null, 'CX', 6, 8.4, 4.5, 0.0110, 179.00, 'CCO', 0),
        ('500403', 5, 4, 'Cachaça envelhecida 700 ml', 'UN', null, 'UN', 12, 1.3, 0.7, 0.0015, 34.90, 'CCO', 0),
        ('600101', 6, 1, 'Lasanha à bolonhesa congelada 600 g', 'UN', null, 'UN', 12, 0.65, 0.6, 0.0012, 18.90, null, 0),
        ('600102', 6, 1, 'Pão de queijo congelado 1 kg', 'PCT', 'KG', 'KG', 10, 1.02, 1.0, 0.0020, 24.90, null, 0),
        ('600201', 6, 2, 'Batata pré-frita congelada 2 kg', 'PCT', null, 'UN', 6, 2.05, 2.0, 0.0040, 29.90, null, 0),
        ('600202', 6, 2, 'Seleta de legumes congelada 300 g', 'UN', null, 'UN', 20, 0.31, 0.3, 0.0006, 8.90, null, 0),
        ('600301', 6, 3, 'Sorvete de creme pote 2 L', 'UN', null, 'UN', 6, 1.2, 1.1, 0.0025, 27.90, null, 0),
        ('700101', 7, 1, 'Detergente líquido neutro 500 ml caixa com 24', 'CX', null, 'CX', 24, 12.5, 12.0, 0.0150, 52.00, null, 0),
        ('700102', 7, 1, 'Álcool etílico 70% 1 L caixa com 12', 'CX', null, 'CX', 12, 10.8, 10.2, 0.0140, 98.00, 'CCO', 0),
        ('700103', 7, 1, 'Água sanitária 2 L caixa com 6', 'CX', null, 'CX', 6, 12.4, 12.0, 0.0140, 39.90, null, 0),
        ('700201', 7, 2, 'Copo descartável 200 ml pacote com 100', 'PCT', null, 'PCT', 25, 0.22, 0.2, 0.0030, 6.90, null, 1)
      ) as v(codigo, familia, grupo, descricao, unidade, unidade_peso, unidade_indea, qtd_caixa, peso_bruto,
             peso_liquido, volume, preco, classificacao, situacao);

    insert into nimbo_mat.material (codigo_material, descricao, codigo_familia, codigo_grupo)
    select p.k, p.descricao, p.familia, p.grupo from t_demo_produto p order by p.k;

    insert into nimbo_ven.produto (sequencial_produto, codigo_produto, sequencial_linha, descricao, codigo_material,
                                   situacao, codigo_unidade_medida, codigo_unidade_peso, unidade_medida_indea,
                                   quantidade_caixa, peso_bruto, peso_liquido, volume, preco_venda,
                                   tipo_classificacao)
    select p.k, p.codigo, p.grupo, p.descricao, p.k, p.situacao, p.unidade, p.unidade_peso, p.unidade_indea,
           p.qtd_caixa, p.peso_bruto, p.peso_liquido, p.volume, p.preco, p.classificacao
      from t_demo_produto p
     order by p.k;
end;
$$;

-- Sales regions, customer kinds, registration channels, order categories,
-- delivery sectors, fleet lists, trip expense lists, configuration row.
create function nimbo_demo.gerar_tabelas_apoio() returns void
language plpgsql as $$
begin
    insert into nimbo.config_nimbo (id_config, nome_sistema, versao_banco, empresa_padrao, caminho_relatorios,
                                    dias_retencao_log)
    values (1, 'Nimbo ERP', '2025.12.1', 1, null, 90)
    on conflict (id_config) do nothing;

    insert into nimbo_fin.regiao_venda (sequencial_regiao_venda, nome)
    values (1, 'Capital'), (2, 'Grande São Paulo'), (3, 'Interior Paulista'), (4, 'Minas Gerais e Espírito Santo'),
           (5, 'Rio de Janeiro'), (6, 'Paraná'), (7, 'Santa Catarina'), (8, 'Rio Grande do Sul'),
           (9, 'Centro-Oeste'), (10, 'Norte e Nordeste'), (11, 'Exportação');

    insert into nimbo_fin.tipo_cliente (sequencial_tipo_cliente, descricao)
    values (1, 'Supermercado'), (2, 'Mercearia'), (3, 'Padaria'), (4, 'Restaurante'), (5, 'Lanchonete'),
           (6, 'Hotel'), (7, 'Atacadista'), (8, 'Açougue'), (9, 'Hospital'), (10, 'Escola'),
           (11, 'Consumidor final'), (12, 'Importador');

    insert into nimbo_fin.tipo_cadastro (id_tipo_cadastro, codigo, descricao)
    values (1, 'VAR', 'Varejo'), (2, 'ATAC', 'Atacado'), (3, 'FOOD', 'Food service'), (4, 'INST', 'Institucional'),
           (5, 'KEYAC', 'Grandes contas'), (6, 'EXPORTACAO', 'Exportação');

    insert into nimbo_ven.categoria_pedido (sequencial_categoria_pedido, descricao, consulta_sit_cliente_sefaz)
    values (1, 'Venda mercantil', 1), (2, 'Venda à vista', 0), (3, 'Bonificação', 0),
           (4, 'Venda a órgão público', 1), (5, 'Exportação', 0), (6, 'Troca de mercadoria', 0),
           (7, 'Venda para entrega futura', 1);

    insert into nimbo_ven.setor_entrega (id_setor_entrega, descricao, codigo_empresa)
    select s.n, format('Setor %s - %s', lpad(s.n::text, 2, '0'), s.nome), null
      from (values (1, 'Centro'), (2, 'Zona Norte'), (3, 'Zona Sul'), (4, 'Zona Leste'), (5, 'Zona Oeste'),
                   (6, 'Região Metropolitana'), (7, 'Interior próximo'), (8, 'Interior distante'),
                   (9, 'Litoral'), (10, 'Distrito Industrial'), (11, 'Rota de transferência entre filiais'),
                   (12, 'Clientes com agendamento')) as s(n, nome);

    insert into nimbo_fro.modelo (codigo_modelo, descricao, marca)
    values (1, 'Delivery 9.170', 'Volkswagen'), (2, 'Accelo 1016', 'Mercedes-Benz'), (3, 'VM 270', 'Volvo'),
           (4, 'P 320', 'Scania'), (5, 'Daily 35-150', 'Iveco'), (6, 'Cargo 1119', 'Ford'),
           (7, 'Ducato Cargo', 'Fiat'), (8, 'Master Furgão', 'Renault'), (9, 'Constellation 24.280', 'Volkswagen'),
           (10, 'Atego 2430', 'Mercedes-Benz'), (11, 'FH 540', 'Volvo'), (12, 'Sprinter 415', 'Mercedes-Benz');

    insert into nimbo_fro.denominacao (codigo_denominacao, descricao)
    values (1, 'Caminhão toco'), (2, 'Caminhão truck'), (3, 'Carreta baú'), (4, 'Cavalo mecânico'), (5, 'VUC'),
           (6, 'Van'), (7, 'Utilitário'), (8, 'Bitruck'), (9, 'Carreta frigorífica');

    insert into nimbo_fro.tipo_frota (codigo_tipo, descricao, capacidade_kg, capacidade_m3)
    values (1, 'VUC 3 t', 3000, 18), (2, 'Toco 6 t', 6000, 35), (3, 'Truck 12 t', 12000, 50),
           (4, 'Carreta 27 t', 27000, 90), (5, 'Van 1,5 t', 1500, 10), (6, 'Utilitário 700 kg', 700, 3.5),
           (7, 'Bitruck 18 t', 18000, 65);

    insert into nimbo_fro.categoria_viagem (id_categoria_viagem, descricao)
    values (1, 'Entrega urbana'), (2, 'Entrega regional'), (3, 'Transferência entre filiais');

    insert into nimbo_fro.grupo_despesa (id_grupo_despesa, descricao)
    values (1, 'Despesas de viagem'), (2, 'Manutenção'), (3, 'Pessoal em viagem');

    insert into nimbo_fro.tipo_despesa (sequencial_tipo_despesa, descricao, id_grupo_despesa, necessita_aprovacao)
    values (1, 'Pedágio', 1, 0), (2, 'Combustível', 1, 0), (3, 'Alimentação', 3, 0), (4, 'Hospedagem', 3, 1),
           (5, 'Pedágio com aprovação', 1, 1), (6, 'Borracharia', 2, 1);
end;
$$;

-- ---------------------------------------------------------------- companies --

-- The five companies, one per layout code, with their own supplier record
-- (found by the company's CNPJ), sales parameters, NF-e middleware settings,
-- the API registry that points at the local simulators, and the permissions
-- of the user postgres (and of whoever generates the data).
create function nimbo_demo.gerar_empresas(p_pasta text, p_agora timestamp) returns void
language plpgsql as $$
declare
    v_pasta text := rtrim(coalesce(p_pasta, ''), '/');
begin
    create temporary table t_demo_empresa on commit drop as
    select v.*, nimbo_demo.cnpj(v.raiz, '0001') as cgc
      from (values
        (1, 'Distribuidora de Alimentos Serra Azul Ltda.', 'Serra Azul Alimentos', '24681357', '244.516.378.110',
         'Rodovia Anhanguera, km 104', 'S/N', 'Distrito Industrial', 3509502, '13065-900',
         1::smallint, 'L', 'E', 0, 'T', 0::smallint, 0::smallint, 1, 1),
        (2, 'Comercial Rio Doce de Gêneros Alimentícios Ltda.', 'Rio Doce Alimentos', '31415926', '0623079040081',
         'Avenida Cristiano Machado', '4100', 'Cidade Nova', 3106200, '31170-800',
         2::smallint, 'L', 'T', 1, 'P', 0::smallint, 0::smallint, 5, 2),
        (3, 'Frigorífico e Distribuidora Araucária S.A.', 'Araucária Distribuidora', '27182818', '90412345-08',
         'Rua João Bettega', '3500', 'Cidade Industrial', 4106902, '81070-001',
         3::smallint, 'F', 'F', 0, 'P', 1::smallint, 0::smallint, 1, 2),
        (4, 'Atacadista Cerrado Central Ltda.', 'Cerrado Central', '16180339', '10.654.321-7',
         'Avenida Anhanguera', '14500', 'Setor Aeroviário', 5208707, '74435-300',
         4::smallint, 'L', 'E', 2, 'X', 1::smallint, 0::smallint, 1, 1),
        (5, 'Pampa Sul Logística e Alimentos Ltda.', 'Pampa Sul', '14142135', '096/3456789',
         'Avenida Assis Brasil', '8787', 'Sarandi', 4314902, '91140-001',
         5::smallint, 'A', 'T', 9, 'T', 1::smallint, 1::smallint, 5, 3)
      ) as v(codigo, razao_social, nome_fantasia, raiz, inscricao_estadual, endereco, numero, bairro, ibge, cep,
             layout, roteirizar, filtro, frete, letra, monitora, crossdocking, tipo_despesa, categoria_viagem);

    insert into nimbo_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ddd, telefone, e_mail)
    select e.codigo, e.razao_social, 'J', e.cgc, c.ddd, '3' || lpad((e.codigo * 1234567 % 10000000)::text, 7, '0'),
           'logistica@' || lower(nimbo_demo.sem_acento(replace(e.nome_fantasia, ' ', ''))) || '.com.br'
      from t_demo_empresa e
      join t_demo_cidade c on c.ibge = e.ibge
     order by e.codigo;

    insert into nimbo_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, inscricao_estadual, endereco,
                                   numero, bairro, cidade, codigo_municipio_ibge, uf, cep, id_entidade)
    select e.codigo, e.razao_social, e.nome_fantasia, e.cgc, e.inscricao_estadual, e.endereco, e.numero, e.bairro,
           c.nome, e.ibge, c.uf, e.cep, e.codigo
      from t_demo_empresa e
      join t_demo_cidade c on c.ibge = e.ibge
     order by e.codigo;

    insert into nimbo_mat.fornecedor (codigo_fornecedor, id_entidade, situacao)
    select e.codigo, e.codigo, 'A' from t_demo_empresa e order by e.codigo;

    -- the API registry: one API per outside service, shared by the companies
    insert into nimbo_mat.integracao_api (id_integracao_api, nome, dominio, usuario, senha, token, url)
    values (1, 'RAVEX', null, 'ravex.demo', 'ravex.demo.2024', null, 'http://127.0.0.1:18081'),
           (2, 'PATHFIND', 'OPDEMO', 'pathfind.demo', '3f2b8c1e-7a4d-4e8b-9c21-5d6e7f809a1b', null,
            'http://127.0.0.1:18082'),
           (3, 'TRAFEGUS', null, 'trafegus.demo', 'trafegus.demo.2024', null,
            'http://127.0.0.1:18083/ws_rest/public/api'),
           -- the Visilog route service: its host, and its namespace as the domain
           -- (the account is each company's, in its sales parameters)
           (4, 'VISILOG', 'http://tempuri.org/', null, null, null, 'http://127.0.0.1:18084');

    insert into nimbo_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,
                                              stored_procedure, ponteiro_integracao, frequencia)
    select row_number() over (order by r.api, r.ordem), r.api, r.nome, r.caminho,
           case when r.nome = 'obterRotas' then to_char(date_trunc('day', p_agora) - interval '1 day',
                                                         'DD/MM/YYYY HH24:MI:SS') end,
           case when r.nome = 'obterRotas' then 60 end
      from (values
        (1, 1, 'Authenticate', '/token'),
        (1, 2, 'enviarGrupoReferencia', '/api/grupo-referencia'),
        (1, 3, 'obterEstado', '/api/estado?sigla=:sigla&pais=:pais'),
        (1, 4, 'obterCidade', '/api/cidade?estadoId=:estadoId&nome=:nome'),
        (1, 5, 'enviarPontoReferencia', '/api/ponto-referencia'),
        (1, 6, 'enviarProdutos', '/api/produto'),
        (1, 7, 'enviarPedido', '/api/pedido'),
        (1, 8, 'enviarItensPedido', '/api/pedido/:id_pedido/item'),
        (1, 9, 'enviarTipoVeiculo', '/api/tipo-veiculo'),
        (1, 10, 'localizarTransportadora', '/api/transportadora/documento/'),
        (1, 11, 'enviarVeiculo', '/api/veiculo'),
        (1, 12, 'obterRotas', '/api/roteirizacao/rotas?'),
        (1, 13, 'obterItensRota', '/api/roteirizacao/rotas/:id_rota/itens'),
        (1, 14, 'cancelarRota', '/api/roteirizacao/rotas/:roteiro_integracao_ravex/cancelar'),
        (1, 15, 'cancelarPedido', '/api/roteirizacao/rotas/:roteiro_integracao_ravex/pedidos/cancelar'),
        (1, 16, 'localizarViagemFaturadaIdentificador', '/api/viagem-faturada/identificador/'),
        (1, 17, 'enviarViagemFaturada', '/api/viagem-faturada'),
        (1, 18, 'localizarEntrega',
         '/api/viagem-faturada/:id_viagem_monitoramento/entrega/ponto-referencia/:id_integracao_ravex_pedido'),
        (1, 19, 'enviarEntregas', '/api/viagem-faturada/:id_viagem_monitoramento/entrega'),
        (1, 20, 'enviarNotasFiscais',
         '/api/viagem-faturada/:id_viagem_monitoramento/entrega/:id_entrega_monitoramento/nota-fiscal'),
        (1, 21, 'enviarItensNotasFiscais',
         '/api/viagem-faturada/:id_viagem_monitoramento/entrega/:id_entrega_monitoramento/nota-fiscal/'
         || ':id_integracao_monitoramento_nota/item'),
        (1, 22, 'cancelarViagemFaturada', '/api/viagem-faturada/:id_viagem_monitoramento/cancelar'),
        (2, 1, 'Authenticate', '/api/v1/login'),
        (2, 2, 'confirmarCarregamento', '/api/v1/viagem/carregamento'),
        (2, 3, 'consultarliberacaoViagem', '/api/v1/viagem/:idRoute/liberacao'),
        (2, 4, 'liberarViagem', '/api/v1/viagem/:idRoute/liberacao'),
        (2, 5, 'consultaliberacaoViagem', '/api/v1/viagem/:idRoute/liberacao'),
        (2, 6, 'reverterliberacaoViagem', '/api/v1/viagem/:idRoute/reversao'),
        (3, 1, 'Authenticate', '/autenticacao'),
        (3, 2, 'BuscarVeiculo', '/veiculo/'),
        (3, 3, 'EnviarVeiculo', '/veiculo'),
        (3, 4, 'BuscarMotorista', '/motorista/'),
        (3, 5, 'EnviarMotorista', '/motorista'),
        (3, 6, 'BuscarAjudante', '/ajudante/'),
        (3, 7, 'EnviarAjudante', '/ajudante'),
        (3, 8, 'BuscarTransportador', '/transportador/'),
        (3, 9, 'EnviarTransportador', '/transportador'),
        (3, 10, 'InserirViagem', '/viagem'),
        (3, 11, 'AtualizarViagem', '/viagem/:id_viagem/status'),
        (3, 12, 'cancelarViagem', '/viagem/:id_viagem/status')
      ) as r(api, ordem, nome, caminho);

    insert into nimbo_ven.parametros (codigo_empresa, layout_exportacao_dados, roteirizar_pedidos,
                                      roteirizar_pedidos_filtro, caminho_gravacao_arquivo_exp, frete_padrao,
                                      id_tipo_despesa_pedagio, id_categoria_viagem, utiliza_monitoramento_viagem,
                                      layout_integracao, usuario_ws_visilog, senha_ws_visilog,
                                      roteirizacao_crossdocking, atualizar_coordenadas_cliente,
                                      id_api_carga_pathfind, id_api_carga_trafegus, id_api_ravex,
                                      codigo_pgr_padrao, id_empresa_ravex, id_embarcador_ravex)
    select e.codigo, e.layout, e.roteirizar, e.filtro, v_pasta || '/empresa_' || e.codigo, e.frete,
           e.tipo_despesa, e.categoria_viagem, e.monitora, e.letra,
           case when e.layout = 2 then 'visilog.demo' end, case when e.layout = 2 then 'visilog.demo.2024' end,
           e.crossdocking, case when e.layout = 3 then 1 else 0 end,
           case when e.letra = 'P' then 2 end, case when e.letra = 'T' then 3 end,
           case when e.letra = 'X' or e.layout = 4 then 1 end,
           case when e.letra = 'T' then lpad((100 + 5 * e.codigo)::text, 4, '0') end,
           case when e.layout = 4 then '1' || lpad(e.codigo::text, 3, '0') end,
           case when e.layout = 4 then '2' || lpad(e.codigo::text, 3, '0') end
      from t_demo_empresa e
     order by e.codigo;

    insert into nimbo_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo, edoc_usuario, edoc_senha)
    select e.codigo, case when e.codigo = 2 then 'http://127.0.0.1' else '127.0.0.1' end, '18085', '1',
           'nfe.demo', 'nfe.demo.2024'
      from t_demo_empresa e
     order by e.codigo;

    insert into nimbo.usuario_empresa (usuario, codigo_empresa)
    select u.usuario, e.codigo
      from t_demo_empresa e
     cross join (select 'postgres'::varchar as usuario union select session_user::varchar) as u
     order by u.usuario, e.codigo
    on conflict do nothing;
end;
$$;

-- ----------------------------------------------------------------- people --

create function nimbo_demo.nomes_masculinos() returns text[]
language sql immutable as $$
    select array['José', 'João', 'Antônio', 'Francisco', 'Carlos', 'Paulo', 'Pedro', 'Lucas', 'Luiz', 'Marcos',
                 'Luís', 'Gabriel', 'Rafael', 'Daniel', 'Marcelo', 'Bruno', 'Eduardo', 'Felipe', 'Raimundo',
                 'Rodrigo', 'Sebastião', 'Joaquim', 'Vinícius', 'Mário', 'Otávio', 'Cláudio', 'Júlio', 'Flávio']
$$;

create function nimbo_demo.nomes_femininos() returns text[]
language sql immutable as $$
    select array['Maria', 'Ana', 'Francisca', 'Antônia', 'Adriana', 'Juliana', 'Márcia', 'Fernanda', 'Patrícia',
                 'Aline', 'Sandra', 'Camila', 'Amanda', 'Bruna', 'Jéssica', 'Letícia', 'Júlia', 'Luciana',
                 'Vanessa', 'Mariana', 'Conceição', 'Fátima', 'Inês', 'Cecília', 'Glória', 'Vitória', 'Tânia',
                 'Lúcia']
$$;

create function nimbo_demo.sobrenomes() returns text[]
language sql immutable as $$
    select array['Silva', 'Santos', 'Oliveira', 'Souza', 'Rodrigues', 'Ferreira', 'Alves', 'Pereira', 'Lima',
                 'Gomes', 'Costa', 'Ribeiro', 'Martins', 'Carvalho', 'Almeida', 'Lopes', 'Soares', 'Fernandes',
                 'Vieira', 'Barbosa', 'Rocha', 'Dias', 'Nascimento', 'Andrade', 'Moreira', 'Nunes', 'Marques',
                 'Machado', 'Mendes', 'Freitas', 'Cardoso', 'Ramos', 'Gonçalves', 'Santana', 'Teixeira',
                 'D''Ávila', 'Conceição', 'Araújo', 'Simões', 'Magalhães', 'Falcão', 'Assunção', 'Brandão',
                 'Guimarães', 'Loureiro', 'Caldeira', 'Sampaio', 'Figueiredo', 'Quintão', 'Estevão']
$$;

-- A person's full name from three draws.
create function nimbo_demo.nome_pessoa(p_a double precision, p_b double precision, p_c double precision)
returns text
language sql immutable strict parallel safe as $$
    select case when p_a < 0.5 then nimbo_demo.um_de(nimbo_demo.nomes_masculinos(), p_a * 2)
                else nimbo_demo.um_de(nimbo_demo.nomes_femininos(), p_a * 2 - 1) end
           || ' ' || nimbo_demo.um_de(nimbo_demo.sobrenomes(), p_b)
           || ' ' || nimbo_demo.um_de(nimbo_demo.sobrenomes(), p_c)
$$;

-- A state registration number in the state's usual shape.
create function nimbo_demo.inscricao_estadual(p_uf text, p_sorteio double precision)
returns text
language sql immutable strict parallel safe as $$
    select case p_uf
               when 'SP' then substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '.' || substr(d, 10, 3)
               when 'MG' then substr(d || '7', 1, 13)
               when 'PR' then substr(d, 1, 8) || '-' || substr(d, 9, 2)
               when 'RS' then substr(d, 1, 3) || '/' || substr(d, 4, 7)
               else substr(d, 1, 9)
           end
      from (select lpad(floor(p_sorteio * 1e12)::bigint::text, 12, '0') as d) as x
$$;

-- The sales region of a customer's city.
create function nimbo_demo.regiao_da_cidade(p_ibge integer, p_uf text)
returns integer
language sql immutable parallel safe as $$
    select case
        when p_uf = 'EX' then 11
        when p_ibge = 3550308 then 1
        when p_ibge in (3518800, 3525904) then 2
        when p_uf = 'SP' then 3
        when p_uf in ('MG', 'ES') then 4
        when p_uf = 'RJ' then 5
        when p_uf = 'PR' then 6
        when p_uf = 'SC' then 7
        when p_uf = 'RS' then 8
        when p_uf in ('GO', 'DF', 'MT', 'MS', 'TO') then 9
        else 10
    end
$$;

-- Representatives, customers and their delivery places, carriers, vehicle
-- owners, vehicles and employees. Customers are shared by the companies;
-- each has a home company (k modulo 5) whose region it mostly lies in.
-- Some customers get a CNPJ whose check digits make the NF-e simulator answer
-- "not enabled" (00), "two registrations" (99), "not registered" (98), "the
-- middleware failed" (97), "a long reply" (96) or "only after the client's
-- time-out" (95): five consecutive customers (k % 250) for each, one of every
-- home company, all of them within the first 60. The other customers' CNPJs
-- avoid the endings 97 to 94, so that only those customers answer so (00, 98
-- and 99 come up by chance as well).
create function nimbo_demo.gerar_pessoas(p_semente integer, p_clientes integer, p_representantes integer,
                                         p_veiculos integer, p_motoristas integer, p_ajudantes integer,
                                         p_agora timestamp)
returns void
language plpgsql as $$
declare
    s integer := p_semente;
    v_ent_transp bigint := 5;
    v_ent_rep bigint := 5 + 6;
    v_ent_func bigint := 5 + 6 + p_representantes;
    v_ent_cli bigint := 5 + 6 + p_representantes + 5 * (p_motoristas + p_ajudantes) + 3;
    v_ativos integer := p_veiculos - greatest(1, p_veiculos / 20);
    v_agregados integer := greatest(3, p_veiculos / 15);
    v_fantasias text[] := array['Bom Preço', 'São Jorge', 'Boa Esperança', 'Pão Quente', 'Nossa Senhora Aparecida',
        'Sabor Caseiro', 'Colheita Feliz', 'Três Irmãos', 'Estrela do Sul', 'Bela Vista', 'Central', 'União',
        'Trigo de Ouro', 'Beija-Flor', 'Ipê Amarelo', 'Pôr do Sol', 'Vitória', 'Primavera', 'Santa Luzia',
        'São Cristóvão', 'Recanto Mineiro', 'do Gaúcho', 'do Porto', 'da Praça', 'Sabiá', 'Boi de Ouro',
        'Vó Maria', 'do Tio Zé', 'Jequitibá', 'Araçá', 'Pé de Serra', 'Água Doce', 'Coração de Jesus',
        'Família Feliz', 'Ponto Chique', 'Santo Antônio', 'Dois Irmãos', 'Sol Nascente', 'Estação', 'Girassol'];
    v_ruas text[] := array['Rua Quinze de Novembro', 'Avenida Brasil', 'Rua Sete de Setembro',
        'Avenida Getúlio Vargas', 'Rua Tiradentes', 'Rua Dom Pedro II', 'Rua São Bento', 'Avenida Independência',
        'Rua Marechal Deodoro', 'Rua Barão do Rio Branco', 'Rua Duque de Caxias', 'Rua Padre Anchieta',
        'Avenida João Pessoa', 'Rua Coronel Antônio Luís', 'Travessa da Conceição', 'Alameda dos Ipês',
        'Rua das Acácias', 'Rua Visconde de Mauá', 'Rua Conselheiro Laurindo',
        'Avenida Presidente Juscelino Kubitschek de Oliveira', 'Rodovia BR-116', 'Estrada Municipal do Jaguaré',
        'Rua Professora Maria José Barone Fernandes da Silva Júnior', 'Rua Açaí', 'Rua Jequitibá',
        'Praça da Matriz', 'Avenida Beira-Mar', 'Rua General Osório', 'Rua Santos Dumont', 'Avenida São João'];
    v_bairros text[] := array['Centro', 'Jardim América', 'Vila Nova', 'Bela Vista', 'São José', 'Santa Mônica',
        'Distrito Industrial', 'Jardim das Flores', 'Boa Vista', 'Alto da Glória', 'Água Verde', 'Consolação',
        'Vila Mariana', 'Cidade Nova', 'Jardim Paulista', 'Parque São Jorge', 'Vila São João', 'Jardim Europa',
        'Santo Antônio', 'Nossa Senhora das Graças',
        'Conjunto Habitacional Presidente Castelo Branco', 'Jardim Primavera', 'Vila Operária'];
    v_dominios text[] := array['gmail.com', 'hotmail.com', 'uol.com.br', 'terra.com.br', 'outlook.com',
                               'yahoo.com.br', 'bol.com.br'];
begin
    -- representatives, home company (r - 1) % 5 + 1
    insert into nimbo_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ddd, telefone, e_mail)
    select v_ent_rep + r.r,
           x.nome || case when r.r % 3 = 0 then '' else ' Representações Comerciais Ltda.' end,
           case when r.r % 3 = 0 then 'F' else 'J' end,
           case when r.r % 3 = 0 then nimbo_demo.cpf(((r.r * 104723 + 321) % 900000000 + 100000000)::text)
                else nimbo_demo.cnpj(((r.r * 7907 + 555) % 90000000 + 10000000)::text, '0001') end,
           '11', '9' || lpad(nimbo_demo.faixa(s, 401, r.r, 100000000)::text, 8, '0'),
           lower(nimbo_demo.sem_acento(split_part(x.nome, ' ', 1) || '.' || split_part(x.nome, ' ', 2)))
               || '@' || nimbo_demo.um_de(v_dominios, nimbo_demo.sorteio(s, 402, r.r))
      from generate_series(1, p_representantes) as r(r)
     cross join lateral (select nimbo_demo.nome_pessoa(nimbo_demo.sorteio(s, 403, r.r), nimbo_demo.sorteio(s, 404, r.r),
                                                       nimbo_demo.sorteio(s, 405, r.r)) as nome) as x
     order by r.r;

    insert into nimbo_fin.representante (codigo_representante, razao_social, nome_fantasia, id_entidade)
    select r.r, e.nome, split_part(e.nome, ' ', 1) || ' ' || split_part(e.nome, ' ', 2), e.id_entidade
      from generate_series(1, p_representantes) as r(r)
      join nimbo_ven.entidade e on e.id_entidade = v_ent_rep + r.r
     order by r.r;

    -- customers
    create temporary table t_demo_cliente on commit drop as
    with contagem as (
        select c.regiao, count(*)::integer as n from t_demo_cidade c group by c.regiao
    ), total as (
        select count(*)::integer as n from t_demo_cidade
    ), base as (
        select k.k,
               1 + (k.k - 1) % 5 as casa,
               k.k > 5 and k.k % 53 = 17 as exterior,
               case when k.k % 250 between 6 and 10 then '00'
                    when k.k % 250 between 21 and 25 then '99'
                    when k.k % 250 between 36 and 40 then '98'
                    when k.k % 250 between 41 and 45 then '97'
                    when k.k % 250 between 46 and 50 then '96'
                    when k.k % 250 between 56 and 60 then '95' end as bloqueio,
               nimbo_demo.sorteio(s, 201, k.k) as h1,
               nimbo_demo.sorteio(s, 202, k.k) as h2
          from generate_series(1, p_clientes) as k(k)
    ), escolha as (
        select b.k, b.casa, b.exterior and b.bloqueio is null as exterior,
               case when b.exterior then null else b.bloqueio end as bloqueio,
               case when b.h1 < 0.85 then b.casa end as regiao, b.h2
          from base b
    )
    select e.k, e.casa, e.exterior, e.bloqueio,
           case when not e.exterior and e.bloqueio is null and e.k % 8 = 5 then 'F' else 'J' end as pessoa,
           c.ibge, c.uf, c.nome as cidade, c.lat, c.lon, c.ddd, c.cep
      from escolha e
      left join contagem n on n.regiao = e.regiao
     cross join total t
      join t_demo_cidade c
        on case when e.regiao is null then c.rn = 1 + floor(e.h2 * t.n)::integer
                else c.regiao = e.regiao and c.rn_regiao = 1 + floor(e.h2 * n.n)::integer end;
    analyze t_demo_cliente;

    update t_demo_cliente t
       set ibge = 9999999, uf = 'EX', cidade = x.cidade, lat = x.lat, lon = x.lon, ddd = null, cep = null
      from (values (0, 'Buenos Aires', -34.6037, -58.3816), (1, 'Asunción', -25.2637, -57.5759),
                   (2, 'Montevideo', -34.9011, -56.1645), (3, 'Santa Cruz de la Sierra', -17.7833, -63.1821),
                   (4, 'Ciudad del Este', -25.5097, -54.6111)) as x(n, cidade, lat, lon)
     where t.exterior and x.n = t.k % 5;

    alter table t_demo_cliente add column tipo integer, add column nome text, add column fantasia text,
        add column cgc text, add column n_locais integer, add column primeiro_local bigint;

    -- kind of business: decides the name, the fantasy name and the customer type
    update t_demo_cliente t
       set tipo = case when t.exterior then -1 when t.pessoa = 'F' then -2
                       else nimbo_demo.faixa(s, 210, t.k, 10) end;

    update t_demo_cliente t
       set nome = case
               when t.tipo = -1 then nimbo_demo.um_de(array['Distribuidora del Plata S.A.', 'Alimentos Guaraní S.R.L.',
                        'Supermercados El Sol S.A.', 'Importadora Andina S.R.L.', 'Comercial Oriental S.A.'],
                        nimbo_demo.sorteio(s, 211, t.k))
               when t.tipo = -2 then nimbo_demo.nome_pessoa(nimbo_demo.sorteio(s, 212, t.k),
                        nimbo_demo.sorteio(s, 213, t.k), nimbo_demo.sorteio(s, 214, t.k))
               else replace(replace(replace(replace(
                        (array['{S} & Cia. Ltda.', 'Supermercado {B} Ltda.', 'Comercial de Alimentos {S} {T} Ltda.',
                               'Mercearia e Empório {S} ME', 'Padaria e Confeitaria {B} Ltda. - EPP',
                               'Restaurante {N} {S} Eireli', '{S} Distribuição de Gêneros Alimentícios S.A.',
                               'Irmãos {S} Comércio de Alimentos Ltda.', 'Açougue e Frigorífico {S} Ltda.',
                               'Hotel {B} Ltda.'])[t.tipo + 1],
                        '{S}', nimbo_demo.um_de(nimbo_demo.sobrenomes(), nimbo_demo.sorteio(s, 213, t.k))),
                        '{T}', nimbo_demo.um_de(nimbo_demo.sobrenomes(), nimbo_demo.sorteio(s, 214, t.k))),
                        '{N}', nimbo_demo.um_de(nimbo_demo.nomes_masculinos(), nimbo_demo.sorteio(s, 212, t.k))),
                        '{B}', nimbo_demo.um_de(v_fantasias, nimbo_demo.sorteio(s, 215, t.k)))
           end,
           fantasia = case
               when t.tipo = -1 then null
               when t.tipo = -2 then case when t.k % 3 = 0 then 'Lanchonete do '
                        || nimbo_demo.um_de(nimbo_demo.nomes_masculinos(), nimbo_demo.sorteio(s, 216, t.k)) end
               else (array['Mercado ', 'Supermercado ', 'Empório ', 'Mercearia ', 'Padaria ', 'Restaurante ',
                           'Atacado ', 'Armazém ', 'Açougue ', 'Hotel '])[t.tipo + 1]
                    || nimbo_demo.um_de(v_fantasias, nimbo_demo.sorteio(s, 215, t.k))
           end,
           cgc = case
               when t.exterior then null
               when t.pessoa = 'F' then nimbo_demo.cpf(((t.k::bigint * 104729 + s) % 900000000 + 100000000)::text)
               when t.bloqueio is not null then
                   nimbo_demo.cnpj_com_digitos(((t.k::bigint * 7919 + s) % 90000000 + 10000000)::text, t.bloqueio)
               else nimbo_demo.cnpj_evitando(((t.k::bigint * 7919 + s) % 90000000 + 10000000)::text,
                                             array['97', '96', '95', '94'])
           end,
           n_locais = case when t.k = 3 then 3
                           when not t.exterior and t.k % 7 = 3 then 1 + nimbo_demo.faixa(s, 217, t.k, 3)
                           else 0 end;

    -- customers whose names try the exports: apostrophes, ampersands, long
    -- names, upper-case cedillas and tildes, quotes and semicolons
    update t_demo_cliente t
       set nome = x.nome, fantasia = x.fantasia, tipo = x.tipo
      from (values (1, 'José D''Ávila & Cia.', 'Empório D''Ávila', 2),
                   (2, 'Distribuidora de Gêneros Alimentícios e Produtos de Limpeza Irmãos Guimarães Ltda.',
                    'Irmãos Guimarães Atacado e Varejo de Alimentos e Bebidas', 6),
                   (3, 'AÇOUGUE E MERCEARIA SÃO JOÃO DAS CONCEIÇÕES LTDA', 'AÇOUGUE SÃO JOÃO', 8),
                   (4, 'Lanchonete "Ponto Certo"; Comércio de Lanches Ltda.', 'Ponto Certo', 4),
                   (5, 'Restaurante Pêssego & Maçã Ltda.', 'Pêssego & Maçã', 5)) as x(k, nome, fantasia, tipo)
     where t.k = x.k and t.pessoa = 'J' and not t.exterior;

    update t_demo_cliente t
       set primeiro_local = x.primeiro
      from (select c.k, 1 + coalesce(sum(c.n_locais) over (order by c.k rows between unbounded preceding
                                                                      and 1 preceding), 0) as primeiro
              from t_demo_cliente c) as x
     where x.k = t.k;
    analyze t_demo_cliente;

    insert into nimbo_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ddd, telefone, e_mail)
    select v_ent_cli + t.k, t.nome, t.pessoa, t.cgc,
           case when t.k % 37 = 2 then null else t.ddd end,
           case when t.k % 13 = 12 then null
                when t.pessoa = 'F' then '9' || lpad(nimbo_demo.faixa(s, 220, t.k, 10000)::text, 4, '0') || '-'
                                         || lpad(nimbo_demo.faixa(s, 221, t.k, 10000)::text, 4, '0')
                else (2 + nimbo_demo.faixa(s, 222, t.k, 2))::text || lpad(nimbo_demo.faixa(s, 220, t.k, 1000)::text, 3, '0')
                     || '-' || lpad(nimbo_demo.faixa(s, 221, t.k, 10000)::text, 4, '0') end,
           case when t.k % 10 = 7 then null
                else lower(regexp_replace(nimbo_demo.sem_acento(coalesce(t.fantasia, t.nome)), '[^A-Za-z0-9]', '', 'g'))
                     || '@' || nimbo_demo.um_de(v_dominios, nimbo_demo.sorteio(s, 223, t.k)) end
      from t_demo_cliente t
     order by t.k;

    insert into nimbo_fin.cliente (codigo_cliente, razao_social, nome_fantazia, tipo_pessoa, cgc, inscricao_estadual,
                                   endereco, numero, bairro, cidade, codigo_municipio_ibge, uf, cep, e_mail, contato,
                                   latitude, longitude, situacao, id_entidade, sequencial_regiao_venda,
                                   sequencial_tipo_cliente, id_tipo_cadastro, id_setor_entrega)
    select t.k, t.nome, t.fantasia, t.pessoa, t.cgc,
           case when t.exterior or t.pessoa = 'F' then null
                when t.k % 20 = 19 then 'ISENTO'
                else nimbo_demo.inscricao_estadual(t.uf, nimbo_demo.sorteio(s, 230, t.k)) end,
           case when t.exterior then nimbo_demo.um_de(array['Avenida Corrientes', 'Calle Palma', 'Avenida 18 de Julio',
                                                            'Avenida Cristo Redentor', 'Avenida San Blas'],
                                                      nimbo_demo.sorteio(s, 231, t.k))
                else nimbo_demo.um_de(v_ruas, nimbo_demo.sorteio(s, 231, t.k)) end,
           case when nimbo_demo.sorteio(s, 232, t.k) < 0.04 then 'S/N'
                when nimbo_demo.sorteio(s, 232, t.k) < 0.07 then null
                when t.k % 97 = 3 then (1 + nimbo_demo.faixa(s, 233, t.k, 3000))::text || '-A'
                else (1 + nimbo_demo.faixa(s, 233, t.k, 3000))::text end,
           nimbo_demo.um_de(v_bairros, nimbo_demo.sorteio(s, 234, t.k)),
           t.cidade, t.ibge, t.uf,
           case when t.exterior or t.k % 41 = 7 then null
                when t.k % 43 = 9 then t.cep || lpad(nimbo_demo.faixa(s, 235, t.k, 1000)::text, 3, '0')
                else t.cep || '-' || lpad(nimbo_demo.faixa(s, 235, t.k, 1000)::text, 3, '0') end,
           e.e_mail,
           case when t.k % 6 = 0 then null
                else nimbo_demo.um_de(nimbo_demo.nomes_femininos() || nimbo_demo.nomes_masculinos(),
                                      nimbo_demo.sorteio(s, 236, t.k)) end,
           case when t.k % 19 = 4 then null
                else round((t.lat + (nimbo_demo.sorteio(s, 237, t.k) - 0.5) * 0.12)::numeric, 6)::text end,
           case when t.k % 19 = 4 then null
                else round((t.lon + (nimbo_demo.sorteio(s, 238, t.k) - 0.5) * 0.12)::numeric, 6)::text end,
           case when t.k % 31 = 30 then 'I' else 'A' end,
           e.id_entidade,
           case when t.k % 29 = 11 then null else nimbo_demo.regiao_da_cidade(t.ibge, t.uf) end,
           case t.tipo when -1 then 12 when -2 then (array[11, 5])[1 + t.k % 2]
                       else (array[2, 1, 7, 2, 3, 4, 7, 7, 8, 6])[t.tipo + 1] end,
           case when t.exterior then 6 when t.k % 23 = 13 then null
                when t.tipo in (1, 6) then 5 when t.tipo in (0, 2, 7) then 2 when t.tipo in (5, 9) then 3
                when t.tipo = -2 then 1 else 1 end,
           case when t.k % 17 = 3 then null else 1 + nimbo_demo.faixa(s, 239, t.k, 12) end
      from t_demo_cliente t
      join nimbo_ven.entidade e on e.id_entidade = v_ent_cli + t.k
     order by t.k;

    -- the companies as customers (transfers; the origin point of their trips)
    insert into nimbo_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ddd, telefone, e_mail)
    select v_ent_cli + p_clientes + e.codigo, e.razao_social, 'J', e.cgc, c.ddd, '3333-' || lpad(e.codigo::text, 4, '0'),
           null
      from t_demo_empresa e join t_demo_cidade c on c.ibge = e.ibge
     order by e.codigo;

    insert into nimbo_fin.cliente (codigo_cliente, razao_social, nome_fantazia, tipo_pessoa, cgc, inscricao_estadual,
                                   endereco, numero, bairro, cidade, codigo_municipio_ibge, uf, cep, latitude,
                                   longitude, situacao, id_entidade, sequencial_regiao_venda, sequencial_tipo_cliente,
                                   id_tipo_cadastro)
    select p_clientes + e.codigo, e.razao_social, e.nome_fantasia, 'J', e.cgc, e.inscricao_estadual, e.endereco,
           e.numero, e.bairro, c.nome, e.ibge, c.uf, e.cep, round(c.lat::numeric, 6)::text,
           round(c.lon::numeric, 6)::text, 'A', v_ent_cli + p_clientes + e.codigo,
           nimbo_demo.regiao_da_cidade(e.ibge, c.uf), 7, 2
      from t_demo_empresa e join t_demo_cidade c on c.ibge = e.ibge
     order by e.codigo;

    -- delivery places: most in the customer's city, some elsewhere in its
    -- region, one in a few without state and city
    insert into nimbo_fin.local_entrega (sequencial_local_entrega, codigo_cliente, descricao, endereco, numero, bairro,
                                         cidade, codigo_municipio_ibge, uf, cep, latitude, longitude)
    select t.primeiro_local + j.j - 1, t.k,
           nimbo_demo.um_de(array['Depósito', 'Filial Centro', 'Loja 2', 'Cozinha central', 'Centro de distribuição',
                                  'Unidade da praia', 'Refeitório industrial', 'Loja do shopping'],
                            nimbo_demo.sorteio(s, 250, t.k * 10 + j.j)),
           nimbo_demo.um_de(v_ruas, nimbo_demo.sorteio(s, 251, t.k * 10 + j.j)),
           (1 + nimbo_demo.faixa(s, 252, t.k * 10 + j.j, 2500))::text,
           nimbo_demo.um_de(v_bairros, nimbo_demo.sorteio(s, 253, t.k * 10 + j.j)),
           case when sem_uf then null else c.nome end,
           case when sem_uf then null else c.ibge end,
           case when sem_uf then null else c.uf end,
           c.cep || '-' || lpad(nimbo_demo.faixa(s, 254, t.k * 10 + j.j, 1000)::text, 3, '0'),
           round((c.lat + (nimbo_demo.sorteio(s, 255, t.k * 10 + j.j) - 0.5) * 0.1)::numeric, 6)::text,
           round((c.lon + (nimbo_demo.sorteio(s, 256, t.k * 10 + j.j) - 0.5) * 0.1)::numeric, 6)::text
      from t_demo_cliente t
     cross join lateral generate_series(1, t.n_locais) as j(j)
     cross join lateral (select j.j = 3 and t.k % 11 = 3 as sem_uf) as f
      join t_demo_cidade casa on casa.ibge = t.ibge
      join t_demo_cidade c
        on c.uf = t.uf
       and c.rn_uf = case when nimbo_demo.sorteio(s, 257, t.k * 10 + j.j) < 0.7 then casa.rn_uf
                          else 1 + nimbo_demo.faixa(s, 258, t.k * 10 + j.j, casa.n_uf) end
     where t.n_locais > 0
     order by t.k, j.j;

    -- carriers
    create temporary table t_demo_transportadora on commit drop as
    select v.n, v.nome, nimbo_demo.cnpj(v.raiz, '0001') as cgc, v.situacao
      from (values (1, 'Transportes Rodoviários Tropical Ltda.', '45678912', 'A'),
                   (2, 'Expresso Serra Gaúcha Transportes Ltda.', '56789123', 'A'),
                   (3, 'Rodofrio Logística Refrigerada S.A.', '67891234', 'A'),
                   (4, 'TransCerrado Cargas Ltda.', '78912345', 'A'),
                   (5, 'Rápido Paraná Transportes Eireli', '89123456', 'A'),
                   (6, 'Logística Vale Verde Ltda.', '91234567', 'I')) as v(n, nome, raiz, situacao);

    insert into nimbo_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ddd, telefone, e_mail)
    select v_ent_transp + t.n, t.nome, 'J', t.cgc, '11', '4004-' || lpad((1000 + t.n * 111)::text, 4, '0'),
           'operacao@' || lower(regexp_replace(nimbo_demo.sem_acento(split_part(t.nome, ' ', 2)), '[^A-Za-z]', '', 'g'))
               || '.com.br'
      from t_demo_transportadora t
     order by t.n;

    insert into nimbo_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, cgc, situacao)
    select t.n, v_ent_transp + t.n, t.nome, t.cgc, t.situacao from t_demo_transportadora t order by t.n;

    -- vehicle owners: own fleets 1-5, carriers 6-11, independent drivers,
    -- and one owner without a document
    insert into nimbo_fro.proprietario (codigo_proprietario, descricao, cnpj_cpf)
    select e.codigo, 'Frota própria - ' || e.nome_fantasia, e.cgc from t_demo_empresa e
    union all
    select 5 + t.n, t.nome, t.cgc from t_demo_transportadora t
    union all
    select 11 + a.a,
           nimbo_demo.nome_pessoa(nimbo_demo.sorteio(s, 260, a.a), nimbo_demo.sorteio(s, 261, a.a),
                                  nimbo_demo.sorteio(s, 262, a.a)) || ' (agregado)',
           nimbo_demo.cpf(((a.a * 104717 + s + 77) % 900000000 + 100000000)::text)
      from generate_series(1, v_agregados) as a(a)
    union all
    select 12 + v_agregados, 'Proprietário não identificado', null
    order by 1;

    -- vehicles: the last ones are inactive; plates of the old (ABC1234) and
    -- Mercosul (ABC1D23) kinds, some stored with a hyphen or a blank
    create temporary table t_demo_veiculo on commit drop as
    select v.k,
           case when v.k % 3 = 0
                then l.letras || substr(l.digitos, 1, 1) || chr(65 + substr(l.digitos, 2, 1)::integer * 2
                     + v.k % 2) || substr(l.digitos, 3, 2)
                when v.k % 10 = 1 then l.letras || '-' || l.digitos
                when v.k % 10 = 2 then l.letras || ' ' || l.digitos
                else l.letras || l.digitos end as placa,
           a.modelo, a.denominacao, a.tipo, a.rodado, a.tara, a.carga, a.m3,
           case when v.k % 10 < 6 then 1 + v.k % 5
                when v.k % 10 < 8 then 6 + v.k % 6
                when v.k % 20 = 9 then 12 + v_agregados
                else 12 + v.k % v_agregados end as proprietario,
           v.k > v_ativos as inativo
      from generate_series(1, p_veiculos) as v(k)
     cross join lateral (
            select chr(65 + (x.l / 676) % 26) || chr(65 + (x.l / 26) % 26) || chr(65 + x.l % 26) as letras,
                   lpad(nimbo_demo.faixa(s, 301, v.k, 10000)::text, 4, '0') as digitos
              from (select ((v.k * 31 + s) % 17575) as l) as x) as l
      join (values (0, 2, 5, 1, '02', 3500, 3000, 18), (1, 1, 1, 2, '02', 4800, 6000, 35),
                   (2, 6, 1, 2, '02', 5200, 6500, 36), (3, 9, 2, 3, '01', 7800, 12000, 50),
                   (4, 10, 8, 7, '01', 8900, 18000, 65), (5, 11, 4, 4, '03', 9200, 27000, 90),
                   (6, null, 9, 4, '00', 7500, 27000, 85), (7, 5, 6, 5, '04', 2400, 1500, 10),
                   (8, 12, 6, 5, '04', 2100, 1400, 10), (9, 7, 7, 6, '05', 1600, 700, 3.5),
                   (10, 3, 2, 3, '01', 8100, 13000, 52), (11, 4, 4, 4, '03', 9000, 27000, 88),
                   (12, 8, 6, 5, '04', 2000, 1400, 9)
           ) as a(n, modelo, denominacao, tipo, rodado, tara, carga, m3)
        on a.n = case when v.k = 6 then 6 else nimbo_demo.faixa(s, 302, v.k, 13) end;

    insert into nimbo_fis.bem (id_bem, codigo_empresa, descricao, numero_patrimonio, data_aquisicao, valor_aquisicao)
    select v.k, v.proprietario, 'Veículo ' || replace(replace(v.placa, '-', ''), ' ', '') || coalesce(' ' || m.marca
               || ' ' || m.descricao, ''),
           'PAT-' || lpad(v.k::text, 5, '0'),
           date_trunc('day', p_agora) - (365 + nimbo_demo.faixa(s, 303, v.k, 3000)) * interval '1 day',
           round((80000 + nimbo_demo.sorteio(s, 304, v.k) * 520000)::numeric, 2)
      from t_demo_veiculo v
      left join nimbo_fro.modelo m on m.codigo_modelo = v.modelo
     where v.proprietario <= 5
     order by v.k;

    insert into nimbo_fro.equipamento (codigo_equipamento, numero_placa, uf_placa, ativo_inativo, codigo_modelo,
                                       codigo_proprietario, codigo_denominacao, codigo_tipo, id_bem, numero_patrimonio,
                                       capacidade_carga, capacidade_m3, tara_kg, tipo_rodado, ano_fabricacao,
                                       id_integracao_trafegus)
    select v.k, v.placa,
           case when v.proprietario <= 5 then (array['SP', 'MG', 'PR', 'GO', 'RS'])[v.proprietario]
                else nimbo_demo.um_de(array['SP', 'MG', 'PR', 'GO', 'RS', 'SC'], nimbo_demo.sorteio(s, 305, v.k)) end,
           case when v.inativo then 'I' else 'A' end,
           v.modelo, v.proprietario, v.denominacao, v.tipo,
           case when v.proprietario <= 5 then v.k end,
           'FR' || lpad(v.k::text, 4, '0'),
           v.carga, v.m3, v.tara + nimbo_demo.faixa(s, 306, v.k, 300), v.rodado,
           2008 + nimbo_demo.faixa(s, 307, v.k, 18),
           case when v.k % 4 = 1 then (5000 + v.k)::text end
      from t_demo_veiculo v
     order by v.k;

    -- employees of each company: drivers, then helpers, then three others
    insert into nimbo_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj, ddd, telefone, e_mail)
    select v_ent_func + f.f, x.nome, 'F',
           nimbo_demo.cpf(((f.f::bigint * 104711 + s + 13) % 900000000 + 100000000)::text),
           null, '9' || lpad(nimbo_demo.faixa(s, 310, f.f, 100000000)::text, 8, '0'), null
      from generate_series(1, 5 * (p_motoristas + p_ajudantes) + 3) as f(f)
     cross join lateral (select nimbo_demo.nome_pessoa(nimbo_demo.sorteio(s, 311, f.f) * 0.5,
                                                       nimbo_demo.sorteio(s, 312, f.f),
                                                       nimbo_demo.sorteio(s, 313, f.f)) as nome) as x
     order by f.f;

    insert into nimbo_rh.funcionario (codigo_funcionario, nome, id_entidade, codigo_empresa, funcao, numero_cnh,
                                      id_motorista_trafegus)
    select f.f, e.nome, e.id_entidade,
           case when f.f <= 5 * p_motoristas then 1 + (f.f - 1) / p_motoristas
                when f.f <= 5 * (p_motoristas + p_ajudantes) then 1 + (f.f - 5 * p_motoristas - 1) / p_ajudantes
                else 1 end,
           case when f.f <= 5 * p_motoristas then 'M' when f.f <= 5 * (p_motoristas + p_ajudantes) then 'A'
                else 'O' end,
           case when f.f <= 5 * p_motoristas then lpad(nimbo_demo.faixa(s, 314, f.f, 1000000000)::text, 11, '0') end,
           case when f.f % 3 = 1 then (7000 + f.f)::text end
      from generate_series(1, 5 * (p_motoristas + p_ajudantes) + 3) as f(f)
      join nimbo_ven.entidade e on e.id_entidade = v_ent_func + f.f
     order by f.f;
end;
$$;

-- ----------------------------------------------------------------- orders --

-- Plans the orders and their items in temporary tables: for each company
-- p_pedidos orders of the last 30 days in every situation that the order
-- lists tell apart (see papel_pedido), and the loads that the orders on a
-- load belong to (k = the load's position in its company).
create function nimbo_demo.planejar_pedidos(p_semente integer, p_pedidos integer, p_clientes integer,
                                            p_representantes integer, p_agora timestamp)
returns void
language plpgsql as $$
declare
    s integer := p_semente;
    v_hoje timestamp := date_trunc('day', p_agora);
    v_produtos integer;
    v_obs text[] := array['Entregar pela manhã.', 'Cliente fecha para almoço das 12h às 13h30.',
        'Descarga com agendamento prévio; ligar para o comprador.', 'Não aceitar produto com embalagem avariada.',
        'Conferir lacre e temperatura na entrega (mínimo -12 °C).',
        'Receber somente com nota fiscal; "pagamento na entrega".', 'Acesso de caminhão pela rua lateral.',
        'Entrega no depósito, portão azul. Não subir com o caminhão na calçada.'];
    v_obs_pedido text[] := array['Paletizado', 'Receber até 11h', 'Ligar antes', 'Portão 2',
        'Urgente; cliente sem estoque', 'Doca 3 "refrigerados"', 'Pedido do vendedor externo',
        'Entregar junto com a troca'];
begin
    select count(*) into v_produtos from t_demo_produto;

    create temporary table t_demo_papel on commit drop as
    select e.codigo as c, e.layout, e.roteirizar as elegivel, e.letra, i.i,
           ((e.codigo - 1)::bigint * p_pedidos + i.i) as seq,
           nimbo_demo.papel_pedido(s, e.codigo, i.i, (e.codigo - 1)::bigint * p_pedidos + i.i) as papel
      from t_demo_empresa e
     cross join generate_series(1, p_pedidos) as i(i);

    -- the first six pending orders of a company after the showcase positions
    -- go to its customers that the NF-e check answers "not enabled", "two
    -- registrations", "not registered", "failed", "long reply" and "slow"
    -- (see gerar_pessoas), in a category that asks for the check
    alter table t_demo_papel add column cliente_consulta integer;
    update t_demo_papel t
       set cliente_consulta = t.c + (array[5, 20, 35, 40, 45, 55])[x.r]
      from (select p.seq, row_number() over (partition by p.c order by p.i) as r
              from t_demo_papel p
             where p.papel = 'PENDENTE' and p.i > 15) as x
     where x.seq = t.seq and x.r <= 6;
    analyze t_demo_papel;

    -- the orders on a load, spread over the company's loads in turn
    create temporary table t_demo_carga_pedido on commit drop as
    select x.seq, x.k,
           row_number() over (partition by x.c, x.k order by x.i)::integer as pos,
           count(*) over (partition by x.c, x.k)::integer as n_carga
      from (select c.seq, c.c, c.i, ((c.r - 1) % greatest(least(6, c.n), ceil(c.n / 8.0)::integer))::integer as k
              from (select p.seq, p.c, p.i,
                           row_number() over (partition by p.c order by p.i) as r,
                           count(*) over (partition by p.c) as n
                      from t_demo_papel p
                     where p.papel = 'CARREGADO') as c) as x;
    analyze t_demo_carga_pedido;

    -- where the trucks of a company go: the active customers with
    -- coordinates (any company's) at their address or at one of their
    -- delivery places, within 300 km of its city (not those that the NF-e
    -- check blocks, finds twice or not at all); n numbers them per company
    -- in a drawn order, so that a customer's places are not all together
    create temporary table t_demo_destino on commit drop as
    select d.c,
           row_number() over (partition by d.c
                              order by nimbo_demo.sorteio(s, 508, d.cliente * 1000 + coalesce(d.local, 0)), d.cliente,
                                       d.local nulls first)::integer as n,
           count(*) over (partition by d.c)::integer as total, d.cliente, d.local
      from (select e.codigo as c, t.k as cliente, o.local, ce.lat as lat_casa, ce.lon as lon_casa,
                   o.lat::double precision as lat, o.lon::double precision as lon
              from t_demo_empresa e
              join t_demo_cidade ce on ce.ibge = e.ibge
             cross join t_demo_cliente t
              join nimbo_fin.cliente cl on cl.codigo_cliente = t.k
             cross join lateral (select null::bigint as local, cl.latitude as lat, cl.longitude as lon
                                 union all
                                 select l.sequencial_local_entrega, l.latitude, l.longitude
                                   from nimbo_fin.local_entrega l
                                  where l.codigo_cliente = t.k) as o
             where not t.exterior and (t.bloqueio is null or t.bloqueio in ('97', '96', '95'))
               and cl.situacao = 'A' and o.lat is not null) as d
     where 111.2 * sqrt(power(d.lat - d.lat_casa, 2) + power((d.lon - d.lon_casa) * cos(radians(d.lat_casa)), 2))
           < 300;
    analyze t_demo_destino;

    create temporary table t_demo_pedido on commit drop as
    select p.c, p.layout, p.elegivel, p.letra, p.i, p.seq, p.papel, p.cliente_consulta, ca.k as carga, ca.pos,
           ca.n_carga,
           (nimbo_demo.perfil_carga(ca.k)).*,
           t.k as cliente,
           case when dst.cliente is not null then dst.local
                when t.n_locais > 0 and (p.i = 13 or nimbo_demo.sorteio(s, 504, p.seq) < 0.5)
                then t.primeiro_local + nimbo_demo.faixa(s, 505, p.seq, t.n_locais) end as local_entrega,
           case when p.papel = 'BLOQUEADO' or p.cliente_consulta is not null then null
                when p.i = 14 then case when t.k = 1 then 2 else 1 end
                when nimbo_demo.sorteio(s, 506, p.seq) < 0.03
                then nullif(nimbo_demo.cliente_sorteado(
                                p.c + 5 * nimbo_demo.faixa(s, 507, p.seq, (p_clientes - p.c) / 5 + 1)), t.k) end
               as cliente_remessa,
           t.exterior,
           case when p.papel = 'ANTIGO' then 31 + nimbo_demo.faixa(s, 510, p.seq, 15)
                -- delivered by yesterday, so in the period whichever date the list filters on
                when p.cliente_consulta is not null then 4 + nimbo_demo.faixa(s, 510, p.seq, 20)
                when p.i <= 15 then 2 + p.i % 12
                when p.papel = 'CARREGADO' then 1 + nimbo_demo.faixa(s, 510, p.seq, 28)
                else nimbo_demo.faixa(s, 510, p.seq, 30) end as dias
      from (select p.*,
                   case
                       when p.papel = 'BLOQUEADO' then
                           5 + p.c + 250 * nimbo_demo.faixa(s, 501, p.seq, (p_clientes - 5 - p.c) / 250 + 1)
                       when p.cliente_consulta is not null then p.cliente_consulta
                       when p.i = 1 then p.c
                       when p.i = 13 then 3
                       when nimbo_demo.sorteio(s, 502, p.seq) < 0.9 then nimbo_demo.cliente_sorteado(
                           p.c + 5 * nimbo_demo.faixa(s, 503, p.seq, (p_clientes - p.c) / 5 + 1))
                       else nimbo_demo.cliente_sorteado(1 + nimbo_demo.faixa(s, 503, p.seq, p_clientes))
                   end as k_cliente
              from t_demo_papel p) as p
      left join t_demo_carga_pedido ca on ca.seq = p.seq
      -- an order on a load goes to a place near the company, each order of
      -- the load to another one while there are enough
      left join lateral (select d.cliente, d.local
                           from t_demo_destino d
                          where d.c = p.c and ca.k is not null and p.i not in (1, 13, 14)
                            and d.n = 1 + (nimbo_demo.faixa(s, 509, p.c * 1000 + ca.k, d.total) + ca.pos - 1)
                                          % d.total) as dst on true
      join t_demo_cliente t on t.k = coalesce(dst.cliente, p.k_cliente);

    -- the stops of a load in the order a planner would drive them: those in
    -- the company's city first, then town by town around it by the bearing
    -- from it, and within a town around its centre
    update t_demo_pedido t
       set pos = x.pos
      from (select p.seq,
                   row_number() over (partition by p.c, p.carga
                                      order by y.ibge is distinct from ce.ibge,
                                               atan2(y.lat - ce.lat, (y.lon - ce.lon) * cos(radians(ce.lat))),
                                               atan2(z.lat - y.lat, (z.lon - y.lon) * cos(radians(y.lat)))
                                                   nulls last,
                                               p.i)::integer as pos
              from t_demo_pedido p
              join t_demo_empresa e on e.codigo = p.c
              join t_demo_cidade ce on ce.ibge = e.ibge
              join nimbo_fin.cliente cl on cl.codigo_cliente = p.cliente
              left join nimbo_fin.local_entrega l on l.sequencial_local_entrega = p.local_entrega
             cross join lateral (select coalesce(l.latitude, cl.latitude)::double precision as lat,
                                        coalesce(l.longitude, cl.longitude)::double precision as lon) as z
             cross join lateral (select cd.ibge, cd.lat, cd.lon
                                   from t_demo_cidade cd
                                  order by power(cd.lat - coalesce(z.lat, ce.lat), 2)
                                           + power(cd.lon - coalesce(z.lon, ce.lon), 2), cd.ibge
                                  limit 1) as y
             where p.carga is not null) as x
     where x.seq = t.seq;

    alter table t_demo_pedido add column situacao text, add column emissao timestamp, add column entrega timestamp,
        add column faturamento timestamp, add column categoria integer, add column representante integer,
        add column n_itens integer, add column expedido boolean;

    update t_demo_pedido t
       set situacao = case
               when t.papel in ('CANCELADO', 'ENVIADO_CANCELADO') then 'C'
               when t.papel in ('REPROVADO', 'ENVIADO_REPROVADO') then 'R'
               when t.papel = 'ABERTO' then case when t.elegivel = 'A' then 'L' else 'A' end
               when t.papel = 'CARREGADO' and t.faturada then 'F'
               else t.elegivel end,
           emissao = least(v_hoje - t.dias * interval '1 day'
                           + (420 + nimbo_demo.faixa(s, 511, t.seq, 660)) * interval '1 minute',
                           p_agora - interval '1 minute'),
           categoria = case
               when t.exterior then 5
               when t.papel = 'BLOQUEADO' or t.i = 1 or t.cliente_consulta is not null then 1
               else (array[1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 4, 6, 7, 7, 7])
                    [1 + nimbo_demo.faixa(s, 512, t.seq, 20)] end,
           representante = t.c + 5 * nimbo_demo.faixa(s, 513, t.seq, p_representantes / 5),
           n_itens = case when t.papel = 'ROTULADO_PARCIAL' then 2 + nimbo_demo.faixa(s, 514, t.seq, 5)
                          else 1 + floor(power(nimbo_demo.sorteio(s, 514, t.seq), 1.6) * 8)::integer end;

    update t_demo_pedido t
       set entrega = case
               when t.i > 15 and t.papel <> 'CARREGADO' and t.cliente_consulta is null
                    and nimbo_demo.sorteio(s, 515, t.seq) < 0.03 then null
               else date_trunc('day', t.emissao)
                    + case when t.i <= 15 then 1 else 1 + nimbo_demo.faixa(s, 516, t.seq, 3) end * interval '1 day'
                    + case when nimbo_demo.sorteio(s, 517, t.seq) < 0.05 then interval '14 hours 30 minutes'
                           else interval '0' end end,
           faturamento = case when t.situacao = 'F'
                              then least(t.emissao + (2 + nimbo_demo.faixa(s, 518, t.seq, 30)) * interval '1 hour',
                                         p_agora - interval '1 minute') end,
           expedido = t.situacao = 'F' or coalesce(t.lotes, false);
    analyze t_demo_pedido;

    create temporary table t_demo_item on commit drop as
    select row_number() over (order by x.seq, x.j) as id, x.seq, x.j, pr.k as produto,
           case when pr.unidade = 'KG' then 'K' else 'U' end as tipo,
           case when pr.unidade = 'KG'
                then round((0.5 + nimbo_demo.sorteio(s, 520, x.n) * 79.5)::numeric, 3)
                else (1 + floor(power(nimbo_demo.sorteio(s, 520, x.n), 2) * 60))::numeric end as quantidade,
           round((pr.preco * (0.92 + 0.16 * nimbo_demo.sorteio(s, 521, x.n)))::numeric, 2) as preco,
           case when pr.unidade = 'KG' and nimbo_demo.sorteio(s, 522, x.n) < 0.6
                    then round((2 + 6 * nimbo_demo.sorteio(s, 523, x.n))::numeric, 4)
                when pr.unidade_peso = 'KG' and nimbo_demo.sorteio(s, 522, x.n) < 0.5
                    then round((pr.peso_liquido * (0.9 + 0.2 * nimbo_demo.sorteio(s, 523, x.n)))::numeric, 4)
                end as peso_medio,
           case when x.expedido then 1 when nimbo_demo.sorteio(s, 524, x.n) < 0.3 then null else 0 end as expedido,
           nimbo_demo.sorteio(s, 525, x.n) as h_expedicao,
           case when nimbo_demo.sorteio(s, 526, x.n) < 0.05 then 'B'
                when nimbo_demo.sorteio(s, 526, x.n) < 0.85 then 'C' end as modo_embarque,
           case when x.papel = 'ROTULADO' or (x.papel = 'ROTULADO_PARCIAL' and x.j = 1)
                then 'ETQ' || x.seq || '-' || x.j end as rotulo,
           pr.unidade, pr.unidade_peso, pr.peso_liquido
      from (select p.seq, j.j, p.seq * 10 + j.j as n, p.expedido, p.papel,
                   1 + nimbo_demo.faixa(s, 527, p.seq * 10 + j.j, v_produtos) as k_produto
              from t_demo_pedido p
             cross join lateral generate_series(1, p.n_itens) as j(j)) as x
      join t_demo_produto pr on pr.k = x.k_produto;

    alter table t_demo_item add column quantidade_expedido numeric, add column quantidade_peso numeric,
        add column valor numeric, add column peso numeric, add column volumes numeric;

    -- shipped quantities, and per item the value, weight and volumes that the
    -- order lists compute, so that invoices can carry the same figures
    update t_demo_item i
       set quantidade_expedido = case when i.expedido = 1 and i.tipo = 'U'
                                      then case when i.quantidade > 1 and i.h_expedicao < 0.1 then i.quantidade - 1
                                                else i.quantidade end end,
           quantidade_peso = case when i.expedido = 1 and i.tipo = 'K'
                                      then round(i.quantidade * (0.97 + 0.06 * i.h_expedicao)::numeric, 3)
                                  when i.expedido = 1 and i.unidade_peso = 'KG'
                                      then round(i.quantidade * i.peso_liquido * (0.97 + 0.06 * i.h_expedicao)::numeric, 3)
                                  end;
    update t_demo_item i
       set valor = round(case when i.tipo = 'U' and coalesce(i.unidade_peso, i.unidade) = 'KG'
                              then coalesce(nullif(i.quantidade_peso, 0), i.quantidade * i.peso_liquido) * i.preco
                              when i.tipo = 'U' then coalesce(nullif(i.quantidade_expedido, 0), i.quantidade) * i.preco
                              else coalesce(nullif(i.quantidade_peso, 0), i.quantidade) * i.preco end, 2),
           peso = case when i.expedido = 1 and i.modo_embarque <> 'B'
                           then coalesce(nullif(i.quantidade_peso, 0), i.quantidade)
                       when i.tipo = 'U' then i.quantidade * coalesce(i.peso_medio, i.peso_liquido, 0)
                       else i.quantidade end,
           volumes = case when i.expedido = 1 then coalesce(nullif(i.quantidade_expedido, 0), i.quantidade)
                          when i.tipo = 'U' then i.quantidade
                          else greatest(1, coalesce(i.quantidade / nullif(coalesce(i.peso_medio, i.peso_liquido, 0), 0),
                                                    1)) end;
    analyze t_demo_item;
end;
$$;

-- The encoded-polyline text of a list of points (5 decimal places): each
-- coordinate as its difference from the previous point's, doubled (negative
-- ones inverted), in 5-bit chunks plus 63, the low chunk first and 32 on
-- every chunk but the last.
create function nimbo_demo.polilinha(p_lat double precision[], p_lon double precision[])
returns text
language plpgsql immutable as $$
declare
    v_texto text := '';
    v_antes bigint[] := array[0, 0];
    v_agora bigint[];
    v_d bigint;
begin
    for i in 1 .. coalesce(cardinality(p_lat), 0) loop
        v_agora := array[round(p_lat[i] * 100000)::bigint, round(p_lon[i] * 100000)::bigint];
        for j in 1 .. 2 loop
            v_d := v_agora[j] - v_antes[j];
            v_d := case when v_d < 0 then ~(v_d << 1) else v_d << 1 end;
            while v_d >= 32 loop
                v_texto := v_texto || chr(((v_d & 31) | 32)::integer + 63);
                v_d := v_d >> 5;
            end loop;
            v_texto := v_texto || chr(v_d::integer + 63);
        end loop;
        v_antes := v_agora;
    end loop;
    return v_texto;
end;
$$;

-- The road of one load through its points, as an encoded polyline: each leg
-- bends a little to one side, as roads do, through three points of its own.
create function nimbo_demo.polilinha_rota(p_semente integer, p_romaneio bigint, p_lat double precision[],
                                          p_lon double precision[])
returns text
language plpgsql immutable as $$
declare
    v_lat double precision[] := '{}';
    v_lon double precision[] := '{}';
    v_dlat double precision;
    v_dlon double precision;
    v_curva double precision;
begin
    for i in 1 .. coalesce(cardinality(p_lat), 0) loop
        if i > 1 then
            v_dlat := p_lat[i] - p_lat[i - 1];
            v_dlon := p_lon[i] - p_lon[i - 1];
            v_curva := (nimbo_demo.sorteio(p_semente, 620, p_romaneio * 100 + i) - 0.5) * 0.4;
            for t in 1 .. 3 loop
                v_lat := v_lat || (p_lat[i - 1] + v_dlat * t / 4.0 + v_dlon * v_curva * sin(pi() * t / 4.0));
                v_lon := v_lon || (p_lon[i - 1] + v_dlon * t / 4.0 - v_dlat * v_curva * sin(pi() * t / 4.0));
            end loop;
        end if;
        v_lat := v_lat || p_lat[i];
        v_lon := v_lon || p_lon[i];
    end loop;
    return nimbo_demo.polilinha(v_lat, v_lon);
end;
$$;

-- ----------------------------------------------------------------- loads --

-- Plans the loads of the orders on a load and writes the imported returns
-- that created them (layouts 2 to 5; layout 1 loads are made by hand) and
-- the loads themselves, in every monitoring situation of their company's
-- service: PathFind and Trafegus status 0 to 3, Ravex trips sent or not.
create function nimbo_demo.gerar_cargas(p_semente integer, p_agora timestamp, p_veiculos_ativos integer,
                                        p_motoristas integer, p_ajudantes integer)
returns void
language plpgsql as $$
declare
    s integer := p_semente;
begin
    create temporary table t_demo_carga on commit drop as
    select row_number() over (order by g.c, g.k)::bigint as id, g.c, g.k, g.n, g.ultima, e.layout, e.letra, e.frete,
           (nimbo_demo.perfil_carga(g.k)).*
      from (select p.c, p.carga as k, count(*)::integer as n, max(p.emissao) as ultima
              from t_demo_pedido p
             where p.carga is not null
             group by p.c, p.carga) as g
      join t_demo_empresa e on e.codigo = g.c;

    alter table t_demo_carga add column data timestamp, add column data_saida timestamp, add column veiculo bigint,
        add column placa text, add column motorista bigint, add column entregador bigint,
        add column entregador2 bigint, add column transportadora bigint, add column km numeric,
        add column pedagio numeric, add column retorno bigint, add column com_rota boolean,
        add column com_poi boolean, add column enviada_ravex boolean;

    update t_demo_carga t
       set data = least(date_trunc('day', t.ultima) + interval '1 day'
                        + (360 + nimbo_demo.faixa(s, 601, t.id, 120)) * interval '1 minute',
                        p_agora - interval '10 minutes'),
           veiculo = case when t.layout = 2 and (t.k = 4 or (t.k >= 6 and t.k % 9 = 7)) then 0
                          else 1 + nimbo_demo.faixa(s, 602, t.id, p_veiculos_ativos) end,
           motorista = (t.c - 1) * p_motoristas + 1 + nimbo_demo.faixa(s, 603, t.id, p_motoristas),
           entregador = case when t.k = 3 or (t.k >= 6 and t.k % 7 = 3) then null
                             when t.k in (1, 2) or nimbo_demo.sorteio(s, 604, t.id) < 0.65
                             then 5 * p_motoristas + (t.c - 1) * p_ajudantes + 1
                                  + nimbo_demo.faixa(s, 605, t.id, p_ajudantes) end,
           entregador2 = case when t.k in (2, 3) or (t.k >= 6 and t.k % 7 = 3)
                                   or nimbo_demo.sorteio(s, 606, t.id) < 0.2
                              then 5 * p_motoristas + (t.c - 1) * p_ajudantes + 1
                                   + nimbo_demo.faixa(s, 607, t.id, p_ajudantes) end,
           transportadora = case when t.letra = 'T' and not (t.k >= 6 and t.k % 7 = 6)
                                     then 1 + nimbo_demo.faixa(s, 608, t.id, 5)
                                 when t.letra <> 'T' and nimbo_demo.sorteio(s, 609, t.id) < 0.7
                                     then 1 + nimbo_demo.faixa(s, 608, t.id, 5) end,
           km = round((20 + 480 * nimbo_demo.sorteio(s, 610, t.id))::numeric, 3),
           pedagio = case when t.layout = 3 and t.k % 2 = 0
                          then round((8 + 140 * nimbo_demo.sorteio(s, 611, t.id))::numeric, 2) else 0 end,
           com_rota = t.letra = 'P' and t.k % 8 <> 4,
           com_poi = t.letra = 'P' and t.k % 8 <> 4 and t.k % 8 <> 6,
           enviada_ravex = t.letra = 'X' and t.faturada and t.k % 2 = 1;

    update t_demo_carga t
       set data_saida = t.data + (60 + nimbo_demo.faixa(s, 612, t.id, 180)) * interval '1 minute',
           placa = case when t.veiculo = 0 then 'ZZZ9Z99' else v.placa end
      from (select 0::bigint as k, null::text as placa union all select v.k, v.placa from t_demo_veiculo v) as v
     where v.k = t.veiculo;

    update t_demo_carga t
       set retorno = r.retorno
      from (select c.id, dense_rank() over (order by c.c, c.grupo)::bigint as retorno
              from t_demo_carga c
             where c.layout >= 2) as r
     where r.id = t.id;

    -- A planner's slip that the loads window must show: on the PathFind
    -- company's first return of several loads, its last load goes on the
    -- smallest active vehicle, too small for it.
    update t_demo_carga t
       set veiculo = v.k, placa = v.placa
      from (select c.id
              from t_demo_carga c
             where c.layout = 3 and c.veiculo <> 0
               and c.retorno = (select x.retorno from t_demo_carga x where x.layout = 3
                                 group by x.retorno having count(*) > 1
                                 order by x.retorno limit 1)
             order by c.id desc
             limit 1) as alvo,
           (select d.k, d.placa from t_demo_veiculo d where not d.inativo
             order by d.carga, d.k limit 1) as v
     where t.id = alvo.id;
    analyze t_demo_carga;

    -- the imported returns; a past undo that was refused left its reason
    insert into nimbo_ven.retorno_roteirizador (id_retorno_roteirizador, codigo_empresa, data_importacao, situacao,
                                                nome_arquivo, arquivo, inconsistencias)
    select r.retorno, r.c, r.data,
           case when r.grupo >= 6 and r.grupo % 10 = 8 then 'P' else 'F' end,
           case r.layout when 2 then 'WSVisilog.txt'
                         when 3 then 'RETORNO_PATHFIND_' || to_char(r.data, 'DDMMYYYY_HH24MI') || '.txt'
                         when 4 then 'Retorno Integração RAVEX'
                         else 'roadnet_rotas_' || to_char(r.data, 'YYYYMMDD') || '_' || r.retorno || '.txt' end,
           null,
           case when r.grupo = 3 and r.layout in (3, 5)
                then format('Rota não desfeita em %s:', to_char(r.data + interval '2 hours', 'DD/MM/YYYY HH24:MI:SS'))
                     || chr(10) || format('Romaneio %s: há notas fiscais emitidas para o romaneio.', r.primeira) end
      from (select c.retorno, min(c.c) as c, min(c.grupo) as grupo, min(c.layout) as layout, min(c.data) as data,
                   min(c.id) as primeira
              from t_demo_carga c
             where c.retorno is not null
             group by c.retorno) as r
     order by r.retorno;
    -- loads written below belong to no return unless they say so
    perform set_config('nimbo.retorno_roteirizador_atual', '', true);

    insert into nimbo_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao, data, data_saida, hora_saida,
                                    tipo_transporte, frete, codigo_modalidade_frete, exportacao, expedido, liberado,
                                    valor_frete, local_expedicao, possui_romaneio_transbordo, km_inicial, km_final,
                                    vale, sobra, em_expedicao, impresso_faturamento, impresso_estoque, nao_possui_bo,
                                    nao_possui_cheque, pagar_descarga, pagar_entrega, despesa_adicional_frete,
                                    expedicao_palm, usuario_visto, codigo_veiculo, placa_veiculo, valor_pedagio,
                                    sequencial_transportadora, codigo_motorista, codigo_entregador,
                                    codigo_entregador2, polyline_roteirizador, id_integracao_ravex,
                                    id_retorno_roteirizador, cross_docking, transbordo_carga, status_monitoramento,
                                    id_viagem_monitoramento, id_viagem_trafegus)
    select t.id, t.c,
           case when t.cancelada then 'C' when t.faturada and t.status >= 2 then 'F' else 'A' end,
           t.data, t.data_saida, to_char(t.data_saida, 'HH24:MI'),
           case when t.layout = 2 then 'TE' else 'PR' end,
           case when t.layout = 2 then null else 'E' end,
           coalesce(t.frete::text, '0'),
           0, case when t.faturada or t.lotes then 1 else 0 end, 1,
           case when t.k % 3 = 0 then 0 else round((150 + 2350 * nimbo_demo.sorteio(s, 613, t.id))::numeric, 2) end,
           'L', 0, 0, t.km, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'postgres',
           t.veiculo, replace(replace(t.placa, '-', ''), ' ', ''),
           t.pedagio, t.transportadora, t.motorista, t.entregador, t.entregador2,
           null,  -- the route's polyline, once its orders are written
           case when t.layout = 4 then (800000 + t.retorno)::text end,
           t.retorno,
           case when t.layout = 5 and t.k % 4 = 2 and not t.lotes then 1 else 0 end,
           0,
           case when t.letra in ('P', 'T') then
                     case when t.k >= 6 and t.k % 10 = 9 and t.status = 0 then null else t.status end
                else 0 end,
           case when t.enviada_ravex then (700000 + t.id)::text end,
           case when t.letra = 'T' and t.status >= 1 then (600000 + t.id)::text end
      from t_demo_carga t
     order by t.id;
end;
$$;

-- Writes the orders with their items, the integration rows of the orders
-- already sent (and of the Visilog customers), the links and inconsistencies
-- of the imported returns with the return files, and the lots of the loads
-- whose loading has started.
create function nimbo_demo.gravar_pedidos(p_semente integer, p_pasta text, p_agora timestamp) returns void
language plpgsql as $$
declare
    s integer := p_semente;
    v_pasta text := rtrim(coalesce(p_pasta, ''), '/');
    v_obs text[] := array['Entregar pela manhã.', 'Cliente fecha para almoço das 12h às 13h30.',
        'Descarga com agendamento prévio; ligar para o comprador.', 'Não aceitar produto com embalagem avariada.',
        'Conferir lacre e temperatura na entrega (mínimo -12 °C).',
        'Receber somente com nota fiscal; "pagamento na entrega".', 'Acesso de caminhão pela rua lateral.',
        'Entrega no depósito, portão azul. Não subir com o caminhão na calçada.'];
    v_obs_pedido text[] := array['Paletizado', 'Receber até 11h', 'Ligar antes', 'Portão 2',
        'Urgente; cliente sem estoque', 'Doca 3 "refrigerados"', 'Pedido do vendedor externo',
        'Entregar junto com a troca'];
begin
    insert into nimbo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente,
                                  codigo_cliente_remessa, sequencial_local_entrega, codigo_representante,
                                  sequencial_categoria_pedido, sequencial_regiao_venda, situacao, situacao_sintegra,
                                  fechado, data_emissao, data_entrega, data_faturamento, hora_inicial, hora_final,
                                  valor, observacao, observacao_pedido, sequencial_romaneio, usuario_inclusao_romaneio,
                                  data_inclusao_romaneio, ordem_carregamento, ordem_entrega, rota_monitoramento_id,
                                  rota_monitoramento_codigo, rota_monitoramento_poi, id_integracao_ravex,
                                  id_entrega_monitoramento)
    select p.seq, p.c, 10000 + p.i, p.cliente, p.cliente_remessa, p.local_entrega, p.representante, p.categoria,
           cl.sequencial_regiao_venda, p.situacao,
           case when p.papel = 'BLOQUEADO' then 'B' when p.cliente_consulta is not null then null
                when nimbo_demo.sorteio(s, 530, p.seq) < 0.3 then 'H' end,
           case when p.papel = 'NAO_FECHADO' then 0 else 1 end,
           p.emissao, p.entrega, p.faturamento,
           case when h.inicio is not null then h.inicio end,
           case when h.inicio is not null then h.inicio + 10 * (1 + nimbo_demo.faixa(s, 532, p.seq, 6)) end,
           coalesce(v.valor, 0),
           case when nimbo_demo.sorteio(s, 533, p.seq) < 0.35
                then nimbo_demo.um_de(v_obs, nimbo_demo.sorteio(s, 534, p.seq)) end,
           case when nimbo_demo.sorteio(s, 535, p.seq) < 0.25
                then nimbo_demo.um_de(v_obs_pedido, nimbo_demo.sorteio(s, 536, p.seq)) end,
           c.id, case when c.id is not null then 'postgres' end, c.data,
           case when c.id is null then null
                when p.layout in (1, 5) then p.pos
                when p.layout = 2 then p.n_carga - p.pos + 1 end,
           case when c.id is null then null
                when p.layout = 5 then p.pos
                when p.layout in (1, 3) then p.n_carga - p.pos + 1 end,
           case when c.com_rota then r.rota end,
           case when c.com_rota then 'R' || lpad(((c.id * 7919) % 100000000)::text, 8, '0') end,
           case when c.com_poi then 'POI' || lpad(coalesce(p.cliente_remessa, p.cliente)::text, 10, '0') end,
           case when p.layout = 4 and p.papel in ('ENVIADO', 'ENVIADO_CANCELADO', 'ENVIADO_REPROVADO', 'CARREGADO')
                then (9000000 + p.seq)::text end,
           case when c.enviada_ravex then (7200000 + p.seq)::text end
      from t_demo_pedido p
      join nimbo_fin.cliente cl on cl.codigo_cliente = p.cliente
      left join (select i.seq, sum(i.valor) as valor from t_demo_item i group by i.seq) as v on v.seq = p.seq
      left join t_demo_carga c on c.c = p.c and c.k = p.carga
     cross join lateral (select case when nimbo_demo.sorteio(s, 531, p.seq) < 0.4
                                     then 420 + 30 * nimbo_demo.faixa(s, 537, p.seq, 16) end as inicio) as h
     cross join lateral (select substr(md5(s || '-rota-' || p.c || '-'
                                           || case when p.layout = 3 then 'r' || c.retorno else 'c' || c.id end),
                                       1, 24) as rota) as r
     order by p.seq;

    -- PathFind sends the road of each route it planned: from the company
    -- through the stops in delivery order and back
    update nimbo_ven.romaneio ro
       set polyline_roteirizador = nimbo_demo.polilinha_rota(s, r.id, r.lat, r.lon)
      from (select c.id,
                   array[ce.lat] || array_agg(x.lat order by x.ordem_entrega, x.ordem_carregamento desc, x.seq)
                       filter (where x.lat is not null) || ce.lat as lat,
                   array[ce.lon] || array_agg(x.lon order by x.ordem_entrega, x.ordem_carregamento desc, x.seq)
                       filter (where x.lat is not null) || ce.lon as lon
              from t_demo_carga c
              join t_demo_empresa e on e.codigo = c.c
              join t_demo_cidade ce on ce.ibge = e.ibge
              join (select pe.sequencial_romaneio, pe.ordem_entrega, pe.ordem_carregamento,
                           pe.sequencial_pedido as seq,
                           coalesce(l.latitude, cl.latitude)::double precision as lat,
                           coalesce(l.longitude, cl.longitude)::double precision as lon
                      from nimbo_ven.pedido pe
                      join nimbo_fin.cliente cl on cl.codigo_cliente = pe.codigo_cliente
                      left join nimbo_fin.local_entrega l
                        on l.sequencial_local_entrega = pe.sequencial_local_entrega) as x
                on x.sequencial_romaneio = c.id
             where c.layout = 3
             group by c.id, ce.lat, ce.lon) as r
     where ro.sequencial_romaneio = r.id;

    insert into nimbo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
                                       tipo_unidade_medida, valor_unitario, peso_medio_estoque, expedido,
                                       quantidade_expedido, quantidade_peso, modo_embarque, rotulo,
                                       id_integracao_ravex)
    select i.id, i.seq, i.produto, i.quantidade, i.tipo, i.preco, i.peso_medio, i.expedido, i.quantidade_expedido,
           i.quantidade_peso, i.modo_embarque, i.rotulo,
           case when p.layout = 4 and p.papel in ('ENVIADO', 'ENVIADO_CANCELADO', 'ENVIADO_REPROVADO', 'CARREGADO')
                then (90000000 + i.id)::text end
      from t_demo_item i
      join t_demo_pedido p on p.seq = i.seq
     order by i.id;

    -- orders already sent: the file (or "API") that carried them
    insert into nimbo_ven.pedido_integracao (id_pedido_integracao, sequencial_pedido, situacao_pedido,
                                             situacao_integracao, nome_arquivo)
    select row_number() over (order by p.seq), p.seq, p.elegivel,
           case when p.papel = 'INTEGRACAO_PENDENTE' then 'P' else 'E' end,
           case when p.papel = 'INTEGRACAO_PENDENTE' then null
                when p.layout = 1 then 'PED' || to_char(x.envio, 'DDMMYYYY_HH24MISS') || '.txt'
                when p.layout = 2 then 'PED' || to_char(x.envio, 'DDMMYYYY_HH24MISS') || '.xls'
                when p.layout = 3 then v_pasta || '/empresa_3/REMESSA_PEDIDO-' || to_char(x.envio, 'DD-MM-YYYY') || '.txt'
                when p.layout = 4 then 'API'
                else v_pasta || '/empresa_' || p.c || '/Pedido-' || to_char(x.envio, 'DD-MM-YYYY') || '.txt' end
      from t_demo_pedido p
     cross join lateral (select least(p.emissao + interval '3 hours', p_agora) as envio) as x
     where p.papel in ('ENVIADO', 'ENVIADO_CANCELADO', 'ENVIADO_REPROVADO', 'INTEGRACAO_PENDENTE')
        or (p.papel = 'CARREGADO' and p.layout >= 2)
     order by p.seq;

    -- Visilog customers sent with those orders; a few marked to be sent again
    insert into nimbo_ven.cliente_integracao (id_cliente_integracao, codigo_cliente, situacao_integracao, nome_arquivo)
    select row_number() over (order by x.cliente), x.cliente,
           case when x.cliente % 11 = 0 then 'P' else 'E' end,
           'CLI' || to_char(least(x.envio + interval '3 hours', p_agora), 'DDMMYYYY_HH24MISS') || '.xls'
      from (select coalesce(p.cliente_remessa, p.cliente) as cliente, min(p.emissao) as envio
              from t_demo_pedido p
             where p.layout = 2 and (p.papel like 'ENVIADO%' or p.papel = 'CARREGADO')
             group by coalesce(p.cliente_remessa, p.cliente)) as x
     order by x.cliente;

    -- the order links of the imported returns (Visilog counts the stops backwards)
    insert into nimbo_ven.retorno_roteirizador_pedido (id_retorno_roteirizador_pedido, id_retorno_roteirizador,
                                                       codigo_empresa, sequencial_pedido, placa, ordem_carregamento,
                                                       codigo_rota_visilog)
    select row_number() over (order by c.id, p.pos), c.retorno, p.c, p.seq, c.placa,
           case when c.layout = 2 then p.n_carga - p.pos + 1 else p.pos end,
           case when c.layout = 2 then 'V' || to_char(c.data, 'YYYYMMDD') || lpad(c.k::text, 3, '0') end
      from t_demo_pedido p
      join t_demo_carga c on c.c = p.c and c.k = p.carga
     where c.retorno is not null
     order by c.id, p.pos;

    -- inconsistencies: Visilog loads of an unknown vehicle, and refused orders
    insert into nimbo_ven.retorno_roteirizador_inconsis (id_inconsistencia, sequencial_romaneio, sequencial_pedido,
                                                         descricao_inconsistencia, codigo_empresa, data_importacao,
                                                         placa, id_retorno_roteirizador)
    select row_number() over (order by x.retorno, x.sequencial_pedido, x.sequencial_romaneio), x.*
      from (select c.id as sequencial_romaneio, 0::bigint as sequencial_pedido,
                   'Veículo não cadastrado.' as descricao, c.c, c.data, c.placa, c.retorno
              from t_demo_carga c
             where c.veiculo = 0
            union all
            select r.id, q.seq, 'O pedido está cancelado ou reprovado.', r.c, r.data, r.placa, r.retorno
              from (select c.c, c.retorno, min(c.id) as id, min(c.data) as data,
                           (array_agg(c.placa order by c.id))[1] as placa,
                           row_number() over (partition by c.c order by c.retorno) as n
                      from t_demo_carga c
                     where c.layout in (2, 4) and c.grupo % 3 = 1
                     group by c.c, c.retorno) as r
              join (select p.c, p.seq, row_number() over (partition by p.c order by p.seq) as n
                      from t_demo_pedido p
                     where p.situacao in ('C', 'R')) as q on q.c = r.c and q.n = r.n
             ) as x(sequencial_romaneio, sequencial_pedido, descricao, c, data, placa, retorno)
     order by x.retorno, x.sequencial_pedido, x.sequencial_romaneio;

    -- the stored return files: Roadnet lines "plate;km;stop;date;order;route",
    -- PathFind monitoring layout with a header, a polyline and one line per order
    update nimbo_ven.retorno_roteirizador r
       set arquivo = convert_to(f.texto, 'WIN1252')
      from (select c.retorno,
                   string_agg(format('%s;%s;%s;%s;%s;%s', c.placa, to_char(c.km, 'FM99990.0'), p.pos,
                                     to_char(c.data, 'YYYY-MM-DD'), p.seq, 100 + c.k),
                              chr(13) || chr(10) order by c.id, p.pos) || chr(13) || chr(10) as texto
              from t_demo_carga c
              join t_demo_pedido p on p.c = c.c and p.carga = c.k
             where c.layout = 5
             group by c.retorno
            union all
            select l.retorno, string_agg(l.linha, chr(13) || chr(10) order by l.id, l.ordem) || chr(13) || chr(10)
              from (select c.retorno, c.id, 0 as ordem,
                           rpad('HEADER', 7) || rpad(c.placa, 8) || repeat(' ', 9) || lpad(c.n::text, 2, '0')
                           || repeat(' ', 49) || lpad(to_char(c.km, 'FM99990.00'), 8)
                           || lpad(to_char(c.pedagio, 'FM9990.00'), 7) as linha
                      from t_demo_carga c
                     where c.layout = 3
                    union all
                    select c.retorno, c.id, 1, rpad('POLY', 16) || ro.polyline_roteirizador
                      from t_demo_carga c
                      join nimbo_ven.romaneio ro on ro.sequencial_romaneio = c.id
                     where c.layout = 3
                    union all
                    select c.retorno, c.id, 1 + p.pos,
                           rpad(coalesce(pe.rota_monitoramento_codigo, ''), 9)
                           || rpad(coalesce(pe.rota_monitoramento_id, ''), 25) || rpad(c.placa, 8) || ' '
                           || lpad(p.pos::text, 3, '0') || lpad(pe.codigo_cliente::text, 15, '0') || repeat(' ', 9)
                           || lpad(p.seq::text, 15, '0') || ' ' || rpad(coalesce(pe.rota_monitoramento_poi, ''), 15)
                           || repeat(' ', 3) || rpad(coalesce(substr(cl.latitude, 1, 10), ''), 10) || ' '
                           || rpad(coalesce(substr(cl.longitude, 1, 10), ''), 10)
                      from t_demo_carga c
                      join t_demo_pedido p on p.c = c.c and p.carga = c.k
                      join nimbo_ven.pedido pe on pe.sequencial_pedido = p.seq
                      join nimbo_fin.cliente cl on cl.codigo_cliente = pe.codigo_cliente
                     where c.layout = 3) as l
             group by l.retorno) as f
     where r.id_retorno_roteirizador = f.retorno;

    -- lots registered while loading
    insert into nimbo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, lote, quantidade,
                                            data_validade, data_registro)
    select row_number() over (order by i.id), i.id,
           'L' || to_char(c.data, 'YYMMDD') || '-' || lpad((i.produto * 37 % 1000)::text, 3, '0'),
           coalesce(nullif(i.quantidade_peso, 0), nullif(i.quantidade_expedido, 0), i.quantidade),
           date_trunc('day', c.data) + (30 + nimbo_demo.faixa(s, 541, i.id, 150)) * interval '1 day',
           c.data
      from t_demo_item i
      join t_demo_pedido p on p.seq = i.seq
      join t_demo_carga c on c.c = p.c and c.k = p.carga
     where c.lotes
     order by i.id;
end;
$$;

-- -------------------------------------------------------------- invoicing --

-- Invoices (outgoing notes and their NF-e with items) for the orders of the
-- invoiced loads, a few cancelled or partly returned, transport documents
-- (CT-e) per customer of some loads, and the toll expenses of PathFind loads.
create function nimbo_demo.gravar_faturamento(p_semente integer, p_agora timestamp) returns void
language plpgsql as $$
declare
    s integer := p_semente;
begin
    create temporary table t_demo_nota on commit drop as
    select row_number() over (order by c.id, p.pos)::bigint as id,
           (10000 + row_number() over (partition by p.c order by c.id, p.pos))::bigint as numero,
           p.seq, p.c, c.id as romaneio, c.k, c.letra, c.enviada_ravex, p.pos,
           coalesce(p.cliente_remessa, p.cliente) as cliente,
           c.data - interval '90 minutes' as emissao,
           case when c.k % 10 = 7 and p.pos = 1 then 'C' else 'A' end as situacao
      from t_demo_pedido p
      join t_demo_carga c on c.c = p.c and c.k = p.carga
     where c.faturada;
    analyze t_demo_nota;

    insert into nimbo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, numero_nota, serie, data_emissao,
                                      sequencial_pedido, sequencial_romaneio, codigo_cliente, situacao, uf, uf_dest,
                                      valor_total, peso_bruto, peso_liquido, quantidade_volumes)
    select n.id, n.c, n.numero, '1', n.emissao, n.seq, n.romaneio, n.cliente, n.situacao, emp.uf,
           coalesce(le.uf, cl.uf), pe.valor, round(t.peso * 1.04, 4), round(t.peso, 4), round(t.volumes, 4)
      from t_demo_nota n
      join nimbo_fis.empresa emp on emp.codigo_empresa = n.c
      join nimbo_ven.pedido pe on pe.sequencial_pedido = n.seq
      join nimbo_fin.cliente cl on cl.codigo_cliente = n.cliente
      left join nimbo_fin.local_entrega le on le.sequencial_local_entrega = pe.sequencial_local_entrega
      join (select i.seq, sum(i.peso) as peso, sum(i.volumes) as volumes from t_demo_item i group by i.seq) as t
        on t.seq = n.seq
     order by n.id;

    insert into nimbo_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, sequencial_nota_saida, sequencial_pedido,
                                       numero_documento, serie, data_emissao, chave_acesso, situacao, valor_total,
                                       id_integracao_monitoramento)
    select n.id, n.c, n.id, n.seq, n.numero, '1', n.emissao,
           nimbo_demo.chave_acesso(est.codigo_ibge, n.emissao, emp.cgc, '55', '1', n.numero,
                                   nimbo_demo.faixa(s, 701, n.id, 100000000)),
           n.situacao, ns.valor_total,
           case when n.enviada_ravex and n.situacao = 'A' then (7100000 + n.id)::text end
      from t_demo_nota n
      join nimbo_fis.empresa emp on emp.codigo_empresa = n.c
      join nimbo_mat.estado est on est.uf = emp.uf
      join nimbo_mat.nota_saida ns on ns.sequencial_nota_saida = n.id
     order by n.id;

    insert into nimbo_nfe.item_nota (id_item_nota, id_nota_fiscal, sequencial_produto, codigo_produto, descricao,
                                     unidade_medida, quantidade, quantidade_volumes, valor_unitario, valor_total,
                                     id_integracao_monitoramento)
    select row_number() over (order by n.id, i.id), n.id, i.produto, pr.codigo_produto, pr.descricao,
           pr.codigo_unidade_medida,
           case when i.tipo = 'K' or i.unidade_peso = 'KG' then round(i.peso, 4) else i.quantidade end,
           round(i.volumes, 4), i.preco, i.valor,
           case when n.enviada_ravex and n.situacao = 'A' then (7300000 + i.id)::text end
      from t_demo_nota n
      join t_demo_item i on i.seq = n.seq
      join nimbo_ven.produto pr on pr.sequencial_produto = i.produto
     order by n.id, i.id;

    -- a partial return of goods on some Ravex loads
    insert into nimbo_mat.nota_devolucao (sequencial_nota_devolucao, sequencial_nota_saida, data, valor_total, motivo)
    select row_number() over (order by n.id), n.id, least(n.emissao + interval '2 days', p_agora),
           round(ns.valor_total * 0.3, 2), 'Avaria no transporte: caixas amassadas'
      from t_demo_nota n
      join nimbo_mat.nota_saida ns on ns.sequencial_nota_saida = n.id
     where n.letra = 'X' and n.k % 7 = 3 and n.pos = 1 and n.situacao = 'A'
     order by n.id;

    -- transport documents: one per customer of the loads that carry them
    create temporary table t_demo_cte on commit drop as
    select row_number() over (order by x.romaneio, x.cliente)::bigint as id,
           (5000 + row_number() over (partition by x.c order by x.romaneio, x.cliente))::bigint as numero, x.*
      from (select n.romaneio, n.cliente, min(n.c) as c, min(n.emissao) as emissao
              from t_demo_nota n
              join t_demo_carga c on c.id = n.romaneio
             where c.com_cte and n.situacao = 'A'
             group by n.romaneio, n.cliente) as x;

    insert into nimbo_fis.cte (id_cte, codigo_empresa, numero_documento, serie, data_emissao, situacao, codigo_cliente,
                               valor_prestacao_servico_total, chave_acesso)
    select t.id, t.c, t.numero, '1', t.emissao + interval '20 minutes', 'A', t.cliente,
           round(35 + c.km * 1.8 / c.n, 2),
           nimbo_demo.chave_acesso(est.codigo_ibge, t.emissao, emp.cgc, '57', '1', t.numero,
                                   nimbo_demo.faixa(s, 702, t.id, 100000000))
      from t_demo_cte t
      join t_demo_carga c on c.id = t.romaneio
      join nimbo_fis.empresa emp on emp.codigo_empresa = t.c
      join nimbo_mat.estado est on est.uf = emp.uf
     order by t.id;

    insert into nimbo_fis.cte_viagem (id_cte_viagem, id_cte, sequencial_romaneio)
    select t.id, t.id, t.romaneio from t_demo_cte t order by t.id;

    insert into nimbo_fis.cte_viagem_pedido (id_cte_viagem_pedido, id_cte_viagem, sequencial_pedido)
    select row_number() over (order by t.id, n.seq), t.id, n.seq
      from t_demo_cte t
      join t_demo_nota n on n.romaneio = t.romaneio and n.cliente = t.cliente and n.situacao = 'A'
     order by t.id, n.seq;

    -- toll expenses of the PathFind loads with a toll
    insert into nimbo_fro.lancamento_despesa (sequencial_controle, sequencial_romaneio, codigo_equipamento,
                                              codigo_proprietario, data_viagem, data_final_viagem, quantidade_entrega,
                                              km_inicial, km_final, id_categoria_viagem)
    select row_number() over (order by c.id), c.id, c.veiculo, e.codigo_proprietario, date_trunc('day', c.data),
           date_trunc('day', c.data), c.n, 0, c.km, par.id_categoria_viagem
      from t_demo_carga c
      join nimbo_fro.equipamento e on e.codigo_equipamento = c.veiculo
      join nimbo_ven.parametros par on par.codigo_empresa = c.c
     where c.pedagio > 0
     order by c.id;

    insert into nimbo_fro.item_lancamento_despesa (sequencial_item_lancamento, sequencial_controle,
                                                   sequencial_tipo_despesa, data_ocorrencia, valor_despesa,
                                                   id_grupo_despesa, origem, codigo_fornecedor, situacao_aprovacao,
                                                   data_criacao, usuario_criacao)
    select ld.sequencial_controle, ld.sequencial_controle, td.sequencial_tipo_despesa, ld.data_viagem, c.pedagio,
           td.id_grupo_despesa, 'A', f.codigo_fornecedor,
           case when td.necessita_aprovacao = 1 then 'P' else 'A' end, c.data, 'postgres'
      from nimbo_fro.lancamento_despesa ld
      join t_demo_carga c on c.id = ld.sequencial_romaneio
      join nimbo_ven.parametros par on par.codigo_empresa = c.c
      join nimbo_fro.tipo_despesa td on td.sequencial_tipo_despesa = par.id_tipo_despesa_pedagio
      join nimbo_fis.empresa emp on emp.codigo_empresa = c.c
      join nimbo_ven.entidade et on et.cpf_cnpj = emp.cgc
      join nimbo_mat.fornecedor f on f.id_entidade = et.id_entidade
     order by ld.sequencial_controle;
end;
$$;

-- ---------------------------------------- monitored trips (Trafegus, Ravex) --
-- Transport documents (CT-e), one per customer, for the invoiced Trafegus
-- loads not yet sent, so that a trip sent from the demo carries its delivery
-- places with their documents and invoices; the Ravex loads ready for their
-- invoiced trip below.
create function nimbo_demo.gravar_viagens_monitoradas() returns void
language plpgsql as $$
declare
    v_cte bigint := (select coalesce(max(id_cte), 0) from nimbo_fis.cte);
    v_viagem bigint := (select coalesce(max(id_cte_viagem), 0) from nimbo_fis.cte_viagem);
    v_pedido bigint := (select coalesce(max(id_cte_viagem_pedido), 0) from nimbo_fis.cte_viagem_pedido);
begin
    create temporary table t_demo_cte_monitorado on commit drop as
    select v_cte + row_number() over (order by x.romaneio, x.cliente) as id,
           coalesce((select max(c.numero_documento) from nimbo_fis.cte c where c.codigo_empresa = x.c), 5000)
               + row_number() over (partition by x.c order by x.romaneio, x.cliente) as numero,
           x.*
      from (select n.sequencial_romaneio as romaneio, n.codigo_cliente as cliente, min(n.codigo_empresa) as c,
                   min(n.data_emissao) as emissao, sum(n.valor_total) as valor
              from nimbo_mat.nota_saida n
              join nimbo_ven.romaneio r on r.sequencial_romaneio = n.sequencial_romaneio
              join nimbo_ven.parametros p on p.codigo_empresa = r.codigo_empresa
             where p.layout_integracao = 'T' and coalesce(r.status_monitoramento, 0) = 0
               and r.situacao <> 'C' and n.situacao = 'A'
               and not exists (select 1 from nimbo_fis.cte_viagem v
                                where v.sequencial_romaneio = r.sequencial_romaneio)
             group by n.sequencial_romaneio, n.codigo_cliente) as x;

    insert into nimbo_fis.cte (id_cte, codigo_empresa, numero_documento, serie, data_emissao, situacao, codigo_cliente,
                               valor_prestacao_servico_total, chave_acesso)
    select t.id, t.c, t.numero, '1', t.emissao + interval '20 minutes', 'A', t.cliente,
           round(35 + coalesce(t.valor, 0) * 0.015, 2),
           nimbo_demo.chave_acesso(est.codigo_ibge, t.emissao, emp.cgc, '57', '1', t.numero, (t.id * 7919) % 100000000)
      from t_demo_cte_monitorado t
      join nimbo_fis.empresa emp on emp.codigo_empresa = t.c
      join nimbo_mat.estado est on est.uf = emp.uf
     order by t.id;

    insert into nimbo_fis.cte_viagem (id_cte_viagem, id_cte, sequencial_romaneio)
    select v_viagem + row_number() over (order by t.id), t.id, t.romaneio from t_demo_cte_monitorado t order by t.id;

    insert into nimbo_fis.cte_viagem_pedido (id_cte_viagem_pedido, id_cte_viagem, sequencial_pedido)
    select v_pedido + row_number() over (order by v.id_cte_viagem, n.sequencial_pedido), v.id_cte_viagem,
           n.sequencial_pedido
      from t_demo_cte_monitorado t
      join nimbo_fis.cte_viagem v on v.id_cte = t.id
      join nimbo_mat.nota_saida n on n.sequencial_romaneio = t.romaneio and n.codigo_cliente = t.cliente
                                 and n.situacao = 'A'
     order by v.id_cte_viagem, n.sequencial_pedido;

    -- Ravex invoiced trips not yet sent (invoiced loads, neither cancelled
    -- nor transshipments, without returned goods): what the route planning
    -- registered at Ravex carries its id (the customers as reference points,
    -- the invoiced products, the vehicle and its owner), and a load without
    -- transport documents gets one per customer but the first delivered, so
    -- that a trip sent from the demo has invoices with and without one.
    create temporary table t_demo_ravex_pendente on commit drop as
    select r.sequencial_romaneio as romaneio, r.codigo_empresa as c, r.codigo_veiculo as veiculo,
           not exists (select 1 from nimbo_fis.cte_viagem v where v.sequencial_romaneio = r.sequencial_romaneio)
               as sem_cte
      from nimbo_ven.romaneio r
      join nimbo_ven.parametros p on p.codigo_empresa = r.codigo_empresa
     where p.layout_integracao = 'X' and r.id_viagem_monitoramento is null and r.situacao <> 'C'
       and coalesce(r.transbordo_carga, 0) = 0
       and exists (select 1 from nimbo_mat.nota_saida n
                    where n.sequencial_romaneio = r.sequencial_romaneio and n.situacao = 'A')
       and not exists (select 1 from nimbo_mat.nota_saida n
                         join nimbo_mat.nota_devolucao d on d.sequencial_nota_saida = n.sequencial_nota_saida
                        where n.sequencial_romaneio = r.sequencial_romaneio);

    update nimbo_fin.cliente cl set id_integracao_ravex = (640000 + cl.codigo_cliente)::text
     where cl.id_integracao_ravex is null
       and exists (select 1 from nimbo_ven.pedido p join t_demo_ravex_pendente t on t.romaneio = p.sequencial_romaneio
                    where p.codigo_cliente = cl.codigo_cliente);
    update nimbo_ven.produto pr set id_integracao_ravex = (650000 + pr.sequencial_produto)::text
     where pr.id_integracao_ravex is null
       and exists (select 1 from nimbo_nfe.item_nota i
                     join nimbo_nfe.nota_fiscal nf on nf.id_nota_fiscal = i.id_nota_fiscal
                     join nimbo_ven.pedido p on p.sequencial_pedido = nf.sequencial_pedido
                     join t_demo_ravex_pendente t on t.romaneio = p.sequencial_romaneio
                    where i.sequencial_produto = pr.sequencial_produto);
    update nimbo_fro.equipamento e set id_integracao_ravex = (660000 + e.codigo_equipamento)::text
     where e.id_integracao_ravex is null
       and exists (select 1 from t_demo_ravex_pendente t where t.veiculo = e.codigo_equipamento);
    update nimbo_fro.proprietario pro set id_integracao_ravex = (670000 + pro.codigo_proprietario)::text
     where pro.id_integracao_ravex is null
       and exists (select 1 from nimbo_fro.equipamento e join t_demo_ravex_pendente t on t.veiculo = e.codigo_equipamento
                    where e.codigo_proprietario = pro.codigo_proprietario);

    v_cte := (select coalesce(max(id_cte), 0) from nimbo_fis.cte);
    v_viagem := (select coalesce(max(id_cte_viagem), 0) from nimbo_fis.cte_viagem);
    v_pedido := (select coalesce(max(id_cte_viagem_pedido), 0) from nimbo_fis.cte_viagem_pedido);
    create temporary table t_demo_cte_ravex on commit drop as
    select v_cte + row_number() over (order by x.romaneio, x.cliente) as id,
           coalesce((select max(c.numero_documento) from nimbo_fis.cte c where c.codigo_empresa = x.c), 5000)
               + row_number() over (partition by x.c order by x.romaneio, x.cliente) as numero,
           x.*
      from (select y.*, rank() over (partition by y.romaneio order by y.primeira_carga desc, y.cliente) as entrega
              from (select n.sequencial_romaneio as romaneio, n.codigo_cliente as cliente, min(n.codigo_empresa) as c,
                           min(n.data_emissao) as emissao, sum(n.valor_total) as valor,
                           max(p.ordem_carregamento) as primeira_carga
                      from nimbo_mat.nota_saida n
                      join t_demo_ravex_pendente t on t.romaneio = n.sequencial_romaneio
                      join nimbo_ven.pedido p on p.sequencial_pedido = n.sequencial_pedido
                     where t.sem_cte and n.situacao = 'A'
                     group by n.sequencial_romaneio, n.codigo_cliente) as y) as x
     where x.entrega > 1;

    insert into nimbo_fis.cte (id_cte, codigo_empresa, numero_documento, serie, data_emissao, situacao, codigo_cliente,
                               valor_prestacao_servico_total, chave_acesso)
    select t.id, t.c, t.numero, '1', t.emissao + interval '20 minutes', 'A', t.cliente,
           round(35 + coalesce(t.valor, 0) * 0.015, 2),
           nimbo_demo.chave_acesso(est.codigo_ibge, t.emissao, emp.cgc, '57', '1', t.numero, (t.id * 7919) % 100000000)
      from t_demo_cte_ravex t
      join nimbo_fis.empresa emp on emp.codigo_empresa = t.c
      join nimbo_mat.estado est on est.uf = emp.uf
     order by t.id;

    insert into nimbo_fis.cte_viagem (id_cte_viagem, id_cte, sequencial_romaneio)
    select v_viagem + row_number() over (order by t.id), t.id, t.romaneio from t_demo_cte_ravex t order by t.id;

    insert into nimbo_fis.cte_viagem_pedido (id_cte_viagem_pedido, id_cte_viagem, sequencial_pedido)
    select v_pedido + row_number() over (order by v.id_cte_viagem, n.sequencial_pedido), v.id_cte_viagem,
           n.sequencial_pedido
      from t_demo_cte_ravex t
      join nimbo_fis.cte_viagem v on v.id_cte = t.id
      join nimbo_mat.nota_saida n on n.sequencial_romaneio = t.romaneio and n.codigo_cliente = t.cliente
                                 and n.situacao = 'A'
     order by v.id_cte_viagem, n.sequencial_pedido;
end;
$$;

-- ---------------------------------------------------------------- history --

-- The SEFAZ registration reply the NF-e middleware gives for one customer.
create function nimbo_demo.xml_cadastro(p_cnpj text, p_ie text, p_uf text, p_nome text, p_situacao text,
                                        p_momento timestamp)
returns text
language sql immutable parallel safe as $$
    select '<?xml version="1.0" encoding="UTF-8"?><retConsCad versao="2.00"><infCons><verAplic>SVRS202401</verAplic>'
           || '<cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrencia</xMotivo><UF>' || p_uf || '</UF>'
           || '<CNPJ>' || nimbo.so_numero(p_cnpj) || '</CNPJ><dhCons>' || to_char(p_momento, 'YYYY-MM-DD"T"HH24:MI:SS')
           || '-03:00</dhCons><cUF>' || (select e.codigo_ibge from nimbo_mat.estado e where e.uf = p_uf) || '</cUF>'
           || '<infCad><IE>' || coalesce(nimbo.so_numero(p_ie), '') || '</IE><CNPJ>' || nimbo.so_numero(p_cnpj)
           || '</CNPJ><UF>' || p_uf || '</UF><cSit>' || p_situacao || '</cSit><indCredNFe>1</indCredNFe>'
           || '<indCredCTe>4</indCredCTe><xNome>'
           || replace(replace(replace(upper(p_nome), '&', '&amp;'), '<', '&lt;'), '>', '&gt;')
           || '</xNome><xRegApur>NORMAL - REGIME PERIODICO DE APURACAO</xRegApur><CNAE>4639701</CNAE></infCad>'
           || '</infCons></retConsCad>'
$$;

-- What the SEFAZ check left behind (occurrences and blocks of the blocked
-- customers, cached replies of enabled ones) and the integration log of the
-- monitored trips.
create function nimbo_demo.gravar_historicos(p_semente integer, p_clientes integer, p_agora timestamp) returns void
language plpgsql as $$
declare
    s integer := p_semente;
begin
    insert into nimbo_fin.ocorrencia_cliente (sequencial_ocorrencia_cliente, codigo_cliente, data, tipo_consulta,
                                              tipo_ocorrencia, historico, data_criacao, usuario, nome_arquivo, arquivo)
    select row_number() over (order by p.seq), cl.codigo_cliente, x.momento, 'Z', 0, 'Consulta Automática Sefaz',
           x.momento, 'postgres', cl.cgc || to_char(x.momento, 'DDMMYYYY') || '.xml',
           nimbo_demo.xml_cadastro(cl.cgc, cl.inscricao_estadual, cl.uf, cl.razao_social, '0', x.momento)
      from t_demo_pedido p
      join nimbo_fin.cliente cl on cl.codigo_cliente = p.cliente
     cross join lateral (select least(p.emissao + interval '2 hours', p_agora) as momento) as x
     where p.papel = 'BLOQUEADO'
     order by p.seq;

    insert into nimbo_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, data, motivo, tipo,
                                                      usuario, tipo_motivo)
    select row_number() over (order by o.codigo_cliente), o.codigo_cliente, min(o.data), 'NEGATIVADO - INATIVO NA SEFAZ',
           'B', 'postgres', 7
      from nimbo_fin.ocorrencia_cliente o
     group by o.codigo_cliente
     order by o.codigo_cliente;

    -- replies cached for enabled customers: most fresh, some older than a day
    insert into nimbo.cache_cadastro (cnpj, uf, xml, data)
    select cl.cgc, cl.uf,
           nimbo_demo.xml_cadastro(cl.cgc, cl.inscricao_estadual, cl.uf, cl.razao_social, '1', x.momento), x.momento
      from nimbo_fin.cliente cl
     cross join lateral (select p_agora - case when cl.codigo_cliente % 3 = 0 then interval '3 days'
                                               else (1 + nimbo_demo.faixa(s, 801, cl.codigo_cliente, 20))
                                                    * interval '1 hour' end as momento) as x
     where cl.codigo_cliente <= p_clientes and cl.codigo_cliente % 40 = 14 and cl.tipo_pessoa = 'J'
       and cl.uf <> 'EX' and right(cl.cgc, 2) not in ('00', '98', '99', '97', '96', '95')
     order by cl.codigo_cliente;

    -- the calls that brought the monitored trips to their status
    insert into nimbo_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave,
                                          situacao, json_envio, json_retorno, mensagem_retorno, resolve_integracao)
    select row_number() over (order by c.id, e.passo), r.id_integracao_recurso,
           c.data_saida - interval '30 minutes' + e.passo * interval '7 minutes',
           e.descricao || ' INCLUSÃO', c.id::text, 'Integração Concluida', e.envio, e.retorno,
           case when c.letra = 'T' then 'Sucesso' else left(e.retorno, 2000) end, 0
      from t_demo_carga c
      join nimbo_ven.romaneio ro on ro.sequencial_romaneio = c.id
     cross join lateral (
            values (1, 'P', 1, 3, 'confirmarCarregamento', 'Confirmação de Careregamento Concluído',
                    '[{"idRoute": "' || coalesce((select min(pe.rota_monitoramento_id) from nimbo_ven.pedido pe
                                                  where pe.sequencial_romaneio = c.id), '') || '", "pois": []}]',
                    '{"status": "OK"}'),
                   (2, 'P', 2, 3, 'consultarliberacaoViagem', 'Liberação de Viagem Concluído',
                    'http://127.0.0.1:18082/api/v1/viagem/:idRoute/liberacao', '{"status": "PENDING"}'),
                   (3, 'P', 3, 3, 'consultaliberacaoViagem', 'Processo de Liberação de Viagem Concluído',
                    'http://127.0.0.1:18082/api/v1/viagem/:idRoute/liberacao', '{"status": "DONE"}'),
                   (1, 'T', 1, 3, 'InserirViagem', 'InserirViagem Romaneio: ' || c.id,
                    '{"viagem": [{"viag_codigo_externo": "' || c.id || '"}]}',
                    '{"cod_viagem": "' || coalesce(ro.id_viagem_trafegus, '') || '", "mensagem": []}'),
                   (2, 'T', 2, 3, 'AtualizarViagem', 'Efetivando viagem',
                    ' {"status_viagem": {"id_novo_status": 1}}', '{"mensagem": ["Status da viagem alterado"]}'),
                   (3, 'T', 3, 3, 'cancelarViagem', 'Cancelamento viagem',
                    ' {"status_viagem": {"id_novo_status": 2}}', '{"mensagem": ["Viagem cancelada"]}')
           ) as e(passo, letra, status_minimo, status_maximo, recurso, descricao, envio, retorno)
      join nimbo_mat.integracao_recurso r
        on r.id_integracao_api = case e.letra when 'P' then 2 else 3 end and r.nome_recurso = e.recurso
     where e.letra = c.letra and coalesce(ro.status_monitoramento, 0) between e.status_minimo and e.status_maximo
     order by c.id, e.passo;
end;
$$;

-- ------------------------------------------------------------------- entry --

-- Moves every sequence of the ERP past the keys the generator gave.
create function nimbo_demo.ajustar_sequencias() returns void
language plpgsql as $$
declare
    r record;
    v_max bigint;
begin
    for r in
        select x.sequencia, x.tabela, x.coluna
          from (values ('nimbo_ven.sq_entidade', 'nimbo_ven.entidade', 'id_entidade'),
                       ('nimbo_fis.sq_bem', 'nimbo_fis.bem', 'id_bem'),
                       ('nimbo_mat.sq_integracao_api', 'nimbo_mat.integracao_api', 'id_integracao_api'),
                       ('nimbo_mat.sq_integracao_recurso', 'nimbo_mat.integracao_recurso', 'id_integracao_recurso'),
                       ('nimbo_mat.sq_integracao_log', 'nimbo_mat.integracao_log', 'id_integracao_log'),
                       ('nimbo_mat.sq_material', 'nimbo_mat.material', 'codigo_material'),
                       ('nimbo_mat.sq_fornecedor', 'nimbo_mat.fornecedor', 'codigo_fornecedor'),
                       ('nimbo_fin.sq_cliente', 'nimbo_fin.cliente', 'codigo_cliente'),
                       ('nimbo_fin.sq_local_entrega', 'nimbo_fin.local_entrega', 'sequencial_local_entrega'),
                       ('nimbo_fin.sq_ocorrencia_cliente', 'nimbo_fin.ocorrencia_cliente',
                        'sequencial_ocorrencia_cliente'),
                       ('nimbo_fin.sq_historico_bloqueio_cliente', 'nimbo_fin.historico_bloqueio_cliente',
                        'id_historico_bloqueio'),
                       ('nimbo_rh.sq_funcionario', 'nimbo_rh.funcionario', 'codigo_funcionario'),
                       ('nimbo_fro.sq_equipamento', 'nimbo_fro.equipamento', 'codigo_equipamento'),
                       ('nimbo_fro.sq_lancamento_despesa', 'nimbo_fro.lancamento_despesa', 'sequencial_controle'),
                       ('nimbo_fro.sq_item_lancamento_despesa', 'nimbo_fro.item_lancamento_despesa',
                        'sequencial_item_lancamento'),
                       ('nimbo_ven.sq_transportadora', 'nimbo_ven.transportadora', 'sequencial_transportadora'),
                       ('nimbo_ven.sq_produto', 'nimbo_ven.produto', 'sequencial_produto'),
                       ('nimbo_ven.sq_retorno_roteirizador', 'nimbo_ven.retorno_roteirizador',
                        'id_retorno_roteirizador'),
                       ('nimbo_ven.sq_romaneio', 'nimbo_ven.romaneio', 'sequencial_romaneio'),
                       ('nimbo_ven.sq_pedido', 'nimbo_ven.pedido', 'sequencial_pedido'),
                       ('nimbo_ven.sq_item_pedido', 'nimbo_ven.item_pedido', 'sequencial_item_pedido'),
                       ('nimbo_ven.sq_item_pedido_lote', 'nimbo_ven.item_pedido_lote', 'id_item_pedido_lote'),
                       ('nimbo_ven.sq_pedido_integracao', 'nimbo_ven.pedido_integracao', 'id_pedido_integracao'),
                       ('nimbo_ven.sq_cliente_integracao', 'nimbo_ven.cliente_integracao', 'id_cliente_integracao'),
                       ('nimbo_ven.sq_retorno_roteirizador_pedido', 'nimbo_ven.retorno_roteirizador_pedido',
                        'id_retorno_roteirizador_pedido'),
                       ('nimbo_ven.sq_retorno_roteirizador_incon', 'nimbo_ven.retorno_roteirizador_inconsis',
                        'id_inconsistencia'),
                       ('nimbo_mat.sq_nota_saida', 'nimbo_mat.nota_saida', 'sequencial_nota_saida'),
                       ('nimbo_mat.sq_nota_devolucao', 'nimbo_mat.nota_devolucao', 'sequencial_nota_devolucao'),
                       ('nimbo_nfe.sq_nota_fiscal', 'nimbo_nfe.nota_fiscal', 'id_nota_fiscal'),
                       ('nimbo_nfe.sq_item_nota', 'nimbo_nfe.item_nota', 'id_item_nota'),
                       ('nimbo_fis.sq_cte', 'nimbo_fis.cte', 'id_cte'),
                       ('nimbo_fis.sq_cte_viagem', 'nimbo_fis.cte_viagem', 'id_cte_viagem'),
                       ('nimbo_fis.sq_cte_viagem_pedido', 'nimbo_fis.cte_viagem_pedido', 'id_cte_viagem_pedido'))
               as x(sequencia, tabela, coluna)
    loop
        execute format('select max(%I) from %s', r.coluna, r.tabela) into v_max;
        if v_max is not null then
            perform setval(r.sequencia, v_max);
        end if;
    end loop;
end;
$$;

-- Generates the whole demo data set: p_pedidos orders for each of the five
-- companies, and everything around them. p_pasta is the base folder of the
-- export files (each company writes into p_pasta/empresa_N). Returns a
-- summary of what was written.
-- JIT is off while it runs: the row estimates of set-returning functions are
-- far off and would make the server compile every statement for seconds.
create function nimbo_demo.gerar_dados(p_semente integer, p_pedidos integer, p_pasta text)
returns text
language plpgsql
set jit = off
as $$
declare
    v_agora timestamp := nimbo.sysdate();
    v_clientes integer := greatest(60, 5 * p_pedidos / 8);
    v_representantes integer := 5 * greatest(2, least(15, p_pedidos / 1000));
    v_veiculos integer := greatest(15, least(500, 5 * p_pedidos / 200));
    v_motoristas integer := greatest(3, v_veiculos / 5);
    v_ajudantes integer := greatest(2, v_veiculos / 6);
    v_resumo text;
begin
    if p_semente is null or p_pedidos is null or p_pedidos < 1 then
        raise exception 'nimbo_demo.gerar_dados: informe a semente e um número de pedidos por empresa maior que zero';
    end if;
    if exists (select 1 from nimbo_fis.empresa) then
        raise exception 'nimbo_demo.gerar_dados: o banco já tem empresas; gere os dados num banco novo (cópia de erp_template)';
    end if;
    -- random() too, for anything that might use it; the rows themselves come
    -- from nimbo_demo.sorteio
    perform setseed((abs(p_semente) % 1000000) / 1000000.0);

    perform nimbo_demo.gerar_estados();
    perform nimbo_demo.gerar_cidades();
    perform nimbo_demo.gerar_produtos();
    perform nimbo_demo.gerar_tabelas_apoio();
    perform nimbo_demo.gerar_empresas(p_pasta, v_agora);
    perform nimbo_demo.gerar_pessoas(p_semente, v_clientes, v_representantes, v_veiculos, v_motoristas, v_ajudantes,
                                     v_agora);
    perform nimbo_demo.planejar_pedidos(p_semente, p_pedidos, v_clientes, v_representantes, v_agora);
    perform nimbo_demo.gerar_cargas(p_semente, v_agora, v_veiculos - greatest(1, v_veiculos / 20), v_motoristas,
                                    v_ajudantes);
    perform nimbo_demo.gravar_pedidos(p_semente, p_pasta, v_agora);
    perform nimbo_demo.gravar_faturamento(p_semente, v_agora);
    perform nimbo_demo.gravar_viagens_monitoradas();
    perform nimbo_demo.gravar_historicos(p_semente, v_clientes, v_agora);
    perform nimbo_demo.ajustar_sequencias();

    select format('empresas %s, clientes %s, produtos %s, veículos %s, pedidos %s, itens %s, romaneios %s, '
                  'retornos %s, notas %s, CT-e %s',
                  (select count(*) from nimbo_fis.empresa), (select count(*) from nimbo_fin.cliente),
                  (select count(*) from nimbo_ven.produto), (select count(*) from nimbo_fro.equipamento),
                  (select count(*) from nimbo_ven.pedido), (select count(*) from nimbo_ven.item_pedido),
                  (select count(*) from nimbo_ven.romaneio), (select count(*) from nimbo_ven.retorno_roteirizador),
                  (select count(*) from nimbo_mat.nota_saida), (select count(*) from nimbo_fis.cte))
      into v_resumo;

    drop table if exists t_demo_cidade, t_demo_produto, t_demo_empresa, t_demo_cliente, t_demo_transportadora,
        t_demo_veiculo, t_demo_papel, t_demo_carga_pedido, t_demo_pedido, t_demo_item, t_demo_carga, t_demo_nota, t_demo_cte;
    -- The statistics of what was written: without them the planner takes the
    -- new rows for a handful (autovacuum comes later, and never to the small
    -- tables) and the module's lists get plans made for three orders. The
    -- ERP's schemas only: the catalogs would double the time on small data.
    execute (select 'analyze ' || string_agg(format('%I.%I', t.schemaname, t.tablename), ', ')
               from pg_tables t
              where t.schemaname like 'nimbo%');
    return v_resumo;
end;
$$;
comment on function nimbo_demo.gerar_dados(integer, integer, text)
    is 'Gera os dados de demonstração: semente, pedidos por empresa, pasta base da exportação';
