-- Stored routines of the ERP database (PL/pgSQL), the triggers and the
-- defaults and indexes that depend on them, the application role and its
-- grants. Loaded by schema.sql, after its tables and before modulo.sql.
--
-- An Oracle package routine S.PKG.R is the function s.pkg_r here. Procedures
-- are functions returning void, so that every routine is called the same way:
--   select nimbo.pkg_nimbo_set_empresa(2);
-- Numeric arguments are declared numeric so that a value bound as bigint, as
-- numeric or as untyped text is accepted alike.

\set ON_ERROR_STOP on
set client_min_messages = warning;

-- ------------------------------------------------------------- clock and user --

-- The server's local date and time to the second (the ERP's SYSDATE). Tests pin
-- it with set_config('nimbo.sysdate_fixa', 'YYYY-MM-DD HH24:MI:SS', ...); an
-- empty setting unpins it. Like SYSDATE it moves between the statements of one
-- transaction.
create function nimbo.sysdate() returns timestamp(0)
language plpgsql stable parallel safe as $$
declare
    v_fixa text := current_setting('nimbo.sysdate_fixa', true);
begin
    if v_fixa is not null and btrim(v_fixa) <> '' then
        if v_fixa !~ '^\s*\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\s*$' then
            raise exception 'nimbo.sysdate_fixa deve ter o formato YYYY-MM-DD HH24:MI:SS: %', v_fixa;
        end if;
        return btrim(v_fixa)::timestamp(0);
    end if;
    return date_trunc('second', statement_timestamp()::timestamp)::timestamp(0);
end;
$$;
comment on function nimbo.sysdate() is 'Data e hora local do servidor, ao segundo; nimbo.sysdate_fixa fixa o relógio';

