-- The stand-in ERP database that the routing-integration module works on:
-- schemas, tables, views and sequences here, then routines.sql (the stored
-- routines, the triggers, the defaults and indexes that depend on routines,
-- the role and the grants), then modulo.sql: what the module adds to an ERP
-- database, applied as an integrator applies it to a real one. Loaded by psql
-- (ON_ERROR_STOP) into an empty database:
--   psql -f schema.sql                   the ERP and the module's objects
--   psql -v sem_modulo=1 -f schema.sql   the ERP alone
--
-- Conventions: Oracle names kept, lower case and unquoted; DATE -> timestamp(0),
-- NUMBER -> numeric (bigint for keys and codes), VARCHAR2 -> varchar(n),
-- BLOB -> bytea, CLOB -> text. Constraint names end in _pk, _uk, _fk and _ck so
-- that nimbo.pkg_erro_mensagem_erro can tell the kinds apart.

\set ON_ERROR_STOP on
set client_min_messages = warning;

create schema nimbo;
create schema nimbo_ven;
create schema nimbo_fin;
create schema nimbo_fis;
create schema nimbo_mat;
create schema nimbo_fro;
create schema nimbo_nfe;
create schema nimbo_rh;

comment on schema nimbo is 'Núcleo do ERP: sessão, configuração, permissões e utilitários';
comment on schema nimbo_ven is 'Vendas: pedidos, produtos, romaneios e roteirização';
comment on schema nimbo_fin is 'Financeiro: clientes, locais de entrega, representantes e regiões';
comment on schema nimbo_fis is 'Fiscal: empresas, conhecimentos de transporte e contabilização';
comment on schema nimbo_mat is 'Materiais: estados, famílias, notas de saída e integrações com APIs';
comment on schema nimbo_fro is 'Frota: veículos, proprietários e despesas de viagem';
comment on schema nimbo_nfe is 'Nota fiscal eletrônica: notas, itens e parâmetros do middleware';
comment on schema nimbo_rh is 'Recursos humanos: funcionários (motoristas e ajudantes)';

-- ------------------------------------------------------------------ cadastros --

create table nimbo_mat.estado (
    uf                  varchar(2)   not null,
    nome                varchar(60)  not null,
    codigo_ibge         smallint,
    constraint estado_pk primary key (uf)
);
comment on table nimbo_mat.estado is 'Estados (unidades da federação), com a sigla EX para o exterior';

create table nimbo_fin.cidade (
    codigo_municipio_ibge bigint      not null,
    descricao           varchar(60)  not null,
    uf                  varchar(2)   not null,
    constraint cidade_pk primary key (codigo_municipio_ibge),
    constraint cidade_estado_fk foreign key (uf) references nimbo_mat.estado (uf)
);
comment on table nimbo_fin.cidade is 'Municípios com o código do IBGE';
comment on column nimbo_fin.cidade.codigo_municipio_ibge is 'código do município no IBGE';

create sequence nimbo_ven.sq_entidade;
create table nimbo_ven.entidade (
    id_entidade         bigint       not null default nextval('nimbo_ven.sq_entidade'),
    nome                varchar(100) not null,
    tipo_pessoa         varchar(1)   not null default 'J',
    cpf_cnpj            varchar(18),
    ddd                 varchar(3),
    telefone            varchar(15),
    e_mail              varchar(100),
    constraint entidade_pk primary key (id_entidade),
    constraint entidade_tipo_pessoa_ck check (tipo_pessoa in ('F', 'J'))
);
comment on table nimbo_ven.entidade is 'Entidades (pessoas físicas e jurídicas) com documento e telefone';
comment on column nimbo_ven.entidade.cpf_cnpj is 'CPF ou CNPJ';
create index entidade_cpf_cnpj_ix on nimbo_ven.entidade (cpf_cnpj);

create table nimbo_fis.empresa (
    codigo_empresa      bigint       not null,
    razao_social        varchar(100) not null,
    nome_fantasia       varchar(60),
    cgc                 varchar(18)  not null,
    inscricao_estadual  varchar(20),
    endereco            varchar(100),
    numero              varchar(10),
    bairro              varchar(60),
    cidade              varchar(60),
    codigo_municipio_ibge bigint,
    uf                  varchar(2),
    cep                 varchar(10),
    id_entidade         bigint,
    constraint empresa_pk primary key (codigo_empresa),
    constraint empresa_estado_fk foreign key (uf) references nimbo_mat.estado (uf),
    constraint empresa_cidade_fk foreign key (codigo_municipio_ibge) references nimbo_fin.cidade (codigo_municipio_ibge),
    constraint empresa_entidade_fk foreign key (id_entidade) references nimbo_ven.entidade (id_entidade)
);
comment on table nimbo_fis.empresa is 'Empresas (filiais) do grupo';
comment on column nimbo_fis.empresa.cgc is 'CNPJ da empresa';
comment on column nimbo_fis.empresa.codigo_empresa is 'empresa';

-- ---------------------------------------------------------------- núcleo ERP --

create table nimbo.usuario_empresa (
    usuario             varchar(63)  not null,
    codigo_empresa      bigint       not null,
    constraint usuario_empresa_pk primary key (usuario, codigo_empresa),
    constraint usuario_empresa_empresa_fk foreign key (codigo_empresa)
        references nimbo_fis.empresa (codigo_empresa) on delete cascade
);
comment on table nimbo.usuario_empresa is 'Permissões de acesso: empresas com que cada usuário do banco pode trabalhar';
comment on column nimbo.usuario_empresa.usuario is 'usuário do banco';

create table nimbo.config_nimbo (
    id_config           smallint     not null default 1,
    nome_sistema        varchar(60),
    versao_banco        varchar(20),
    empresa_padrao      bigint,
    caminho_relatorios  varchar(255),
    dias_retencao_log   integer,
    constraint config_nimbo_pk primary key (id_config),
    constraint config_nimbo_linha_unica_ck check (id_config = 1)
);
comment on table nimbo.config_nimbo is 'Configuração geral do ERP (uma única linha)';

create table nimbo.cache_cadastro (
    cnpj                varchar(18)  not null,
    uf                  varchar(2)   not null,
    xml                 varchar(4000) not null,
    data                timestamp(0) not null,
    constraint cache_cadastro_pk primary key (cnpj, uf)
);
comment on table nimbo.cache_cadastro is 'Cache das respostas da consulta de cadastro na SEFAZ (por CNPJ e UF)';
comment on column nimbo.cache_cadastro.data is 'data e hora em que a resposta foi guardada';

-- --------------------------------------------------------------- contabilidade --

create sequence nimbo_fis.sq_inconsistencia_contabilizacao;
create table nimbo_fis.inconsistencia_contabilizacao (
    id_inconsistencia_contabil bigint not null default nextval('nimbo_fis.sq_inconsistencia_contabilizacao'),
    codigo_empresa      bigint,
    data                timestamp(0),
    chave               varchar(100),
    especie             varchar(30),
    documento           varchar(60),
    descricao_erro      varchar(4000),
    constraint inconsistencia_contabilizacao_pk primary key (id_inconsistencia_contabil)
);
comment on table nimbo_fis.inconsistencia_contabilizacao is 'Inconsistências da contabilização on-line mostradas ao usuário';

-- Accounting inconsistencies found during the session and not yet written for
-- the user; each row belongs to the server session (backend) that found it.
create sequence nimbo_fis.sq_inconsistencia_contabil_pendente;
create table nimbo_fis.inconsistencia_contabil_pendente (
    id_pendente         bigint       not null default nextval('nimbo_fis.sq_inconsistencia_contabil_pendente'),
    sessao              varchar(40)  not null,
    codigo_empresa      bigint,
    data                timestamp(0),
    chave               varchar(100),
    especie             varchar(30),
    documento           varchar(60),
    descricao_erro      varchar(4000),
    constraint inconsistencia_contabil_pendente_pk primary key (id_pendente)
);
comment on table nimbo_fis.inconsistencia_contabil_pendente is 'Inconsistências contábeis pendentes de cada sessão do banco';
create index inconsistencia_contabil_pendente_sessao_ix on nimbo_fis.inconsistencia_contabil_pendente (sessao);

