-- What the routing-integration module adds to an ERP database, and nothing
-- else: the per-session scratch rows behind nimbo.nimbo_session and
-- nimbo.clausula_in with the functions that key them by database session,
-- the clean-up of ended sessions' rows, the indexes that the module's own
-- queries need on the ERP's tables, and the application role's rights on
-- these objects.
--
-- For a database that already holds the ERP: its schemas, tables and
-- sequences, its routines (nimbo.so_numero, nimbo.sysdate, ...) and the role
-- nimbo_user. Idempotent: a second run changes nothing and raises nothing,
-- so the same file installs and upgrades. Run it as the owner of the ERP's
-- schemas (or a superuser), in one transaction:
--   psql -v ON_ERROR_STOP=1 -d DATABASE -f modulo.sql

\set ON_ERROR_STOP on
set client_min_messages = warning;

begin;

-- Two runs at once (two integrators) take turns; a planner's transaction on
-- one of the ERP's tables the indexes below are built on is waited for at
-- most 30 s: then everything rolls back ("lock timeout") rather than holding
-- every planner's writes in the queue behind it, and the script is run again
-- in a quieter moment.
set local lock_timeout = '30s';
do $$
begin
    perform pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtextextended('integracao_roteirizacao modulo.sql', 0));
end;
$$;

-- ------------------------------------------------------------ session key --

-- The key of a server session (backend): its process id and start time, so
-- that a reused process id is another session. The time is taken in UTC so
-- that a session changing its time zone keeps its key.
create or replace function nimbo.sessao_chave(p_pid integer, p_inicio timestamptz) returns varchar
language sql stable parallel safe as $$
    select p_pid::text || '@' || coalesce(to_char(p_inicio at time zone 'UTC', 'YYYYMMDDHH24MISSUS'), '')
$$;
comment on function nimbo.sessao_chave(integer, timestamptz) is 'Chave de uma sessão do banco a partir do processo e do início';

-- Start time of the current backend. Security definer: after SET ROLE to a
-- role that is not the login user, pg_stat_activity hides even the session's
-- own start time from the caller.
create or replace function nimbo.sessao_inicio() returns timestamptz
language sql stable parallel restricted security definer
set search_path = pg_catalog, pg_temp as $$
    select a.backend_start from pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a
$$;
comment on function nimbo.sessao_inicio() is 'Início da sessão do banco atual';

-- Key of the current session. Views filter on it for every statement, so it is
-- computed once and kept in the setting nimbo.sessao. A kept value of another
-- process id (set by hand, or as a database default) is recomputed, and so is
-- one lost when the transaction that kept it rolled back.
create or replace function nimbo.sessao_atual() returns varchar
language plpgsql stable parallel restricted as $$
declare
    v_sessao text := current_setting('nimbo.sessao', true);
    v_inicio timestamptz;
begin
    if v_sessao is null or split_part(v_sessao, '@', 1) <> pg_backend_pid()::text then
        v_inicio := nimbo.sessao_inicio();
        if v_inicio is null then
            -- a bare process id would be shared with a later session
            raise exception 'não foi possível identificar a sessão do banco (início do processo % invisível)',
                pg_backend_pid();
        end if;
        v_sessao := nimbo.sessao_chave(pg_backend_pid(), v_inicio);
        perform set_config('nimbo.sessao', v_sessao, false);
    end if;
    return v_sessao;
end;
$$;
comment on function nimbo.sessao_atual() is 'Identificação da sessão do banco (processo e início)';

-- ---------------------------------------------------------- scratch rows --

-- Per-session scratch rows. Every connection works on rows of its own: the
-- views nimbo.nimbo_session and nimbo.clausula_in (below) show and write only
-- the current session's rows under the names the module's statements use.
-- Unlogged: the rows never outlive their session, so a crash that empties
-- these tables loses nothing.

-- Hand-over rows written by the host for the module; no key on purpose: the
-- host may write one name twice and the first one (by n_value) wins.
create unlogged table if not exists nimbo.nimbo_session_sessao (
    sessao              varchar(40)  not null default nimbo.sessao_atual(),
    name                varchar(255) not null,
    c_value             varchar(4000),
    n_value             numeric
);
comment on table nimbo.nimbo_session_sessao is 'Parâmetros de conexão passados pelo programa hospedeiro ao módulo (linhas *BDE*), por sessão do banco';
comment on column nimbo.nimbo_session_sessao.sessao is 'sessão do banco que gravou a linha (nimbo.sessao_atual())';
create index if not exists nimbo_session_sessao_ix on nimbo.nimbo_session_sessao (sessao, name);

-- Keyed value set: lists of values under a small integer key, read by SQL
-- through a subquery. Rows are scratch values and have no key of their own.
create unlogged table if not exists nimbo.clausula_in_sessao (
    sessao              varchar(40)  not null default nimbo.sessao_atual(),
    chave               integer      not null,
    numero              numeric,
    caracter            varchar(4000),
    data                timestamp(0),
    constraint clausula_in_um_valor_ck check (num_nonnulls(numero, caracter, data) <= 1)
);
comment on table nimbo.clausula_in_sessao is 'Conjunto de valores por chave usado para passar listas ao SQL, por sessão do banco';
comment on column nimbo.clausula_in_sessao.sessao is 'sessão do banco que gravou a linha (nimbo.sessao_atual())';
-- the session leads: every read and delete is of one session's key
create index if not exists clausula_in_sessao_ix on nimbo.clausula_in_sessao (sessao, chave, numero);

