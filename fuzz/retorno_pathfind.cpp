// libFuzzer target: a PathFind return file, read in both line layouts (plain
// and monitoring) so that one input explores both. A refused file
// (ErroArquivoRetorno, CabecalhoRetornoInvalido) is an expected outcome;
// any other exception, a sanitizer report, a crash or a hang is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "import/leitura_retorno.h"
#include "platform/text/utf8.h"

namespace {

// What the parser promises about a file it accepted.
void confere(const integracao::ArquivoRetorno& arquivo, bool monitoramento) {
    // Every text is UTF-8 without a NUL byte, which no text of the database
    // can hold.
    const auto utf8 = [](const std::string& s) {
        if (!platform::text::isValidUtf8(s) || s.find('\0') != std::string::npos) {
            std::abort();
        }
    };
    if (arquivo.rotas.empty()) {
        std::abort();  // a file without a header line is refused
    }
    for (const integracao::RotaRetorno& r : arquivo.rotas) {
        utf8(r.placa);
        utf8(r.polyline);
        for (const integracao::PedidoRetorno& p : r.pedidos) {
            if (p.linha <= r.linha) {
                std::abort();
            }
            utf8(p.placa);
            utf8(p.latitude);
            utf8(p.longitude);
            if (monitoramento) {
                utf8(p.rotaCodigo);
                utf8(p.rotaId);
                utf8(p.poi);
            }
        }
    }
}

void le(std::string_view bytes, bool monitoramento) {
    try {
        confere(integracao::leRetornoPathFind(bytes, monitoramento, "WINDOWS-1252"), monitoramento);
    } catch (const integracao::ErroArquivoRetorno&) {
    } catch (const integracao::CabecalhoRetornoInvalido&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    le(bytes, false);
    le(bytes, true);
    return 0;
}
