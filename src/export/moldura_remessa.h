#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "export/progresso_remessa.h"
#include "platform/core/datetime.h"
#include "platform/text/codepage.h"

namespace platform::db {
class Connection;
class Query;
}  // namespace platform::db

namespace platform::ui {
class Dialogs;
}

namespace integracao {

// What every export writer needs besides its own arguments.
struct AmbienteRemessa {
    platform::db::Connection& db;    // the server's date (DataHoraServidor)
    platform::ui::Dialogs& dialogs;  // success and failure messages
    ProgressoRemessa& progresso;
    // Single-byte code page of the text files (ConfiguracaoModulo::codePage).
    std::string codePage = std::string(platform::text::kDefaultCodePage);
    // Every file a writer finished, in the order finished (full paths): a
    // writer that fails, or whose file is not saved, adds none of its files.
    std::vector<std::string> gravados = {};
    // The lines of each text file of `gravados` that the frame wrote (one per
    // record), by path.
    std::unordered_map<std::string, std::size_t> linhasGravadas = {};

    bool gravou(const std::string& caminho) const;
};

// The texts of the writers are Portuguese, in the translation context
// "Remessa"; TraduzRemessa gives them in the user's language.
QString TraduzRemessa(const char* texto);
inline QString TraduzRemessa(const QString& texto) {
    return TraduzRemessa(texto.toUtf8().constData());
}

inline const QString kArquivoGerado =
    QString::fromUtf8(QT_TRANSLATE_NOOP("Remessa", "Arquivo gerado com sucesso!"));
inline const QString kArquivosGerados =
    QString::fromUtf8(QT_TRANSLATE_NOOP("Remessa", "Arquivos gerados com sucesso!"));

// "Não foi possível gerar o arquivo de remessa para <assunto>! ", a line
// break, "Ocorreu o seguinte erro: <erro>", in the user's language. The
// subject is one of the texts below, untranslated.
QString MensagemFalhaRemessa(const QString& assunto, const QString& erro);
inline const char* const kAssuntoClientes = QT_TRANSLATE_NOOP("Remessa", "clientes");
inline const char* const kAssuntoProdutos = QT_TRANSLATE_NOOP("Remessa", "produtos");
inline const char* const kAssuntoPedidos = QT_TRANSLATE_NOOP("Remessa", "pedidos");
inline const char* const kAssuntoVeiculos = QT_TRANSLATE_NOOP("Remessa", "veículos");

// The path of a file in the export folder: the folder as stored, a separator
// and the name.
std::string CaminhoArquivo(const std::string& pasta, const std::string& nome);

// The first free path for a file of the day: <base>-dd-mm-yyyy.txt, else the
// same with _1, _2, ... before ".txt". The date is the server's, written in
// the host's short date format with every "/" turned into "-".
std::string EscolheArquivoRemessa(const std::string& pasta, const std::string& base,
                                  platform::DateTime dataServidor);

// A text that the file's code page cannot hold: what() names the character,
// the code page, the record and the column.
class ErroPaginaCodigo : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text file being written in a single-byte code page with CRLF line ends.
// Texts arrive in UTF-8; a character the code page cannot hold stops the
// writing with an error that names the record and the column, so that no file
// is silently corrupted.
class ArquivoRemessa {
public:
    enum class Modo { Novo, Substitui };

    // Creates the file: Novo fails when the file exists (an export file is
    // never overwritten), Substitui replaces it. Throws std::runtime_error.
    ArquivoRemessa(std::string caminho, const platform::text::CodePage& pagina,
                   Modo modo = Modo::Novo);
    ~ArquivoRemessa();
    ArquivoRemessa(const ArquivoRemessa&) = delete;
    ArquivoRemessa& operator=(const ArquivoRemessa&) = delete;

