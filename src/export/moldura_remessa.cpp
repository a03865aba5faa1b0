/*
 * Writes export text files inside one common frame: a body function runs under executa, which
 * turns an ordinary exception into a failure dialog. The body is expected to call the steps in
 * order: open the query, create the folder, create the files, start the progress, then write rows.
 * Text travels from UTF-8 through the code page conversion of ArquivoRemessa into a buffered C
 * stream, and the columns counted on the way feed the error messages. The shared AmbienteRemessa
 * brings in the connection, dialogs and progress, and carries out the list of finished files.
 * ItensPorPedido stands beside the frame and gives the row range of one order.
 */
#include "export/moldura_remessa.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "data/datamodule_library.h"
#include "platform/core/erro_sistema.h"
#include "platform/db/query.h"
#include "platform/text/dateformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dialogs.h"

namespace integracao {

namespace fs = std::filesystem;

// Qt gives back the text itself when no translation is loaded for it, so the Portuguese source
// text doubles as the fallback.
QString TraduzRemessa(const char* texto) {
    return QCoreApplication::translate("Remessa", texto);
}

namespace {

// A text of the writers in the user's language with its %1, %2, ... filled,
// as the UTF-8 text of an exception.
std::string erro(const char* texto, std::initializer_list<std::string> argumentos) {
    QString t = TraduzRemessa(texto);
    for (const std::string& a : argumentos) {
        // Each arg call fills the lowest-numbered marker still left, so the arguments must come in
        // the order of their numbers.
        t = t.arg(QString::fromStdString(a));
    }
    return t.toStdString();
}

}  // namespace

// executa returns the path even after a failure it has reported, so this lookup is how a caller
// can tell a finished file from one that was merely named. The empty path, returned when nothing
// was named, counts as not written.
bool AmbienteRemessa::gravou(const std::string& caminho) const {
    return !caminho.empty() &&
           std::find(gravados.begin(), gravados.end(), caminho) != gravados.end();
}

QString MensagemFalhaRemessa(const QString& assunto, const QString& erro) {
    // Filled in one pass: a subject or an error text holding "%2" stays as it is.
    return TraduzRemessa(
               QT_TRANSLATE_NOOP("Remessa",
                                 "Não foi possível gerar o arquivo de remessa para %1! \nOcorreu o "
                                 "seguinte erro: %2"))
        .arg(TraduzRemessa(assunto), erro);
}

std::string CaminhoArquivo(const std::string& pasta, const std::string& nome) {
    return pasta + "/" + nome;
}

std::string EscolheArquivoRemessa(const std::string& pasta, const std::string& base,
                                  platform::DateTime dataServidor) {
    std::string data = platform::text::dateToStr(dataServidor);
    // A "/" left in the date would be read as a folder separator: 05/03/2024 becomes 05-03-2024.
    std::replace(data.begin(), data.end(), '/', '-');
    const std::string raiz = base + "-" + data;
    std::string caminho = CaminhoArquivo(pasta, raiz + ".txt");
    // The plain name is tested first and n is used only after it proves taken, so the candidates
    // run x.txt, x_1.txt, x_2.txt. The loop ends with a free name or an error.
    for (int n = 1;; ++n) {
        std::error_code ec;
        // The link itself is examined, not its target, so a link pointing nowhere also counts as a
        // taken name.
        const bool existe = fs::exists(fs::symlink_status(caminho, ec));
        // A missing file is the answer hoped for, not an error. Other errors must stop here,
        // because a status that could not be read would also make exists give false and the name
        // would pass for free.
        if (ec && ec != std::errc::no_such_file_or_directory) {
            throw std::runtime_error(erro(
                QT_TRANSLATE_NOOP("Remessa", "Não foi possível verificar o arquivo \"%1\": %2"),
                {caminho, platform::textoErroSistemaUtf8(ec)}));
        }
        if (!existe) {
            return caminho;
        }
        caminho = CaminhoArquivo(pasta, raiz + "_" + std::to_string(n) + ".txt");
    }
}

// ---------------------------------------------------------------- ArquivoRemessa

ArquivoRemessa::ArquivoRemessa(std::string caminho, const platform::text::CodePage& pagina,
                               Modo modo)
    : caminho_(std::move(caminho)), pagina_(pagina) {
    // "x": created only when it does not exist yet, in one step.
    arquivo_ = std::fopen(caminho_.c_str(), modo == Modo::Novo ? "wbx" : "wb");
    if (arquivo_ == nullptr) {
        // errno is copied at once, since building the message may change it.
        const int codigo = errno;
        // Although the name was free when chosen, another process can create the file before this
        // open; in mode Novo that ends here instead of overwriting it.
        if (codigo == EEXIST) {
            throw std::runtime_error(
                erro(QT_TRANSLATE_NOOP("Remessa", "O arquivo \"%1\" já existe."), {caminho_}));
        }
        throw std::runtime_error(
            erro(QT_TRANSLATE_NOOP("Remessa", "Não foi possível criar o arquivo \"%1\": %2"),
                 {caminho_, platform::textoErroSistemaUtf8(codigo)}));
    }
    // A file of many megabytes goes to the system in large pieces.
    std::setvbuf(arquivo_, nullptr, _IOFBF, std::size_t{1} << 16);
}

// Reached with an open file when the writing failed before fecha. The result of fclose is dropped
// because a destructor must not throw; the file stays on disk with what was written.
ArquivoRemessa::~ArquivoRemessa() {
    if (arquivo_ != nullptr) {
        std::fclose(arquivo_);
    }
}

// Takes bytes already in the code page and hands them to the stream's buffer. Success here does
// not mean they reached the disk: a full disk may show up only in a later write or in fecha.
void ArquivoRemessa::grava(std::string_view bytes) {
    if (arquivo_ == nullptr) {
        throw std::logic_error("arquivo de remessa fechado: " + caminho_);
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), arquivo_) != bytes.size()) {
        throw std::runtime_error(
            erro(QT_TRANSLATE_NOOP("Remessa", "Não foi possível gravar o arquivo \"%1\": %2"),
                 {caminho_, platform::textoErroSistemaUtf8(errno)}));
    }
}

