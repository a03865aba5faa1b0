/*
 * Lists a company's stored route returns, undoes one of them, and hands its stored file back as a
 * temporary copy on disk. Each database function runs its own named query on the caller's
 * connection. The undo leaves the work to a database procedure and judges the outcome by looking
 * the return up again, through the same lookup that answers which company owns a return. For a
 * file, arquivoDoRetorno reads name and bytes, and gravaCopiaTemporaria cleans the name with
 * nomeSeguroArquivo and writes into a folder that lives only as long as the object it returns.
 */
#include "import/retornos_roteirizador.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <stdexcept>

#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace integracao {

using platform::Value;
using platform::db::Connection;
using platform::db::Query;

// Both bounds are cut to the day, so an import at 17:40 on the last day still falls inside. The
// counts are subqueries rather than joins, which would multiply loads by orders. In the
// inconsistency lines, COALESCE keeps a row without a plate: NULL in a || chain makes the whole
// line NULL, and STRING_AGG would drop it. CONCAT_WS skips whichever of its two parts is NULL.
const char* const kSqlRetornosRoteirizador =
    "SELECT R.CODIGO_EMPRESA, R.ID_RETORNO_ROTEIRIZADOR, R.DATA_IMPORTACAO,\n"
    "       CASE R.SITUACAO WHEN 'P' THEN 'Pendente' WHEN 'F' THEN 'Finalizado' END\n"
    "         AS SITUACAODESC,\n"
    "       R.SITUACAO, COALESCE(OCTET_LENGTH(R.ARQUIVO), 0) AS TAMANHO_ARQUIVO,\n"
    "       R.NOME_ARQUIVO,\n"
    "       (SELECT COUNT(*) FROM NIMBO_VEN.ROMANEIO RO\n"
    "         WHERE RO.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR) AS ROMANEIOS,\n"
    "       (SELECT COUNT(DISTINCT RP.SEQUENCIAL_PEDIDO)\n"
    "          FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP\n"
    "         WHERE RP.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR) AS PEDIDOS,\n"
    "       NULLIF(CONCAT_WS(CHR(10), R.INCONSISTENCIAS,\n"
    "                        (SELECT STRING_AGG(I.SEQUENCIAL_PEDIDO || ' - ' ||\n"
    "                                           COALESCE(I.PLACA, '') || ' - ' ||\n"
    "                                           I.DESCRICAO_INCONSISTENCIA,\n"
    "                                           CHR(10) ORDER BY I.ID_INCONSISTENCIA)\n"
    "                           FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS I\n"
    "                          WHERE I.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR)),\n"
    "              '') AS INCONSISTENCIAS\n"
    "  FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR R\n"
    " WHERE DATE_TRUNC('day', R.DATA_IMPORTACAO)\n"
    "       BETWEEN DATE_TRUNC('day', :DATA_INICIAL::timestamp)\n"
    "           AND DATE_TRUNC('day', :DATA_FINAL::timestamp)\n"
    "   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    " ORDER BY R.ID_RETORNO_ROTEIRIZADOR";

std::vector<RetornoImportado> listaRetornos(Connection& db, std::int64_t empresa,
                                            platform::DateTime de, platform::DateTime ate) {
    Query q(db, "qryRetorno");
    q.setSql(kSqlRetornosRoteirizador);
    q.setParam("DATA_INICIAL", Value(de));
    q.setParam("DATA_FINAL", Value(ate));
    q.setParam("CODIGO_EMPRESA", Value(static_cast<long long>(empresa)));
    q.open();
    std::vector<RetornoImportado> retornos;
    retornos.reserve(static_cast<std::size_t>(q.recordCount()));
    for (q.first(); !q.eof(); q.next()) {
        RetornoImportado r;
        r.id = q.fieldByName("ID_RETORNO_ROTEIRIZADOR").toInt();
        r.empresa = q.fieldByName("CODIGO_EMPRESA").toInt();
        r.dataImportacao = q.fieldByName("DATA_IMPORTACAO").toDateTime();
        r.situacao = q.fieldByName("SITUACAO").toString();
        r.situacaoDescricao = q.fieldByName("SITUACAODESC").toString();
        r.nomeArquivo = q.fieldByName("NOME_ARQUIVO").toString();
        // Only the size was selected, so listing many returns does not load their files.
        r.temArquivo = q.fieldByName("TAMANHO_ARQUIVO").toInt() > 0;
        r.inconsistencias = q.fieldByName("INCONSISTENCIAS").toString();
        retornos.push_back(std::move(r));
    }
    return retornos;
}