create sequence nimbo_fis.sq_bem;
create table nimbo_fis.bem (
    id_bem              bigint       not null default nextval('nimbo_fis.sq_bem'),
    codigo_empresa      bigint,
    descricao           varchar(100) not null,
    numero_patrimonio   varchar(20),
    data_aquisicao      timestamp(0),
    valor_aquisicao     numeric(15,2),
    constraint bem_pk primary key (id_bem),
    constraint bem_empresa_fk foreign key (codigo_empresa) references nimbo_fis.empresa (codigo_empresa)
);
comment on table nimbo_fis.bem is 'Bens patrimoniais (ativo imobilizado), entre eles os veículos';

-- ------------------------------------------------------------ APIs externas --

create sequence nimbo_mat.sq_integracao_api;
create table nimbo_mat.integracao_api (
    id_integracao_api   bigint       not null default nextval('nimbo_mat.sq_integracao_api'),
    nome                varchar(100) not null,
    dominio             varchar(100),
    usuario             varchar(100),
    senha               varchar(200),
    token               text,
    url                 varchar(500) not null,
    constraint integracao_api_pk primary key (id_integracao_api)
);
comment on table nimbo_mat.integracao_api is 'APIs externas: URL base, código do operador, credenciais e último token';
comment on column nimbo_mat.integracao_api.dominio is 'código do operador';

create sequence nimbo_mat.sq_integracao_recurso;
create table nimbo_mat.integracao_recurso (
    id_integracao_recurso bigint     not null default nextval('nimbo_mat.sq_integracao_recurso'),
    id_integracao_api   bigint       not null,
    nome_recurso        varchar(100) not null,
    stored_procedure    varchar(500),
    ponteiro_integracao varchar(19),
    frequencia          integer,
    constraint integracao_recurso_pk primary key (id_integracao_recurso),
    constraint integracao_recurso_api_fk foreign key (id_integracao_api)
        references nimbo_mat.integracao_api (id_integracao_api) on delete cascade
);
comment on table nimbo_mat.integracao_recurso is 'Recursos (endpoints) de cada API externa, com o caminho e a data do ponteiro';
comment on column nimbo_mat.integracao_recurso.stored_procedure is 'caminho do recurso (somado à URL da API)';
comment on column nimbo_mat.integracao_recurso.ponteiro_integracao is 'data do ponteiro (dd/mm/yyyy hh24:mi:ss)';
create unique index integracao_recurso_nome_uk on nimbo_mat.integracao_recurso (id_integracao_api, upper(nome_recurso));

create sequence nimbo_mat.sq_integracao_log;
create table nimbo_mat.integracao_log (
    id_integracao_log   bigint       not null,
    id_integracao_recurso bigint     not null,
    timestamp_log       timestamp(0) not null,
    identificador       varchar(500),
    chave               varchar(100),
    situacao            varchar(100),
    json_envio          text,
    json_retorno        text,
    mensagem_retorno    varchar(4000),
    resolve_integracao  smallint,
    constraint integracao_log_pk primary key (id_integracao_log),
    constraint integracao_log_recurso_fk foreign key (id_integracao_recurso)
        references nimbo_mat.integracao_recurso (id_integracao_recurso) on delete cascade
);
comment on table nimbo_mat.integracao_log is 'Registro de cada chamada a uma API externa';
create index integracao_log_recurso_ix on nimbo_mat.integracao_log (id_integracao_recurso, timestamp_log);

-- ------------------------------------------------------------------ materiais --

create table nimbo_mat.familia (
    codigo_familia      bigint       not null,
    nome                varchar(60)  not null,
    constraint familia_pk primary key (codigo_familia)
);
comment on table nimbo_mat.familia is 'Famílias de materiais';

create table nimbo_mat.grupo (
    codigo_familia      bigint       not null,
    codigo_grupo        bigint       not null,
    nome                varchar(60)  not null,
    ativo               smallint     not null default 1,
    constraint grupo_pk primary key (codigo_familia, codigo_grupo),
    constraint grupo_familia_fk foreign key (codigo_familia) references nimbo_mat.familia (codigo_familia)
);
comment on table nimbo_mat.grupo is 'Grupos de materiais dentro de cada família';

create sequence nimbo_mat.sq_material;
create table nimbo_mat.material (
    codigo_material     bigint       not null default nextval('nimbo_mat.sq_material'),
    descricao           varchar(100) not null,
    codigo_familia      bigint       not null,
    codigo_grupo        bigint       not null,
    constraint material_pk primary key (codigo_material),
    constraint material_grupo_fk foreign key (codigo_familia, codigo_grupo)
        references nimbo_mat.grupo (codigo_familia, codigo_grupo)
);
comment on table nimbo_mat.material is 'Materiais, classificados em família e grupo';
create index material_grupo_ix on nimbo_mat.material (codigo_familia, codigo_grupo);

create sequence nimbo_mat.sq_fornecedor;
create table nimbo_mat.fornecedor (
    codigo_fornecedor   bigint       not null default nextval('nimbo_mat.sq_fornecedor'),
    id_entidade         bigint       not null,
    situacao            varchar(1)   not null default 'A',
    constraint fornecedor_pk primary key (codigo_fornecedor),
    constraint fornecedor_entidade_fk foreign key (id_entidade) references nimbo_ven.entidade (id_entidade)
);
comment on table nimbo_mat.fornecedor is 'Fornecedores';
create index fornecedor_entidade_ix on nimbo_mat.fornecedor (id_entidade);

-- ------------------------------------------------- clientes e representantes --

create table nimbo_fin.regiao_venda (
    sequencial_regiao_venda bigint   not null,
    nome                varchar(60)  not null,
    constraint regiao_venda_pk primary key (sequencial_regiao_venda)
);
comment on table nimbo_fin.regiao_venda is 'Regiões de venda';

create table nimbo_fin.tipo_cliente (
    sequencial_tipo_cliente bigint   not null,
    descricao           varchar(60)  not null,
    id_integracao_ravex varchar(40),
    constraint tipo_cliente_pk primary key (sequencial_tipo_cliente)
);
comment on table nimbo_fin.tipo_cliente is 'Tipos de cliente (canais de venda)';

create table nimbo_fin.tipo_cadastro (
    id_tipo_cadastro    bigint       not null,
    codigo              varchar(10)  not null,
    descricao           varchar(60)  not null,
    constraint tipo_cadastro_pk primary key (id_tipo_cadastro)
);
comment on table nimbo_fin.tipo_cadastro is 'Tipos de cadastro de cliente (canal do arquivo do roteirizador)';

create table nimbo_fin.representante (
    codigo_representante bigint      not null,
    razao_social        varchar(100) not null,
    nome_fantasia       varchar(60)  not null,
    id_entidade         bigint,
    constraint representante_pk primary key (codigo_representante),
    constraint representante_entidade_fk foreign key (id_entidade) references nimbo_ven.entidade (id_entidade)
);
comment on table nimbo_fin.representante is 'Representantes (vendedores)';

create table nimbo_ven.setor_entrega (
    id_setor_entrega    bigint       not null,
    descricao           varchar(60)  not null,
    codigo_empresa      bigint,
    constraint setor_entrega_pk primary key (id_setor_entrega),
    constraint setor_entrega_empresa_fk foreign key (codigo_empresa) references nimbo_fis.empresa (codigo_empresa)
);
comment on table nimbo_ven.setor_entrega is 'Setores de entrega';

