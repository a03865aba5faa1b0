#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/value.h"

class QTemporaryDir;

namespace platform::db {
class Connection;
}

namespace integracao {

// The imported route returns of a company, as the "Roteirizados" tab lists
// them: parameters DATA_INICIAL and DATA_FINAL (whole days of the import
// date) and CODIGO_EMPRESA. The stored files are not read: TAMANHO_ARQUIVO
// gives the size of each (0 when there is none). ROMANEIOS and PEDIDOS: the
// loads the return created and the orders it linked (what its undo takes
// back). INCONSISTENCIAS: why the last undo was refused, then the
// inconsistencies stored by the import (the orders a web-service import left
// out), one "order - plate - message" line each.
extern const char* const kSqlRetornosRoteirizador;

// One imported return.
struct RetornoImportado {
    std::int64_t id = 0;
    std::int64_t empresa = 0;
    platform::DateTime dataImportacao;
    std::string situacao;           // 'P' pending, 'F' finished
    std::string situacaoDescricao;  // "Pendente", "Finalizado"
    std::string nomeArquivo;
    bool temArquivo = false;
    std::string inconsistencias;  // why the last undo was refused, what the import left out
};

// The returns of `empresa` imported from `de` to `ate` (whole days), in
// the order of their ids.
std::vector<RetornoImportado> listaRetornos(platform::db::Connection& db, std::int64_t empresa,
                                            platform::DateTime de, platform::DateTime ate);

// What an undo did.
struct ResultadoDesfazer {
    // The return is gone.
    bool desfeito = false;
    // The return is still there: its INCONSISTENCIAS after the attempt.
    std::string inconsistencias;
    // The procedure failed (and changed nothing): the database's message.
    std::string erro;
};

// Undoes one return in a transaction of its own (or in the caller's, when
// one is open), then looks whether it is still there. Never throws for an
// error of the procedure: that goes to `erro`. A return that another planner
// is undoing at the same time is waited for.
ResultadoDesfazer desfazRetorno(platform::db::Connection& db, std::int64_t idRetorno);

// The company of a return; none when there is no such return.
std::optional<std::int64_t> empresaDoRetorno(platform::db::Connection& db, std::int64_t idRetorno);

// The file stored with a return, as imported.
struct ArquivoGuardado {
    std::string nome;  // NOME_ARQUIVO as stored
    platform::Bytes conteudo;
};

// The stored file of a return; none when the return does not exist or has no
// file (a return that came from a web service).
std::optional<ArquivoGuardado> arquivoDoRetorno(platform::db::Connection& db,
                                                std::int64_t idRetorno);

// A stored name reduced to a plain file name: no folders, no characters that
// a file system or a shell treats specially, never "." or ".."; `reserva`
// when nothing is left.
QString nomeSeguroArquivo(const QString& nome, const QString& reserva);

// Writes a stored file into a new private folder (readable by this user
// only) under the system's temporary folder, and returns the folder (which
// removes itself with the object) and the full path of the file. Throws
// std::runtime_error with the reason when the folder or the file cannot be
// written.
struct CopiaTemporaria {
    std::unique_ptr<QTemporaryDir> pasta;
    QString caminho;
};
CopiaTemporaria gravaCopiaTemporaria(const ArquivoGuardado& arquivo, std::int64_t idRetorno);

// Messages of the route returns; shown through
// QCoreApplication::translate("RetornosRoteirizador", ...).
inline const char* const kArquivoNaoGravado = QT_TRANSLATE_NOOP(
    "RetornosRoteirizador", "Não foi possível gravar o arquivo de retorno em %1: %2");

}  // namespace integracao
