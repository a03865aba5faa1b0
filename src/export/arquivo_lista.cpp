/*
 * Writes lists of orders and customers to files: joined text lines for the router records, .xls
 * sheets for the tracker records. The GeraArquivoLista overloads choose prefix, labels and columns
 * and hand over to one of two templates. Both templates start with inicia, which checks the
 * folder, prepares the progress display and builds the file name from the server's clock. They
 * share the AmbienteRemessa, whose gravados list receives a path only after the file was closed or
 * saved. A folder that is not set, or a text line the code page cannot take, is reported to the
 * user and ends the run with platform::Abort.
 */
#include "export/arquivo_lista.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "data/datamodule_library.h"
#include "platform/core/abort.h"
#include "platform/core/value.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/writers.h"
#include "platform/text/dateformat.h"
#include "platform/ui/dialogs.h"

namespace integracao {

using platform::DateTime;
using platform::Value;

// QT_TRANSLATE_NOOP only marks the text for the translation tools. The constant keeps the source
// language, and the translation happens when TraduzRemessa receives it, so a later change of
// language still takes effect.
const QString kPastaNaoConfigurada = QString::fromUtf8(QT_TRANSLATE_NOOP(
    "Remessa",
    "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos "
    "Parâmetros Venda aba \"Roteirização\". Por favor verifique."));

const QString kArquivoJaExiste = QString::fromUtf8(QT_TRANSLATE_NOOP(
    "Remessa", "O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"));

// The fields are joined without separators, so each one must arrive here already padded to its
// width: a field that is one character short shifts all those behind it. The order of the terms is
// the order in the file.
std::string LinhaArquivoLista(const TPedidoRoteirizador& r) {
    return r.FIdCliente + r.FNumeroPedido + r.FPedidoInativo + r.FPeso + r.FVolume;
}

std::string LinhaArquivoLista(const TClienteRoteirizador& r) {
    return r.FId + r.FNome + r.FEndereco + r.FCidade + r.FEstado + r.FCep + r.FTelefone + r.FFax;
}

// Makes the date-time text fit for a file name: slashes and colons, which Windows does not allow
// there, are dropped and each space becomes an underscore. A text such as "31/12 23:59" becomes
// "3112_2359".
std::string CarimboArquivoLista(DateTime dataHora) {
    std::string carimbo;
    for (char c : platform::text::dateTimeToStr(dataHora)) {
        if (c == '/' || c == ':') {
            continue;
        }
        carimbo += c == ' ' ? '_' : c;
    }
    return carimbo;
}

namespace {

// Also true for text with no characters at all, since the search then finds no position either.
bool vazio(const std::string& texto) {
    return texto.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Narrower than vazio: only spaces are cut, so a tab at either end stays. Text made only of spaces
// gives an empty string.
std::string semBrancos(const std::string& texto) {
    const auto b = texto.find_first_not_of(' ');
    return b == std::string::npos ? std::string()
                                  : texto.substr(b, texto.find_last_not_of(' ') - b + 1);
}

// Steps common to every kind: the folder check, the progress and the name.
std::string inicia(AmbienteRemessa& ambiente, const std::string& pasta, std::size_t registros,
                   const char* prefixo, const char* extensao) {
    // Checked before the server is asked for the time and before any file is opened. Abort leaves
    // the whole export at once, so the message and the hiding of the progress display have to come
    // first.
    if (vazio(pasta)) {
        ambiente.dialogs.error(TraduzRemessa(kPastaNaoConfigurada));
        ambiente.progresso.oculta();
        throw platform::Abort();
    }
    // A neutral label stands while the server is asked for its time; the real one can follow only
    // when the name is known.
    ambiente.progresso.rotulo(QStringLiteral("..."));
    ambiente.progresso.maximo(static_cast<int>(registros));
    ambiente.progresso.atualiza();
    std::string nome = prefixo + CarimboArquivoLista(DataHoraServidor(ambiente.db)) + extensao;
    ambiente.progresso.rotulo(TraduzRemessa(QT_TRANSLATE_NOOP("Remessa", "Gerando Arquivo %1..."))
                                  .arg(QString::fromStdString(nome)));
    return nome;
}

// Works for record types that have a LinhaArquivoLista overload, which is picked by the type of
// entrada.registro. The file is opened in replace mode without a question to the user, unlike in
// geraPlanilha.
template <class Registro>
std::string geraTexto(AmbienteRemessa& ambiente, const std::string& pasta,
                      const ListaRegistros<Registro>& lista, const char* prefixo,
                      const QString& assunto, const char* especie) {
    std::string nome = inicia(ambiente, pasta, lista.size(), prefixo, ".txt");
    const platform::text::CodePage pagina(ambiente.codePage);
    ArquivoRemessa arquivo(CaminhoArquivo(pasta, nome), pagina, ArquivoRemessa::Modo::Substitui);
    int indice = 0;
    for (const auto& entrada : lista) {
        ambiente.progresso.posicao(indice++);
        try {
            // The second argument labels the record: the especie "pedido" and the key " 123 " give
            // "pedido 123".
            arquivo.escreveLinha(LinhaArquivoLista(entrada.registro),
                                 std::string(especie) + " " + semBrancos(entrada.chave));
        } catch (const ErroPaginaCodigo& e) {
            // Only code page errors become a message and an Abort; other exceptions pass through
            // unchanged. Either way the path does not reach gravados.
            ambiente.dialogs.error(MensagemFalhaRemessa(assunto, QString::fromUtf8(e.what())));
            throw platform::Abort();
        }
        ambiente.progresso.atualiza();
    }
    // Closing comes before the path is recorded, so a failure raised by fecha keeps the file out
    // of gravados.
    arquivo.fecha();
    ambiente.gravados.push_back(arquivo.caminho());
    return nome;
}

// A column of a spreadsheet: its title, width and the cell of a record.
template <class Registro>
struct Coluna {
    const char* titulo;
    double largura;
    // Returning a Value lets one table mix columns of different types; geraPlanilha looks at the
    // kind only to give dates their format.
    std::function<Value(const Registro&)> valor;
};

// The sheet is built completely in memory and the file is touched only by the final write. If the
// user declines to replace an existing file, the result is an empty name and nothing is built.
template <class Registro>
std::string geraPlanilha(AmbienteRemessa& ambiente, const std::string& pasta,
                         const ListaRegistros<Registro>& lista, const char* prefixo,
                         const char* planilha, const std::vector<Coluna<Registro>>& colunas) {
    std::string nome = inicia(ambiente, pasta, lista.size(), prefixo, ".xls");
    const std::string caminho = CaminhoArquivo(pasta, nome);
    std::error_code ec;
    // This form of exists returns false instead of throwing when the path cannot be examined; the
    // write further down then meets the problem and reports it.
    if (std::filesystem::exists(caminho, ec)) {
        const auto resposta = ambiente.dialogs.messageBox(
            TraduzRemessa(QT_TRANSLATE_NOOP("Remessa", "Aviso")), TraduzRemessa(kArquivoJaExiste),
            platform::ui::Icon::Warning, {platform::ui::Button::Yes, platform::ui::Button::No});
        // Any answer other than Yes counts as a refusal.
        if (resposta != platform::ui::Button::Yes) {
            return {};
        }
    }
    platform::sheet::Workbook livro;
    platform::sheet::Worksheet& folha = livro.addSheet(planilha);
    int indice = 0;
    for (const auto& entrada : lista) {
        ambiente.progresso.posicao(indice);
        // Titles and widths are set together with the first record, so an empty list gives a sheet
        // without a title row.
        if (indice == 0) {
            for (std::size_t c = 0; c < colunas.size(); ++c) {
                folha.setColumnWidth(static_cast<int>(c), colunas[c].largura);
                folha.setText(0, static_cast<int>(c), colunas[c].titulo);
            }
        }
        for (std::size_t c = 0; c < colunas.size(); ++c) {
            const Value v = colunas[c].valor(entrada.registro);
            if (v.kind() == Value::Kind::DateTime) {
                // Row 0 holds the titles, so record 0 goes to row 1, hence indice + 1. The format
                // shows the date alone, even if the value carries a time of day.
                folha.setDateTime(indice + 1, static_cast<int>(c), v.toDateTime(), "dd/mm/yyyy");
            } else {
                folha.setValue(indice + 1, static_cast<int>(c), v);
            }
        }
        ++indice;
        ambiente.progresso.atualiza();
    }
    // A failed save gives a warning instead of an Abort. The path is recorded only after write
    // returns, so gravados lists just the files that were saved.
    try {
        platform::sheet::XlsWriter().write(livro, caminho);
        ambiente.gravados.push_back(caminho);
    } catch (const std::exception&) {
        ambiente.dialogs.warning(
            TraduzRemessa(QT_TRANSLATE_NOOP("Remessa", "Erro ao Salvar o arquivo no caminho %1"))
                .arg(QString::fromStdString(caminho)));
    }
    return nome;
}

// A date cell: empty when the date is zero.
Value data(DateTime d) {
    // A null Value has a kind other than DateTime, so geraPlanilha passes it to setValue and no
    // zero date is formatted.
    return d == DateTime() ? Value() : Value(d);
}

const std::vector<Coluna<TPedidoRastreador>>& colunasPedidos() {
    using R = TPedidoRastreador;
    // The order of the entries is the order of the columns from the left. Being static, the table
    // is built on the first call and then shared, which is what allows a reference to be returned.
    static const std::vector<Coluna<R>> colunas = {
        {"Documento", 12, [](const R& r) { return Value(r.FDocumento); }},
        {"CNPJ Cliente", 15, [](const R& r) { return Value(r.FCNPJCliente); }},
        {"Nome", 7, [](const R& r) { return Value(r.FNome); }},
        {"Dt. Registro", 15, [](const R& r) { return Value(r.FDTRegistro); }},
        {"Dt Prevista de Operacao", 26, [](const R& r) { return data(r.FDTPrevistaOperacao); }},
        {"Peso", 7, [](const R& r) { return Value(r.FPeso); }},
        {"Volume", 9, [](const R& r) { return Value(r.FVolume); }},
        {"Valor", 8, [](const R& r) { return Value(r.FValor); }},
        {"Tempo Servico", 16, [](const R& r) { return Value(r.FTempoServico); }},
        {"Inicio Janela", 16, [](const R& r) { return Value(r.FInicioJanela); }},
        {"Fim Janela", 13, [](const R& r) { return Value(r.FFimJanela); }},
        {"Endereco", 11, [](const R& r) { return Value(r.FEndereco); }},
        {"Numero", 9, [](const R& r) { return Value(r.FNumero); }},
        {"Bairro", 9, [](const R& r) { return Value(r.FBairro); }},
        {"Cidade", 9, [](const R& r) { return Value(r.FCidade); }},
        {"Estado (UF)", 14, [](const R& r) { return Value(r.FEstadoUF); }},
        {"CEP", 6, [](const R& r) { return Value(r.FCEP); }},
        {"Complemento", 14, [](const R& r) { return Value(r.FComplemento); }},
        {"Referencia", 13, [](const R& r) { return Value(r.FReferencia); }},
        {"Longitude", 12, [](const R& r) { return Value(r.FLongitude); }},
        {"Latitude", 11, [](const R& r) { return Value(r.FLatitude); }},
        {"Obs.", 7, [](const R& r) { return Value(r.FObs); }},
        {"Tipo Trans (D,I)", 19, [](const R& r) { return Value(r.FTipoTrans); }},
        {"Tipo Operacao", 16, [](const R& r) { return Value(r.FTipoOperacao); }},
    };
    return colunas;
}

const std::vector<Coluna<TClienteRastreador>>& colunasClientes() {
    using R = TClienteRastreador;
    // Works like the table of the orders but has its own column order: Latitude comes before
    // Longitude here and after it there, so entries cannot be moved across by position.
    static const std::vector<Coluna<R>> colunas = {
        {"ID_Entrada", 13, [](const R& r) { return Value(r.FIDEntrada); }},
        {"CNPJ", 7, [](const R& r) { return Value(r.FCNPJ); }},
        {"Nome", 7, [](const R& r) { return Value(r.FNome); }},
        {"Endereco", 11, [](const R& r) { return Value(r.FEndereco); }},
        {"Numero", 9, [](const R& r) { return Value(r.FNumero); }},
        {"Referencia", 13, [](const R& r) { return Value(r.FReferencia); }},
        {"Bairro", 9, [](const R& r) { return Value(r.FBairro); }},
        {"Cidade", 9, [](const R& r) { return Value(r.FCidade); }},
        {"Estado (UF)", 14, [](const R& r) { return Value(r.FEstadoUF); }},
        {"CEP", 6, [](const R& r) { return Value(r.FCEP); }},
        {"Interface", 12, [](const R& r) { return Value(r.FInterface); }},
        {"Complemento", 14, [](const R& r) { return Value(r.FComplemento); }},
        {"Latitude", 11, [](const R& r) { return Value(r.FLatitude); }},
        {"Longitude", 12, [](const R& r) { return Value(r.FLongitude); }},
        {"Tipo Transp (D,I)", 20, [](const R& r) { return Value(r.FTipoTransp); }},
        {"Dt. Registro", 15, [](const R& r) { return Value(r.FDTRegistro); }},
        {"Inicio Janela", 16, [](const R& r) { return Value(r.FInicioJanela); }},
        {"Fim Janela", 13, [](const R& r) { return Value(r.FFimJanela); }},
        {"Tempo Servico", 16, [](const R& r) { return Value(r.FTempoServico); }},
        {"Cod. Setor", 13, [](const R& r) { return Value(r.FCodSetor); }},
        {"Descr. Setor", 15, [](const R& r) { return Value(r.FDescSetor); }},
        {"Cod. SubSetor", 16, [](const R& r) { return Value(r.FCodSubSetor); }},
        {"Descr. SubSetor", 18, [](const R& r) { return Value(r.FDescSubSetor); }},
        {"Cod Regiao", 13, [](const R& r) { return Value(r.FCodRegiao); }},
        {"Descr. Regiao", 16, [](const R& r) { return Value(r.FDescRegiao); }},
        {"Obs.", 7, [](const R& r) { return Value(r.FObs); }},
        {"Endere. Transp", 17, [](const R& r) { return Value(r.FEndereTransp); }},
        {"Num. Transp", 14, [](const R& r) { return Value(r.FNumTransp); }},
        {"CEP Transp", 13, [](const R& r) { return Value(r.FCepTransp); }},
        {"Bairro Transp", 16, [](const R& r) { return Value(r.FBairroTransp); }},
        {"Cidade Transp", 16, [](const R& r) { return Value(r.FCidadeTransp); }},
        {"Estado (UF) Transp", 21, [](const R& r) { return Value(r.FEstadoUFTransp); }},
        {"Complemento Transp", 21, [](const R& r) { return Value(r.FComplemTransp); }},
        {"Nome Transp", 14, [](const R& r) { return Value(r.FNomeTransp); }},
        {"Latitude Transp", 18, [](const R& r) { return Value(r.FLatitudeTransp); }},
        {"Longitude Transp", 19, [](const R& r) { return Value(r.FLongitudeTransp); }},
    };
    return colunas;
}

}  // namespace

// The type of the list selects the overload. Text and sheet exports share the prefixes "PED" and
// "CLI"; the extension tells their files apart.
std::string GeraArquivoLista(AmbienteRemessa& ambiente, const std::string& pasta,
                             const ListaPedidosRoteirizador& lista) {
    return geraTexto(ambiente, pasta, lista, "PED", QString::fromUtf8(kAssuntoPedidos), "pedido");
}

std::string GeraArquivoLista(AmbienteRemessa& ambiente, const std::string& pasta,
                             const ListaClientesRoteirizador& lista) {
    return geraTexto(ambiente, pasta, lista, "CLI", QString::fromUtf8(kAssuntoClientes), "cliente");
}

std::string GeraArquivoLista(AmbienteRemessa& ambiente, const std::string& pasta,
                             const ListaPedidosRastreador& lista) {
    // The template deduces its record type from both the list and the column table, so pairing a
    // list with the other table does not compile.
    return geraPlanilha(ambiente, pasta, lista, "PED", "Pedidos_xls", colunasPedidos());
}

std::string GeraArquivoLista(AmbienteRemessa& ambiente, const std::string& pasta,
                             const ListaClientesRastreador& lista) {
    return geraPlanilha(ambiente, pasta, lista, "CLI", "Clientes_xls", colunasClientes());
}

}  // namespace integracao