create table nimbo_ven.categoria_pedido (
    sequencial_categoria_pedido bigint not null,
    descricao           varchar(60)  not null,
    consulta_sit_cliente_sefaz smallint not null default 0,
    constraint categoria_pedido_pk primary key (sequencial_categoria_pedido)
);
comment on table nimbo_ven.categoria_pedido is 'Categorias de pedido, com a exigência de consulta do cliente na SEFAZ';

create sequence nimbo_fin.sq_cliente;
create table nimbo_fin.cliente (
    codigo_cliente      bigint       not null default nextval('nimbo_fin.sq_cliente'),
    razao_social        varchar(100) not null,
    nome_fantazia       varchar(60),
    tipo_pessoa         varchar(1)   not null default 'J',
    cgc                 varchar(18),
    inscricao_estadual  varchar(20),
    endereco            varchar(100),
    numero              varchar(10),
    bairro              varchar(60),
    cidade              varchar(60),
    codigo_municipio_ibge bigint,
    uf                  varchar(2)   not null,
    cep                 varchar(10),
    e_mail              varchar(100),
    contato             varchar(60),
    latitude            varchar(20),
    longitude           varchar(20),
    situacao            varchar(1)   not null default 'A',
    id_entidade         bigint,
    sequencial_regiao_venda bigint,
    sequencial_tipo_cliente bigint,
    id_tipo_cadastro    bigint,
    id_setor_entrega    bigint,
    id_integracao_ravex varchar(40),
    id_uf_ravex         varchar(40),
    id_cidade_ravex     varchar(40),
    constraint cliente_pk primary key (codigo_cliente),
    constraint cliente_tipo_pessoa_ck check (tipo_pessoa in ('F', 'J')),
    constraint cliente_estado_fk foreign key (uf) references nimbo_mat.estado (uf),
    constraint cliente_cidade_fk foreign key (codigo_municipio_ibge) references nimbo_fin.cidade (codigo_municipio_ibge),
    constraint cliente_entidade_fk foreign key (id_entidade) references nimbo_ven.entidade (id_entidade),
    constraint cliente_regiao_venda_fk foreign key (sequencial_regiao_venda) references nimbo_fin.regiao_venda (sequencial_regiao_venda),
    constraint cliente_tipo_cliente_fk foreign key (sequencial_tipo_cliente) references nimbo_fin.tipo_cliente (sequencial_tipo_cliente),
    constraint cliente_tipo_cadastro_fk foreign key (id_tipo_cadastro) references nimbo_fin.tipo_cadastro (id_tipo_cadastro),
    constraint cliente_setor_entrega_fk foreign key (id_setor_entrega) references nimbo_ven.setor_entrega (id_setor_entrega)
);
comment on table nimbo_fin.cliente is 'Clientes, com endereço, coordenadas e documentos';
comment on column nimbo_fin.cliente.cgc is 'CNPJ ou CPF do cliente';
comment on column nimbo_fin.cliente.nome_fantazia is 'nome fantasia';
comment on column nimbo_fin.cliente.codigo_cliente is 'cliente';
create index cliente_entidade_ix on nimbo_fin.cliente (id_entidade);
create index cliente_razao_social_ix on nimbo_fin.cliente (razao_social);

create sequence nimbo_fin.sq_local_entrega;
create table nimbo_fin.local_entrega (
    sequencial_local_entrega bigint  not null default nextval('nimbo_fin.sq_local_entrega'),
    codigo_cliente      bigint       not null,
    descricao           varchar(60),
    endereco            varchar(100),
    numero              varchar(10),
    bairro              varchar(60),
    cidade              varchar(60),
    codigo_municipio_ibge bigint,
    uf                  varchar(2),
    cep                 varchar(10),
    latitude            varchar(20),
    longitude           varchar(20),
    id_uf_ravex         varchar(40),
    id_cidade_ravex     varchar(40),
    constraint local_entrega_pk primary key (sequencial_local_entrega),
    constraint local_entrega_cliente_fk foreign key (codigo_cliente) references nimbo_fin.cliente (codigo_cliente),
    constraint local_entrega_estado_fk foreign key (uf) references nimbo_mat.estado (uf),
    constraint local_entrega_cidade_fk foreign key (codigo_municipio_ibge) references nimbo_fin.cidade (codigo_municipio_ibge)
);
comment on table nimbo_fin.local_entrega is 'Locais de entrega adicionais dos clientes';
create index local_entrega_cliente_ix on nimbo_fin.local_entrega (codigo_cliente);

create sequence nimbo_fin.sq_ocorrencia_cliente;
create table nimbo_fin.ocorrencia_cliente (
    sequencial_ocorrencia_cliente bigint not null,
    codigo_cliente      bigint       not null,
    data                timestamp(0) not null,
    tipo_consulta       varchar(1),
    tipo_ocorrencia     smallint,
    historico           varchar(500),
    data_criacao        timestamp(0),
    usuario             varchar(63),
    nome_arquivo        varchar(255),
    arquivo             text,
    constraint ocorrencia_cliente_pk primary key (sequencial_ocorrencia_cliente),
    constraint ocorrencia_cliente_cliente_fk foreign key (codigo_cliente) references nimbo_fin.cliente (codigo_cliente)
);
comment on table nimbo_fin.ocorrencia_cliente is 'Histórico de ocorrências do cliente (consultas automáticas à SEFAZ)';
create index ocorrencia_cliente_cliente_ix on nimbo_fin.ocorrencia_cliente (codigo_cliente, data);

create sequence nimbo_fin.sq_historico_bloqueio_cliente;
create table nimbo_fin.historico_bloqueio_cliente (
    id_historico_bloqueio bigint     not null,
    codigo_cliente      bigint       not null,
    data                timestamp(0) not null,
    motivo              varchar(200),
    tipo                varchar(1),
    usuario             varchar(63),
    tipo_motivo         smallint,
    constraint historico_bloqueio_cliente_pk primary key (id_historico_bloqueio),
    constraint historico_bloqueio_cliente_cliente_fk foreign key (codigo_cliente) references nimbo_fin.cliente (codigo_cliente)
);
comment on table nimbo_fin.historico_bloqueio_cliente is 'Histórico de bloqueios e desbloqueios de clientes';
create index historico_bloqueio_cliente_cliente_ix on nimbo_fin.historico_bloqueio_cliente (codigo_cliente);

-- ---------------------------------------------------------------- funcionários --

create sequence nimbo_rh.sq_funcionario;
create table nimbo_rh.funcionario (
    codigo_funcionario  bigint       not null default nextval('nimbo_rh.sq_funcionario'),
    nome                varchar(100) not null,
    id_entidade         bigint       not null,
    codigo_empresa      bigint,
    funcao              varchar(1)   not null default 'M',
    numero_cnh          varchar(20),
    id_motorista_trafegus varchar(40),
    constraint funcionario_pk primary key (codigo_funcionario),
    constraint funcionario_funcao_ck check (funcao in ('M', 'A', 'O')),
    constraint funcionario_entidade_fk foreign key (id_entidade) references nimbo_ven.entidade (id_entidade),
    constraint funcionario_empresa_fk foreign key (codigo_empresa) references nimbo_fis.empresa (codigo_empresa)
);
comment on table nimbo_rh.funcionario is 'Funcionários: motoristas (M), ajudantes (A) e outros (O)';
create index funcionario_entidade_ix on nimbo_rh.funcionario (id_entidade);

-- ----------------------------------------------------------------------- frota --

create table nimbo_fro.modelo (
    codigo_modelo       bigint       not null,
    descricao           varchar(60)  not null,
    marca               varchar(40),
    constraint modelo_pk primary key (codigo_modelo)
);
comment on table nimbo_fro.modelo is 'Modelos de veículo';

