/*
 * Plays a SOAP 1.1 route service over HTTP. A POST goes to handleSoap(), which reads the call with
 * readCall(), checks action, namespace, account and dates in that order, and wraps the JSON text
 * of routesFor() with result(). The routes are those given to setRoutes() or, while there are
 * none, are planned from the orders of an OrderSource such as databaseSource() builds. A mode,
 * switched through control(), replaces or alters the good answer to imitate a failing service.
 * Routes and order source are shared between requests under dataMutex_.
 */
#include "sim/visilog.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include <libpq-fe.h>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "sim/util.h"

namespace sim {

using util::Json;

namespace {

// Used both to check incoming envelopes and to write outgoing ones. SOAP 1.2 has another
// namespace, so its envelopes are refused.
constexpr const char* kSoapNs = "http://schemas.xmlsoap.org/soap/envelope/";

struct Call {
    std::string operation;
    std::string operationNs;
    // Keyed by element name without namespace; a parameter sent twice keeps its last value.
    std::map<std::string, std::string> params;
};

// The operation element of a SOAP 1.1 envelope and its text parameters.
// Throws std::runtime_error with the reason when the envelope is not usable.
Call readCall(const std::string& body) {
    QXmlStreamReader xml(QByteArray::fromStdString(body));
    Call call;
    bool inBody = false;
    // The loop goes on to the end of the document even after the operation is found, so that
    // broken XML behind it is still noticed below.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        // The name is tested apart from the namespace so that an envelope of another SOAP version
        // gets its own message instead of the one about a missing body element.
        if (xml.name() == QLatin1String("Envelope") &&
            xml.namespaceUri() != QLatin1String(kSoapNs)) {
            throw std::runtime_error("Possible SOAP version mismatch: Envelope namespace " +
                                     xml.namespaceUri().toString().toStdString() +
                                     " was unexpected. Expecting " + kSoapNs + ".");
        }
        if (xml.name() == QLatin1String("Body") && xml.namespaceUri() == QLatin1String(kSoapNs)) {
            inBody = true;
            continue;
        }
        // The first element after the Body start is the operation; later ones are passed over
        // because the name is already set.
        if (inBody && call.operation.empty()) {
            call.operation = xml.name().toString().toStdString();
            call.operationNs = xml.namespaceUri().toString().toStdString();
            // Each readElementText() consumes a parameter up to its end tag, so this loop sees
            // only direct children and stops at the end of the operation. Text of nested elements
            // is joined in instead of raising an error.
            while (xml.readNextStartElement()) {
                call.params[xml.name().toString().toStdString()] =
                    xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
            }
        }
    }
    // Tested before the operation, since a cut envelope may already have given a name and some
    // parameters. An empty request also ends here, as a premature end of document.
    if (xml.hasError()) {
        throw std::runtime_error(
            "Server was unable to read request. ---> There is an error in "
            "XML document: " +
            xml.errorString().toStdString());
    }
    if (call.operation.empty()) {
        throw std::runtime_error("Server was unable to read request: no SOAP body element.");
    }
    return call;
}

// Builds the reply document around what the callback writes inside soap:Body. The callback closes
// each element it opens, so that the end tags written here match Body and Envelope.
std::string envelope(const std::function<void(QXmlStreamWriter&)>& body) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // Declared before the first element, the prefixes are written on Envelope and hold for the
    // whole document, including the soap: prefix inside fault codes.
    xml.writeNamespace(QString::fromLatin1(kSoapNs), QStringLiteral("soap"));
    xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                       QStringLiteral("xsi"));
    xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    xml.writeStartElement(QString::fromLatin1(kSoapNs), QStringLiteral("Envelope"));
    xml.writeStartElement(QString::fromLatin1(kSoapNs), QStringLiteral("Body"));
    body(xml);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out.toStdString();
}

// SOAP 1.1 over HTTP sends faults with status 500. The code is a qualified name such as
// soap:Client, so its prefix must be the one envelope() declares. The child elements stand without
// namespace, as SOAP 1.1 defines them.
Reply fault(const std::string& code, const std::string& text) {
    return Reply::xml(
        500, envelope([&](QXmlStreamWriter& xml) {
            xml.writeStartElement(QString::fromLatin1(kSoapNs), QStringLiteral("Fault"));
            xml.writeTextElement(QStringLiteral("faultcode"), QString::fromStdString(code));
            xml.writeTextElement(QStringLiteral("faultstring"), QString::fromStdString(text));
            xml.writeEmptyElement(QStringLiteral("detail"));
            xml.writeEndElement();
        }));
}

