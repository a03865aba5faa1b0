// libFuzzer target: a Roadnet return file. A refused file
// (ErroArquivoRetorno) is an expected outcome; any other exception, a
// sanitizer report, a crash or a hang is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "import/leitura_retorno.h"
#include "platform/text/utf8.h"

namespace {

// A text the database can hold: UTF-8 without a NUL byte.
bool textoGravavel(const std::string& s) {
    return platform::text::isValidUtf8(s) && s.find('\0') == std::string::npos;
}

// What the parser promises about a file it accepted.
void confere(const integracao::ArquivoRetorno& arquivo) {
    for (const integracao::RotaRetorno& r : arquivo.rotas) {
        if (r.pedidos.empty() || !textoGravavel(r.placa)) {
            std::abort();  // a route starts with the order of its first line
        }
        for (const integracao::PedidoRetorno& p : r.pedidos) {
            if (p.linha < r.linha || !textoGravavel(p.placa) ||
                platform::text::codePointCount(p.placa) > 10) {
                std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        confere(integracao::leRetornoRoadnet(bytes, "WINDOWS-1252"));
    } catch (const integracao::ErroArquivoRetorno&) {
    } catch (const integracao::CabecalhoRetornoInvalido&) {
    }
    return 0;
}