create table nimbo_fro.proprietario (
    codigo_proprietario bigint       not null,
    descricao           varchar(100) not null,
    cnpj_cpf            varchar(18),
    id_integracao_ravex varchar(40),
    constraint proprietario_pk primary key (codigo_proprietario)
);
comment on table nimbo_fro.proprietario is 'Proprietários dos veículos (frota própria, agregados e transportadoras)';
comment on column nimbo_fro.proprietario.cnpj_cpf is 'CNPJ ou CPF do proprietário';

create table nimbo_fro.denominacao (
    codigo_denominacao  bigint       not null,
    descricao           varchar(60)  not null,
    constraint denominacao_pk primary key (codigo_denominacao)
);
comment on table nimbo_fro.denominacao is 'Denominações de veículo (caminhão, carreta, utilitário...)';

create table nimbo_fro.tipo_frota (
    codigo_tipo         bigint       not null,
    descricao           varchar(60)  not null,
    capacidade_kg       numeric(12,2),
    capacidade_m3       numeric(12,2),
    id_integracao_ravex varchar(40),
    constraint tipo_frota_pk primary key (codigo_tipo)
);
comment on table nimbo_fro.tipo_frota is 'Tipos de frota (tipos de veículo) com as capacidades';

create sequence nimbo_fro.sq_equipamento;
create table nimbo_fro.equipamento (
    codigo_equipamento  bigint       not null default nextval('nimbo_fro.sq_equipamento'),
    numero_placa        varchar(10)  not null,
    uf_placa            varchar(2),
    ativo_inativo       varchar(1)   not null default 'A',
    codigo_modelo       bigint,
    codigo_proprietario bigint,
    codigo_denominacao  bigint,
    codigo_tipo         bigint,
    id_bem              bigint,
    numero_patrimonio   varchar(20),
    capacidade_carga    numeric(12,2),
    capacidade_m3       numeric(12,2),
    tara_kg             numeric(12,2),
    tipo_rodado         varchar(2),
    ano_fabricacao      smallint,
    id_integracao_ravex varchar(40),
    id_integracao_trafegus varchar(40),
    constraint equipamento_pk primary key (codigo_equipamento),
    constraint equipamento_ativo_inativo_ck check (ativo_inativo in ('A', 'I')),
    constraint equipamento_estado_fk foreign key (uf_placa) references nimbo_mat.estado (uf),
    constraint equipamento_modelo_fk foreign key (codigo_modelo) references nimbo_fro.modelo (codigo_modelo),
    constraint equipamento_proprietario_fk foreign key (codigo_proprietario) references nimbo_fro.proprietario (codigo_proprietario),
    constraint equipamento_denominacao_fk foreign key (codigo_denominacao) references nimbo_fro.denominacao (codigo_denominacao),
    constraint equipamento_tipo_frota_fk foreign key (codigo_tipo) references nimbo_fro.tipo_frota (codigo_tipo),
    constraint equipamento_bem_fk foreign key (id_bem) references nimbo_fis.bem (id_bem)
);
comment on table nimbo_fro.equipamento is 'Veículos (equipamentos da frota)';
comment on column nimbo_fro.equipamento.numero_placa is 'placa';
comment on column nimbo_fro.equipamento.tipo_rodado is 'tipo de rodado (00 reboque, 01 truck, 02 toco, 03 cavalo, 04 VAN, 05 utilitário)';
create index equipamento_placa_ix on nimbo_fro.equipamento (numero_placa);
create index equipamento_proprietario_ix on nimbo_fro.equipamento (codigo_proprietario);

create view nimbo_fro.v_equipamento as
select e.codigo_equipamento, e.numero_placa, e.uf_placa, e.ativo_inativo, e.codigo_modelo,
       e.codigo_proprietario, e.codigo_denominacao, e.codigo_tipo, e.id_bem, e.numero_patrimonio,
       e.capacidade_carga, e.capacidade_m3, e.tara_kg, e.tipo_rodado, e.ano_fabricacao,
       e.id_integracao_ravex, e.id_integracao_trafegus,
       m.descricao as descricao_modelo, m.marca, d.descricao as descricao_denominacao,
       p.descricao as descricao_proprietario, tf.descricao as descricao_tipo_frota
  from nimbo_fro.equipamento e
  left join nimbo_fro.modelo m on m.codigo_modelo = e.codigo_modelo
  left join nimbo_fro.denominacao d on d.codigo_denominacao = e.codigo_denominacao
  left join nimbo_fro.proprietario p on p.codigo_proprietario = e.codigo_proprietario
  left join nimbo_fro.tipo_frota tf on tf.codigo_tipo = e.codigo_tipo;
comment on view nimbo_fro.v_equipamento is 'Veículos com as descrições de modelo, denominação, proprietário e tipo de frota';

create table nimbo_fro.categoria_viagem (
    id_categoria_viagem bigint       not null,
    descricao           varchar(60)  not null,
    constraint categoria_viagem_pk primary key (id_categoria_viagem)
);
comment on table nimbo_fro.categoria_viagem is 'Categorias de viagem do controle de despesas';

create table nimbo_fro.grupo_despesa (
    id_grupo_despesa    bigint       not null,
    descricao           varchar(60)  not null,
    constraint grupo_despesa_pk primary key (id_grupo_despesa)
);
comment on table nimbo_fro.grupo_despesa is 'Grupos de despesa de viagem';

create table nimbo_fro.tipo_despesa (
    sequencial_tipo_despesa bigint   not null,
    descricao           varchar(60)  not null,
    id_grupo_despesa    bigint,
    necessita_aprovacao smallint     not null default 0,
    constraint tipo_despesa_pk primary key (sequencial_tipo_despesa),
    constraint tipo_despesa_grupo_despesa_fk foreign key (id_grupo_despesa) references nimbo_fro.grupo_despesa (id_grupo_despesa)
);
comment on table nimbo_fro.tipo_despesa is 'Tipos de despesa de viagem (pedágio, combustível...)';

-- ------------------------------------------------------------- transportadoras --

create sequence nimbo_ven.sq_transportadora;
create table nimbo_ven.transportadora (
    sequencial_transportadora bigint not null default nextval('nimbo_ven.sq_transportadora'),
    id_entidade         bigint       not null,
    razao_social        varchar(100) not null,
    cgc                 varchar(18),
    situacao            varchar(1)   not null default 'A',
    constraint transportadora_pk primary key (sequencial_transportadora),
    constraint transportadora_entidade_fk foreign key (id_entidade) references nimbo_ven.entidade (id_entidade)
);
comment on table nimbo_ven.transportadora is 'Transportadoras';
create index transportadora_entidade_ix on nimbo_ven.transportadora (id_entidade);

-- ------------------------------------------------------------------ parâmetros --