// For getRotas this gives getRotasResponse with getRotasResult inside. The default namespace
// declared on the outer element covers the inner one too. The writer escapes the text, so JSON
// with < or & arrives whole.
Reply result(const std::string& ns, const std::string& operation, const std::string& text) {
    return Reply::xml(200, envelope([&](QXmlStreamWriter& xml) {
                          xml.writeStartElement(QString::fromStdString(operation + "Response"));
                          xml.writeDefaultNamespace(QString::fromStdString(ns));
                          xml.writeTextElement(QString::fromStdString(operation + "Result"),
                                               QString::fromStdString(text));
                          xml.writeEndElement();
                      }));
}

// Clients may send SOAPAction with or without double quotes. Only a full pair is removed; the
// length test keeps a single quote character from counting as both ends.
std::string unquote(std::string s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
        return s.substr(1, s.size() - 2);
    }
    return s;
}

// Builds the service description from one table, so schema, messages, port type and binding name
// the same operations. The two arguments are inserted as they are and must not hold characters
// that XML needs escaped.
std::string wsdl(const std::string& ns, const std::string& location) {
    struct Op {
        const char* name;
        std::vector<const char*> params;
    };
    // An operation added here also has to be added to the names handleSoap() accepts, and its
    // parameters must be spelled as they are read there.
    const Op ops[] = {
        {"getRotas", {"SeacAut", "Lote", "status", "codRota", "date"}},
        {"deletePedidosLote", {"SeacAut", "Lote", "Justificativa"}},
        {"getRotasPer", {"SeacAut", "Lote", "status", "codRota", "dateI", "dateF"}},
    };
    std::string types, messages, portOps, bindingOps;
    for (const Op& op : ops) {
        const std::string n = op.name;
        types += "<s:element name=\"" + n + "\"><s:complexType><s:sequence>";
        // minOccurs 0 makes each parameter optional, in line with handleSoap(), which reads a
        // missing one as empty.
        for (const char* p : op.params) {
            types += "<s:element minOccurs=\"0\" maxOccurs=\"1\" name=\"" + std::string(p) +
                     "\" type=\"s:string\"/>";
        }
        types += "</s:sequence></s:complexType></s:element>";
        // The names with Response and Result must agree with what result() writes, or clients
        // generated from the description will not find the answer.
        types += "<s:element name=\"" + n + "Response\"><s:complexType><s:sequence>" +
                 "<s:element minOccurs=\"0\" maxOccurs=\"1\" name=\"" + n +
                 "Result\" type=\"s:string\"/></s:sequence></s:complexType></s:element>";
        messages += "<wsdl:message name=\"" + n + "SoapIn\"><wsdl:part name=\"parameters\" " +
                    "element=\"tns:" + n + "\"/></wsdl:message>" + "<wsdl:message name=\"" + n +
                    "SoapOut\"><wsdl:part name=\"parameters\" element=\"tns:" + n +
                    "Response\"/></wsdl:message>";
        portOps += "<wsdl:operation name=\"" + n + "\"><wsdl:input message=\"tns:" + n +
                   "SoapIn\"/><wsdl:output message=\"tns:" + n + "SoapOut\"/></wsdl:operation>";
        // The soapAction is namespace and operation joined with nothing between, exactly the text
        // handleSoap() compares with the header.
        bindingOps += "<wsdl:operation name=\"" + n + "\"><soap:operation soapAction=\"" + ns + n +
                      "\" style=\"document\"/><wsdl:input><soap:body use=\"literal\"/>"
                      "</wsdl:input><wsdl:output><soap:body use=\"literal\"/></wsdl:output>"
                      "</wsdl:operation>";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<wsdl:definitions xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
           "xmlns:s=\"http://www.w3.org/2001/XMLSchema\" xmlns:tns=\"" +
           ns + "\" xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" targetNamespace=\"" + ns +
           "\"><wsdl:types><s:schema elementFormDefault=\"qualified\" targetNamespace=\"" + ns +
           "\">" + types + "</s:schema></wsdl:types>" + messages +
           "<wsdl:portType name=\"VisiLog_Rotas_PRO_WSSoap\">" + portOps +
           "</wsdl:portType><wsdl:binding name=\"VisiLog_Rotas_PRO_WSSoap\" "
           "type=\"tns:VisiLog_Rotas_PRO_WSSoap\"><soap:binding "
           "transport=\"http://schemas.xmlsoap.org/soap/http\"/>" +
           bindingOps +
           "</wsdl:binding><wsdl:service name=\"VisiLog_Rotas_PRO_WS\"><wsdl:port "
           "name=\"VisiLog_Rotas_PRO_WSSoap\" binding=\"tns:VisiLog_Rotas_PRO_WSSoap\">"
           "<soap:address location=\"" +
           location + "\"/></wsdl:port></wsdl:service></wsdl:definitions>\n";
}

}  // namespace