namespace {

// The procedure that removes a return with everything it created, or writes
// into its INCONSISTENCIAS why it cannot.
const char* const kSqlDesfazerRetorno =
    "SELECT NIMBO_VEN.PKG_ROMANEIO_DESFAZER_ROTEIRIZADOS(\n"
    "           P_ID_RETORNO_ROTEIRIZADOR => :P_ID_RETORNO_ROTEIRIZADOR::numeric)";

// The return's company and INCONSISTENCIAS; none when there is no such
// return.
struct LinhaRetorno {
    std::int64_t empresa = 0;
    std::string inconsistencias;
};
std::optional<LinhaRetorno> linhaDoRetorno(Connection& db, std::int64_t idRetorno) {
    Query q(db, "qryRetornoDesfeito");
    q.setSql(
        "SELECT R.CODIGO_EMPRESA, R.INCONSISTENCIAS FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR R\n"
        " WHERE R.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR");
    q.setParam("ID_RETORNO_ROTEIRIZADOR", Value(static_cast<long long>(idRetorno)));
    q.open();
    if (q.isEmpty()) {
        return std::nullopt;
    }
    return LinhaRetorno{q.fieldByName("CODIGO_EMPRESA").toInt(),
                        q.fieldByName("INCONSISTENCIAS").toString()};
}

}  // namespace

// The absence of the row, not the lack of an exception, is what counts as undone. Three results
// are possible: row gone; row kept with empty `erro`, when the procedure ran but refused; row kept
// with `erro` set, when it failed. An id that has no row afterwards reports desfeito, even if it
// never had one.
ResultadoDesfazer desfazRetorno(Connection& db, std::int64_t idRetorno) {
    ResultadoDesfazer r;
    // Inside a caller's transaction a failed undo must not spoil it: a
    // savepoint takes the failure back alone.
    const bool aninhada = db.inTransaction();
    {
        platform::db::TransactionGuard transacao(db);
        if (aninhada) {
            db.exec("SAVEPOINT DESFAZ_RETORNO");
        }
        try {
            Query q(db, "qryDesfazerRoteirizador");
            q.setSql(kSqlDesfazerRetorno);
            q.setParam("P_ID_RETORNO_ROTEIRIZADOR", Value(static_cast<long long>(idRetorno)));
            q.execSql();
            if (aninhada) {
                // Released on success, so that repeated undos in one caller's transaction do not
                // pile up savepoints.
                db.exec("RELEASE SAVEPOINT DESFAZ_RETORNO");
            }
            // The commit is inside the try, so a failure that shows up only at commit also ends in
            // `erro`.
            transacao.commit();
        } catch (const std::exception& e) {
            r.erro = e.what();
            if (aninhada) {
                // After an error PostgreSQL refuses further statements until the transaction is
                // rolled back, wholly or to a savepoint. ROLLBACK TO keeps the savepoint itself,
                // hence the RELEASE after it.
                db.exec("ROLLBACK TO SAVEPOINT DESFAZ_RETORNO");
                db.exec("RELEASE SAVEPOINT DESFAZ_RETORNO");
            } else {
                transacao.rollback();
            }
        }
    }
    // Runs after the guard's scope has ended, so it sees the final state and needs a connection
    // that accepts statements again.
    const std::optional<LinhaRetorno> linha = linhaDoRetorno(db, idRetorno);
    r.desfeito = !linha.has_value();
    r.inconsistencias = linha ? linha->inconsistencias : std::string();
    return r;
}

std::optional<std::int64_t> empresaDoRetorno(Connection& db, std::int64_t idRetorno) {
    const std::optional<LinhaRetorno> linha = linhaDoRetorno(db, idRetorno);
    if (!linha) {
        return std::nullopt;
    }
    return linha->empresa;
}

std::optional<ArquivoGuardado> arquivoDoRetorno(Connection& db, std::int64_t idRetorno) {
    Query q(db, "qryArquivoRetorno");
    q.setSql(
        "SELECT R.NOME_ARQUIVO, R.ARQUIVO FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR R\n"
        " WHERE R.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR\n"
        "   AND R.ARQUIVO IS NOT NULL");
    q.setParam("ID_RETORNO_ROTEIRIZADOR", Value(static_cast<long long>(idRetorno)));
    q.open();
    if (q.isEmpty()) {
        return std::nullopt;
    }
    ArquivoGuardado a;
    a.nome = q.fieldByName("NOME_ARQUIVO").toString();
    const Value conteudo = q.fieldByName("ARQUIVO");
    // Bytes are taken as they are; a value of another kind goes through its text, copied byte by
    // byte without conversion.
    if (conteudo.kind() == Value::Kind::Bytes) {
        a.conteudo = conteudo.bytes();
    } else {
        const std::string texto = conteudo.toString();
        a.conteudo.assign(texto.begin(), texto.end());
    }
    // An empty file counts as no file, in line with temArquivo, which needs a size above 0.
    if (a.conteudo.empty()) {
        return std::nullopt;
    }
    return a;
}