void ArquivoRemessa::escreve(std::string_view texto, std::string_view registro) {
    // ASCII needs no conversion in most code pages: written as it is.
    if (pagina_.keepsAscii() && platform::text::isAscii(texto)) {
        grava(texto);
        // For ASCII the byte count is also the character count, so the column needs no decoding.
        coluna_ += texto.size();
        return;
    }
    // The whole piece is converted before its first byte is written, and the column moves only
    // after the write, so a character that cannot be converted leaves both the file and the column
    // as they were.
    grava(codifica(texto, registro));
    coluna_ += platform::text::codePointCount(texto);
}

std::string ArquivoRemessa::codifica(std::string_view texto, std::string_view registro) const {
    std::string bytes;
    // Where the stretch being converted starts: the error's column counts
    // from the start of the text.
    std::size_t inicio = 0;
    try {
        if (!pagina_.keepsAscii()) {
            // With such a code page even ASCII must be converted, so the text goes in whole;
            // inicio stays 0 and the error position already counts from the start of the text.
            return pagina_.encode(texto);
        }
        // A line holds a few accented letters among plain ones: only the
        // stretches without ASCII go through the converter. (No character
        // of two or more bytes holds an ASCII byte, so none is cut.)
        const auto ascii = [&texto](std::size_t i) {
            return static_cast<unsigned char>(texto[i]) < 0x80;
        };
        bytes.reserve(texto.size());
        std::size_t i = 0;
        // Each round copies a possibly empty ASCII stretch and converts the stretch after it. The
        // byte at i belongs to one of the two, so i always advances.
        while (i < texto.size()) {
            std::size_t fim = i;
            while (fim < texto.size() && ascii(fim)) {
                ++fim;
            }
            bytes.append(texto.substr(i, fim - i));
            inicio = fim;
            while (fim < texto.size() && !ascii(fim)) {
                ++fim;
            }
            // A text that ends in ASCII leaves nothing to convert in its last round.
            if (fim > inicio) {
                bytes += pagina_.encode(texto.substr(inicio, fim - inicio));
            }
            i = fim;
        }
    } catch (const platform::text::CodePageError& e) {
        // Adds the characters already on the line, those of this text before the failing stretch,
        // and the position inside the stretch. For "Rua São €5" with 10 characters already
        // written, the stretch "€" starts at byte 9, which is 8 characters in, so the column is 18
        // plus e.position().
        const std::string coluna = std::to_string(
            coluna_ + platform::text::codePointCount(texto.substr(0, inicio)) + e.position());
        // Valid UTF-8 means a real character that the code page lacks, which can be shown to the
        // user. Otherwise the input bytes themselves are broken and are kept out of the message.
        if (platform::text::isValidUtf8(e.character())) {
            throw ErroPaginaCodigo(
                erro(QT_TRANSLATE_NOOP("Remessa",
                                       "O caractere \"%1\" não pode ser "
                                       "gravado na página de código %2 (%3, "
                                       "coluna %4)."),
                     {e.character(), pagina_.name(), std::string(registro), coluna}));
        }
        throw ErroPaginaCodigo(
            erro(QT_TRANSLATE_NOOP("Remessa", "Texto com codificação inválida (%1, coluna %2)."),
                 {std::string(registro), coluna}));
    }
    return bytes;
}