-- The scratch tables under the names the module's statements use, each
-- showing only the current session's rows. The session column stays hidden:
-- an insert takes the table's default (the current session) and SELECT *
-- returns the columns the statements expect. The check option refuses a row
-- that would land outside the session. No security_barrier: the aim is that
-- sessions never mix their values, not secrecy, and the barrier would keep
-- quals that are not leakproof (numeric equality among them) out of the
-- index scan.
create or replace view nimbo.nimbo_session as
select s.name, s.c_value, s.n_value
  from nimbo.nimbo_session_sessao s
 where s.sessao = nimbo.sessao_atual()
  with cascaded check option;
comment on view nimbo.nimbo_session is 'Parâmetros de conexão passados pelo programa hospedeiro ao módulo (linhas *BDE*) da sessão atual';

create or replace view nimbo.clausula_in as
select c.chave, c.numero, c.caracter, c.data
  from nimbo.clausula_in_sessao c
 where c.sessao = nimbo.sessao_atual()
  with cascaded check option;
comment on view nimbo.clausula_in is 'Conjunto de valores por chave da sessão atual, usado para passar listas ao SQL';

-- Removes the scratch rows of sessions that ended without removing them (a
-- crash, a killed connection). A session counts as ended when no backend has
-- its process id, or the backend with that process id started at another
-- time; one whose start this routine cannot see is kept. Both deletes share
-- one statement, so the list of backends is read after the statement's
-- snapshot: a session that wrote rows the delete can see is on the list.
-- Security definer: it deletes other sessions' rows, which the views hide.
create or replace function nimbo.limpa_sessoes_encerradas() returns integer
language plpgsql security definer
set search_path = pg_catalog, pg_temp as $$
declare
    v_removidas integer;
begin
    -- a list of backends read earlier in this transaction may miss newer ones
    perform pg_catalog.pg_stat_clear_snapshot();
    with vivas as materialized (
        select a.pid::text as pid, a.backend_start is null as oculta,
               nimbo.sessao_chave(a.pid, a.backend_start) as sessao
          from pg_catalog.pg_stat_get_activity(null) a
         where a.pid is not null),
    s as (
        delete from nimbo.nimbo_session_sessao t
         where not exists (select 1 from vivas v
                            where v.pid = split_part(t.sessao, '@', 1)
                              and (v.oculta or v.sessao = t.sessao))
        returning 1),
    c as (
        delete from nimbo.clausula_in_sessao t
         where not exists (select 1 from vivas v
                            where v.pid = split_part(t.sessao, '@', 1)
                              and (v.oculta or v.sessao = t.sessao))
        returning 1)
    select (select count(*) from s) + (select count(*) from c) into v_removidas;
    return v_removidas;
end;
$$;
comment on function nimbo.limpa_sessoes_encerradas()
    is 'Remove as linhas de trabalho (nimbo_session, clausula_in) de sessões do banco encerradas';

-- ----------------------------------------- indexes of the module's queries --

-- The tax-registration check finds a customer by the digits of its CNPJ.
create index if not exists cliente_cgc_numeros_ix on nimbo_fin.cliente (nimbo.so_numero(cgc));
-- plates are compared without hyphens and blanks by the importers
create index if not exists equipamento_placa_normalizada_ix on nimbo_fro.equipamento
    (replace(replace(trim(numero_placa), '-', ''), ' ', ''));
-- The sent list joins each order of the period to its sent integration row:
-- read by order through this index (with the file's name in it), not by a
-- scan of every row ever sent, which grows with the years of the database.
create index if not exists pedido_integracao_enviado_ix on nimbo_ven.pedido_integracao
    (sequencial_pedido) include (nome_arquivo) where situacao_integracao = 'E';
-- A Ravex route whose orders were all refused has a return but no load: the
-- return carries the route, so that the route is not imported twice.
create index if not exists retorno_roteirizador_rota_ravex_ix on nimbo_ven.retorno_roteirizador
    (codigo_empresa, id_integracao_ravex) where id_integracao_ravex is not null;

-- ------------------------------------------------------------------ rights --

-- The application role reaches the scratch rows only through the views, which
-- show the session's own rows; the tables behind them hold every session's
-- (and a schema's default privileges may have granted them on creation).
grant select, insert, update, delete on nimbo.nimbo_session, nimbo.clausula_in to nimbo_user;
grant execute on function nimbo.sessao_chave(integer, timestamptz), nimbo.sessao_inicio(),
    nimbo.sessao_atual(), nimbo.limpa_sessoes_encerradas() to nimbo_user;
revoke all on nimbo.nimbo_session_sessao, nimbo.clausula_in_sessao from nimbo_user;

commit;