VisilogSimulator::VisilogSimulator() : VisilogSimulator(Options{}) {}

VisilogSimulator::VisilogSimulator(Options options)
    : ServiceSimulator("visilog"), options_(std::move(options)) {
    // The handlers hold this, so the simulator has to stay at the same address while it serves
    // requests.
    addResource("POST", demo::kVisilogPath,
                [this](const Request& req, const PathParams&) { return handleSoap(req); });
    addResource("GET", demo::kVisilogPath, [this](const Request& req, const PathParams&) {
        // Only these two spellings, with nothing else in the query, give the description; other
        // queries get the HTML page.
        const bool wantsWsdl = req.query == "wsdl" || req.query == "WSDL";
        if (wantsWsdl) {
            return Reply::xml(200, wsdl(options_.targetNamespace, endpoint()));
        }
        return Reply::text(200,
                           "<html><body><h1>VisiLog_Rotas_PRO_WS</h1><ul><li>getRotas</li>"
                           "<li>deletePedidosLote</li><li>getRotasPer</li></ul></body></html>",
                           "text/html; charset=utf-8");
    });
    addResource("*", kControlPath,
                [this](const Request& req, const PathParams&) { return control(req); });
}

// The text is parsed and checked before the lock is taken, so bad input throws and leaves the
// earlier routes in place. An empty array is accepted and hands the answers back to the order
// source, if one is set.
void VisilogSimulator::setRoutes(const std::string& jsonArray) {
    auto parsed = util::parseJson(jsonArray);
    if (!parsed || !parsed->is_array()) {
        throw std::invalid_argument("Visilog routes must be a JSON array");
    }
    std::lock_guard lock(dataMutex_);
    routes_ = std::move(*parsed);
}

std::string VisilogSimulator::endpoint() const {
    return baseUrl() + demo::kVisilogPath;
}

// The order source is kept, so after a reset the routes are planned again from its orders.
void VisilogSimulator::resetState() {
    std::lock_guard lock(dataMutex_);
    routes_ = Json::array();
    mode_ = Mode::Normal;
}

