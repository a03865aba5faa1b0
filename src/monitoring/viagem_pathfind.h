#pragma once

#include <cstdint>
#include <string>

namespace integracao {

class MonitoramentoViagens;
struct CadeiasServico;

// The trip release of a load through PathFind: the loading confirmation of
// the load's route with its points of interest, the release request, the
// release query and the revert. Each step moves the load's
// STATUS_MONITORAMENTO only once the service has answered what the step
// waits for (0 -> 1 confirmed -> 2 requested -> 3 released -> 0 reverted), so
// that a step that fails leaves the load where the service holds it and the
// next click repeats just that step.
class ViagemPathFind {
public:
    explicit ViagemPathFind(MonitoramentoViagens& monitoramento) : m_(monitoramento) {}

    // The resource calls; true means "go on".
    bool ConfirmarCarregamento(const std::string& ARecurso, std::int64_t AIdAPI);
    bool LiberarViagem(const std::string& ARecurso, std::int64_t AIdAPI);
    bool ConsultarLiberacaoViagem(const std::string& ARecurso, std::int64_t AIdAPI);
    bool ReverterLiberacaoViagem(const std::string& ARecurso, std::int64_t AIdAPI);

    // The body of the loading confirmation: [{"idRoute", "pois": [...]}], the
    // route of the first point and every point once, in the order of the
    // window's points query.
    std::string corpoCarregamento() const;

private:
    void gravaStatus(int status);
    std::string idRota() const;

    MonitoramentoViagens& m_;
};

// Binds the PathFind steps of the window's chains.
void ligaViagemPathFind(CadeiasServico& cadeias, MonitoramentoViagens& monitoramento);

}  // namespace integracao
