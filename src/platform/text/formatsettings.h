#pragma once

#include <array>
#include <optional>
#include <string>

namespace platform::text {

// The host's regional formats for numbers and dates. Date and time masks use
// the host's tokens (d dd m mm yy yyyy h hh n nn s ss z zzz, '/' and ':' for
// the separators below); see dateformat.h.
struct FormatSettings {
    char decimalSeparator = ',';
    char thousandSeparator = '.';
    char dateSeparator = '/';
    char timeSeparator = ':';
    std::string shortDateFormat = "dd/mm/yyyy";
    std::string longDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
    std::string shortTimeFormat = "hh:nn";
    std::string longTimeFormat = "hh:nn:ss";
    std::array<std::string, 12> shortMonthNames = {"jan", "fev", "mar", "abr", "mai", "jun",
                                                   "jul", "ago", "set", "out", "nov", "dez"};
    std::array<std::string, 12> longMonthNames = {"janeiro",  "fevereiro", "março",    "abril",
                                                  "maio",     "junho",     "julho",    "agosto",
                                                  "setembro", "outubro",   "novembro", "dezembro"};
    // Sunday first.
    std::array<std::string, 7> shortDayNames = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
    std::array<std::string, 7> longDayNames = {"domingo",      "segunda-feira", "terça-feira",
                                               "quarta-feira", "quinta-feira",  "sexta-feira",
                                               "sábado"};

    // Portuguese (Brazil): decimal ',', thousands '.', "dd/mm/yyyy", "hh:nn:ss".
    static FormatSettings brazilian() { return FormatSettings{}; }
    // Decimal '.', thousands ',', otherwise the Brazilian date formats.
    static FormatSettings withDecimalPoint();
};

// The host's settings, read by the formatting functions that take no explicit
// settings. There is one per process, as on the host; everything runs on the
// user-interface thread, so it is not guarded. Start-up code may adjust it
// (the module sets its short date format when it is loaded).
FormatSettings& hostFormats();

// Switches the separators of a settings object for the lifetime of the guard
// and puts the previous ones back when it ends, also on an exception. Writers
// of files that must carry a full stop as decimal separator use it around
// their formatting calls.
class ScopedSeparators {
public:
    explicit ScopedSeparators(char decimal, std::optional<char> thousand = std::nullopt,
                              FormatSettings& target = hostFormats());
    ~ScopedSeparators();
    ScopedSeparators(const ScopedSeparators&) = delete;
    ScopedSeparators& operator=(const ScopedSeparators&) = delete;

private:
    FormatSettings& target_;
    char savedDecimal_;
    char savedThousand_;
};

}  // namespace platform::text
