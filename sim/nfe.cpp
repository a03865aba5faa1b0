/*
 * Answers a taxpayer-registration query from memory: one GET handler passes the request to
 * answer(), which validates it, picks the registrations of the queried document and writes them as
 * XML. Lists stored through the setters take precedence; a document without an entry gets what
 * defaultAnswer() derives from its digits. The stored map is guarded by dataMutex_, while the two
 * waits are atomics, so both can be changed while requests are being answered. resetState() drops
 * the stored lists but leaves the waits and the options as they are.
 */
#include "sim/nfe.h"

#include <algorithm>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

#include "sim/util.h"

namespace sim {

namespace {

// Sets no delay of its own: the route handler adds the reply delay to whatever answer() returns,
// these errors included.
Reply exception(const std::string& reason) {
    return Reply::text(200, "EspdManNFeException|" + reason);
}

// What a document answers by default (see the class comment).
struct DefaultAnswer {
    std::vector<NfeSimulator::Registration> registrations;
    bool failure = false;       // "97": the middleware's exception
    bool slow = false;          // "95": answered after the slow-reply time
    bool severalEmpty = false;  // "94": cStat 112 without infCad
};

// Needs at least two digits, or taking the tail throws; answer() has already limited the length to
// 11 or 14. An 11-digit document ending in 97, 96, 95 or 94 fails the size tests and falls through
// to the last branch.
DefaultAnswer defaultAnswer(const std::string& digits) {
    const std::string tail = digits.substr(digits.size() - 2);
    const std::string root = digits.substr(0, 9);
    const std::string name = "CONTRIBUINTE " + digits;
    // For 12345678000199 the root is 123456780, so ie(0) is 123456780110 and ie(1) is
    // 123456780111.
    const auto ie = [&root](int i) { return root + std::to_string(110 + i); };
    DefaultAnswer a;
    if (tail == "00") {
        a.registrations = {{ie(0), "0", name}};
    } else if (tail == "99") {
        a.registrations = {{ie(0), "0", name}, {ie(1), "1", name}};
    } else if (tail == "98") {
        // not registered: no registration at all
    } else if (digits.size() == 14 && tail == "97") {
        a.failure = true;
    } else if (digits.size() == 14 && tail == "96") {
        for (int i = 0; i < NfeSimulator::kLongReplyRegistrations; ++i) {
            a.registrations.push_back({ie(i), i == 0 ? "1" : "0", name});
        }
    } else if (digits.size() == 14 && tail == "94") {
        a.severalEmpty = true;
    } else {
        // Only the flag sets "95" apart from an ordinary document; the wait itself is applied at
        // the end of answer().
        a.slow = digits.size() == 14 && tail == "95";
        a.registrations = {{ie(0), "1", name}};
    }
    return a;
}

void text(QXmlStreamWriter& xml, const char* name, const std::string& value) {
    xml.writeTextElement(QString::fromLatin1(name), QString::fromStdString(value));
}

}  // namespace

NfeSimulator::NfeSimulator() : NfeSimulator(Options{}) {}

// slowReplyMs_ is read from options_ because the parameter has been moved from by then. This
// relies on options_ being declared before slowReplyMs_ in the class.
NfeSimulator::NfeSimulator(Options options)
    : ServiceSimulator("nfe"), options_(std::move(options)), slowReplyMs_(options_.slowReplyMs) {
    addResource("GET", kPath, [this](const Request& req, const PathParams&) {
        Reply reply = answer(req);
        // Added, not assigned, so the wait of a slow answer is kept: 15000 ms there and a reply
        // delay of 200 give 15200.
        reply.delayMs += replyDelayMs_.load();
        return reply;
    });
}

void NfeSimulator::setReplyDelay(int ms) {
    replyDelayMs_ = std::max(0, ms);
}

int NfeSimulator::replyDelay() const {
    return replyDelayMs_.load();
}

void NfeSimulator::setSlowReplyMs(int ms) {
    slowReplyMs_ = std::max(0, ms);
}

int NfeSimulator::slowReplyMs() const {
    return slowReplyMs_.load();
}

// Keyed by the digits alone, the form answer() looks up, so 12.345.678/0001-99 and 12345678000199
// name the same entry. A second call replaces the whole list. A stored entry also switches off the
// defaults of that document, such as the failure of "97" or the wait of "95".
void NfeSimulator::setRegistrations(const std::string& cnpj,
                                    std::vector<Registration> registrations) {
    std::lock_guard lock(dataMutex_);
    registrations_[util::digitsOnly(cnpj)] = std::move(registrations);
}

// An empty list is not the same as no entry: without an entry the document would fall back to
// defaultAnswer().
void NfeSimulator::setNotRegistered(const std::string& cnpj) {
    setRegistrations(cnpj, {});
}

std::optional<Reply> NfeSimulator::checkAccess(const Request& request) {
    const auto credentials = util::basicCredentials(request);
    if (!credentials || credentials->first != options_.user ||
        credentials->second != options_.password) {
        return Reply::text(401, "EXCEPTION|Usuário ou senha inválidos")
            .withHeader("WWW-Authenticate", "Basic realm=\"ManagerAPIWeb\"")
            .after(replyDelayMs_.load());
    }
    return std::nullopt;
}

void NfeSimulator::resetState() {
    std::lock_guard lock(dataMutex_);
    registrations_.clear();
}

Reply NfeSimulator::answer(const Request& request) const {
    for (const char* name : {"grupo", "cnpj", "CNPJConsCad", "UF"}) {
        if (request.param(name).empty()) {
            return exception(std::string("Parâmetro ") + name + " não informado");
        }
    }
    const std::string group = request.param("grupo");
    const std::string company = request.param("cnpj");
    if (group != options_.group) {
        return exception("Grupo " + group + " não cadastrado");
    }
    // The comparison is textual: a header with a punctuated CNPJ does not match a parameter
    // holding bare digits.
    if (request.header("grupo") != group || request.header("cnpj") != company) {
        return exception("Os cabeçalhos cnpj e grupo devem repetir os parâmetros da consulta");
    }
    const auto* state = util::findState(request.param("UF"));
    if (state == nullptr) {
        return exception("UF inválida: " + request.param("UF"));
    }
    const std::string target = util::digitsOnly(request.param("CNPJConsCad"));
    if (target.size() != 14 && target.size() != 11) {
        return exception("CNPJConsCad inválido: " + request.param("CNPJConsCad"));
    }

    std::vector<Registration> regs;
    // Stays unset when a stored entry is found, so the failure, several-empty and slow cases below
    // apply to default answers only.
    std::optional<DefaultAnswer> byDigits;
    {
        // The list is copied under the lock, so the XML can be written without holding it while
        // another thread changes the map.
        std::lock_guard lock(dataMutex_);
        const auto it = registrations_.find(target);
        if (it != registrations_.end()) {
            regs = it->second;
        } else {
            byDigits = defaultAnswer(target);
            regs = byDigits->registrations;
        }
    }
    if (byDigits && byDigits->failure) {
        return exception("Erro na comunicação com a SEFAZ da UF");
    }
    std::string cStat = "111", xMotivo = "Consulta cadastro com uma ocorrência";
    // Has to be tested before regs.empty(): this case also has no registrations and would
    // otherwise be reported as 259.
    if (byDigits && byDigits->severalEmpty) {
        cStat = "112";
        xMotivo = "Consulta cadastro com mais de uma ocorrência";
    } else if (regs.empty()) {
        cStat = "259";
        xMotivo = "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF";
    } else if (regs.size() > 1) {
        cStat = "112";
        xMotivo = "Consulta cadastro com mais de uma ocorrência";
    }
    const char* idTag = target.size() == 14 ? "CNPJ" : "CPF";

    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("retConsCad"));
    // The namespace and the attribute belong to retConsCad, so they must be written before infCons
    // is started.
    xml.writeDefaultNamespace(QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
    xml.writeAttribute(QStringLiteral("versao"), QStringLiteral("2.00"));
    xml.writeStartElement(QStringLiteral("infCons"));
    text(xml, "verAplic", "SIM-NFE-1.0");
    text(xml, "cStat", cStat);
    text(xml, "xMotivo", xMotivo);
    text(xml, "UF", state->sigla);
    text(xml, idTag, target);
    text(xml, "dhCons", util::localNowIso());
    text(xml, "cUF", std::to_string(state->ibge));
    for (const auto& r : regs) {
        xml.writeStartElement(QStringLiteral("infCad"));
        text(xml, "IE", r.ie);
        text(xml, idTag, target);
        text(xml, "UF", state->sigla);
        text(xml, "cSit", r.cSit);
        text(xml, "indCredNFe", r.cSit == "1" ? "1" : "0");
        text(xml, "indCredCTe", "4");
        text(xml, "xNome", r.name);
        text(xml, "xRegApur", "NORMAL - REGIME PERIÓDICO DE APURAÇÃO");
        text(xml, "CNAE", "4639701");
        text(xml, "dIniAtiv", "2005-03-01");
        text(xml, "dUltSit", "2023-01-02");
        xml.writeStartElement(QStringLiteral("ender"));
        text(xml, "xLgr", "RUA DAS PALMEIRAS");
        text(xml, "nro", "100");
        text(xml, "xBairro", "CENTRO");
        // The state code followed by 00001: 35 gives 3500001.
        text(xml, "cMun", std::to_string(state->ibge * 100000 + 1));
        text(xml, "xMun", "CAPITAL");
        text(xml, "CEP", "01001000");
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    Reply reply = Reply::xml(200, out.toStdString());
    if (byDigits && byDigits->slow) {
        reply.after(slowReplyMs_.load());
    }
    return reply;
}

}  // namespace sim