create table nimbo_ven.parametros (
    codigo_empresa      bigint       not null,
    layout_exportacao_dados smallint,
    roteirizar_pedidos  varchar(1),
    roteirizar_pedidos_filtro varchar(1),
    caminho_gravacao_arquivo_exp varchar(500),
    frete_padrao        numeric(2),
    id_tipo_despesa_pedagio bigint,
    id_categoria_viagem bigint,
    utiliza_monitoramento_viagem smallint not null default 0,
    layout_integracao   varchar(1),
    usuario_ws_visilog  varchar(60),
    senha_ws_visilog    varchar(60),
    roteirizacao_crossdocking smallint not null default 0,
    atualizar_coordenadas_cliente smallint not null default 0,
    id_api_carga_pathfind bigint,
    id_api_carga_trafegus bigint,
    id_api_ravex        bigint,
    codigo_pgr_padrao   varchar(20),
    id_empresa_ravex    varchar(40),
    id_embarcador_ravex varchar(40),
    constraint parametros_pk primary key (codigo_empresa),
    constraint parametros_empresa_fk foreign key (codigo_empresa) references nimbo_fis.empresa (codigo_empresa),
    constraint parametros_tipo_despesa_fk foreign key (id_tipo_despesa_pedagio) references nimbo_fro.tipo_despesa (sequencial_tipo_despesa),
    constraint parametros_categoria_viagem_fk foreign key (id_categoria_viagem) references nimbo_fro.categoria_viagem (id_categoria_viagem),
    constraint parametros_api_pathfind_fk foreign key (id_api_carga_pathfind) references nimbo_mat.integracao_api (id_integracao_api),
    constraint parametros_api_trafegus_fk foreign key (id_api_carga_trafegus) references nimbo_mat.integracao_api (id_integracao_api),
    constraint parametros_api_ravex_fk foreign key (id_api_ravex) references nimbo_mat.integracao_api (id_integracao_api)
);
comment on table nimbo_ven.parametros is 'Parâmetros de vendas de cada empresa (roteirização e monitoramento de viagens)';
comment on column nimbo_ven.parametros.layout_exportacao_dados is 'layout de exportação (1 genérico, 2 Visilog, 3 PathFind, 4 Ravex, 5 Roadnet)';
comment on column nimbo_ven.parametros.layout_integracao is 'serviço de monitoramento (P PathFind, T Trafegus, X Ravex)';
comment on column nimbo_ven.parametros.roteirizar_pedidos_filtro is 'data filtrada (F faturamento, E emissão, T entrega)';

create table nimbo_nfe.parametros (
    codigo_empresa      bigint       not null,
    edoc_host           varchar(200),
    edoc_porta          varchar(10),
    edoc_grupo          varchar(60),
    edoc_usuario        varchar(60),
    edoc_senha          varchar(60),
    constraint parametros_nfe_pk primary key (codigo_empresa),
    constraint parametros_nfe_empresa_fk foreign key (codigo_empresa) references nimbo_fis.empresa (codigo_empresa)
);
comment on table nimbo_nfe.parametros is 'Parâmetros do middleware de NF-e de cada empresa';

-- -------------------------------------------------------------------- produtos --

create sequence nimbo_ven.sq_produto;
create table nimbo_ven.produto (
    sequencial_produto  bigint       not null default nextval('nimbo_ven.sq_produto'),
    codigo_produto      varchar(20)  not null,
    sequencial_linha    bigint,
    descricao           varchar(100) not null,
    codigo_material     bigint       not null,
    situacao            smallint     not null default 0,
    codigo_unidade_medida varchar(6) not null,
    codigo_unidade_peso varchar(6),
    unidade_medida_indea varchar(6),
    quantidade_caixa    numeric(12,3),
    peso_bruto          numeric(12,4),
    peso_liquido        numeric(12,4),
    volume              numeric(12,4),
    preco_venda         numeric(15,4),
    tipo_classificacao  varchar(3),
    id_integracao_ravex varchar(40),
    constraint produto_pk primary key (sequencial_produto),
    constraint produto_codigo_uk unique (codigo_produto),
    constraint produto_material_fk foreign key (codigo_material) references nimbo_mat.material (codigo_material)
);
comment on table nimbo_ven.produto is 'Produtos de venda, com pesos e quantidade por caixa';
comment on column nimbo_ven.produto.situacao is 'situação (0 ativo)';
comment on column nimbo_ven.produto.tipo_classificacao is 'classificação (CCO carga controlada)';
create index produto_material_ix on nimbo_ven.produto (codigo_material);

-- ---------------------------------------------------- retornos e romaneios --

create sequence nimbo_ven.sq_retorno_roteirizador;
create table nimbo_ven.retorno_roteirizador (
    id_retorno_roteirizador bigint   not null,
    codigo_empresa      bigint       not null,
    data_importacao     timestamp(0) not null,
    situacao            varchar(1)   not null,
    nome_arquivo        varchar(255),
    arquivo             bytea,
    inconsistencias     text,
    id_integracao_ravex varchar(40),
    constraint retorno_roteirizador_pk primary key (id_retorno_roteirizador),
    constraint retorno_roteirizador_situacao_ck check (situacao in ('P', 'F')),
    constraint retorno_roteirizador_empresa_fk foreign key (codigo_empresa) references nimbo_fis.empresa (codigo_empresa)
);
comment on table nimbo_ven.retorno_roteirizador is 'Retornos importados dos roteirizadores (um por importação)';
comment on column nimbo_ven.retorno_roteirizador.inconsistencias is 'motivo por que o retorno não pôde ser desfeito';
-- A Ravex route whose orders were all refused has a return but no load: the
-- return carries the route, so that the route is not imported twice.
comment on column nimbo_ven.retorno_roteirizador.id_integracao_ravex is 'rota Ravex de que o retorno foi feito';
create index retorno_roteirizador_empresa_data_ix on nimbo_ven.retorno_roteirizador (codigo_empresa, data_importacao);

create sequence nimbo_ven.sq_romaneio;
create table nimbo_ven.romaneio (
    sequencial_romaneio bigint       not null,
    codigo_empresa      bigint       not null,
    situacao            varchar(1)   not null default 'A',
    data                timestamp(0) not null,
    data_saida          timestamp(0),
    hora_saida          varchar(5),
    tipo_transporte     varchar(2)   not null,
    frete               varchar(1),
    codigo_modalidade_frete varchar(2),
    exportacao          smallint     not null default 0,
    expedido            smallint     not null default 0,
    liberado            smallint     not null default 0,
    valor_frete         numeric(15,2) not null default 0,
    local_expedicao     varchar(1)   not null default 'L',
    possui_romaneio_transbordo smallint not null default 0,
    km_inicial          numeric(12,3) not null default 0,
    km_final            numeric(12,3) not null default 0,
    vale                numeric(15,2) not null default 0,
    sobra               numeric(15,2) not null default 0,
    em_expedicao        smallint     not null default 0,
    impresso_faturamento smallint    not null default 0,
    impresso_estoque    smallint     not null default 0,
    nao_possui_bo       smallint     not null default 0,
    nao_possui_cheque   smallint     not null default 0,
    pagar_descarga      smallint     not null default 0,
    pagar_entrega       smallint     not null default 0,
    despesa_adicional_frete smallint not null default 0,
    expedicao_palm      smallint     not null default 0,
    usuario_visto       varchar(63),
    -- 0 or null = no vehicle: the web-service imports store 0 when the plate
    -- is not registered, so this column has no foreign key
    codigo_veiculo      bigint,
    placa_veiculo       varchar(10),
    valor_pedagio       numeric(15,2),
    sequencial_transportadora bigint,
    codigo_motorista    bigint,
    codigo_entregador   bigint,
    codigo_entregador2  bigint,
    polyline_roteirizador text,
    id_integracao_ravex varchar(40),
    id_retorno_roteirizador bigint,
    cross_docking       smallint     not null default 0,
    transbordo_carga    smallint     not null default 0,
    status_monitoramento smallint    default 0,
    id_viagem_monitoramento varchar(40),
    id_viagem_trafegus  varchar(40),
    constraint romaneio_pk primary key (sequencial_romaneio),
    constraint romaneio_situacao_ck check (situacao in ('A', 'F', 'C')),
    constraint romaneio_empresa_fk foreign key (codigo_empresa) references nimbo_fis.empresa (codigo_empresa),
    constraint romaneio_transportadora_fk foreign key (sequencial_transportadora) references nimbo_ven.transportadora (sequencial_transportadora),
    constraint romaneio_motorista_fk foreign key (codigo_motorista) references nimbo_rh.funcionario (codigo_funcionario),
    constraint romaneio_entregador_fk foreign key (codigo_entregador) references nimbo_rh.funcionario (codigo_funcionario),
    constraint romaneio_entregador2_fk foreign key (codigo_entregador2) references nimbo_rh.funcionario (codigo_funcionario),
    constraint romaneio_retorno_roteirizador_fk foreign key (id_retorno_roteirizador)
        references nimbo_ven.retorno_roteirizador (id_retorno_roteirizador)
);
comment on table nimbo_ven.romaneio is 'Romaneios (cargas de entrega)';
comment on column nimbo_ven.romaneio.situacao is 'situação (A aberto, F fechado, C cancelado)';
comment on column nimbo_ven.romaneio.status_monitoramento is 'situação no monitoramento de viagem (0 não enviado)';
comment on column nimbo_ven.romaneio.id_retorno_roteirizador is 'retorno do roteirizador que criou o romaneio';
create index romaneio_empresa_data_ix on nimbo_ven.romaneio (codigo_empresa, data);
create index romaneio_retorno_ix on nimbo_ven.romaneio (id_retorno_roteirizador);
create index romaneio_veiculo_ix on nimbo_ven.romaneio (codigo_veiculo);

