#include "import/importacao_retorno.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "data/datamodule_library.h"
#include "import/regras_carga.h"
#include "platform/core/abort.h"
#include "platform/core/file.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/unit_of_work.h"
#include "platform/ui/dialogs.h"

namespace integracao {

namespace {

using platform::Value;
using platform::db::Connection;
using platform::db::DbError;
using platform::db::Query;

QString traduz(const char* texto) {
    return QCoreApplication::translate("ImportacaoRetorno", texto);
}

// Lists travel to the server as one bound parameter each.
using Lista = ListaParametro;

// The server's own text is preferred because it ends up in the inconsistency list; what() serves
// for other exceptions and for database errors that carry no server text.
std::string mensagemBanco(const std::exception& e) {
    if (const auto* db = dynamic_cast<const DbError*>(&e)) {
        if (!db->serverMessage().empty()) {
            return db->serverMessage();
        }
    }
    return e.what();
}

// A savepoint for one guarded write: a failure is rolled back to it and the
// import goes on.
class PontoSalvo {
public:
    // The name is the same for each instance. PostgreSQL lets a new savepoint shadow an older one
    // of that name, and ROLLBACK TO and RELEASE act on the newest, so instances must end in the
    // reverse order of their creation.
    explicit PontoSalvo(Connection& db) : db_(db) { db_.exec("SAVEPOINT importacao_escrita"); }
    // Runs on both the normal and the exceptional way out, and rolls back unless libera got
    // through. It must not throw: an exception leaving a destructor ends the program.
    ~PontoSalvo() {
        if (!feito_) {
            try {
                db_.exec("ROLLBACK TO SAVEPOINT importacao_escrita");
            } catch (...) {  // NOLINT(bugprone-empty-catch): the outer error is what counts
            }
        }
    }
    PontoSalvo(const PontoSalvo&) = delete;
    PontoSalvo& operator=(const PontoSalvo&) = delete;
    void libera() {
        db_.exec("RELEASE SAVEPOINT importacao_escrita");
        // Set only after RELEASE has succeeded, so that a failing release still gets the rollback
        // from the destructor.
        feito_ = true;
    }

private:
    Connection& db_;
    bool feito_ = false;
};

// An accepted order: its link row and its update.
struct PedidoAceito {
    const PedidoRetorno* linha;  // the line that linked it
    std::int64_t romaneio;
    // Monitoring layout: the route id remembered when the order was accepted
    // (blank for orders before the first line that gave one).
    std::string rotaId;
};

// A load to insert.
struct Carga {
    // Used to reach the km, toll, plate and polyline of the route, which are not copied here. It
    // differs from the position in cargas when the file has a route without load.
    size_t rota;  // index in the file
    std::int64_t id;
    std::int64_t veiculo;  // 0: none
};

// Inconsistencies keep the order they would have been found in walking the
// file: the route, then the step of the route (the load's own problems
// before its orders, in the order the toll posting meets them).
enum Etapa : int {
    // The numeric values are the sort key within a route, so the order of the enumerators decides
    // the order of the reported list. The toll steps run after the orders are checked, yet sort
    // before them.
    kEtapaVeiculo = 0,
    kEtapaVeiculoDespesa,
    kEtapaCategoria,
    kEtapaControle,
    kEtapaFornecedor,
    kEtapaItem,
    kEtapaPedidos,
};

struct Achado {
    size_t rota;
    int etapa;
    // Order of discovery, which settles ties between findings of the same route and step, such as
    // two rejected orders.
    size_t sequencia;
    // False only informs: the finding is listed but does not make importa roll back.
    bool conta;  // counts towards the import's total
    InconsistenciaRetorno dados;
};

}  // namespace

// One run of an import.
struct ImportacaoRetorno::Execucao {
    // Keeps references to the connection and the input, so both must outlive the run;
    // processaRetorno holds them for as long as its local Execucao exists.
    Execucao(Connection& db, platform::ui::Dialogs& dialogs, const EntradaImportacao& entrada)
        : db(db), dialogos(dialogs), entrada(entrada) {}

    Connection& db;
    // Wraps the caller's dialogs; what it recorded is returned as resultado.mensagens.
    platform::ui::RecordingDialogs dialogos;
    const EntradaImportacao& entrada;
    ResultadoImportacao resultado;

    ArquivoRetorno arquivo;
    std::string bytes;
    std::string usuario;
    std::int64_t idRetorno = 0;
    std::vector<Achado> achados;
    size_t sequencia = 0;
    // Can exceed the number of counted entries in achados: verificaRotas also raises it for orders
    // it turns away without recording a row.
    int contagem = 0;
    // Keyed by order number. An order of the file that has no entry here was not found in the
    // database, and verificaPedido then gets a null fact.
    std::unordered_map<std::int64_t, FatoPedido> fatos;
    std::map<std::string, std::int64_t> veiculos;
    std::vector<Carga> cargas;
    std::vector<PedidoAceito> aceitos;
    std::unordered_map<std::int64_t, std::int64_t> vinculados;  // order -> load of this file
    // Monitoring layout: the route id of the file and that of the last order line.
    std::string rotaIdLembrada;
    // Taken from each order line, rejected ones included; importa compares it with rotaIdLembrada
    // to choose the final message.
    std::string rotaIdUltima;

    // True for the monitoring layout as well, so each branch on pathFind() also covers
    // monitoramento().
    bool pathFind() const { return entrada.layout != LayoutRetorno::Roadnet; }
    bool monitoramento() const { return entrada.layout == LayoutRetorno::PathFindMonitoramento; }