// Gives the routes of the period as the text of a JSON array. Both dates must be valid dd/mm/yyyy,
// because their conversions are used here without a check; handleSoap() refuses others first. An
// empty codRota means no filter by route.
std::string VisilogSimulator::routesFor(const std::string& user, const std::string& codRota,
                                        const std::string& from, const std::string& to) const {
    OrderSource source;
    Json out = Json::array();
    {
        std::lock_guard lock(dataMutex_);
        for (const auto& route : routes_) {
            if (!codRota.empty() && util::text(route, "ROT_CODROTA") != codRota) {
                continue;
            }
            // A route without a date passes for every period, while one with an unreadable date is
            // left out. Dates are compared as text, which works because the year comes first:
            // 05/03/2024 becomes 20240305. Both ends of the period count.
            const std::string day = util::text(route, "ROT_DATA");
            if (!day.empty()) {
                const auto d = util::brDateToComparable(day);
                if (!d || *d < *util::brDateToComparable(from) ||
                    *d > *util::brDateToComparable(to)) {
                    continue;
                }
            }
            out.push_back(route);
        }
        // Fixed routes take precedence even when the filters leave none of them: the answer is
        // then an empty array and nothing is planned.
        if (!routes_.empty() || !source_.orders) {
            // With the replace handler, invalid UTF-8 in a value becomes a replacement character;
            // by default dump() would throw.
            return out.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        // The source is copied under the lock and called after it is released, so a slow database
        // query does not hold up other requests or setRoutes().
        source = source_;
    }
    // Planned from the orders of the period: consecutive orders share a
    // route, the plates take turns.
    const std::vector<PlannedOrder> orders = source.orders(user, from, to);
    std::vector<std::string> plates =
        source.plates ? source.plates(user) : std::vector<std::string>{};
    // One invented plate keeps the list from being empty, since the plate is chosen below by a
    // remainder of its size.
    if (plates.empty()) {
        plates.emplace_back("SIM0V00");
    }
    // At least one, because a step of zero would keep the loop below from ever advancing.
    const std::size_t perRoute = static_cast<std::size_t>(std::max(1, options_.ordersPerRoute));
    const std::string firstDay = *util::brDateToComparable(from);
    // i is the first order of a route and r the route's number. With five orders and two per
    // route, i runs 0, 2, 4 and the last route has one stop. r also counts the routes filtered
    // out, so a route keeps its code and plate when asked for alone.
    for (std::size_t i = 0, r = 0; i < orders.size(); i += perRoute, ++r) {
        // The code is the first day without its century plus a number from 100: for 05/03/2024 the
        // routes are 240305100, 240305101 and so on. A client can ask again with such a code as
        // long as it sends the same first day and the orders are unchanged.
        const std::string code = firstDay.substr(2) + std::to_string(100 + r);
        if (!codRota.empty() && code != codRota) {
            continue;
        }
        Json stops = Json::array();
        for (std::size_t j = i; j < std::min(orders.size(), i + perRoute); ++j) {
            Json stop = Json::object();
            stop["PED_DOC"] = orders[j].numero;
            // The sequence starts again at 1 in each route.
            stop["PED_ROTA_SEQ"] = j - i + 1;
            // The code goes out as a number here but as text in ROT_CODROTA.
            stop["PED_ROTA"] = std::stoll(code);
            stops.push_back(std::move(stop));
        }
        Json route = Json::object();
        route["ROT_CODROTA"] = code;
        // With three plates, routes 0 and 3 get the same one.
        route["ROT_PLACA"] = plates[r % plates.size()];
        // Planned routes all carry the first day of the period, whatever the days of their orders.
        route["ROT_DATA"] = from;
        route["ROT_LISTPED"] = std::move(stops);
        out.push_back(std::move(route));
    }
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A request already planning goes on with its own copy of the earlier source.
void VisilogSimulator::setOrderSource(OrderSource source) {
    std::lock_guard lock(dataMutex_);
    source_ = std::move(source);
}

namespace {

// One query on a fresh connection; the rows' first column. Throws
// std::runtime_error with the server's message.
std::vector<std::string> firstColumn(const std::string& conninfo, const char* sql,
                                     const std::vector<std::string>& params) {
    // libpq wants PQfinish even after a failed connection attempt, so the handle is owned before
    // its status is tested.
    std::unique_ptr<PGconn, void (*)(PGconn*)> conn(PQconnectdb(conninfo.c_str()), PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        throw std::runtime_error(std::string("ERP database: ") + PQerrorMessage(conn.get()));
    }
    // These pointers lead into params, which must stay unchanged until the query has run.
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) {
        values.push_back(p.c_str());
    }
    // Without parameter types the server infers them, which is why the SQL casts its dates.
    // Parameters and results travel as text.
    std::unique_ptr<PGresult, void (*)(PGresult*)> res(
        PQexecParams(conn.get(), sql, static_cast<int>(values.size()), nullptr, values.data(),
                     nullptr, nullptr, 0),
        PQclear);
    // A query that finds no rows still counts as success and gives an empty list; a statement that
    // returns no row set would count as an error.
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK) {
        throw std::runtime_error(std::string("ERP database: ") + PQerrorMessage(conn.get()));
    }
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(PQntuples(res.get())));
    for (int i = 0; i < PQntuples(res.get()); ++i) {
        // An SQL NULL arrives as an empty string.
        rows.emplace_back(PQgetvalue(res.get(), i, 0));
    }
    return rows;
}

// Turns 05/03/2024 into 2024-03-05, a form PostgreSQL reads alike under every date style. The date
// must already be known to be valid.
std::string isoDay(const std::string& ddmmyyyy) {
    const std::string d = *util::brDateToComparable(ddmmyyyy);
    return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
}

}  // namespace