create sequence nimbo_ven.sq_pedido;
create table nimbo_ven.pedido (
    sequencial_pedido   bigint       not null default nextval('nimbo_ven.sq_pedido'),
    codigo_empresa      bigint       not null,
    numero_pedido       bigint       not null,
    codigo_cliente      bigint       not null,
    codigo_cliente_remessa bigint,
    sequencial_local_entrega bigint,
    codigo_representante bigint      not null,
    sequencial_categoria_pedido bigint not null,
    sequencial_regiao_venda bigint,
    situacao            varchar(1)   not null,
    situacao_sintegra   varchar(1),
    fechado             smallint     not null default 0,
    data_emissao        timestamp(0) not null,
    data_entrega        timestamp(0),
    data_faturamento    timestamp(0),
    hora_inicial        numeric(6,2),
    hora_final          numeric(6,2),
    valor               numeric(15,2),
    observacao          varchar(500),
    observacao_pedido   varchar(200),
    sequencial_romaneio bigint,
    usuario_inclusao_romaneio varchar(63),
    data_inclusao_romaneio timestamp(0),
    ordem_carregamento  integer,
    ordem_entrega       integer,
    rota_monitoramento_id varchar(25),
    rota_monitoramento_codigo varchar(9),
    rota_monitoramento_poi varchar(15),
    id_integracao_ravex varchar(40),
    id_entrega_monitoramento varchar(40),
    constraint pedido_pk primary key (sequencial_pedido),
    constraint pedido_situacao_sintegra_ck check (situacao_sintegra in ('H', 'B')),
    constraint pedido_empresa_fk foreign key (codigo_empresa) references nimbo_fis.empresa (codigo_empresa),
    constraint pedido_cliente_fk foreign key (codigo_cliente) references nimbo_fin.cliente (codigo_cliente),
    constraint pedido_cliente_remessa_fk foreign key (codigo_cliente_remessa) references nimbo_fin.cliente (codigo_cliente),
    constraint pedido_local_entrega_fk foreign key (sequencial_local_entrega) references nimbo_fin.local_entrega (sequencial_local_entrega),
    constraint pedido_representante_fk foreign key (codigo_representante) references nimbo_fin.representante (codigo_representante),
    constraint pedido_categoria_pedido_fk foreign key (sequencial_categoria_pedido) references nimbo_ven.categoria_pedido (sequencial_categoria_pedido),
    constraint pedido_regiao_venda_fk foreign key (sequencial_regiao_venda) references nimbo_fin.regiao_venda (sequencial_regiao_venda),
    constraint pedido_romaneio_fk foreign key (sequencial_romaneio) references nimbo_ven.romaneio (sequencial_romaneio)
);
comment on table nimbo_ven.pedido is 'Pedidos de venda';
comment on column nimbo_ven.pedido.situacao is 'situação (A aberto, L liberado, F faturado, C cancelado, R reprovado)';
comment on column nimbo_ven.pedido.situacao_sintegra is 'situação do cliente na SEFAZ (H habilitado, B bloqueado)';
comment on column nimbo_ven.pedido.sequencial_pedido is 'pedido';
comment on column nimbo_ven.pedido.hora_inicial is 'início previsto do atendimento (minutos do dia)';
comment on column nimbo_ven.pedido.hora_final is 'fim previsto do atendimento (minutos do dia)';
create index pedido_empresa_emissao_ix on nimbo_ven.pedido (codigo_empresa, data_emissao);
create index pedido_empresa_entrega_ix on nimbo_ven.pedido (codigo_empresa, data_entrega);
create index pedido_empresa_faturamento_ix on nimbo_ven.pedido (codigo_empresa, data_faturamento);
create index pedido_romaneio_ix on nimbo_ven.pedido (sequencial_romaneio);
create index pedido_cliente_ix on nimbo_ven.pedido (codigo_cliente);
create index pedido_cliente_remessa_ix on nimbo_ven.pedido (codigo_cliente_remessa);
create index pedido_local_entrega_ix on nimbo_ven.pedido (sequencial_local_entrega);

create sequence nimbo_ven.sq_item_pedido;
create table nimbo_ven.item_pedido (
    sequencial_item_pedido bigint    not null default nextval('nimbo_ven.sq_item_pedido'),
    sequencial_pedido   bigint       not null,
    sequencial_produto  bigint       not null,
    quantidade          numeric(15,4) not null,
    tipo_unidade_medida varchar(1)   not null,
    valor_unitario      numeric(15,4) not null,
    peso_medio_estoque  numeric(12,4),
    expedido            smallint     default 0,
    quantidade_expedido numeric(15,4),
    quantidade_peso     numeric(15,4),
    modo_embarque       varchar(1),
    rotulo              varchar(30),
    id_integracao_ravex varchar(40),
    constraint item_pedido_pk primary key (sequencial_item_pedido),
    constraint item_pedido_pedido_fk foreign key (sequencial_pedido) references nimbo_ven.pedido (sequencial_pedido),
    constraint item_pedido_produto_fk foreign key (sequencial_produto) references nimbo_ven.produto (sequencial_produto)
);
comment on table nimbo_ven.item_pedido is 'Itens dos pedidos de venda';
comment on column nimbo_ven.item_pedido.tipo_unidade_medida is 'unidade do pedido (U unidades, K quilos)';
comment on column nimbo_ven.item_pedido.modo_embarque is 'modo de embarque (B a granel)';
create index item_pedido_pedido_ix on nimbo_ven.item_pedido (sequencial_pedido);
create index item_pedido_produto_ix on nimbo_ven.item_pedido (sequencial_produto);

create sequence nimbo_ven.sq_item_pedido_lote;
create table nimbo_ven.item_pedido_lote (
    id_item_pedido_lote bigint       not null default nextval('nimbo_ven.sq_item_pedido_lote'),
    sequencial_item_pedido bigint    not null,
    lote                varchar(30)  not null,
    quantidade          numeric(15,4) not null,
    data_validade       timestamp(0),
    data_registro       timestamp(0),
    constraint item_pedido_lote_pk primary key (id_item_pedido_lote),
    constraint item_pedido_lote_item_pedido_fk foreign key (sequencial_item_pedido)
        references nimbo_ven.item_pedido (sequencial_item_pedido)
);
comment on table nimbo_ven.item_pedido_lote is 'Lotes separados no carregamento para cada item de pedido';
create index item_pedido_lote_item_ix on nimbo_ven.item_pedido_lote (sequencial_item_pedido);

create sequence nimbo_ven.sq_pedido_integracao;
create table nimbo_ven.pedido_integracao (
    id_pedido_integracao bigint      not null,
    sequencial_pedido   bigint       not null,
    situacao_pedido     varchar(1),
    situacao_integracao varchar(1)   not null,
    nome_arquivo        varchar(500),
    constraint pedido_integracao_pk primary key (id_pedido_integracao),
    constraint pedido_integracao_uk unique (sequencial_pedido),
    constraint pedido_integracao_pedido_fk foreign key (sequencial_pedido) references nimbo_ven.pedido (sequencial_pedido)
);
comment on table nimbo_ven.pedido_integracao is 'Integração de pedidos com o roteirizador (um registro por pedido enviado)';
comment on column nimbo_ven.pedido_integracao.situacao_integracao is 'situação da integração (E enviado)';