    // The id stays 0 until fechaInconsistencias numbers the sorted list. Pass 0 as pedido for a
    // problem of the load itself.
    void registra(size_t rota, int etapa, bool conta, std::int64_t romaneio, std::int64_t pedido,
                  const std::string& placa, std::string descricao) {
        achados.push_back(
            {rota, etapa, sequencia++, conta,
             InconsistenciaRetorno{0, romaneio, pedido, placa, std::move(descricao)}});
        if (conta) {
            ++contagem;
        }
    }

    void executa();
    void importa(platform::db::UnitOfWork& transacao);
    void travaEConsultaPedidos();
    void consultaVeiculos();
    void verificaRotas();
    struct Verificacao {
        size_t rota;
        std::int64_t romaneio;
        std::int64_t pedido;
        const std::string& placa;
        const FatoPedido* fato;  // null: not in the database
    };
    bool verificaPedido(const Verificacao& v);
    std::int64_t codigoVeiculo(size_t rota, int etapa, std::int64_t romaneio,
                               const std::string& placa);
    void gravaCargas();
    void lancaDespesasPedagio();
    template <class Grava>
    void gravaGuardado(const std::vector<const Carga*>& cargasGravar, Grava& grava, int etapa);
    void gravaPedidos();
    void atualizaCoordenadas();
    void preencheChaves();
    void fechaInconsistencias();
};

ImportacaoRetorno::ImportacaoRetorno(Connection& db, platform::ui::Dialogs& dialogs)
    : db_(db), dialogs_(dialogs) {}

double ResultadoImportacao::resultadoNumerico() const {
    switch (fim) {
        case Fim::Importado:
            return static_cast<double>(idRetorno);
        case Fim::ComInconsistencias:
            return 0;
        case Fim::Falhou:
            break;
    }
    return -1;
}

ResultadoImportacao ImportacaoRetorno::processaRetorno(const EntradaImportacao& entrada) {
    Execucao e(db_, dialogs_, entrada);
    try {
        e.executa();
    } catch (...) {
        // Only a failure to report a failure gets here.
        e.resultado.fim = ResultadoImportacao::Fim::Falhou;
        e.resultado.erro = std::current_exception();
    }
    e.resultado.mensagens = e.dialogos.calls();
    return std::move(e.resultado);
}

void ImportacaoRetorno::Execucao::executa() {
    LimpaClausulaIn(db, 1);
    LimpaClausulaIn(db, 2);
    const bool roadnet = entrada.layout == LayoutRetorno::Roadnet;
    if (roadnet) {
        // A Roadnet file that cannot be read is reported before anything else
        // is done, by whoever shows the module's errors.
        try {
            bytes = platform::readFileLimited(entrada.caminho, kTamanhoMaximo);
        } catch (...) {
            resultado.fim = ResultadoImportacao::Fim::Falhou;
            resultado.erro = std::current_exception();
            return;
        }
    }
    std::optional<platform::db::UnitOfWork> transacao;
    const auto falhou = [&](const char* texto) {
        if (transacao) {
            try {
                transacao->rollback();
            } catch (...) {  // NOLINT(bugprone-empty-catch): the first error is the one to show
            }
        }
        resultado.fim = ResultadoImportacao::Fim::Falhou;
        resultado.romaneios.clear();
        // A lost connection is not the file's failure: it goes to whoever
        // reports the module's errors, which says so.
        if (ConexaoPerdida(std::current_exception())) {
            resultado.erro = std::current_exception();
        } else {
            dialogos.error(traduz(kErroImportacao) + QString::fromStdString(texto));
        }
    };
    try {
        if (!roadnet) {
            bytes = platform::readFileLimited(entrada.caminho, kTamanhoMaximo);
        }
        try {
            arquivo = leRetorno(entrada.layout, bytes, entrada.codePage);
        } catch (const CabecalhoRetornoInvalido& e) {
            dialogos.information(QString::fromStdString(e.what()));
            throw platform::Abort();
        }
        // Another planner's import holding the same orders is waited for, but
        // not for ever.
        transacao.emplace(db, "importacao_retorno", platform::db::kDefaultLockTimeout);
        importa(*transacao);
    } catch (const std::exception& e) {
        falhou(e.what());
    } catch (const platform::Abort& e) {
        // a header that is not one: said above, and the import error follows
        falhou(e.what());
    }
}

void ImportacaoRetorno::Execucao::importa(platform::db::UnitOfWork& transacao) {
    usuario = UsuarioBanco(db).toStdString();
    idRetorno = insereRetornoRoteirizador(
        db, entrada.empresa,
        QFileInfo(QString::fromStdString(entrada.caminho)).fileName().toStdString());

    travaEConsultaPedidos();
    consultaVeiculos();
    verificaRotas();
    gravaCargas();
    if (pathFind()) {
        lancaDespesasPedagio();
    }
    gravaPedidos();
    if (pathFind()) {
        atualizaCoordenadas();
    }
    preencheChaves();
    fechaInconsistencias();

    if (contagem > 0) {
        transacao.rollback();
        resultado.romaneios.clear();
        if (monitoramento() && rotaIdUltima != rotaIdLembrada) {
            resultado.fim = ResultadoImportacao::Fim::Falhou;
            dialogos.error(traduz(kMesmoIdRoute));
        } else {
            resultado.fim = ResultadoImportacao::Fim::ComInconsistencias;
            dialogos.error(traduz(kComInconsistencias));
        }
        return;
    }
    // The file goes in with the loads, so that a return is never committed
    // without it.
    {
        Query q(db);
        q.setSql(
            "UPDATE NIMBO_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :ARQUIVO "
            "WHERE ID_RETORNO_ROTEIRIZADOR  = :ID_RETORNO_ROTEIRIZADOR");
        q.setParam("ARQUIVO", Value(platform::Bytes(bytes.begin(), bytes.end())));
        q.setParam("ID_RETORNO_ROTEIRIZADOR", Value(static_cast<long long>(idRetorno)));
        q.execSql();
    }
    transacao.commit();
    resultado.idRetorno = idRetorno;
    resultado.fim = ResultadoImportacao::Fim::Importado;
    dialogos.information(traduz(kImportado));
}

// The set removes repeated orders, so each number is asked for once. The call needs its namespace:
// inside the class the member of the same name hides the free function.
void ImportacaoRetorno::Execucao::travaEConsultaPedidos() {
    std::set<std::int64_t> numeros;
    for (const RotaRetorno& r : arquivo.rotas) {
        for (const PedidoRetorno& p : r.pedidos) {
            numeros.insert(p.pedido);
        }
    }
    fatos = integracao::travaEConsultaPedidos(db, entrada.empresa, numeros);
}

void ImportacaoRetorno::Execucao::consultaVeiculos() {
    std::set<std::string> placas;
    for (const RotaRetorno& r : arquivo.rotas) {
        // Blank plates are not looked up. codigoVeiculo then finds no entry for them and reports
        // the vehicle as not registered.
        if (!r.semCarga && !r.placa.empty()) {
            placas.insert(r.placa);
        }
    }
    veiculos = integracao::consultaVeiculos(
        db, placas, pathFind() ? ComparacaoPlaca::PathFind : ComparacaoPlaca::Roadnet);
}

// The checks of an order, shared by every import, on what the database
// said of it and on the loads this file has given so far: the first that
// fails records its inconsistency (counted) and the order fails.
bool ImportacaoRetorno::Execucao::verificaPedido(const Verificacao& v) {
    // A load already given to this order by an earlier line of the file, or 0 when there is none,
    // is passed on so that the shared checks can take repeated orders into account.
    const auto d = vinculados.find(v.pedido);
    const std::optional<std::string> falha =
        integracao::verificaPedido(v.fato, d == vinculados.end() ? 0 : d->second);
    if (!falha) {
        return false;
    }
    registra(v.rota, kEtapaPedidos, true, v.romaneio, v.pedido, v.placa, *falha);
    return true;
}

// The vehicle of a load by its plate (looked up for the whole file at
// once); 0 records "Veículo não cadastrado." for the load, not counted: a
// route without orders still imports.
std::int64_t ImportacaoRetorno::Execucao::codigoVeiculo(size_t rota, int etapa,
                                                        std::int64_t romaneio,
                                                        const std::string& placa) {
    const auto v = veiculos.find(placa);
    const std::int64_t codigo = v == veiculos.end() ? 0 : v->second;
    if (codigo <= 0) {
        registra(rota, etapa, false, romaneio, 0, placa,
                 traduz(kVeiculoNaoCadastrado).toStdString());
    }
    return codigo;
}

// Walks the file as the planner reads it: each route starts a load, each
// order runs the checks in their order and stops at the first that fails.
void ImportacaoRetorno::Execucao::verificaRotas() {
    size_t comCarga = 0;
    for (const RotaRetorno& r : arquivo.rotas) {
        comCarga += r.semCarga ? 0 : 1;
    }
    const std::vector<std::int64_t> ids =
        ProximosValoresSequence(db, "NIMBO_VEN.SQ_ROMANEIO", static_cast<int>(comCarga));
    size_t proximo = 0;

    for (size_t ir = 0; ir < arquivo.rotas.size(); ++ir) {
        const RotaRetorno& r = arquivo.rotas[ir];
        std::int64_t romaneio = 0;
        std::int64_t veiculo = 0;
        if (!r.semCarga) {
            romaneio = ids.at(proximo++);
            veiculo = codigoVeiculo(ir, kEtapaVeiculo, romaneio, r.placa);
            cargas.push_back({ir, romaneio, veiculo});
        }
        for (const PedidoRetorno& p : r.pedidos) {
            if (monitoramento()) {
                if (rotaIdLembrada.empty()) {
                    rotaIdLembrada = p.rotaId;
                }
                rotaIdUltima = p.rotaId;
            }
            // PathFind reports an order under its route's plate, Roadnet
            // under the plate of the order's own line.
            const auto f = fatos.find(p.pedido);
            const Verificacao v{ir, romaneio, p.pedido, pathFind() ? r.placa : p.placa,
                                f == fatos.end() ? nullptr : &f->second};
            if (verificaPedido(v)) {
                continue;
            }
            // Every refusal is listed with its reason, so that a refused file
            // never shows an empty list.
            if (r.semCarga) {
                registra(ir, kEtapaPedidos, true, 0, p.pedido, v.placa,
                         traduz(kPedidoSemRota).arg(p.linha).toStdString());
                continue;
            }
            // No vehicle: counted; the load's "Veículo não cadastrado." says why.
            if (veiculo <= 0) {
                ++contagem;
                continue;
            }
            if (monitoramento() && p.rotaId != rotaIdLembrada) {
                registra(ir, kEtapaPedidos, true, romaneio, p.pedido, v.placa,
                         traduz(kIdRouteDiferente)
                             .arg(p.linha)
                             .arg(QString::fromStdString(p.rotaId),
                                  QString::fromStdString(rotaIdLembrada))
                             .toStdString());
                continue;
            }
            vinculados.emplace(p.pedido, romaneio);
            aceitos.push_back({&p, romaneio, rotaIdLembrada});
        }
    }
}

void ImportacaoRetorno::Execucao::gravaCargas() {
    if (cargas.empty()) {
        return;
    }
    // The lists are parallel: entry n of each belongs to the same load. UNNEST fills shorter
    // arrays with nulls, so each pass of the loop must add exactly one entry to each list.
    Lista ids, kms, veics, pedagios, polylines;
    for (const Carga& c : cargas) {
        const RotaRetorno& r = arquivo.rotas[c.rota];
        ids.inteiro(c.id);
        kms.decimal(r.km);
        // No vehicle is stored as null by the file imports.
        veics.inteiroOuNulo(c.veiculo);
        // Roadnet loads are stored with toll 0, whatever the route holds.
        pedagios.decimal(pathFind() ? r.pedagio : 0.0);
        // Null tells a route without polyline from one whose polyline text is present but empty.
        if (r.temPolyline) {
            polylines.texto(r.polyline);
        } else {
            polylines.nulo();
        }
    }
    std::string frete = entrada.fretePadrao.empty() ? "0" : entrada.fretePadrao;
    Query q(db, "qryRomaneio");
    // The values match the columns by position: the sixteen zeros run from EXPORTACAO to
    // EXPEDICAO_PALM, then LIBERADO is 1 and LOCAL_EXPEDICAO is 'L'. FRETE_PADRAO fills
    // CODIGO_MODALIDADE_FRETE, not VALOR_FRETE. A new column needs its value at the same place in
    // the SELECT.
    q.setSql(
        "INSERT INTO NIMBO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, "
        "EXPEDIDO, VALOR_FRETE, POSSUI_ROMANEIO_TRANSBORDO, KM_INICIAL, VALE, SOBRA, EM_EXPEDICAO, "
        "IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, "
        "PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, LIBERADO, LOCAL_EXPEDICAO, "
        "CODIGO_MODALIDADE_FRETE, USUARIO_VISTO, DATA, DATA_SAIDA, TIPO_TRANSPORTE, FRETE, "
        "KM_FINAL, CODIGO_VEICULO, VALOR_PEDAGIO, POLYLINE_ROTEIRIZADOR, ID_RETORNO_ROTEIRIZADOR) "
        "SELECT X.ID, :CODIGO_EMPRESA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'L', "
        ":FRETE_PADRAO::text, :USUARIO::text, nimbo.sysdate(), nimbo.sysdate(), 'PR', 'E', "
        "X.KM, X.VEICULO, X.PEDAGIO, X.POLYLINE, :ID_RETORNO_ROTEIRIZADOR "
        "FROM UNNEST(:IDS::bigint[], :KMS::numeric[], :VEICULOS::bigint[], :PEDAGIOS::numeric[], "
        ":POLYLINES::text[]) AS X(ID, KM, VEICULO, PEDAGIO, POLYLINE) ORDER BY X.ID");
    q.setParam("CODIGO_EMPRESA", Value(static_cast<long long>(entrada.empresa)));
    q.setParam("FRETE_PADRAO", Value(std::move(frete)));
    // The return that created the load, so that undoing the return finds it.
    q.setParam("ID_RETORNO_ROTEIRIZADOR", Value(static_cast<long long>(idRetorno)));
    q.setParam("USUARIO", Value(usuario));
    q.setParam("IDS", Value(ids.fecha()));
    q.setParam("KMS", Value(kms.fecha()));
    q.setParam("VEICULOS", Value(veics.fecha()));
    q.setParam("PEDAGIOS", Value(pedagios.fecha()));
    q.setParam("POLYLINES", Value(polylines.fecha()));
    q.execSql();
}

// The trip expense of every load whose route carries a toll, with its toll
// item. Missing configuration and a failing write of the control or the item
// are inconsistencies of the load; other errors end the import.
void ImportacaoRetorno::Execucao::lancaDespesasPedagio() {
    const auto tipo = static_cast<std::int64_t>(std::llround(entrada.idTipoDespesaPedagio));
    // Without a configured expense type no toll is posted, and this is not an inconsistency.
    if (entrada.idTipoDespesaPedagio <= 0) {
        return;
    }
    // Pointers into cargas, valid because nothing is added to it after verificaRotas.
    std::vector<const Carga*> comPedagio;
    for (const Carga& c : cargas) {
        if (arquivo.rotas[c.rota].pedagio > 0) {
            comPedagio.push_back(&c);
        }
    }
    if (comPedagio.empty()) {
        return;
    }
    // The vehicle is looked up again by the same plate for the posting.
    for (const Carga* c : comPedagio) {
        codigoVeiculo(c->rota, kEtapaVeiculoDespesa, c->id, arquivo.rotas[c->rota].placa);
    }
    const Value empresa(static_cast<long long>(entrada.empresa));
    std::int64_t categoria = 0;
    {
        Query q(db);
        q.setSql(
            "select p.id_categoria_viagem from nimbo_ven.parametros p "
            "where p.codigo_empresa = :codigo_empresa");
        q.setParam("codigo_empresa", empresa);
        q.open();
        if (q.isEmpty() || q.fieldByName("id_categoria_viagem").isNull()) {
            // The parameter belongs to the company, so each load with toll gets the same counted
            // entry. categoria stays 0 and the remaining steps still run.
            for (const Carga* c : comPedagio) {
                registra(c->rota, kEtapaCategoria, true, c->id, 0, arquivo.rotas[c->rota].placa,
                         traduz(kSemCategoriaViagem).toStdString());
            }
        } else {
            categoria = q.fieldByName("id_categoria_viagem").toInt();
        }
    }
    std::int64_t grupo = 0;
    std::int64_t aprovacao = 0;
    {
        Query q(db);
        q.setSql(
            "SELECT TD.SEQUENCIAL_TIPO_DESPESA, TD.ID_GRUPO_DESPESA, TD.NECESSITA_APROVACAO "
            "FROM NIMBO_FRO.TIPO_DESPESA TD WHERE TD.SEQUENCIAL_TIPO_DESPESA = :TIPO");
        q.setParam("TIPO", Value(static_cast<long long>(tipo)));
        q.open();
        // When the type is not found both values stay 0, and the item below is then written with
        // status 'A'.
        if (!q.isEmpty()) {
            grupo = q.fieldByName("ID_GRUPO_DESPESA").toInt();
            aprovacao = q.fieldByName("NECESSITA_APROVACAO").toInt();
        }
    }

    Lista todas;
    for (const Carga* c : comPedagio) {
        todas.inteiro(c->id);
    }
    // Maps load to control. Used twice: before the writes to split the loads, and after them to
    // learn the numbers the database gave to the new controls.
    const auto controles = [&] {
        std::map<std::int64_t, std::int64_t> m;
        Query q(db, "Q_VerificaLancamento");
        q.setSql(
            "SELECT SEQUENCIAL_ROMANEIO, SEQUENCIAL_CONTROLE FROM NIMBO_FRO.LANCAMENTO_DESPESA "
            "WHERE SEQUENCIAL_ROMANEIO = ANY (:ROMANEIOS::bigint[])");
        q.setParam("ROMANEIOS", Value(todas.fecha()));
        q.open();
        for (int i = 0; i < q.recordCount(); ++i) {
            // Should a load have more than one control, the last row read is kept.
            m[q.value(i, 0).toInt()] = q.value(i, 1).toInt();
        }
        return m;
    };
    const std::map<std::int64_t, std::int64_t> existentes = controles();

    // Existing controls: vehicle, km, end date and deliveries overwritten.
    {
        // Not guarded by a savepoint, unlike the inserts below: a database error here ends the
        // import.
        Lista romaneios, veics, kms, entregas;
        for (const Carga* c : comPedagio) {
            if (existentes.count(c->id)) {
                romaneios.inteiro(c->id);
                veics.inteiro(c->veiculo);
                kms.decimal(arquivo.rotas[c->rota].km);
                entregas.inteiro(arquivo.rotas[c->rota].entregas);
            }
        }
        if (!existentes.empty()) {
            Query q(db);
            q.setSql(
                "UPDATE NIMBO_FRO.LANCAMENTO_DESPESA L SET CODIGO_EQUIPAMENTO = X.VEICULO, "
                "KM_INICIAL = 0, KM_FINAL = X.KM, "
                "DATA_FINAL_VIAGEM = date_trunc('day', nimbo.sysdate()), "
                "QUANTIDADE_ENTREGA = X.ENTREGAS "
                "FROM UNNEST(:ROMANEIOS::bigint[], :VEICULOS::bigint[], :KMS::numeric[], "
                ":ENTREGAS::integer[]) AS X(ROMANEIO, VEICULO, KM, ENTREGAS) "
                "WHERE L.SEQUENCIAL_ROMANEIO = X.ROMANEIO");
            q.setParam("ROMANEIOS", Value(romaneios.fecha()));
            q.setParam("VEICULOS", Value(veics.fecha()));
            q.setParam("KMS", Value(kms.fecha()));
            q.setParam("ENTREGAS", Value(entregas.fecha()));
            q.execSql();
        }
    }

    // New controls.
    const char* const insereControle =
        "INSERT INTO NIMBO_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, CODIGO_EQUIPAMENTO, "
        "CODIGO_PROPRIETARIO, DATA_VIAGEM, DATA_FINAL_VIAGEM, QUANTIDADE_ENTREGA, KM_INICIAL, "
        "KM_FINAL, SEQUENCIAL_ROMANEIO, ID_CATEGORIA_VIAGEM) "
        "SELECT nextval('nimbo_fro.sq_lancamento_despesa'), X.VEICULO, "
        "(SELECT E.CODIGO_PROPRIETARIO FROM NIMBO_FRO.EQUIPAMENTO E "
        "WHERE E.CODIGO_EQUIPAMENTO = X.VEICULO), "
        "date_trunc('day', nimbo.sysdate()), date_trunc('day', nimbo.sysdate()), X.ENTREGAS, 0, "
        "X.KM, X.ROMANEIO, :ID_CATEGORIA_VIAGEM "
        "FROM UNNEST(:ROMANEIOS::bigint[], :VEICULOS::bigint[], :KMS::numeric[], "
        ":ENTREGAS::integer[]) WITH ORDINALITY AS X(ROMANEIO, VEICULO, KM, ENTREGAS, N) "
        "ORDER BY X.N";
    std::vector<const Carga*> novos;
    for (const Carga* c : comPedagio) {
        if (!existentes.count(c->id)) {
            novos.push_back(c);
        }
    }
    // Takes the loads as an argument so that gravaGuardado can call it first with all of them and
    // then with one at a time.
    const auto insere = [&](const std::vector<const Carga*>& quais) {
        Lista romaneios, veics, kms, entregas;
        for (const Carga* c : quais) {
            romaneios.inteiro(c->id);
            // A load without vehicle sends 0 here, whereas gravaCargas stores null. The owner
            // subquery gives null when no equipment has the code.
            veics.inteiro(c->veiculo);
            kms.decimal(arquivo.rotas[c->rota].km);
            entregas.inteiro(arquivo.rotas[c->rota].entregas);
        }
        Query q(db);
        q.setSql(insereControle);
        q.setParam("ID_CATEGORIA_VIAGEM", Value(static_cast<long long>(categoria)));
        q.setParam("ROMANEIOS", Value(romaneios.fecha()));
        q.setParam("VEICULOS", Value(veics.fecha()));
        q.setParam("KMS", Value(kms.fecha()));
        q.setParam("ENTREGAS", Value(entregas.fecha()));
        q.execSql();
    };
    if (!novos.empty()) {
        gravaGuardado(novos, insere, kEtapaControle);
    }
    // Read again because the control numbers come from nextval inside the insert. A load whose
    // insert failed is absent from this map.
    const std::map<std::int64_t, std::int64_t> controle = controles();

    std::int64_t fornecedor = 0;
    {
        Query q(db);
        // The company's own supplier record, found by matching tax numbers; the lowest code wins
        // when several match.
        q.setSql(
            "select f.codigo_fornecedor from nimbo_fis.empresa emp, nimbo_ven.entidade et, "
            "nimbo_mat.fornecedor f where f.id_entidade = et.id_entidade "
            "and et.cpf_cnpj = emp.cgc and emp.codigo_empresa = :codigo_empresa "
            "order by f.codigo_fornecedor limit 1");
        q.setParam("codigo_empresa", empresa);
        q.open();
        if (q.isEmpty()) {
            for (const Carga* c : comPedagio) {
                registra(c->rota, kEtapaFornecedor, true, c->id, 0, arquivo.rotas[c->rota].placa,
                         traduz(kSemFornecedor).toStdString());
            }
        } else {
            fornecedor = q.fieldByName("codigo_fornecedor").toInt();
        }
    }

    // The toll item of each control: updated when the control has one of
    // this type, inserted otherwise.
    const char* const gravaItem =
        "INSERT INTO NIMBO_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, "
        "SEQUENCIAL_CONTROLE, SEQUENCIAL_TIPO_DESPESA, DATA_OCORRENCIA, VALOR_DESPESA, "
        "ID_GRUPO_DESPESA, ORIGEM, CODIGO_FORNECEDOR, SITUACAO_APROVACAO, DATA_CRIACAO, "
        "USUARIO_CRIACAO) "
        "SELECT nextval('nimbo_fro.sq_item_lancamento_despesa'), X.CONTROLE, :TIPO, "
        "date_trunc('day', nimbo.sysdate()), X.VALOR, :ID_GRUPO_DESPESA, 'A', "
        ":CODIGO_FORNECEDOR, :SITUACAO_APROVACAO, nimbo.sysdate(), current_user "
        "FROM UNNEST(:CONTROLES::bigint[], :VALORES::numeric[]) WITH ORDINALITY "
        "AS X(CONTROLE, VALOR, N) ORDER BY X.N "
        "ON CONFLICT (SEQUENCIAL_CONTROLE, SEQUENCIAL_TIPO_DESPESA) DO UPDATE SET "
        "DATA_OCORRENCIA = EXCLUDED.DATA_OCORRENCIA, VALOR_DESPESA = EXCLUDED.VALOR_DESPESA, "
        "ID_GRUPO_DESPESA = EXCLUDED.ID_GRUPO_DESPESA, ORIGEM = EXCLUDED.ORIGEM, "
        "CODIGO_FORNECEDOR = EXCLUDED.CODIGO_FORNECEDOR, "
        "SITUACAO_APROVACAO = EXCLUDED.SITUACAO_APROVACAO, DATA_CRIACAO = EXCLUDED.DATA_CRIACAO, "
        "USUARIO_CRIACAO = EXCLUDED.USUARIO_CRIACAO";
    // Depends on the unique key over control and expense type named in ON CONFLICT: a second
    // posting of the same type to a control overwrites its item instead of adding one.
    const auto gravaItens = [&](const std::vector<const Carga*>& quais) {
        Lista controlesLista, valores;
        for (const Carga* c : quais) {
            const auto k = controle.find(c->id);
            if (k == controle.end()) {
                // The null keeps this list level with valores; leaving the entry out would pair
                // later tolls with the wrong controls.
                controlesLista.nulo();
            } else {
                controlesLista.inteiro(k->second);
            }
            valores.decimal(arquivo.rotas[c->rota].pedagio);
        }
        Query q(db);
        q.setSql(gravaItem);
        q.setParam("TIPO", Value(static_cast<long long>(tipo)));
        q.setParam("ID_GRUPO_DESPESA", Value(static_cast<long long>(grupo)));
        q.setParam("CODIGO_FORNECEDOR", Value(static_cast<long long>(fornecedor)));
        // Only the value 1 in NECESSITA_APROVACAO gives 'P'.
        q.setParam("SITUACAO_APROVACAO", Value(aprovacao == 1 ? "P" : "A"));
        q.setParam("CONTROLES", Value(controlesLista.fecha()));
        q.setParam("VALORES", Value(valores.fecha()));
        q.execSql();
    };
    gravaGuardado(comPedagio, gravaItens, kEtapaItem);
}

// A write of the toll posting whose failure is an inconsistency of the load:
// all loads in one statement, and when that fails, one by one so that each
// failing load gets the database's own message.
template <class Grava>
void ImportacaoRetorno::Execucao::gravaGuardado(const std::vector<const Carga*>& cargasGravar,
                                                Grava& grava, int etapa) {
    {
        // The inner block makes the rollback happen before the retries. PostgreSQL refuses further
        // statements after an error until the transaction returns to a savepoint. With three loads
        // of which the second fails, the joint write is undone, then the first and third are
        // written and the second is recorded. Errors other than DbError are not caught and end the
        // import.
        PontoSalvo ponto(db);
        try {
            grava(cargasGravar);
            ponto.libera();
            return;
        } catch (const DbError&) {  // NOLINT(bugprone-empty-catch): retried one by one below
        }
    }
    for (const Carga* c : cargasGravar) {
        PontoSalvo ponto(db);
        try {
            grava({c});
            ponto.libera();
        } catch (const DbError& e) {
            // The savepoint is rolled back only when ponto goes out of scope after this handler,
            // so no database call may be made here. registra only touches memory.
            registra(c->rota, etapa, true, c->id, 0, arquivo.rotas[c->rota].placa,
                     mensagemBanco(e));
        }
    }
}

void ImportacaoRetorno::Execucao::gravaPedidos() {
    if (aceitos.empty()) {
        return;
    }
    const std::vector<std::int64_t> ids = ProximosValoresSequence(
        db, "NIMBO_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO", static_cast<int>(aceitos.size()));
    Lista idLista, pedidos, romaneios, placas, posicoes, codigos, pois, rotaIds;
    for (size_t i = 0; i < aceitos.size(); ++i) {
        const PedidoRetorno& p = *aceitos[i].linha;
        idLista.inteiro(ids[i]);
        pedidos.inteiro(p.pedido);
        romaneios.inteiro(aceitos[i].romaneio);
        placas.texto(p.placa);
        posicoes.inteiro(p.posicao);
        codigos.texto(p.rotaCodigo);
        pois.texto(p.poi);
        rotaIds.texto(aceitos[i].rotaId);
    }
    {
        Query q(db, "qryRetornoPedido");
        q.setSql(
            "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
            "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, "
            "SEQUENCIAL_PEDIDO) "
            "SELECT X.ID, :ID_RETORNO_ROTEIRIZADOR, :CODIGO_EMPRESA, X.PLACA, X.POSICAO, X.PEDIDO "
            "FROM UNNEST(:IDS::bigint[], :PLACAS::text[], :POSICOES::integer[], "
            ":PEDIDOS::bigint[]) AS X(ID, PLACA, POSICAO, PEDIDO) ORDER BY X.ID");
        q.setParam("ID_RETORNO_ROTEIRIZADOR", Value(static_cast<long long>(idRetorno)));
        q.setParam("CODIGO_EMPRESA", Value(static_cast<long long>(entrada.empresa)));
        q.setParam("IDS", Value(idLista.fecha()));
        q.setParam("PLACAS", Value(placas.fecha()));
        q.setParam("POSICOES", Value(posicoes.fecha()));
        q.setParam("PEDIDOS", Value(pedidos.fecha()));
        q.execSql();
    }
    std::string sets =
        "SEQUENCIAL_ROMANEIO = X.ROMANEIO, USUARIO_INCLUSAO_ROMANEIO = :USUARIO::text, "
        "DATA_INCLUSAO_ROMANEIO = nimbo.sysdate()";
    std::string numeracao;
    if (entrada.layout == LayoutRetorno::Roadnet) {
        sets += ", ORDEM_CARREGAMENTO = X.POSICAO, ORDEM_ENTREGA = X.POSICAO";
    } else {
        // The delivery order the ERP gives the orders of a load, written with
        // the link: the loads are this import's own, so every order on them
        // is in the list. Numbering them afterwards wrote every order twice.
        sets += ", ORDEM_ENTREGA = COALESCE(S.ORDEM_ENTREGA, P.ORDEM_ENTREGA)";
        numeracao =
            " LEFT JOIN nimbo_ven.pkg_romaneio_sequencia_entrega(:PEDIDOS::bigint[], "
            ":ROMANEIOS::bigint[]) S ON S.SEQUENCIAL_PEDIDO = X.PEDIDO";
        if (monitoramento()) {
            sets +=
                ", ROTA_MONITORAMENTO_ID = X.ROTA_ID, ROTA_MONITORAMENTO_CODIGO = X.CODIGO, "
                "ROTA_MONITORAMENTO_POI = X.POI";
        }
    }
    Query q(db, "qryPedido");
    q.setSql("UPDATE NIMBO_VEN.PEDIDO P SET " + sets +
             " FROM UNNEST(:PEDIDOS::bigint[], :ROMANEIOS::bigint[], :POSICOES::integer[], "
             ":CODIGOS::text[], :POIS::text[], :ROTA_IDS::text[]) "
             "AS X(PEDIDO, ROMANEIO, POSICAO, CODIGO, POI, ROTA_ID)" +
             numeracao + " WHERE P.SEQUENCIAL_PEDIDO = X.PEDIDO");
    q.setParam("USUARIO", Value(usuario));
    q.setParam("ROTA_IDS", Value(rotaIds.fecha()));
    q.setParam("PEDIDOS", Value(pedidos.fecha()));
    q.setParam("ROMANEIOS", Value(romaneios.fecha()));
    q.setParam("POSICOES", Value(posicoes.fecha()));
    q.setParam("CODIGOS", Value(codigos.fecha()));
    q.setParam("POIS", Value(pois.fecha()));
    q.execSql();
}

// Customers' coordinates as the planner placed them, when the company asks
// for it: the delivery place of the order, or else the customer of the line.
// A place or customer named twice keeps its last line.
void ImportacaoRetorno::Execucao::atualizaCoordenadas() {
    if (aceitos.empty()) {
        return;
    }
    {
        Query q(db);
        q.setSql(
            "select p.atualizar_coordenadas_cliente from nimbo_ven.parametros p "
            "where p.codigo_empresa = :codigo_empresa");
        q.setParam("codigo_empresa", Value(static_cast<long long>(entrada.empresa)));
        q.open();
        // Only the value 1 turns the update on; a company without a parameter row counts as not
        // asking for it.
        if (q.isEmpty() || q.fieldByName("atualizar_coordenadas_cliente").toInt() != 1) {
            return;
        }
    }
    std::map<std::int64_t, std::pair<std::string, std::string>> locais, clientes;
    // The lines that linked their orders, in file order.
    for (const PedidoAceito& a : aceitos) {
        const PedidoRetorno& p = *a.linha;
        // at() throws for an order without facts, where operator[] would silently add an empty
        // one.
        const std::int64_t local = fatos.at(p.pedido).localEntrega;
        if (local > 0) {
            // Assignment overwrites, which is what keeps the last line. It also leaves one source
            // row per target: with two, PostgreSQL would not define which one an UPDATE ... FROM
            // applies.
            locais[local] = {p.latitude, p.longitude};
        } else {
            clientes[p.cliente] = {p.latitude, p.longitude};
        }
    }
    const auto atualiza = [&](const std::map<std::int64_t, std::pair<std::string, std::string>>& m,
                              const char* tabela, const char* chave) {
        if (m.empty()) {
            return;
        }
        Lista chaves, lats, lons;
        for (const auto& [k, v] : m) {
            chaves.inteiro(k);
            lats.texto(v.first);
            lons.texto(v.second);
        }
        Query q(db);
        // Table and key names cannot be bound as parameters, so they are joined into the text;
        // they come only from the literals in the two calls below. The coordinates themselves are
        // bound, as text.
        q.setSql(std::string("UPDATE ") + tabela + " T SET LATITUDE = X.LATITUDE, LONGITUDE = " +
                 "X.LONGITUDE FROM UNNEST(:CHAVES::bigint[], :LATITUDES::text[], " +
                 ":LONGITUDES::text[]) AS X(CHAVE, LATITUDE, LONGITUDE) WHERE T." + chave +
                 " = X.CHAVE");
        q.setParam("CHAVES", Value(chaves.fecha()));
        q.setParam("LATITUDES", Value(lats.fecha()));
        q.setParam("LONGITUDES", Value(lons.fecha()));
        q.execSql();
    };
    atualiza(locais, "NIMBO_FIN.LOCAL_ENTREGA", "SEQUENCIAL_LOCAL_ENTREGA");
    atualiza(clientes, "NIMBO_FIN.CLIENTE", "CODIGO_CLIENTE");
}

// Key 2: the loads of this import; key 3: the orders linked to the last load.
void ImportacaoRetorno::Execucao::preencheChaves() {
    LimpaClausulaIn(db, 3);
    Lista romaneios;
    for (const Carga& c : cargas) {
        romaneios.inteiro(c.id);
    }
    // A route without load can only be the file's first, so the last load
    // is the last route's.
    Lista ultimos;
    // 0 when the file gave no load; the loop below then selects no order. An empty list unnests to
    // no rows, so the insert still works.
    const std::int64_t ultima = cargas.empty() ? 0 : cargas.back().id;
    for (const PedidoAceito& a : aceitos) {
        if (ultima > 0 && a.romaneio == ultima) {
            ultimos.inteiro(a.linha->pedido);
        }
    }
    Query q(db);
    q.setSql(
        "INSERT INTO nimbo.clausula_in (chave, numero) "
        "SELECT 2, unnest(:ROMANEIOS::numeric[]) "
        "UNION ALL SELECT 3, unnest(:PEDIDOS::numeric[])");
    q.setParam("ROMANEIOS", Value(romaneios.fecha()));
    q.setParam("PEDIDOS", Value(ultimos.fecha()));
    q.execSql();
}

// The list in the order the problems were met, with ids of their sequence.
void ImportacaoRetorno::Execucao::fechaInconsistencias() {
    std::stable_sort(achados.begin(), achados.end(), [](const Achado& a, const Achado& b) {
        if (a.rota != b.rota) {
            return a.rota < b.rota;
        }
        if (a.etapa != b.etapa) {
            return a.etapa < b.etapa;
        }
        return a.sequencia < b.sequencia;
    });
    // Requested after the sort so that ids are handed out in list order. The list may be empty, in
    // which case the count is 0.
    const std::vector<std::int64_t> ids = ProximosValoresSequence(
        db, "NIMBO_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON", static_cast<int>(achados.size()));
    resultado.inconsistencias.clear();
    resultado.inconsistencias.reserve(achados.size());
    for (size_t i = 0; i < achados.size(); ++i) {
        achados[i].dados.id = ids[i];
        // Moves the texts out, so achados must not be read after this loop.
        resultado.inconsistencias.push_back(std::move(achados[i].dados));
    }
    // Filled whether or not problems were counted; importa and executa clear it again when they
    // roll back.
    for (const Carga& c : cargas) {
        resultado.romaneios.push_back(c.id);
    }
}

}  // namespace integracao