// The functions keep their own copy of conninfo and connect anew for each call, so requests share
// no connection. A database error is thrown on through routesFor().
VisilogSimulator::OrderSource VisilogSimulator::databaseSource(const std::string& conninfo) {
    OrderSource s;
    // The orders of the account's company (layout 2) not yet in a load nor
    // cancelled, whose day of the company's date filter is in the period.
    s.orders = [conninfo](const std::string& user, const std::string& from, const std::string& to) {
        std::vector<PlannedOrder> out;
        // Cutting the time of day lets an order from the afternoon of the last day still fall
        // within the period, whose ends both count. The fixed sort order makes the same orders
        // fall into the same routes each time.
        for (const std::string& n :
             firstColumn(conninfo,
                         "select p.sequencial_pedido from nimbo_ven.pedido p "
                         "join nimbo_ven.parametros pa on pa.codigo_empresa = p.codigo_empresa "
                         "where pa.layout_exportacao_dados = 2 and pa.usuario_ws_visilog = $1 "
                         "and p.sequencial_romaneio is null and p.situacao not in ('C', 'R') "
                         "and date_trunc('day', case pa.roteirizar_pedidos_filtro "
                         "when 'F' then p.data_faturamento when 'T' then p.data_entrega "
                         "else p.data_emissao end) between $2::date and $3::date "
                         "order by p.sequencial_pedido",
                         {user, isoDay(from), isoDay(to)})) {
            out.push_back({std::stoll(n)});
        }
        return out;
    };
    // The account is ignored here: every user gets the same plates, at most three.
    s.plates = [conninfo](const std::string&) {
        return firstColumn(conninfo,
                           "select e.numero_placa from nimbo_fro.equipamento e "
                           "where e.ativo_inativo = 'A' order by e.codigo_equipamento limit 3",
                           {});
    };
    return s;
}

// Matches the exact spelling of modeName(). A new mode has to be added to this list as well, or it
// cannot be chosen by name.
std::optional<VisilogSimulator::Mode> VisilogSimulator::modeNamed(const std::string& name) {
    for (Mode m : {Mode::Normal, Mode::Empty, Mode::TEmpty, Mode::NoPrefix, Mode::Fault,
                   Mode::NotJson, Mode::Slow, Mode::NoResult, Mode::BadXml, Mode::HttpError}) {
        if (name == modeName(m)) {
            return m;
        }
    }
    return std::nullopt;
}

// The switch has no default, so a compiler that checks enum switches can point out a mode without
// a name.
const char* VisilogSimulator::modeName(Mode mode) {
    switch (mode) {
        case Mode::Normal:
            return "normal";
        case Mode::Empty:
            return "vazio";
        case Mode::TEmpty:
            return "t-vazio";
        case Mode::NoPrefix:
            return "sem-prefixo";
        case Mode::Fault:
            return "falha";
        case Mode::NotJson:
            return "json-invalido";
        case Mode::Slow:
            return "lenta";
        case Mode::NoResult:
            return "sem-resultado";
        case Mode::BadXml:
            return "xml-invalido";
        case Mode::HttpError:
            return "erro-http";
    }
    return "normal";
}

// A POST changes the mode, and any other method only reports it. The name comes from the request
// parameter or, if that is empty, from a form body such as modo=lenta. An unknown name answers 400
// and leaves the mode as it was.
Reply VisilogSimulator::control(const Request& request) {
    if (request.method == "POST") {
        std::string name = request.param("modo");
        if (name.empty()) {
            for (const auto& [k, v] : parseQuery(request.body)) {
                if (k == "modo") {
                    name = v;
                }
            }
        }
        const auto m = modeNamed(name);
        if (!m) {
            return Reply::text(400, "modo desconhecido: " + name + "\n");
        }
        setMode(*m);
    }
    return Reply::text(200, std::string(modeName(mode())) + "\n");
}