create sequence nimbo_ven.sq_cliente_integracao;
create table nimbo_ven.cliente_integracao (
    id_cliente_integracao bigint     not null,
    codigo_cliente      bigint       not null,
    situacao_integracao varchar(1)   not null,
    nome_arquivo        varchar(500),
    constraint cliente_integracao_pk primary key (id_cliente_integracao),
    constraint cliente_integracao_uk unique (codigo_cliente),
    constraint cliente_integracao_cliente_fk foreign key (codigo_cliente) references nimbo_fin.cliente (codigo_cliente)
);
comment on table nimbo_ven.cliente_integracao is 'Integração de clientes com o roteirizador Visilog (um registro por cliente)';
comment on column nimbo_ven.cliente_integracao.situacao_integracao is 'situação da integração (E enviado, P pendente)';

create sequence nimbo_ven.sq_retorno_roteirizador_pedido;
create table nimbo_ven.retorno_roteirizador_pedido (
    id_retorno_roteirizador_pedido bigint not null,
    id_retorno_roteirizador bigint   not null,
    codigo_empresa      bigint       not null,
    sequencial_pedido   bigint       not null,
    placa               varchar(10),
    ordem_carregamento  integer,
    codigo_rota_visilog varchar(20),
    constraint retorno_roteirizador_pedido_pk primary key (id_retorno_roteirizador_pedido),
    constraint retorno_roteirizador_pedido_retorno_fk foreign key (id_retorno_roteirizador)
        references nimbo_ven.retorno_roteirizador (id_retorno_roteirizador),
    constraint retorno_roteirizador_pedido_pedido_fk foreign key (sequencial_pedido)
        references nimbo_ven.pedido (sequencial_pedido)
);
comment on table nimbo_ven.retorno_roteirizador_pedido is 'Pedidos vinculados por cada retorno importado, com a ordem de carregamento';
create index retorno_roteirizador_pedido_retorno_ix on nimbo_ven.retorno_roteirizador_pedido (id_retorno_roteirizador);
-- with the link's id, an order's newest link (nimbo_ven.pkg_romaneio_ajusta_
-- sequencia_pedidos) is one index probe whatever the statistics say; rows
-- inserted by the import that reads them are never in the statistics
create index retorno_roteirizador_pedido_pedido_ix on nimbo_ven.retorno_roteirizador_pedido
    (sequencial_pedido, id_retorno_roteirizador_pedido);

-- The load and the order of an inconsistency have no foreign keys: the load
-- may never have been written (unknown vehicle) and the order is 0 for
-- problems of the load itself.
create sequence nimbo_ven.sq_retorno_roteirizador_incon;
create table nimbo_ven.retorno_roteirizador_inconsis (
    id_inconsistencia   bigint       not null,
    sequencial_romaneio bigint,
    sequencial_pedido   bigint       not null,
    descricao_inconsistencia varchar(4000) not null,
    codigo_empresa      bigint       not null,
    data_importacao     timestamp(0) not null,
    placa               varchar(10),
    id_retorno_roteirizador bigint,
    constraint retorno_roteirizador_inconsis_pk primary key (id_inconsistencia),
    constraint retorno_roteirizador_inconsis_retorno_fk foreign key (id_retorno_roteirizador)
        references nimbo_ven.retorno_roteirizador (id_retorno_roteirizador)
);
comment on table nimbo_ven.retorno_roteirizador_inconsis is 'Inconsistências encontradas na importação dos retornos do roteirizador';
comment on column nimbo_ven.retorno_roteirizador_inconsis.id_retorno_roteirizador is 'retorno em cuja importação a inconsistência foi registrada';
create index retorno_roteirizador_inconsis_pedido_ix on nimbo_ven.retorno_roteirizador_inconsis (sequencial_pedido);
create index retorno_roteirizador_inconsis_romaneio_ix on nimbo_ven.retorno_roteirizador_inconsis (sequencial_romaneio);
create index retorno_roteirizador_inconsis_retorno_ix on nimbo_ven.retorno_roteirizador_inconsis (id_retorno_roteirizador);

-- ---------------------------------------------------------- despesas de viagem --

create sequence nimbo_fro.sq_lancamento_despesa;
create table nimbo_fro.lancamento_despesa (
    sequencial_controle bigint       not null,
    sequencial_romaneio bigint       not null,
    codigo_equipamento  bigint,
    codigo_proprietario bigint,
    data_viagem         timestamp(0),
    data_final_viagem   timestamp(0),
    quantidade_entrega  integer,
    km_inicial          numeric(12,3),
    km_final            numeric(12,3),
    -- 0 when the company has no travel category configured: no foreign key
    id_categoria_viagem bigint,
    constraint lancamento_despesa_pk primary key (sequencial_controle),
    constraint lancamento_despesa_romaneio_uk unique (sequencial_romaneio),
    constraint lancamento_despesa_romaneio_fk foreign key (sequencial_romaneio) references nimbo_ven.romaneio (sequencial_romaneio),
    constraint lancamento_despesa_equipamento_fk foreign key (codigo_equipamento) references nimbo_fro.equipamento (codigo_equipamento),
    constraint lancamento_despesa_proprietario_fk foreign key (codigo_proprietario) references nimbo_fro.proprietario (codigo_proprietario)
);
comment on table nimbo_fro.lancamento_despesa is 'Controle de despesas de viagem (um por romaneio)';

create sequence nimbo_fro.sq_item_lancamento_despesa;
create table nimbo_fro.item_lancamento_despesa (
    sequencial_item_lancamento bigint not null,
    sequencial_controle bigint       not null,
    sequencial_tipo_despesa bigint   not null,
    data_ocorrencia     timestamp(0),
    valor_despesa       numeric(15,2),
    -- group and supplier are 0 when not configured: no foreign keys
    id_grupo_despesa    bigint,
    origem              varchar(1),
    codigo_fornecedor   bigint,
    situacao_aprovacao  varchar(1),
    data_criacao        timestamp(0),
    usuario_criacao     varchar(63),
    constraint item_lancamento_despesa_pk primary key (sequencial_item_lancamento),
    constraint item_lancamento_despesa_tipo_uk unique (sequencial_controle, sequencial_tipo_despesa),
    constraint item_lancamento_despesa_controle_fk foreign key (sequencial_controle)
        references nimbo_fro.lancamento_despesa (sequencial_controle),
    constraint item_lancamento_despesa_tipo_despesa_fk foreign key (sequencial_tipo_despesa)
        references nimbo_fro.tipo_despesa (sequencial_tipo_despesa)
);
comment on table nimbo_fro.item_lancamento_despesa is 'Itens de despesa de viagem (um por controle e tipo de despesa)';

-- --------------------------------------------------------------- notas fiscais --

