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

// What the parser promises about a file it accepted.
void confere(const integracao::ArquivoRetorno& arquivo) {
    for (const integracao::RotaRetorno& r : arquivo.rotas) {
        if (r.pedidos.empty() || !platform::text::isValidUtf8(r.placa)) {
            std::abort();  // a route starts with the order of its first line
        }
        for (const integracao::PedidoRetorno& p : r.pedidos) {
            if (p.linha < r.linha || !platform::text::isValidUtf8(p.placa) ||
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
