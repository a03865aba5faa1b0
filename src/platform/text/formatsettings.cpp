/*
 * Holds the process-wide FormatSettings object and the guard that swaps the separators of a
 * settings object and puts them back.
 */
#include "platform/text/formatsettings.h"

namespace platform::text {

FormatSettings FormatSettings::withDecimalPoint() {
    FormatSettings s;
    s.decimalSeparator = '.';
    s.thousandSeparator = ',';
    return s;
}

FormatSettings& hostFormats() {
    static FormatSettings settings;
    return settings;
}

ScopedSeparators::ScopedSeparators(char decimal, std::optional<char> thousand,
                                   FormatSettings& target)
    : target_(target),
      savedDecimal_(target.decimalSeparator),
      savedThousand_(target.thousandSeparator) {
    target_.decimalSeparator = decimal;
    if (thousand) {
        target_.thousandSeparator = *thousand;
    }
}

ScopedSeparators::~ScopedSeparators() {
    // Both are restored, even if the constructor changed only one, so guards on the same target
    // must end in reverse order of creation.
    target_.decimalSeparator = savedDecimal_;
    target_.thousandSeparator = savedThousand_;
}

}  // namespace platform::text
