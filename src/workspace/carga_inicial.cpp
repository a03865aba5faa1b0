/*
 * Builds the first load of products, vehicles or clients that a routing system needs, starting
 * from a list query whose rows the user may have ticked. AbreListaCarga sets and opens a list;
 * CargaInicial then takes that same query and passes it to the load of its kind. Product and
 * vehicle loads turn the ticked rows into codes, placed in a keyed value set on the connection,
 * and products also go as array parameters. The layout code picks the file writer, or on one
 * layout sends the vehicles through a monitoring callback instead. Results, messages and a caught
 * exception come back together in ResultadoCargaInicial.
 */
#include "workspace/carga_inicial.h"

#include <QCoreApplication>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/datamodule_library.h"
#include "export/consultas_remessa.h"
#include "export/exportacao_pathfind.h"
#include "export/exportacao_roadnet.h"
#include "export/moldura_remessa.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "workspace/envio_monitoramento.h"

namespace integracao {

using platform::Value;

namespace {

// Numbers as text with a full stop as decimal separator and two decimals.
#define TEXTO_NUMERO(coluna) "REPLACE(TO_CHAR(" coluna ", 'FM9999999999999D00'), ',', '.')"

// The ticked rows of a list, in list order.
std::vector<int> linhasMarcadas(const platform::db::Query& lista) {
    // A closed list counts as having nothing ticked, so callers take their ordinary "nothing
    // selected" path.
    std::vector<int> linhas;
    if (!lista.active()) {
        return linhas;
    }
    const int coluna = lista.fieldIndex("SELECIONADO");
    for (int linha = 0; linha < lista.recordCount(); ++linha) {
        const Value v = lista.value(linha, coluna);
        // A NULL tick is tested before the conversion and counts as not ticked, as does every
        // number other than 1.
        if (!v.isNull() && v.toInt() == 1) {
            linhas.push_back(linha);
        }
    }
    return linhas;
}

// The context must stay equal to the one in the header's QT_TRANSLATE_NOOP entries; with another,
// the lookup finds no translation and the source text is shown.
QString traduz(const char* texto) {
    return QCoreApplication::translate("CargaInicial", texto);
}

}  // namespace

// The inner join lists a family only through its active groups, so one with none does not appear.
// The constant 0 opens every row unticked, and the codes selected here are what gruposMarcados
// reads back by name.
const char* const kSqlListaProdutos =
    "SELECT G.CODIGO_GRUPO, G.NOME AS GRUPO, F.CODIGO_FAMILIA, F.NOME AS FAMILIA,\n"
    "       0 AS SELECIONADO\n"
    "  FROM NIMBO_MAT.FAMILIA F\n"
    "  JOIN NIMBO_MAT.GRUPO G ON G.CODIGO_FAMILIA = F.CODIGO_FAMILIA\n"
    " WHERE G.ATIVO = 1\n"
    " ORDER BY F.CODIGO_FAMILIA, G.CODIGO_GRUPO";

// The outer joins keep a vehicle whose model, owner or denomination is missing; inner joins would
// drop it from the list and so from the load. CODIGO is the alias the selection code looks up.
const char* const kSqlListaVeiculos =
    "SELECT E.CODIGO_EQUIPAMENTO AS CODIGO, E.NUMERO_PLACA, E.UF_PLACA,\n"
    "       M.DESCRICAO AS MODELO, P.DESCRICAO AS PROPRIETARIO,\n"
    "       D.DESCRICAO AS DENOMINACAO, E.ID_INTEGRACAO_RAVEX, 0 AS SELECIONADO\n"
    "  FROM NIMBO_FRO.EQUIPAMENTO E\n"
    "  LEFT JOIN NIMBO_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO\n"
    "  LEFT JOIN NIMBO_FRO.PROPRIETARIO P ON P.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO\n"
    "  LEFT JOIN NIMBO_FRO.DENOMINACAO D ON D.CODIGO_DENOMINACAO = E.CODIGO_DENOMINACAO\n"
    " WHERE E.CODIGO_EQUIPAMENTO IS NOT NULL\n"
    "   AND E.ATIVO_INATIVO = 'A'\n"
    " ORDER BY E.CODIGO_EQUIPAMENTO";

namespace {

// The clients of the company's orders of the period that are not cancelled,
// once each. One branch per filtered date, gated by the company's parameter
// row (without one, no order is taken), so that each reads its date range
// through the company's index on that date.
std::string clientesDoPeriodo() {
    std::string sql;
    // The two filters exclude each other for a parameter row: 'F' opens the billing date branch,
    // while any other value opens the issue date branch. IS DISTINCT FROM matters for a NULL
    // filter, which a plain <> would leave matching neither branch. UNION, unlike UNION ALL, also
    // removes repeated clients: three orders of client 7 give one row.
    for (const auto& [data, filtro] :
         {std::pair{"P.DATA_FATURAMENTO", "PAR.ROTEIRIZAR_PEDIDOS_FILTRO = 'F'"},
          std::pair{"P.DATA_EMISSAO", "PAR.ROTEIRIZAR_PEDIDOS_FILTRO IS DISTINCT FROM 'F'"}}) {
        if (!sql.empty()) {
            sql += "\n                UNION\n";
        }
        sql += std::string(
                   "SELECT COALESCE(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) AS CODIGO_CLIENTE\n"
                   "                  FROM NIMBO_VEN.PEDIDO P\n"
                   "                 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                   "                   AND P.SITUACAO <> 'C'\n"
                   "                   AND ") +
               data +
               " BETWEEN :DATA_FATURAMENTO_INICIAL\n"
               "                                             AND :DATA_FATURAMENTO_FINAL\n"
               "                   AND EXISTS (SELECT 1 FROM NIMBO_VEN.PARAMETROS PAR\n"
               "                                WHERE PAR.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
               "                                  AND " +
               filtro + ")";
    }
    return sql;
}

}  // namespace

std::string SqlCargaInicialCliente() {
    // Only the source of the clients and a few options are set here; SqlClientes builds the
    // statement, which keeps the columns those that the client file writers expect.
    OrigemClientes origem;
    origem.clientes = clientesDoPeriodo();
    // Every delivery place of the client: one row each.
    origem.local = "L.CODIGO_CLIENTE = C.CODIGO_CLIENTE";
    origem.coordenadasDoCliente = true;
    origem.cepAte10 = true;
    return SqlClientes(origem);
}

void AbreClientesCarga(platform::db::Query& Q_CargaIinicialCliente, const Value& empresa,
                       platform::DateTime inicio, platform::DateTime fim) {
    // The list is closed before its parameters change, so the rows it holds always belong to the
    // values it was opened with. The period set here also serves the client file later, because
    // CargaClientes passes on no dates.
    Q_CargaIinicialCliente.close();
    Q_CargaIinicialCliente.setParam("CODIGO_EMPRESA", empresa);
    // Dropping the time of day puts both bounds at midnight: a start picked at 15:30 would
    // otherwise leave out orders dated earlier that day or stored at midnight.
    Q_CargaIinicialCliente.setParam("DATA_FATURAMENTO_INICIAL", Value(inicio.datePart()));
    Q_CargaIinicialCliente.setParam("DATA_FATURAMENTO_FINAL", Value(fim.datePart()));
    Q_CargaIinicialCliente.open();
}

// UNNEST walks both arrays in step, so families {1,2} with groups {10,20} give the pairs (1,10)
// and (2,20), not (1,20). Both arrays must therefore have the same length and order. Quantities
// and weights become text such as "12.50" whether the session's decimal separator is a comma or a
// full stop. Sorting uses the whole description, not the 30 characters selected. With the filter
// on SITUACAO = 0, the rows returned carry 'A'.
const char* const kSqlCargaInicialProduto =
    "SELECT R.CODIGO_PRODUTO, R.SEQUENCIAL_LINHA, SUBSTR(R.DESCRICAO, 1, 30) AS DESCRICAO,\n"
    "       " TEXTO_NUMERO("R.QUANTIDADE_CAIXA") " AS QUANTIDADE_CAIXA,\n"
    "       " TEXTO_NUMERO("R.PESO_BRUTO") " AS PESO_BRUTO,\n"
    "       " TEXTO_NUMERO("R.PESO_LIQUIDO") " AS PESO_LIQUIDO,\n"
    "       CASE WHEN R.SITUACAO = 0 THEN 'A' ELSE 'I' END AS SITUACAO\n"
    "  FROM NIMBO_VEN.PRODUTO R\n"
    "  JOIN NIMBO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = R.CODIGO_MATERIAL\n"
    " WHERE R.SITUACAO = 0\n"
    "   AND (M.CODIGO_FAMILIA, M.CODIGO_GRUPO) IN (\n"
    "       SELECT X.FAMILIA, X.GRUPO\n"
    "         FROM UNNEST(CAST(:FAMILIAS AS BIGINT[]), CAST(:GRUPOS AS BIGINT[]))\n"
    "              AS X(FAMILIA, GRUPO))\n"
    " GROUP BY R.CODIGO_PRODUTO, R.SEQUENCIAL_LINHA, R.DESCRICAO, R.QUANTIDADE_CAIXA,\n"
    "          R.PESO_BRUTO, R.PESO_LIQUIDO, R.SITUACAO\n"
    " ORDER BY R.DESCRICAO";

#undef TEXTO_NUMERO

namespace {

// The family and group codes of the ticked product rows, pair by pair, after
// putting them under keys 3 and 4 of the keyed value set.
std::pair<std::vector<std::int64_t>, std::vector<std::int64_t>> gruposMarcados(
    platform::db::Connection& db, const platform::db::Query& qryProdutos) {
    // Both keys are emptied first, even when nothing turns out to be ticked, so codes of an
    // earlier selection do not mix with this one.
    LimpaClausulaIn(db, 3);
    LimpaClausulaIn(db, 4);
    std::vector<std::int64_t> familias;
    std::vector<std::int64_t> grupos;
    const int familia = qryProdutos.fieldIndex("CODIGO_FAMILIA");
    const int grupo = qryProdutos.fieldIndex("CODIGO_GRUPO");
    for (int linha : linhasMarcadas(qryProdutos)) {
        // Each row adds one element to both vectors, so the same index means the same row.
        // Repeated families are kept on purpose of that pairing: groups 10 and 11 of family 1 give
        // {1,1} and {10,11}.
        familias.push_back(qryProdutos.value(linha, familia).toInt());
        grupos.push_back(qryProdutos.value(linha, grupo).toInt());
        InsereClausulaInNumero(db, 3, static_cast<double>(familias.back()));
        InsereClausulaInNumero(db, 4, static_cast<double>(grupos.back()));
    }
    return {std::move(familias), std::move(grupos)};
}

}  // namespace

int SelecionaGruposClausula(platform::db::Connection& db, const platform::db::Query& qryProdutos) {
    // Either vector's size is the number of ticked rows, not of distinct families: two groups
    // under one family count as 2.
    return static_cast<int>(gruposMarcados(db, qryProdutos).first.size());
}

int SelecionaVeiculosClausula(platform::db::Connection& db,
                              const platform::db::Query& qryVeiculos) {
    // Clearing comes before the ticks are read, so with none ticked key 2 ends up empty rather
    // than holding the previous vehicles.
    LimpaClausulaIn(db, 2);
    const std::vector<int> linhas = linhasMarcadas(qryVeiculos);
    const int codigo = qryVeiculos.fieldIndex("CODIGO");
    for (int linha : linhas) {
        InsereClausulaInNumero(db, 2,
                               static_cast<double>(qryVeiculos.value(linha, codigo).toInt()));
    }
    return static_cast<int>(linhas.size());
}

std::string CargaProdutos(AmbienteRemessa& ambiente, const EntradaCargaInicial& entrada,
                          const platform::db::Query& qryProdutos) {
    // The call fills keys 3 and 4 as well, but the statement below takes its selection from the
    // returned vectors.
    const auto [familias, grupos] = gruposMarcados(ambiente.db, qryProdutos);
    if (familias.empty()) {
        // No writer runs on this path, so hiding the progress and reporting the error both have to
        // happen here.
        ambiente.progresso.oculta();
        ambiente.dialogs.error(traduz(kSelecioneUmRegistro));
        return {};
    }
    platform::db::Query produtos(ambiente.db, "qryCargaInicialProduto");
    produtos.setSql(kSqlCargaInicialProduto);
    produtos.setParam("FAMILIAS", Value(platform::db::arrayLiteral(familias)));
    produtos.setParam("GRUPOS", Value(platform::db::arrayLiteral(grupos)));
    // A company without a layout code counts as 0 and so gets the PathFind file.
    const std::string caminho =
        entrada.layout.value_or(0) == kLayoutRoadnet
            ? GeraRemessaProdutosRoadnet(ambiente, entrada.pasta, entrada.empresa, true, produtos)
            : GeraRemessaProdutosPathFind(ambiente, entrada.pasta, entrada.empresa, true, produtos);
    // The path is passed on only when the environment confirms the file was written; CargaInicial
    // takes an empty string to mean there is no file to report.
    return ambiente.gravou(caminho) ? caminho : std::string();
}

bool VeiculosMarcados(AmbienteRemessa& ambiente, const platform::db::Query& qryVeiculos) {
    if (SelecionaVeiculosClausula(ambiente.db, qryVeiculos) < 1) {
        ambiente.progresso.oculta();
        ambiente.dialogs.error(traduz(kSelecioneUmVeiculo));
        return false;
    }
    return true;
}

std::string CargaVeiculos(AmbienteRemessa& ambiente, const EntradaCargaInicial& entrada,
                          const platform::db::Query& qryVeiculos) {
    // This must come before the query is opened: besides checking for ticks, it leaves the vehicle
    // codes under key 2. No parameter is set on the statement below, so that key is how the
    // selection reaches it.
    if (!VeiculosMarcados(ambiente, qryVeiculos)) {
        return {};
    }
    platform::db::Query veiculos(ambiente.db, "qryRemessaVeiculo");
    veiculos.setSql(SqlRemessaVeiculo());
    const std::string caminho = GeraRemessaVeiculosPathFind(ambiente, entrada.pasta, veiculos);
    return ambiente.gravou(caminho) ? caminho : std::string();
}

std::string CargaClientes(AmbienteRemessa& ambiente, const EntradaCargaInicial& entrada,
                          platform::db::Query& Q_CargaIinicialCliente) {
    // Unlike the other two loads there is no check for ticks, as the client list has no
    // SELECIONADO test here and goes to the writer whole.
    const std::string caminho =
        entrada.layout.value_or(0) == kLayoutRoadnet
            ? GeraRemessaClientesRoadnet(ambiente, entrada.pasta, entrada.empresa,
                                         Q_CargaIinicialCliente)
            : GeraRemessaClientesPathFind(ambiente, entrada.pasta, entrada.empresa,
                                          Q_CargaIinicialCliente);
    return ambiente.gravou(caminho) ? caminho : std::string();
}

std::string SqlListaCarga(ListaCarga lista) {
    switch (lista) {
        case ListaCarga::Produtos:
            return kSqlListaProdutos;
        case ListaCarga::Veiculos:
            return kSqlListaVeiculos;
        case ListaCarga::Clientes:
            break;
    }
    // Clients leave the switch and end here, so every path returns a statement. A value added to
    // ListaCarga without its own case would also get the client statement.
    return SqlCargaInicialCliente();
}

void AbreListaCarga(platform::db::Query& lista, ListaCarga qual, const Value& empresa,
                    platform::DateTime inicio, platform::DateTime fim) {
    lista.close();
    lista.setSql(SqlListaCarga(qual));
    // Only the client statement has parameters to bind before opening, and AbreClientesCarga does
    // both; the other two can be opened at once.
    if (qual == ListaCarga::Clientes) {
        AbreClientesCarga(lista, empresa, inicio, fim);
    } else {
        lista.open();
    }
}

namespace {

// Which of the vehicles have their Ravex id, by code.
std::map<std::int64_t, bool> veiculosCadastrados(platform::db::Connection& db,
                                                 const std::vector<std::int64_t>& codigos) {
    platform::db::Query q(db, "qryVeiculosCadastrados");
    q.setSql(
        "SELECT E.CODIGO_EQUIPAMENTO AS CODIGO,\n"
        "       CASE WHEN E.ID_INTEGRACAO_RAVEX IS NULL THEN 0 ELSE 1 END AS CADASTRADO\n"
        "  FROM NIMBO_FRO.EQUIPAMENTO E\n"
        " WHERE E.CODIGO_EQUIPAMENTO = ANY (CAST(:CODIGOS AS BIGINT[]))");
    // All codes travel as one array parameter, so the statement stays the same for any number of
    // vehicles.
    q.setParam("CODIGOS", Value(platform::db::arrayLiteral(codigos)));
    q.open();
    std::map<std::int64_t, bool> cadastrados;
    for (q.first(); !q.eof(); q.next()) {
        // A code with no row in the table gets no entry, which is why the caller uses find and
        // treats a missing entry as not registered.
        cadastrados[q.fieldByName("CODIGO").toInt()] = q.fieldByName("CADASTRADO").toInt() != 0;
    }
    return cadastrados;
}

// Layout 4: each ticked vehicle through the monitoring service, and what
// came of each, read from the vehicles' rows before and after.
void enviaVeiculos(ServicosCargaInicial& servicos, AmbienteRemessa& ambiente,
                   platform::ui::Dialogs& dialogos, platform::db::Query& dados,
                   ResultadoCargaInicial& r) {
    if (!VeiculosMarcados(ambiente, dados) || !servicos.monitoramento) {
        return;
    }
    std::vector<std::int64_t> codigos;
    const int codigo = dados.fieldIndex("CODIGO");
    for (int linha : linhasMarcadas(dados)) {
        codigos.push_back(dados.value(linha, codigo).toInt());
    }
    // The state has to be read before sending; afterwards, an id the run brought could not be told
    // from one the vehicle already had.
    const std::map<std::int64_t, bool> antes = veiculosCadastrados(servicos.db, codigos);
    // The callback holds references to r and dados, and the vehicles are read again straight
    // after, so the service must have finished its work when this call returns. The red line check
    // needs the monitoring object and is therefore made inside.
    servicos.monitoramento([&r, &dados](MonitoramentoViagens& m) {
        r.veiculos = enviaVeiculosMonitoramento(m, dados);
        r.envioFalhou = temLinhaVermelha(m);
    });
    const std::map<std::int64_t, bool> depois = veiculosCadastrados(servicos.db, codigos);
    // The earlier state is tested first, so a vehicle with an id beforehand counts as skipped
    // whatever the run did. With five ticked, two registered before and one registered now, two
    // count as failed; if a stop left one vehicle, the subtraction below makes that 1. The lower
    // limit of 0 covers a stop that left more vehicles than lack an id.
    for (std::int64_t c : codigos) {
        const auto a = antes.find(c);
        const auto d = depois.find(c);
        if (a != antes.end() && a->second) {
            ++r.veiculosJaCadastrados;
        } else if (d != depois.end() && d->second) {
            ++r.veiculosCadastrados;
        } else {
            ++r.veiculosComFalha;
        }
    }
    // Those a stop left were not tried: the log's summary counts them.
    r.veiculosComFalha = std::max(0, r.veiculosComFalha - r.veiculos.deixados);
    // Each arg call fills the lowest numbered marker still open, so the order must stay
    // registered, skipped, failed.
    const QString texto = traduz(kCargaEnviadaRavex)
                              .arg(r.veiculosCadastrados)
                              .arg(r.veiculosJaCadastrados)
                              .arg(r.veiculosComFalha);
    // A red line or a stop is enough for a warning, even when no vehicle counts as failed.
    if (r.veiculosComFalha > 0 || r.envioFalhou || r.veiculos.interrompido) {
        dialogos.warning(texto);
    } else {
        // This goes through dialogos and not ambiente.dialogs, whose filter holds back messages of
        // the Information kind.
        dialogos.information(texto);
    }
}

}  // namespace

ResultadoCargaInicial CargaInicial(ServicosCargaInicial& servicos,
                                   const EntradaCargaInicial& entrada, ListaCarga lista,
                                   platform::db::Query& dados) {
    ResultadoCargaInicial r;
    // The layers are nested: writers speak to escritores, which passes what it does not hold back
    // to dialogos, which records it over the caller's dialogs. The order of declaration matters,
    // since each layer refers to the one before.
    platform::ui::RecordingDialogs dialogos(servicos.dialogs);
    // The writers' success messages are held back: the load ends with one
    // that names the file and its records.
    platform::ui::FilteringDialogs escritores(
        dialogos, [](platform::ui::DialogKind kind, const QString&) {
            return kind == platform::ui::DialogKind::Information;
        });
    AmbienteRemessa ambiente{servicos.db, escritores, servicos.progresso, servicos.codePage};
    try {
        std::string caminho;
        switch (lista) {
            case ListaCarga::Produtos:
                // Counted before the load starts, so the number is there even if the load then
                // fails.
                r.linhas = static_cast<int>(linhasMarcadas(dados).size());
                caminho = CargaProdutos(ambiente, entrada, dados);
                break;
            case ListaCarga::Veiculos:
                r.linhas = static_cast<int>(linhasMarcadas(dados).size());
                // On the Ravex layout caminho stays empty, so the file report after the switch is
                // skipped and enviaVeiculos shows its own closing message.
                if (entrada.layout.value_or(0) != kLayoutRavex) {
                    caminho = CargaVeiculos(ambiente, entrada, dados);
                } else {
                    enviaVeiculos(servicos, ambiente, dialogos, dados, r);
                }
                break;
            case ListaCarga::Clientes:
                // The count must be taken before CargaClientes, whose writer closes the list when
                // it is done.
                r.linhas = dados.active() ? dados.recordCount() : 0;
                caminho = CargaClientes(ambiente, entrada, dados);
                break;
        }
        if (!caminho.empty()) {
            r.arquivos.push_back(caminho);
            // Pushed together with the path, so an index means the same file in both vectors; the
            // message then reads back this last count.
            r.registros.push_back(ambiente.linhasGravadas[caminho]);
            dialogos.information(traduz(kCargaGravada)
                                     .arg(QString::fromStdString(caminho))
                                     .arg(static_cast<qulonglong>(r.registros.back())));
        }
    } catch (...) {
        // The exception is kept rather than rethrown, so the counts and files already in r still
        // reach the caller along with it.
        r.erro = std::current_exception();
    }
    // Placed after the try block so that messages shown before an exception are returned too.
    r.mensagens = dialogos.calls();
    return r;
}

}  // namespace integracao
