// The dialogs service of the command line: no person answers.
#pragma once

#include <QString>

#include <vector>

#include "platform/ui/dialogs.h"

namespace cli {

// Every message to standard error; confirmations answered Yes.
class DialogosTerminal : public platform::ui::Dialogs {
public:
    void message(const QString& text) override;
    void information(const QString& text, const QString& = {}) override;
    void warning(const QString& text, const QString& = {}) override;
    void error(const QString& text, const QString& = {}) override;
    bool confirm(const QString& text, const QString& = {}) override;
    platform::ui::Button messageBox(const QString&, const QString& text, platform::ui::Icon,
                                    const std::vector<platform::ui::Button>& buttons) override;
    QString saveFile(const platform::ui::FileDialogOptions&) override;
    QString openFile(const platform::ui::FileDialogOptions&) override;
};

}  // namespace cli