// The steps run in order: last path component, character filter, length cut, trim, leading dots.
// For example "C:\rotas\dia 5*.txt" becomes "dia 5_.txt", while "../.." leaves "..", loses both
// dots and yields `reserva`, which is returned unfiltered.
QString nomeSeguroArquivo(const QString& nome, const QString& reserva) {
    // Only the last component of either kind of folder separator counts.
    QString base = nome;
    // lastIndexOf gives -1 for a missing separator, so the larger value is the last separator of
    // either kind, and -1 means the whole name is kept.
    const qsizetype barra =
        std::max(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')));
    if (barra >= 0) {
        base = base.mid(barra + 1);
    }
    QString limpo;
    limpo.reserve(base.size());
    for (const QChar c : base) {
        // Letters (accented ones too), digits and a few harmless marks stay;
        // anything else, controls included, becomes '_'.
        const bool simples = c.isLetterOrNumber() || c == QLatin1Char('.') ||
                             c == QLatin1Char('-') || c == QLatin1Char('_') ||
                             c == QLatin1Char(' ');
        // The loop sees UTF-16 units, so a character outside the basic plane becomes two '_'.
        limpo += simples ? c : QLatin1Char('_');
    }
    // A long name keeps its end (the extension); cut first, so that the cut
    // cannot bring a dot or a blank to the front.
    if (limpo.size() > 200) {
        limpo = limpo.right(200);
    }
    limpo = limpo.trimmed();
    // No hidden file and nothing that names a folder.
    while (limpo.startsWith(QLatin1Char('.'))) {
        limpo.remove(0, 1);
    }
    return limpo.isEmpty() ? reserva : limpo;
}

// The caller must keep the returned object for as long as it uses `caminho`: destroying it deletes
// the folder and the file.
CopiaTemporaria gravaCopiaTemporaria(const ArquivoGuardado& arquivo, std::int64_t idRetorno) {
    // Builds the exception without throwing it, so that each `throw` stays visible where it
    // happens.
    const auto falha = [](const QString& onde, const QString& motivo) {
        return std::runtime_error(
            QCoreApplication::translate("RetornosRoteirizador", kArquivoNaoGravado)
                .arg(onde, motivo)
                .toStdString());
    };
    // The temporary folder's path is empty when the configured folder does
    // not exist; the copy would then go to the root of the file system.
    const QString temporaria = QDir::tempPath();
    if (temporaria.isEmpty()) {
        throw falha(qEnvironmentVariable("TMPDIR"), qt_error_string(ENOENT));
    }
    CopiaTemporaria copia;
    // QTemporaryDir replaces the XXXXXX with random characters. It belongs to `copia` from here
    // on, so any later throw also removes the folder.
    copia.pasta = std::make_unique<QTemporaryDir>(temporaria + QStringLiteral("/retorno-XXXXXX"));
    if (!copia.pasta->isValid()) {
        throw falha(temporaria, copia.pasta->errorString());
    }
    // The fallback carries the id: return 42 gives "retorno_42.txt".
    const QString nome = nomeSeguroArquivo(QString::fromStdString(arquivo.nome),
                                           QStringLiteral("retorno_%1.txt").arg(idRetorno));
    copia.caminho = copia.pasta->filePath(nome);
    QFile f(copia.caminho);
    // NewOnly: the folder is new and private, so the name cannot exist unless
    // something is wrong; never write through a file that is already there.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        throw falha(copia.caminho, f.errorString());
    }
    const auto escrito = f.write(reinterpret_cast<const char*>(arquivo.conteudo.data()),
                                 static_cast<qint64>(arquivo.conteudo.size()));
    // Writes are buffered, so a full disk may show up only at the flush; both the count and the
    // flush have to succeed.
    if (escrito != static_cast<qint64>(arquivo.conteudo.size()) || !f.flush()) {
        // The reason is copied first, because closing or removing the file can reset its error
        // text.
        const QString motivo = f.errorString();
        f.close();
        f.remove();
        throw falha(copia.caminho, motivo);
    }
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copia;
}

}  // namespace integracao
