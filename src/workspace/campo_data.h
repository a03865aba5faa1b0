#pragma once

#include <QLineEdit>

#include "platform/core/datetime.h"

namespace integracao {

// A date typed through the mask "99/99/9999" in the order of the module's
// short date format (day, month, year).
class CampoData : public QLineEdit {
    Q_OBJECT
public:
    explicit CampoData(const QString& nome, QWidget* parent = nullptr);

    // The day typed, at midnight. Throws std::invalid_argument, in the
    // user's language and naming the field, when the text is not a day of the
    // calendar (an empty field included).
    platform::DateTime data() const;
    // What the field is called in messages ("Data inicial").
    void defineRotulo(const QString& rotulo) { rotulo_ = rotulo; }
    const QString& rotulo() const { return rotulo_; }
    // Shows the day of `valor` (its time of day is dropped).
    void defineData(platform::DateTime valor);

private:
    QString rotulo_;
};

}  // namespace integracao