// The file is open in binary mode, so CR LF is not altered by the C library. The counters change
// only after the write succeeds, so a line whose ending failed is not counted.
void ArquivoRemessa::terminaLinha() {
    grava("\r\n");
    coluna_ = 0;
    ++linhas_;
}

void ArquivoRemessa::fecha() {
    if (arquivo_ == nullptr) {
        return;
    }
    std::FILE* f = arquivo_;
    // Cleared before fclose, which invalidates the stream even when it fails; otherwise the
    // destructor would close it a second time after the throw below. It also makes a repeated
    // fecha do nothing.
    arquivo_ = nullptr;
    // An earlier write error must be read before closing, as fclose can succeed even though bytes
    // were lost before. In the test below fclose comes first so that it runs in either case.
    const bool falhou = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || falhou) {
        throw std::runtime_error(
            erro(QT_TRANSLATE_NOOP("Remessa", "Não foi possível gravar o arquivo \"%1\": %2"),
                 {caminho_, platform::textoErroSistemaUtf8(errno)}));
    }
}

// ---------------------------------------------------------------- MolduraRemessa

MolduraRemessa::MolduraRemessa(AmbienteRemessa& ambiente, QString assunto)
    : ambiente_(ambiente), assunto_(std::move(assunto)) {}

// Members are destroyed in reverse order of declaration, so arquivos_ goes before pagina_, which
// the files hold by reference. Keep that order in the class.
MolduraRemessa::~MolduraRemessa() = default;

void MolduraRemessa::abreConsulta(platform::db::Query& consulta,
                                  std::optional<std::int64_t> empresa) {
    consulta.close();
    if (empresa) {
        consulta.setParam("CODIGO_EMPRESA", platform::Value(*empresa));
    }
    consulta.open();
}

void MolduraRemessa::criaPasta(const std::string& pasta) {
    if (pasta.empty()) {
        throw std::runtime_error(
            erro(QT_TRANSLATE_NOOP("Remessa", "A pasta de exportação não foi informada."), {}));
    }
    std::error_code ec;
    fs::create_directories(pasta, ec);
    if (ec) {
        throw std::runtime_error(
            erro(QT_TRANSLATE_NOOP("Remessa", "Não foi possível criar a pasta \"%1\": %2"),
                 {pasta, platform::textoErroSistemaUtf8(ec)}));
    }
    // create_directories reports no error for a folder that already exists, so the result is
    // checked separately to make sure the path really is a folder.
    if (!fs::is_directory(pasta, ec)) {
        throw std::runtime_error(erro(QT_TRANSLATE_NOOP("Remessa",
                                                        "Não foi possível criar a pasta \"%1\": "
                                                        "já existe um arquivo com esse nome."),
                                      {pasta}));
    }
}

// Needs the folder to exist already. Call it once per frame: a second call would replace the code
// page that the earlier files refer to. The bases must differ, because names are chosen before any
// file exists: two equal bases would get the same path and the second creation would fail.
std::vector<ArquivoRemessa*> MolduraRemessa::criaArquivos(
    const std::string& pasta, std::initializer_list<const char*> bases) {
    try {
        pagina_ = std::make_unique<platform::text::CodePage>(ambiente_.codePage);
    } catch (const platform::text::CodePageError&) {
        throw std::runtime_error(
            erro(QT_TRANSLATE_NOOP("Remessa", "Página de código desconhecida: %1."),
                 {ambiente_.codePage}));
    }
    // The server's date is read once, so the files of one call carry the same date even around
    // midnight.
    const platform::DateTime data = DataHoraServidor(ambiente_.db);
    std::vector<std::string> caminhos;
    for (const char* base : bases) {
        caminhos.push_back(EscolheArquivoRemessa(pasta, base, data));
        // Kept as soon as it is chosen, so that executa can return it even when creating the files
        // fails.
        if (caminho_.empty()) {
            caminho_ = caminhos.back();
        }
    }
    std::vector<ArquivoRemessa*> criados;
    for (const std::string& c : caminhos) {
        arquivos_.push_back(std::make_unique<ArquivoRemessa>(c, *pagina_));
        // The frame keeps ownership; the pointers given out stay valid until executa clears
        // arquivos_, and growth of that vector does not move the files themselves.
        criados.push_back(arquivos_.back().get());
    }
    return criados;
}

// Must follow criaArquivos, which sets the path shown in the caption. No repaint is asked for
// after the second caption; it comes with the next atualiza, normally after the first row.
void MolduraRemessa::iniciaProgresso(int linhas) {
    ProgressoRemessa& p = ambiente_.progresso;
    p.rotulo(QStringLiteral("..."));
    p.maximo(linhas);
    p.atualiza();
    p.rotulo(TraduzRemessa(QT_TRANSLATE_NOOP("Remessa", "Gerando arquivo %1..."))
                 .arg(QString::fromStdString(caminho_)));
}