create sequence nimbo_mat.sq_nota_saida;
create table nimbo_mat.nota_saida (
    sequencial_nota_saida bigint     not null default nextval('nimbo_mat.sq_nota_saida'),
    codigo_empresa      bigint       not null,
    numero_nota         bigint       not null,
    serie               varchar(3)   not null,
    data_emissao        timestamp(0) not null,
    sequencial_pedido   bigint,
    sequencial_romaneio bigint,
    codigo_cliente      bigint,
    situacao            varchar(1)   not null default 'A',
    uf                  varchar(2),
    uf_dest             varchar(2),
    valor_total         numeric(15,2),
    peso_bruto          numeric(15,4),
    peso_liquido        numeric(15,4),
    quantidade_volumes  numeric(15,4),
    constraint nota_saida_pk primary key (sequencial_nota_saida),
    constraint nota_saida_situacao_ck check (situacao in ('A', 'C')),
    constraint nota_saida_empresa_fk foreign key (codigo_empresa) references nimbo_fis.empresa (codigo_empresa),
    constraint nota_saida_pedido_fk foreign key (sequencial_pedido) references nimbo_ven.pedido (sequencial_pedido),
    constraint nota_saida_romaneio_fk foreign key (sequencial_romaneio) references nimbo_ven.romaneio (sequencial_romaneio),
    constraint nota_saida_cliente_fk foreign key (codigo_cliente) references nimbo_fin.cliente (codigo_cliente)
);
comment on table nimbo_mat.nota_saida is 'Notas fiscais de saída (faturamento dos pedidos)';
create index nota_saida_romaneio_ix on nimbo_mat.nota_saida (sequencial_romaneio);
create index nota_saida_pedido_ix on nimbo_mat.nota_saida (sequencial_pedido);

create sequence nimbo_mat.sq_nota_devolucao;
create table nimbo_mat.nota_devolucao (
    sequencial_nota_devolucao bigint not null default nextval('nimbo_mat.sq_nota_devolucao'),
    sequencial_nota_saida bigint     not null,
    data                timestamp(0) not null,
    valor_total         numeric(15,2),
    motivo              varchar(200),
    constraint nota_devolucao_pk primary key (sequencial_nota_devolucao),
    constraint nota_devolucao_nota_saida_fk foreign key (sequencial_nota_saida) references nimbo_mat.nota_saida (sequencial_nota_saida)
);
comment on table nimbo_mat.nota_devolucao is 'Devoluções de notas fiscais de saída';
create index nota_devolucao_nota_saida_ix on nimbo_mat.nota_devolucao (sequencial_nota_saida);

create sequence nimbo_nfe.sq_nota_fiscal;
create table nimbo_nfe.nota_fiscal (
    id_nota_fiscal      bigint       not null default nextval('nimbo_nfe.sq_nota_fiscal'),
    codigo_empresa      bigint       not null,
    sequencial_nota_saida bigint,
    sequencial_pedido   bigint,
    numero_documento    bigint       not null,
    serie               varchar(3)   not null,
    data_emissao        timestamp(0) not null,
    chave_acesso        varchar(44),
    situacao            varchar(1)   not null default 'A',
    valor_total         numeric(15,2),
    id_integracao_monitoramento varchar(40),
    constraint nota_fiscal_pk primary key (id_nota_fiscal),
    constraint nota_fiscal_situacao_ck check (situacao in ('A', 'C')),
    constraint nota_fiscal_empresa_fk foreign key (codigo_empresa) references nimbo_fis.empresa (codigo_empresa),
    constraint nota_fiscal_nota_saida_fk foreign key (sequencial_nota_saida) references nimbo_mat.nota_saida (sequencial_nota_saida),
    constraint nota_fiscal_pedido_fk foreign key (sequencial_pedido) references nimbo_ven.pedido (sequencial_pedido)
);
comment on table nimbo_nfe.nota_fiscal is 'Notas fiscais eletrônicas (NF-e) emitidas';
create index nota_fiscal_pedido_ix on nimbo_nfe.nota_fiscal (sequencial_pedido);
create index nota_fiscal_nota_saida_ix on nimbo_nfe.nota_fiscal (sequencial_nota_saida);

create sequence nimbo_nfe.sq_item_nota;
create table nimbo_nfe.item_nota (
    id_item_nota        bigint       not null default nextval('nimbo_nfe.sq_item_nota'),
    id_nota_fiscal      bigint       not null,
    sequencial_produto  bigint       not null,
    codigo_produto      varchar(20)  not null,
    descricao           varchar(100) not null,
    unidade_medida      varchar(6)   not null,
    quantidade          numeric(15,4) not null,
    quantidade_volumes  numeric(15,4),
    valor_unitario      numeric(15,4) not null,
    valor_total         numeric(15,2),
    id_integracao_monitoramento varchar(40),
    constraint item_nota_pk primary key (id_item_nota),
    constraint item_nota_nota_fiscal_fk foreign key (id_nota_fiscal) references nimbo_nfe.nota_fiscal (id_nota_fiscal),
    constraint item_nota_produto_fk foreign key (sequencial_produto) references nimbo_ven.produto (sequencial_produto)
);
comment on table nimbo_nfe.item_nota is 'Itens das notas fiscais eletrônicas';
create index item_nota_nota_fiscal_ix on nimbo_nfe.item_nota (id_nota_fiscal);

-- -------------------------------------------------- conhecimentos de transporte --

create sequence nimbo_fis.sq_cte;
create table nimbo_fis.cte (
    id_cte              bigint       not null default nextval('nimbo_fis.sq_cte'),
    codigo_empresa      bigint       not null,
    numero_documento    bigint       not null,
    serie               varchar(3)   not null,
    data_emissao        timestamp(0) not null,
    situacao            varchar(1)   not null default 'A',
    codigo_cliente      bigint,
    valor_prestacao_servico_total numeric(15,2),
    chave_acesso        varchar(44),
    constraint cte_pk primary key (id_cte),
    constraint cte_situacao_ck check (situacao in ('A', 'C')),
    constraint cte_empresa_fk foreign key (codigo_empresa) references nimbo_fis.empresa (codigo_empresa),
    constraint cte_cliente_fk foreign key (codigo_cliente) references nimbo_fin.cliente (codigo_cliente)
);
comment on table nimbo_fis.cte is 'Conhecimentos de transporte eletrônicos (CT-e)';

create sequence nimbo_fis.sq_cte_viagem;
create table nimbo_fis.cte_viagem (
    id_cte_viagem       bigint       not null default nextval('nimbo_fis.sq_cte_viagem'),
    id_cte              bigint       not null,
    sequencial_romaneio bigint       not null,
    constraint cte_viagem_pk primary key (id_cte_viagem),
    constraint cte_viagem_cte_fk foreign key (id_cte) references nimbo_fis.cte (id_cte),
    constraint cte_viagem_romaneio_fk foreign key (sequencial_romaneio) references nimbo_ven.romaneio (sequencial_romaneio)
);
comment on table nimbo_fis.cte_viagem is 'Viagens (romaneios) cobertas por cada CT-e';
create index cte_viagem_cte_ix on nimbo_fis.cte_viagem (id_cte);
create index cte_viagem_romaneio_ix on nimbo_fis.cte_viagem (sequencial_romaneio);

create sequence nimbo_fis.sq_cte_viagem_pedido;
create table nimbo_fis.cte_viagem_pedido (
    id_cte_viagem_pedido bigint      not null default nextval('nimbo_fis.sq_cte_viagem_pedido'),
    id_cte_viagem       bigint       not null,
    sequencial_pedido   bigint       not null,
    constraint cte_viagem_pedido_pk primary key (id_cte_viagem_pedido),
    constraint cte_viagem_pedido_cte_viagem_fk foreign key (id_cte_viagem) references nimbo_fis.cte_viagem (id_cte_viagem),
    constraint cte_viagem_pedido_pedido_fk foreign key (sequencial_pedido) references nimbo_ven.pedido (sequencial_pedido)
);
comment on table nimbo_fis.cte_viagem_pedido is 'Pedidos transportados sob cada CT-e de uma viagem';
create index cte_viagem_pedido_cte_viagem_ix on nimbo_fis.cte_viagem_pedido (id_cte_viagem);
create index cte_viagem_pedido_pedido_ix on nimbo_fis.cte_viagem_pedido (sequencial_pedido);

-- ------------------------------------------------ routines, then the module --

\ir routines.sql
\if :{?sem_modulo}
\else
\ir modulo.sql
\endif