// Calls that break the protocol get a SOAP fault, while a refused account or date is a normal 200
// reply whose text starts with F|. The mode is looked at only after these checks, so a wrong
// password is answered alike in every mode.
Reply VisilogSimulator::handleSoap(const Request& request) {
    Call call;
    try {
        call = readCall(request.body);
    } catch (const std::exception& e) {
        return fault("soap:Client", e.what());
    }
    const std::string action = unquote(request.header("SOAPAction"));
    if (action != options_.targetNamespace + call.operation) {
        return fault(
            "soap:Client",
            "Server did not recognize the value of HTTP Header SOAPAction: " + action + ".");
    }
    // Tested apart from the header, because a client can send the right action and still leave the
    // namespace off the body element.
    if (call.operationNs != options_.targetNamespace) {
        return fault("soap:Client",
                     "Unknown namespace " + call.operationNs + " for " + call.operation + ".");
    }
    const auto param = [&](const char* name) {
        const auto it = call.params.find(name);
        return it == call.params.end() ? std::string() : it->second;
    };

    // Account check.
    bool authorised = false;
    // SeacAut is itself JSON: an array whose first object holds the credentials. Any other shape
    // leaves the account refused without an error. Comparing as text lets the account number
    // arrive either as a number or as a string.
    if (const auto aut = util::parseJson(param("SeacAut"));
        aut && aut->is_array() && !aut->empty() && aut->at(0).is_object()) {
        const Json& a = aut->at(0);
        authorised = util::text(a, "AUT_CONTA") == std::to_string(options_.account) &&
                     util::text(a, "AUT_LOCAL") == options_.local &&
                     util::text(a, "AUT_USUARIO") == options_.user &&
                     util::text(a, "AUT_SENHA") == options_.password;
    }
    const auto answer = [&](const std::string& text) {
        return result(options_.targetNamespace, call.operation, text);
    };
    // Comes before the refusal below, so an unknown operation is a fault whatever the credentials.
    if (call.operation != "getRotasPer" && call.operation != "getRotas" &&
        call.operation != "deletePedidosLote") {
        return fault("soap:Client", "Unknown operation " + call.operation + ".");
    }
    if (!authorised) {
        return answer("F|Usuário ou senha inválidos");
    }
    // Only confirms, repeating the lot number; no routes are touched, and neither dates nor mode
    // matter.
    if (call.operation == "deletePedidosLote") {
        return answer("T|Lote " + param("Lote") + " excluído");
    }
    // getRotas has a single date, which serves as both ends of the period.
    const std::string firstDay = call.operation == "getRotas" ? param("date") : param("dateI");
    const std::string lastDay = call.operation == "getRotas" ? param("date") : param("dateF");
    const auto from = util::brDateToComparable(firstDay);
    const auto to = util::brDateToComparable(lastDay);
    // routesFor() relies on this check. A missing date reads as empty and is refused here too.
    if (!from || !to) {
        return answer("F|Data inválida (esperado dd/mm/aaaa)");
    }
    // Read once, so that a switch of mode during the request cannot mix two behaviours in one
    // reply.
    const Mode mode = mode_.load();
    switch (mode) {
        // The empty list comes without the T| prefix here and with it in the next case, so a
        // client can be tried on both forms.
        case Mode::Empty:
            return answer("[]");
        case Mode::TEmpty:
            return answer("T|[]");
        case Mode::Fault:
            return fault("soap:Server",
                         "Server was unable to process request. ---> Falha simulada do "
                         "serviço de rotas.");
        case Mode::NotJson:
            // The prefix is right and the JSON is cut off, so the client fails only when it parses
            // the rest.
            return answer("T|{\"ROT_PLACA\": \"ABC1234\", rotas cortadas");
        case Mode::NoResult:
            // A well-formed envelope whose Response element has no Result inside, unlike an empty
            // result text.
            return Reply::xml(
                200, envelope([&](QXmlStreamWriter& xml) {
                    xml.writeStartElement(QString::fromStdString(call.operation + "Response"));
                    xml.writeDefaultNamespace(QString::fromStdString(options_.targetNamespace));
                    xml.writeEndElement();
                }));
        case Mode::BadXml: {
            // The envelope broken off inside the result.
            const std::string completa = answer("T|[]").body;
            // The first match of Result> is the end of the opening tag, and 7 is its length, so
            // the text is kept up to and including that tag. What follows ends in a lone < with
            // all elements still open, which no XML parser accepts.
            return Reply::xml(200, completa.substr(0, completa.find("Result>") + 7) + "T|[<");
        }
        case Mode::HttpError:
            return Reply::htmlErrorPage(500);
        // The normal, slow and no-prefix modes go on to the real routes.
        default:
            break;
    }
    // Parsing SeacAut again cannot fail, since the account check has already read it as an array
    // with an object first.
    Reply reply = answer((mode == Mode::NoPrefix ? "" : "T|") +
                         routesFor(util::text(Json::parse(param("SeacAut")).at(0), "AUT_USUARIO"),
                                   param("codRota"), firstDay, lastDay));
    // The slow reply has the same content as the normal one and differs only in its delay.
    if (mode == Mode::Slow) {
        reply.after(options_.slowReplyMs);
    }
    return reply;
}

}  // namespace sim