-- The number of the database user (the ERP's UID): the oid of current_user.
create function nimbo.uid() returns bigint
language sql stable parallel safe as $$
    select r.oid::bigint from pg_catalog.pg_roles r where r.rolname = current_user
$$;
comment on function nimbo.uid() is 'Número do usuário do banco (oid do papel atual)';

-- ------------------------------------------------------------ session settings --

-- Company of the session (PKG_NIMBO.SET_EMPRESA / GET_EMPRESA), kept in the
-- session setting nimbo.empresa; company 1 when unset.
create function nimbo.pkg_nimbo_set_empresa(p_empresa numeric) returns void
language plpgsql as $$
begin
    perform set_config('nimbo.empresa', coalesce(trunc(p_empresa)::bigint::text, ''), false);
end;
$$;
comment on function nimbo.pkg_nimbo_set_empresa(numeric) is 'Define a empresa da sessão';

create function nimbo.pkg_nimbo_get_empresa() returns integer
language plpgsql stable parallel safe as $$
declare
    v_empresa text := btrim(coalesce(current_setting('nimbo.empresa', true), ''));
begin
    if v_empresa ~ '^-?[0-9]{1,9}$' then
        return v_empresa::integer;
    end if;
    return 1;
end;
$$;
comment on function nimbo.pkg_nimbo_get_empresa() is 'Empresa da sessão (1 quando não definida)';

-- Language and number settings of the session. Dates typed as dd/mm/yyyy are
-- read day first while dates are still written in ISO form (which the
-- platform's drivers read); to_char's decimal point stays the full stop.
create function nimbo.set_nls_parameters() returns void
language plpgsql as $$
begin
    perform set_config('datestyle', 'ISO, DMY', false);
    perform set_config('lc_numeric', 'C', false);
    perform set_config('intervalstyle', 'postgres', false);
end;
$$;
comment on function nimbo.set_nls_parameters() is 'Ajusta os formatos de data e número da sessão';

-- 1 when the user of the session may work with the company. The user is the
-- login user (session_user): enabling the application role with SET ROLE
-- nimbo_user does not change who is working. Permissions are rows of
-- nimbo.usuario_empresa only; a user without rows may work with no company.
create function nimbo.permissao_empresa(p_empresa numeric) returns integer
language sql stable parallel safe as $$
    select case when exists (select 1
                               from nimbo.usuario_empresa ue
                              where lower(ue.usuario) = lower(session_user::text)
                                and ue.codigo_empresa = p_empresa)
                then 1 else 0 end
$$;
comment on function nimbo.permissao_empresa(numeric) is '1 quando o usuário da sessão pode trabalhar com a empresa';

-- -------------------------------------------------------------- text helpers --

-- The digits of a text, nothing else; null when there is none (as the ERP's
-- database returned an empty text).
create function nimbo.so_numero(p_texto text) returns text
language sql immutable strict parallel safe as $$
    select nullif(regexp_replace(p_texto, '[^0-9]', '', 'g'), '')
$$;
comment on function nimbo.so_numero(text) is 'Somente os dígitos do texto';

-- A telephone of the entity: "(ddd) number", or the number alone. The second
-- argument (kind of telephone) is accepted for compatibility and not used.
-- In PL/pgSQL so that its lookup is planned once per session: it is called
-- for every row of queries that list orders.
create function nimbo_ven.pkg_entidade_telefone_entidade(p_id_entidade numeric,
                                                         p_tipo_telefone text default null)
returns text
language plpgsql stable parallel safe as $$
declare
    v_telefone text;
begin
    select case when e.telefone is null or btrim(e.telefone) = '' then null
                when e.ddd is null or btrim(e.ddd) = '' then e.telefone
                else '(' || e.ddd || ') ' || e.telefone end
      into v_telefone
      from nimbo_ven.entidade e
     where e.id_entidade = p_id_entidade::bigint;
    return v_telefone;
end
$$;
comment on function nimbo_ven.pkg_entidade_telefone_entidade(numeric, text) is 'Telefone da entidade';

-- Description of a vehicle: plate, make and model, denomination.
create function nimbo_fro.descricao_equipamento(p_codigo_equipamento numeric) returns text
language sql stable parallel safe as $$
    select concat_ws(' - ', e.numero_placa,
                     nullif(btrim(concat_ws(' ', m.marca, m.descricao)), ''),
                     d.descricao)
      from nimbo_fro.equipamento e
      left join nimbo_fro.modelo m on m.codigo_modelo = e.codigo_modelo
      left join nimbo_fro.denominacao d on d.codigo_denominacao = e.codigo_denominacao
     where e.codigo_equipamento = p_codigo_equipamento
$$;
comment on function nimbo_fro.descricao_equipamento(numeric) is 'Descrição do veículo (placa, modelo, denominação)';

-- ------------------------------------------------------------ error messages --

-- A column or constraint name in words: the words of the name, accented, with
-- the key prefixes dropped ("sequencial_pedido" -> "pedido").
create function nimbo.pkg_erro_nome_legivel(p_nome text) returns text
language plpgsql immutable parallel safe as $$
declare
    v_palavras text[] := string_to_array(lower(coalesce(p_nome, '')), '_');
    v_saida text[] := '{}';
    v_palavra text;
    v_troca text;
begin
    if cardinality(v_palavras) > 1 and v_palavras[1] in ('sequencial', 'id') then
        v_palavras := v_palavras[2:];
    end if;
    foreach v_palavra in array v_palavras loop
        continue when v_palavra = '';
        select t.acentuada into v_troca
          from (values ('codigo', 'código'), ('descricao', 'descrição'), ('numero', 'número'),
                       ('situacao', 'situação'), ('razao', 'razão'), ('inscricao', 'inscrição'),
                       ('endereco', 'endereço'), ('integracao', 'integração'), ('usuario', 'usuário'),
                       ('emissao', 'emissão'), ('observacao', 'observação'), ('liquido', 'líquido'),
                       ('preco', 'preço'), ('aprovacao', 'aprovação'), ('importacao', 'importação'),
                       ('inconsistencia', 'inconsistência'), ('familia', 'família'), ('regiao', 'região'),
                       ('funcao', 'função'), ('municipio', 'município'), ('veiculo', 'veículo'),
                       ('proprietario', 'proprietário'), ('denominacao', 'denominação'),
                       ('ocorrencia', 'ocorrência'), ('criacao', 'criação'), ('servico', 'serviço'),
                       ('prestacao', 'prestação'), ('patrimonio', 'patrimônio'), ('fabricacao', 'fabricação'),
                       ('aquisicao', 'aquisição'), ('lancamento', 'lançamento'), ('expedicao', 'expedição'),
                       ('classificacao', 'classificação'), ('exportacao', 'exportação'),
                       ('roteirizacao', 'roteirização'), ('modalidade', 'modalidade'),
                       ('cgc', 'CNPJ'), ('cnpj', 'CNPJ'), ('cpf', 'CPF'), ('uf', 'UF'), ('cep', 'CEP'),
                       ('ibge', 'IBGE'), ('km', 'km'), ('nfe', 'NF-e'), ('cte', 'CT-e'), ('m3', 'm³'),
                       ('ck', null), ('uk', null), ('fk', null), ('pk', null)) as t(palavra, acentuada)
         where t.palavra = v_palavra;
        if found then
            if v_troca is not null then
                v_saida := v_saida || v_troca;
            end if;
        else
            v_saida := v_saida || v_palavra;
        end if;
    end loop;
    return array_to_string(v_saida, ' ');
end;
$$;

-- The first words of a comment: up to its first parenthesis, comma or colon.
create function nimbo.pkg_erro_resumo(p_comentario text) returns text
language sql immutable parallel safe as $$
    select nullif(btrim(regexp_replace(p_comentario, '\s*[(,:].*$', '')), '')
$$;

-- The table with that name in the ERP's schemas (the error texts give no
-- schema); among tables of the same name, the one that has p_coluna.
create function nimbo.pkg_erro_tabela(p_tabela text, p_coluna text default null) returns oid
language sql stable as $$
    select c.oid
      from pg_catalog.pg_class c
      join pg_catalog.pg_namespace n on n.oid = c.relnamespace
     where c.relname = p_tabela
       and c.relkind in ('r', 'p', 'v', 'm', 'f')
     order by (p_coluna is not null and exists (select 1 from pg_catalog.pg_attribute a
                                                  where a.attrelid = c.oid and a.attname = p_coluna
                                                    and not a.attisdropped)) desc,
              (n.nspname like 'nimbo%') desc, n.nspname
     limit 1
$$;

create function nimbo.pkg_erro_nome_tabela(p_tabela oid, p_nome text) returns text
language sql stable as $$
    select coalesce(nimbo.pkg_erro_resumo(obj_description(p_tabela, 'pg_class')),
                    nimbo.pkg_erro_nome_legivel(p_nome))
$$;

create function nimbo.pkg_erro_nome_coluna(p_tabela oid, p_coluna text) returns text
language sql stable as $$
    select coalesce((select nimbo.pkg_erro_resumo(col_description(a.attrelid, a.attnum))
                       from pg_catalog.pg_attribute a
                      where a.attrelid = p_tabela and a.attname = p_coluna and not a.attisdropped),
                    nimbo.pkg_erro_nome_legivel(p_coluna))
$$;

-- The columns of a key list "a, b" in words.
create function nimbo.pkg_erro_nomes_colunas(p_tabela oid, p_colunas text) returns text
language sql stable as $$
    select string_agg(nimbo.pkg_erro_nome_coluna(p_tabela, btrim(c, ' "')), ', ' order by o)
      from unnest(string_to_array(p_colunas, ',')) with ordinality as x(c, o)
$$;

-- The user message for a technical error text as libpq reports it
-- (PQresultErrorMessage: "ERROR:  ..." and maybe "DETAIL:  ..." lines).
-- Unique, foreign-key, not-null and check violations, an overlong text, a
-- numeric overflow, a missing privilege and a lost connection get a plain
-- sentence naming the table and field in words (their comments, or their names
-- made readable); any other text comes back unchanged.
create function nimbo.pkg_erro_mensagem_erro(p_mensagem text) returns text
language plpgsql stable as $$
declare
    v_detalhe text := substring(p_mensagem from 'DETAIL:  ([^\n]*)');
    v_m text[];
    v_d text[];
    v_tabela oid;
    v_ref oid;
    v_restricao text;
    v_colunas text;
begin
    if p_mensagem is null then
        return null;
    end if;

    if p_mensagem ~* '(server closed the connection unexpectedly|no connection to the server|terminating connection due to administrator command|could not receive data from server|could not send data to server|connection to server .* failed|SSL connection has been closed unexpectedly|the database system is shutting down|connection pointer is NULL)' then
        return 'A conexão com o banco de dados foi perdida. Feche a tela, entre novamente no sistema e repita a operação.';
    end if;

    -- unique key (constraint or unique index)
    v_m := regexp_match(p_mensagem, 'duplicate key value violates unique constraint "([^"]+)"');
    if v_m is not null then
        v_restricao := v_m[1];
        select con.conrelid into v_tabela
          from pg_catalog.pg_constraint con
         where con.conname = v_restricao and con.contype in ('u', 'p')
         order by con.connamespace limit 1;
        if v_tabela is null then
            select i.indrelid into v_tabela
              from pg_catalog.pg_class c join pg_catalog.pg_index i on i.indexrelid = c.oid
             where c.relname = v_restricao
             order by c.relnamespace limit 1;
        end if;
        v_d := regexp_match(coalesce(v_detalhe, ''), 'Key \(([^)]*)\)=\((.*)\) already exists');
        if v_tabela is null then
            return 'Este registro já existe e não pode ser gravado novamente.';
        elsif v_d is not null and v_d[1] !~ '\(' then
            return format('Já existe um registro em "%s" com %s igual a %s. Este valor não pode se repetir.',
                          nimbo.pkg_erro_nome_tabela(v_tabela, null),
                          nimbo.pkg_erro_nomes_colunas(v_tabela, v_d[1]), v_d[2]);
        end if;
        return format('Já existe um registro igual em "%s". Este registro não pode se repetir.',
                      nimbo.pkg_erro_nome_tabela(v_tabela, null));
    end if;

    -- foreign key, on insert or update of the referencing row
    v_m := regexp_match(p_mensagem, 'insert or update on table "([^"]+)" violates foreign key constraint "([^"]+)"');
    if v_m is not null then
        select con.conrelid, con.confrelid,
               (select string_agg(a.attname, ', ' order by k.o)
                  from unnest(con.conkey) with ordinality k(n, o)
                  join pg_catalog.pg_attribute a on a.attrelid = con.conrelid and a.attnum = k.n)
          into v_tabela, v_ref, v_colunas
          from pg_catalog.pg_constraint con
          join pg_catalog.pg_class c on c.oid = con.conrelid
         where con.conname = v_m[2] and con.contype = 'f' and c.relname = v_m[1]
         order by con.connamespace limit 1;
        v_d := regexp_match(coalesce(v_detalhe, ''), 'Key \(([^)]*)\)=\((.*)\) is not present in table "([^"]+)"');
        if v_tabela is null then
            v_tabela := nimbo.pkg_erro_tabela(v_m[1]);
        end if;
        if v_ref is null and v_d is not null then
            v_ref := nimbo.pkg_erro_tabela(v_d[3]);
        end if;
        if v_d is not null then
            return format('O valor %s informado em %s não está cadastrado em "%s". Não foi possível gravar "%s".',
                          v_d[2], nimbo.pkg_erro_nomes_colunas(v_tabela, v_d[1]),
                          nimbo.pkg_erro_nome_tabela(v_ref, v_d[3]),
                          nimbo.pkg_erro_nome_tabela(v_tabela, v_m[1]));
        end if;
        return format('O valor informado em %s não está cadastrado em "%s". Não foi possível gravar "%s".',
                      coalesce(nimbo.pkg_erro_nomes_colunas(v_tabela, v_colunas), 'um dos campos'),
                      coalesce(nimbo.pkg_erro_nome_tabela(v_ref, null), 'outro cadastro'),
                      nimbo.pkg_erro_nome_tabela(v_tabela, v_m[1]));
    end if;

    -- foreign key, on update or delete of the referenced row
    v_m := regexp_match(p_mensagem, 'update or delete on table "([^"]+)" violates foreign key constraint "([^"]+)" on table "([^"]+)"');
    if v_m is not null then
        select con.confrelid, con.conrelid into v_tabela, v_ref
          from pg_catalog.pg_constraint con
          join pg_catalog.pg_class c on c.oid = con.conrelid
         where con.conname = v_m[2] and con.contype = 'f' and c.relname = v_m[3]
         order by con.connamespace limit 1;
        v_tabela := coalesce(v_tabela, nimbo.pkg_erro_tabela(v_m[1]));
        v_ref := coalesce(v_ref, nimbo.pkg_erro_tabela(v_m[3]));
        return format('Este registro de "%s" não pode ser excluído nem alterado, porque ainda é usado em "%s".',
                      nimbo.pkg_erro_nome_tabela(v_tabela, v_m[1]),
                      nimbo.pkg_erro_nome_tabela(v_ref, v_m[3]));
    end if;

    -- not null (the relation is named since PostgreSQL 13)
    v_m := regexp_match(p_mensagem, 'null value in column "([^"]+)"(?: of relation "([^"]+)")? violates not-null constraint');
    if v_m is not null then
        if v_m[2] is not null then
            v_tabela := nimbo.pkg_erro_tabela(v_m[2], v_m[1]);
            return format('O campo %s de "%s" é obrigatório e não foi informado.',
                          nimbo.pkg_erro_nome_coluna(v_tabela, v_m[1]),
                          nimbo.pkg_erro_nome_tabela(v_tabela, v_m[2]));
        end if;
        return format('O campo %s é obrigatório e não foi informado.', nimbo.pkg_erro_nome_legivel(v_m[1]));
    end if;

    -- check constraint
    v_m := regexp_match(p_mensagem, 'new row for relation "([^"]+)" violates check constraint "([^"]+)"');
    if v_m is not null then
        select con.conrelid,
               coalesce(nimbo.pkg_erro_resumo(obj_description(con.oid, 'pg_constraint')),
                        nimbo.pkg_erro_nome_legivel(regexp_replace(con.conname, '^' || c.relname || '_', '')))
          into v_tabela, v_restricao
          from pg_catalog.pg_constraint con
          join pg_catalog.pg_class c on c.oid = con.conrelid
         where con.conname = v_m[2] and con.contype = 'c' and c.relname = v_m[1]
         order by con.connamespace limit 1;
        if v_tabela is null then
            v_tabela := nimbo.pkg_erro_tabela(v_m[1]);
            v_restricao := nimbo.pkg_erro_nome_legivel(v_m[2]);
        end if;
        return format('O valor informado para %s não é permitido em "%s".',
                      v_restricao, nimbo.pkg_erro_nome_tabela(v_tabela, v_m[1]));
    end if;

    v_m := regexp_match(p_mensagem, 'value too long for type character varying\((\d+)\)');
    if v_m is not null then
        return format('Um dos textos informados é maior que o permitido (%s caracteres).', v_m[1]);
    end if;

    if p_mensagem ~ 'numeric field overflow' then
        return 'Um dos valores numéricos informados é maior que o permitido.';
    end if;

    v_m := regexp_match(p_mensagem, 'permission denied for (?:table|relation|view|sequence) ([^\s]+)');
    if v_m is not null then
        v_tabela := nimbo.pkg_erro_tabela(v_m[1]);
        return format('O usuário não tem permissão de acesso a "%s".',
                      coalesce(nimbo.pkg_erro_nome_tabela(v_tabela, v_m[1]), v_m[1]));
    end if;

    return p_mensagem;
end;
$$;
comment on function nimbo.pkg_erro_mensagem_erro(text) is 'Mensagem ao usuário para um texto de erro técnico';

-- ------------------------------------------------- accounting inconsistencies --

-- The online accounting records each inconsistency it finds for the session
-- with this routine; the error window then writes them for the user
-- (grava_inconsistencia) and clears them (zera_inconsistencia). Pending rows
-- belong to the server session that recorded them and stay until cleared, so a
-- recording committed before the accounting error is still there after it.
-- A session is told by the key of the module's scratch rows
-- (nimbo.sessao_atual(), modulo.sql, which comes after the ERP): the bodies
-- are resolved when first called.
set check_function_bodies = off;
create function nimbo_fis.pkg_inconsistencia_contabil_adiciona_inconsistencia(
    p_codigo_empresa numeric, p_data timestamp, p_chave text, p_especie text,
    p_documento text, p_descricao_erro text)
returns void
language sql as $$
    insert into nimbo_fis.inconsistencia_contabil_pendente
           (sessao, codigo_empresa, data, chave, especie, documento, descricao_erro)
    values (nimbo.sessao_atual(), p_codigo_empresa, coalesce(p_data, nimbo.sysdate()), p_chave,
            p_especie, p_documento, p_descricao_erro)
$$;
comment on function nimbo_fis.pkg_inconsistencia_contabil_adiciona_inconsistencia(numeric, timestamp, text, text, text, text)
    is 'Registra uma inconsistência contábil pendente da sessão';

create function nimbo_fis.pkg_inconsistencia_contabil_grava_inconsistencia() returns void
language sql as $$
    insert into nimbo_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    select p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro
      from nimbo_fis.inconsistencia_contabil_pendente p
     where p.sessao = nimbo.sessao_atual()
     order by p.id_pendente
$$;
comment on function nimbo_fis.pkg_inconsistencia_contabil_grava_inconsistencia()
    is 'Grava as inconsistências contábeis pendentes da sessão para o usuário';

-- Clears the session's pending inconsistencies, and those left behind by
-- sessions that no longer exist.
create function nimbo_fis.pkg_inconsistencia_contabil_zera_inconsistencia() returns void
language sql as $$
    delete from nimbo_fis.inconsistencia_contabil_pendente p
     where p.sessao = nimbo.sessao_atual()
        or split_part(p.sessao, '@', 1)::integer not in (select a.pid from pg_catalog.pg_stat_activity a
                                                          where a.pid is not null)
$$;
comment on function nimbo_fis.pkg_inconsistencia_contabil_zera_inconsistencia()
    is 'Limpa as inconsistências contábeis pendentes da sessão';
reset check_function_bodies;

-- ----------------------------------------------------------- route returns --

-- An import writes its return record first and then, in the same transaction,
-- its loads and inconsistencies. The record's id is remembered for the rest of
-- the transaction so that those rows carry the return that created them, which
-- is what lets the return be undone later.
create function nimbo_ven.trg_retorno_roteirizador_atual() returns trigger
language plpgsql as $$
begin
    perform set_config('nimbo.retorno_roteirizador_atual',
                       new.id_retorno_roteirizador::text || ':' || new.codigo_empresa::text, true);
    return null;
end;
$$;

create function nimbo_ven.trg_vincula_retorno_roteirizador() returns trigger
language plpgsql as $$
declare
    v_atual text := coalesce(current_setting('nimbo.retorno_roteirizador_atual', true), '');
    v_id bigint;
begin
    if new.id_retorno_roteirizador is null and v_atual <> ''
       and split_part(v_atual, ':', 2) = new.codigo_empresa::text then
        v_id := split_part(v_atual, ':', 1)::bigint;
        if exists (select 1 from nimbo_ven.retorno_roteirizador r where r.id_retorno_roteirizador = v_id) then
            new.id_retorno_roteirizador := v_id;
        end if;
    end if;
    return new;
end;
$$;

create trigger retorno_roteirizador_atual_trg
    after insert on nimbo_ven.retorno_roteirizador
    for each row execute function nimbo_ven.trg_retorno_roteirizador_atual();
create trigger romaneio_retorno_roteirizador_trg
    before insert on nimbo_ven.romaneio
    for each row execute function nimbo_ven.trg_vincula_retorno_roteirizador();
create trigger retorno_roteirizador_inconsis_retorno_trg
    before insert on nimbo_ven.retorno_roteirizador_inconsis
    for each row execute function nimbo_ven.trg_vincula_retorno_roteirizador();

-- Undoes an imported return: removes the return, its order links and
-- inconsistencies, the loads it created (they carry its id) with their trip
-- expenses, and puts the orders it linked back to no load. When a load can no
-- longer be undone (loading started: lots registered for its items; invoices
-- or transport documents issued; load cancelled), or when planners mixed the
-- return with other work (a load of the return also holds orders that it did
-- not link; an order that it linked now sits on a load that it did not
-- create), nothing is removed and the reasons are written into the return's
-- INCONSISTENCIAS: the planner decides. All or nothing: any error leaves
-- everything as it was. A lock held elsewhere for long makes it fail rather
-- than hang.
create function nimbo_ven.pkg_romaneio_desfazer_roteirizados(p_id_retorno_roteirizador numeric) returns void
language plpgsql
set lock_timeout = '120s'
as $$
declare
    v_id bigint;
    v_cargas bigint[];
    v_pedidos bigint[];
    v_motivos text[] := '{}';
    v_carga record;
begin
    select r.id_retorno_roteirizador into v_id
      from nimbo_ven.retorno_roteirizador r
     where r.id_retorno_roteirizador = p_id_retorno_roteirizador
       for update;
    if not found then
        return;
    end if;

    select coalesce(array_agg(ro.sequencial_romaneio order by ro.sequencial_romaneio), '{}')
      into v_cargas
      from nimbo_ven.romaneio ro
     where ro.id_retorno_roteirizador = v_id;
    select coalesce(array_agg(distinct rp.sequencial_pedido), '{}')
      into v_pedidos
      from nimbo_ven.retorno_roteirizador_pedido rp
     where rp.id_retorno_roteirizador = v_id;

    -- Orders, then loads: no order moves onto or off them until the end (an
    -- order put on a load holds a key lock on it, which this waits for).
    perform 1
       from nimbo_ven.pedido p
      where p.sequencial_pedido = any (v_pedidos) or p.sequencial_romaneio = any (v_cargas)
      order by p.sequencial_pedido
        for update;
    perform 1
       from nimbo_ven.romaneio ro
      where ro.sequencial_romaneio = any (v_cargas)
      order by ro.sequencial_romaneio
        for update;

    -- the loads of the return, and the other loads that hold its orders
    for v_carga in
        select ro.sequencial_romaneio,
               ro.sequencial_romaneio = any (v_cargas) as do_retorno,
               ro.situacao = 'C' as cancelado,
               exists (select 1
                         from nimbo_ven.pedido p
                         join nimbo_ven.item_pedido i on i.sequencial_pedido = p.sequencial_pedido
                         join nimbo_ven.item_pedido_lote l on l.sequencial_item_pedido = i.sequencial_item_pedido
                        where p.sequencial_romaneio = ro.sequencial_romaneio) as com_lotes,
               (exists (select 1 from nimbo_mat.nota_saida ns
                         where ns.sequencial_romaneio = ro.sequencial_romaneio)
                or exists (select 1
                             from nimbo_ven.pedido p
                             join nimbo_mat.nota_saida ns on ns.sequencial_pedido = p.sequencial_pedido
                            where p.sequencial_romaneio = ro.sequencial_romaneio and ns.situacao <> 'C')
                or exists (select 1
                             from nimbo_ven.pedido p
                             join nimbo_nfe.nota_fiscal nf on nf.sequencial_pedido = p.sequencial_pedido
                            where p.sequencial_romaneio = ro.sequencial_romaneio and nf.situacao <> 'C')) as com_notas,
               exists (select 1 from nimbo_fis.cte_viagem cv
                        where cv.sequencial_romaneio = ro.sequencial_romaneio) as com_cte,
               (select string_agg(p.sequencial_pedido::text, ', ' order by p.sequencial_pedido)
                  from nimbo_ven.pedido p
                 where p.sequencial_romaneio = ro.sequencial_romaneio
                   and p.sequencial_pedido <> all (v_pedidos)) as pedidos_alheios,
               (select string_agg(p.sequencial_pedido::text, ', ' order by p.sequencial_pedido)
                  from nimbo_ven.pedido p
                 where p.sequencial_romaneio = ro.sequencial_romaneio
                   and p.sequencial_pedido = any (v_pedidos)) as pedidos_do_retorno
          from nimbo_ven.romaneio ro
         where ro.sequencial_romaneio = any (v_cargas)
            or ro.sequencial_romaneio in (select p.sequencial_romaneio
                                            from nimbo_ven.pedido p
                                           where p.sequencial_pedido = any (v_pedidos))
         order by ro.sequencial_romaneio
    loop
        if not v_carga.do_retorno then
            v_motivos := v_motivos || format('Romaneio %s: o romaneio não foi criado pelo retorno, mas tem pedidos vinculados por ele: %s.',
                                             v_carga.sequencial_romaneio, v_carga.pedidos_do_retorno);
            continue;
        end if;
        if v_carga.cancelado then
            v_motivos := v_motivos || format('Romaneio %s: o romaneio está cancelado.', v_carga.sequencial_romaneio);
        end if;
        if v_carga.com_lotes then
            v_motivos := v_motivos || format('Romaneio %s: o carregamento já foi iniciado (há lotes registrados nos itens dos pedidos).', v_carga.sequencial_romaneio);
        end if;
        if v_carga.com_notas then
            v_motivos := v_motivos || format('Romaneio %s: há notas fiscais emitidas para o romaneio.', v_carga.sequencial_romaneio);
        end if;
        if v_carga.com_cte then
            v_motivos := v_motivos || format('Romaneio %s: há conhecimento de transporte (CT-e) emitido para o romaneio.', v_carga.sequencial_romaneio);
        end if;
        if v_carga.pedidos_alheios is not null then
            v_motivos := v_motivos || format('Romaneio %s: o romaneio tem pedidos que o retorno não vinculou: %s.',
                                             v_carga.sequencial_romaneio, v_carga.pedidos_alheios);
        end if;
    end loop;

    if cardinality(v_motivos) > 0 then
        update nimbo_ven.retorno_roteirizador
           set inconsistencias = format('Rota não desfeita em %s:', to_char(nimbo.sysdate(), 'DD/MM/YYYY HH24:MI:SS'))
                                 || chr(10) || array_to_string(v_motivos, chr(10))
         where id_retorno_roteirizador = v_id;
        return;
    end if;

    delete from nimbo_ven.retorno_roteirizador_inconsis i
     where i.id_retorno_roteirizador = v_id
        or i.sequencial_romaneio = any (v_cargas);
    delete from nimbo_ven.retorno_roteirizador_pedido rp
     where rp.id_retorno_roteirizador = v_id;
    update nimbo_ven.pedido p
       set sequencial_romaneio = null, usuario_inclusao_romaneio = null, data_inclusao_romaneio = null,
           ordem_carregamento = null, ordem_entrega = null, rota_monitoramento_id = null,
           rota_monitoramento_codigo = null, rota_monitoramento_poi = null
     where p.sequencial_romaneio = any (v_cargas) and p.sequencial_pedido = any (v_pedidos);
    delete from nimbo_fro.item_lancamento_despesa it
     where it.sequencial_controle in (select ld.sequencial_controle
                                        from nimbo_fro.lancamento_despesa ld
                                       where ld.sequencial_romaneio = any (v_cargas));
    delete from nimbo_fro.lancamento_despesa ld
     where ld.sequencial_romaneio = any (v_cargas);
    delete from nimbo_ven.romaneio ro
     where ro.sequencial_romaneio = any (v_cargas);
    delete from nimbo_ven.retorno_roteirizador r
     where r.id_retorno_roteirizador = v_id;
end;
$$;
comment on function nimbo_ven.pkg_romaneio_desfazer_roteirizados(numeric)
    is 'Desfaz um retorno importado do roteirizador, ou grava em INCONSISTENCIAS por que não pode';

-- Accepts any load (one created by a file import in practice) and numbers the
-- delivery order (ORDEM_ENTREGA) of its orders that have none: consecutively,
-- after the numbers already given, in reverse loading order (the order loaded
-- last is delivered first). The loading position is the order's own
-- ORDEM_CARREGAMENTO or, when it has none, that of its newest return link.
create function nimbo_ven.pkg_romaneio_ajusta_sequencia_pedidos(p_romaneio numeric) returns void
language plpgsql as $$
declare
    -- the load as the column's type, so that the index on it serves
    v_romaneio bigint := p_romaneio;
begin
    with base as (
        select coalesce(max(p.ordem_entrega), 0) as ultima
          from nimbo_ven.pedido p
         where p.sequencial_romaneio = v_romaneio
    ), pendentes as (
        select p.sequencial_pedido,
               coalesce(p.ordem_carregamento,
                        (select rp.ordem_carregamento
                           from nimbo_ven.retorno_roteirizador_pedido rp
                          where rp.sequencial_pedido = p.sequencial_pedido
                          order by rp.id_retorno_roteirizador_pedido desc
                          limit 1)) as carregamento
          from nimbo_ven.pedido p
         where p.sequencial_romaneio = v_romaneio
           and p.ordem_entrega is null
    ), numerados as (
        select x.sequencial_pedido,
               row_number() over (order by x.carregamento desc nulls last, x.sequencial_pedido) as n
          from pendentes x
    )
    update nimbo_ven.pedido p
       set ordem_entrega = base.ultima + numerados.n
      from numerados, base
     where p.sequencial_pedido = numerados.sequencial_pedido;
end;
$$;
comment on function nimbo_ven.pkg_romaneio_ajusta_sequencia_pedidos(numeric)
    is 'Numera a ordem de entrega dos pedidos de um romaneio importado';

-- The delivery order that pkg_romaneio_ajusta_sequencia_pedidos gives the
-- orders of several loads at once, had each listed order (p_pedidos) already
-- been put on the load listed beside it (p_romaneios): one row for every
-- order it would number. Each order is listed once. A file import links its
-- orders and numbers them in one write of each order, instead of linking
-- them and then numbering them one load at a time, which wrote every order
-- twice.
create function nimbo_ven.pkg_romaneio_sequencia_entrega(p_pedidos bigint[], p_romaneios bigint[])
returns table (sequencial_pedido bigint, ordem_entrega bigint)
language sql stable as $$
    with lista as (
        select u.pedido, u.romaneio
          from unnest(p_pedidos, p_romaneios) as u(pedido, romaneio)
    ), membros as (
        -- the orders already on the loads, less those the list moves (a
        -- listed order without a load leaves its load for none)
        select p.sequencial_pedido, p.sequencial_romaneio as romaneio, p.ordem_entrega,
               p.ordem_carregamento
          from nimbo_ven.pedido p
         where p.sequencial_romaneio in (select l.romaneio from lista l)
           and not exists (select 1 from lista l where l.pedido = p.sequencial_pedido)
        union all
        select p.sequencial_pedido, l.romaneio, p.ordem_entrega, p.ordem_carregamento
          from lista l
          join nimbo_ven.pedido p on p.sequencial_pedido = l.pedido
         where l.romaneio is not null
    ), base as (
        select m.romaneio, coalesce(max(m.ordem_entrega), 0) as ultima
          from membros m
         group by m.romaneio
    ), pendentes as (
        select m.sequencial_pedido, m.romaneio,
               coalesce(m.ordem_carregamento,
                        (select rp.ordem_carregamento
                           from nimbo_ven.retorno_roteirizador_pedido rp
                          where rp.sequencial_pedido = m.sequencial_pedido
                          order by rp.id_retorno_roteirizador_pedido desc
                          limit 1)) as carregamento
          from membros m
         where m.ordem_entrega is null
    )
    select x.sequencial_pedido,
           b.ultima + row_number() over (partition by x.romaneio
                                         order by x.carregamento desc nulls last,
                                                  x.sequencial_pedido)
      from pendentes x
      join base b on b.romaneio = x.romaneio
$$;
comment on function nimbo_ven.pkg_romaneio_sequencia_entrega(bigint[], bigint[])
    is 'A ordem de entrega que pkg_romaneio_ajusta_sequencia_pedidos daria aos pedidos de vários romaneios, com os pedidos da lista já nos seus romaneios';

-- ------------------------------------------------- defaults that use routines --

alter table nimbo.cache_cadastro alter column data set default nimbo.sysdate();
alter table nimbo_fis.inconsistencia_contabilizacao alter column data set default nimbo.sysdate();
alter table nimbo_ven.retorno_roteirizador alter column data_importacao set default nimbo.sysdate();
alter table nimbo_ven.retorno_roteirizador_inconsis alter column data_importacao set default nimbo.sysdate();
alter table nimbo_ven.romaneio alter column data set default nimbo.sysdate();
alter table nimbo_ven.item_pedido_lote alter column data_registro set default nimbo.sysdate();
alter table nimbo_mat.integracao_log alter column timestamp_log set default nimbo.sysdate();
alter table nimbo_fin.ocorrencia_cliente alter column data set default nimbo.sysdate();
alter table nimbo_fin.historico_bloqueio_cliente alter column data set default nimbo.sysdate();

-- ------------------------------------------------------------ role and grants --

-- The application role that the module enables with SET ROLE after logging in.
do $$
begin
    if not exists (select 1 from pg_catalog.pg_roles where rolname = 'nimbo_user') then
        create role nimbo_user nologin;
    end if;
exception
    when duplicate_object or unique_violation then
        null; -- created meanwhile by another database's set-up
end;
$$;

do $$
declare
    v_esquema text;
begin
    foreach v_esquema in array array['nimbo', 'nimbo_ven', 'nimbo_fin', 'nimbo_fis', 'nimbo_mat',
                                     'nimbo_fro', 'nimbo_nfe', 'nimbo_rh'] loop
        execute format('grant usage on schema %I to nimbo_user', v_esquema);
        execute format('grant select, insert, update, delete on all tables in schema %I to nimbo_user', v_esquema);
        execute format('grant usage, select, update on all sequences in schema %I to nimbo_user', v_esquema);
        execute format('grant execute on all functions in schema %I to nimbo_user', v_esquema);
        execute format('alter default privileges in schema %I grant select, insert, update, delete on tables to nimbo_user', v_esquema);
        execute format('alter default privileges in schema %I grant usage, select, update on sequences to nimbo_user', v_esquema);
        execute format('alter default privileges in schema %I grant execute on functions to nimbo_user', v_esquema);
    end loop;
end;
$$;