    const std::string& caminho() const { return caminho_; }
    // Writes a piece of the current line; `registro` names the record being
    // written ("cliente 4711") for the error text. Throws ErroPaginaCodigo
    // (nothing of the piece is written) or std::runtime_error.
    void escreve(std::string_view texto, std::string_view registro);
    void terminaLinha();
    void escreveLinha(std::string_view texto, std::string_view registro) {
        escreve(texto, registro);
        terminaLinha();
    }
    // Closes the file; throws when what was buffered cannot be written.
    void fecha();
    bool aberto() const { return arquivo_ != nullptr; }
    // Lines ended so far.
    std::size_t linhas() const { return linhas_; }

private:
    void grava(std::string_view bytes);
    // The text in the file's code page; throws ErroPaginaCodigo.
    std::string codifica(std::string_view texto, std::string_view registro) const;

    std::string caminho_;
    const platform::text::CodePage& pagina_;
    std::FILE* arquivo_ = nullptr;
    std::size_t coluna_ = 0;  // characters written on the current line
    std::size_t linhas_ = 0;
};

// The frame that every export writer runs in, in this order: (1) close the
// driving query, bind its parameters, open it; (2) create the folder with its
// parents; (3) choose the names of the files and create them; (4) show the
// progress and write one line (or group) per row; (5) close the files, hide
// the panel where the writer says so and show its success message. A failure
// in any step shows the failure message of the writer's subject instead; in
// every case the files opened and the queries given are closed, and the path
// of the first file is returned (empty when the failure came before it was
// named). A lost database connection is no writer's failure: it is raised,
// after the same closing, to end the run.
class MolduraRemessa {
public:
    // assunto: "clientes", "produtos", "pedidos" or "veículos".
    MolduraRemessa(AmbienteRemessa& ambiente, QString assunto);
    ~MolduraRemessa();

    struct Final {
        bool ocultaProgresso = false;
        QString mensagem;  // success message; none when empty
    };

    std::string executa(const std::function<void(MolduraRemessa&)>& corpo, const Final& final,
                        std::initializer_list<platform::db::Query*> consultas);

    // ---- steps, called by the body ----
    // Closes the query, binds CODIGO_EMPRESA to the company when one is given
    // (other parameters keep their values) and opens it.
    static void abreConsulta(platform::db::Query& consulta, std::optional<std::int64_t> empresa);
    void criaPasta(const std::string& pasta);
    // Chooses every name first (in order), then creates the files.
    std::vector<ArquivoRemessa*> criaArquivos(const std::string& pasta,
                                              std::initializer_list<const char*> bases);
    // The caption "...", the bar's maximum, a repaint, then the caption
    // "Gerando arquivo <path of the first file>...".
    void iniciaProgresso(int linhas);
    // Before a row: the bar at the number of rows written so far.
    void antesDaLinha(int escritas);
    // After a row: a repaint.
    void depoisDaLinha();

    AmbienteRemessa& ambiente() { return ambiente_; }
    const std::string& caminho() const { return caminho_; }

private:
    AmbienteRemessa& ambiente_;
    QString assunto_;
    std::string caminho_;
    std::unique_ptr<platform::text::CodePage> pagina_;
    std::vector<std::unique_ptr<ArquivoRemessa>> arquivos_;
};

// The item rows of each order for the order writers. An item query that has
// the parameter SEQUENCIAL_PEDIDO holds one order: it is closed, bound
// (CODIGO_EMPRESA, SEQUENCIAL_PEDIDO as an integer) and opened for each order.
// Without it, it holds every order of the run ordered by order
// (SqlRemessaItensRemessa): it is opened once (CODIGO_EMPRESA) and each order
// gets its run of rows, which spares a round trip to the server per order.
class ItensPorPedido {
public:
    ItensPorPedido(platform::db::Query& itens, std::int64_t empresa);

    // Rows [inicio, fim) of the item query (0-based) that hold the order's items.
    struct Faixa {
        int inicio = 0;
        int fim = 0;
    };
    Faixa abre(std::int64_t pedido);

private:
    platform::db::Query& itens_;
    std::int64_t empresa_;
    bool porPedido_;
    std::unordered_map<std::int64_t, Faixa> faixas_;
};

// The text of a field of the current row: numbers in their plain form, null
// as the empty text.
std::string CampoTexto(const platform::db::Query& consulta, const char* campo);

// Every full stop of the text turned into a comma.
std::string PontoParaVirgula(std::string texto);

}  // namespace integracao