// With 3 rows the body passes 0, 1 and 2, never 3. ProgressoPainel relies on this: it treats valor
// + 1 >= maximo_ as the last row and moves the bar at once.
void MolduraRemessa::antesDaLinha(int escritas) {
    ambiente_.progresso.posicao(escritas);
}

void MolduraRemessa::depoisDaLinha() {
    ambiente_.progresso.atualiza();
}

// The queries must be non-null pointers; they are closed after success, after a reported failure
// and before a lost connection is raised again.
std::string MolduraRemessa::executa(const std::function<void(MolduraRemessa&)>& corpo,
                                    const Final& final,
                                    std::initializer_list<platform::db::Query*> consultas) {
    std::exception_ptr perdida;
    try {
        corpo(*this);
        // All files are closed before any is recorded, because closing can still fail: with two
        // files, an error on the second leaves neither in gravados.
        for (auto& a : arquivos_) {
            a->fecha();
        }
        for (auto& a : arquivos_) {
            ambiente_.gravados.push_back(a->caminho());
            ambiente_.linhasGravadas[a->caminho()] = a->linhas();
        }
        // Runs on success only; after a failure the panel stays as it was.
        if (final.ocultaProgresso) {
            ambiente_.progresso.oculta();
        }
        if (!final.mensagem.isEmpty()) {
            ambiente_.dialogs.information(final.mensagem);
        }
    } catch (const std::exception& e) {
        // A lost connection is not this file's failure: nothing after it can
        // run, so it ends the run, whose caller says so.
        if (ConexaoPerdida(std::current_exception())) {
            // Held rather than thrown here, so that the files and queries below are closed first.
            perdida = std::current_exception();
        } else {
            ambiente_.dialogs.error(MensagemFalhaRemessa(assunto_, QString::fromUtf8(e.what())));
        }
    }
    // Only what was opened is closed; a file already closed is left alone.
    arquivos_.clear();
    for (platform::db::Query* q : consultas) {
        q->close();
    }
    if (perdida) {
        std::rethrow_exception(perdida);
    }
    return caminho_;
}

// ---------------------------------------------------------------- ItensPorPedido

ItensPorPedido::ItensPorPedido(platform::db::Query& itens, std::int64_t empresa)
    : itens_(itens), empresa_(empresa) {
    // The query's own parameters choose the mode, and abre follows the same choice.
    const auto& nomes = itens.paramNames();
    porPedido_ = std::any_of(nomes.begin(), nomes.end(), [](const std::string& nome) {
        return QString::fromStdString(nome).compare(QStringLiteral("SEQUENCIAL_PEDIDO"),
                                                    Qt::CaseInsensitive) == 0;
    });
    if (porPedido_) {
        return;
    }
    MolduraRemessa::abreConsulta(itens_, empresa_);
    const int coluna = itens_.fieldIndex("SEQUENCIAL_PEDIDO");
    const int linhas = itens_.recordCount();
    // Cuts the sorted rows into runs: orders 7, 7, 9 give 7 the range [0, 2) and 9 the range [2,
    // 3). Rows of one order must be adjacent; with 7, 9, 7 the last run would replace the first in
    // the map.
    for (int inicio = 0; inicio < linhas;) {
        const std::int64_t pedido = itens_.value(inicio, coluna).toInt();
        int fim = inicio + 1;
        while (fim < linhas && itens_.value(fim, coluna).toInt() == pedido) {
            ++fim;
        }
        faixas_[pedido] = {inicio, fim};
        inicio = fim;
    }
}

// An order without rows in the map gets the range [0, 0), so a loop over it does nothing. In
// per-order mode each call reopens the query, so a range is good only until the next call.
ItensPorPedido::Faixa ItensPorPedido::abre(std::int64_t pedido) {
    if (!porPedido_) {
        const auto achou = faixas_.find(pedido);
        return achou == faixas_.end() ? Faixa{} : achou->second;
    }
    itens_.close();
    itens_.setParam("CODIGO_EMPRESA", platform::Value(empresa_));
    itens_.setParam("SEQUENCIAL_PEDIDO", platform::Value(pedido));
    itens_.open();
    return {0, itens_.recordCount()};
}

std::string CampoTexto(const platform::db::Query& consulta, const char* campo) {
    return consulta.fieldText(campo);
}

// Works on its own copy, so the caller's text is unchanged: "12.5" gives "12,5".
std::string PontoParaVirgula(std::string texto) {
    std::replace(texto.begin(), texto.end(), '.', ',');
    return texto;
}

}  // namespace integracao
