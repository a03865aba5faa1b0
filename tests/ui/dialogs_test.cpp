#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ui/dialogs.h"
#include "platform/ui/modal.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/scripted_dialogs.h"

using namespace platform::ui;

namespace {

// The descriptions have lower-case patterns and the patterns themselves upper-case ones. Tests can
// thus tell which of the two an added extension was taken from.
const QString kExcelFilter = QStringLiteral("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");

// Fills in only title and filter; every other option keeps its default, which leaves the first
// file type preselected.
FileDialogOptions fileOptions(const QString& title, const QString& filter) {
    FileDialogOptions o;
    o.title = title;
    o.filter = filter;
    return o;
}

// What a caller that drops every ordinary error does with an exception.
template <typename F>
bool swallowsStdExceptions(F&& f) {
    // Returns true when an exception was caught and dropped here. A type not derived from
    // std::exception passes through to the caller, and
    // unexpectedDialogFailsThroughTheHookAndUnwinds relies on that.
    try {
        f();
    } catch (const std::exception&) {
        return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- file types

TEST(FileFilter, parsesPipeAndQtForms) {
    struct Case {
        QString filter;
        std::vector<FileType> expected;
    };
    // In the pipe form descriptions and patterns alternate, with semicolons between patterns. In
    // the Qt form the patterns are taken from the parentheses. A lone pattern serves as its own
    // description, a missing pattern becomes "*", and a blank filter gives no types at all.
    const std::vector<Case> cases = {
        {kExcelFilter, {{"Excel XLSX (*.xlsx)", {"*.XLSX"}}, {"Excel XLS (*.xls)", {"*.XLS"}}}},
        {"Textos|*.txt;*.csv|Todos|*.*", {{"Textos", {"*.txt", "*.csv"}}, {"Todos", {"*.*"}}}},
        {"Excel XLSX (*.xlsx);;Excel XLS (*.xls *.xlt)",
         {{"Excel XLSX (*.xlsx)", {"*.xlsx"}}, {"Excel XLS (*.xls *.xlt)", {"*.xls", "*.xlt"}}}},
        {"*.txt", {{"*.txt", {"*.txt"}}}},
        {"Retorno (*.txt)|", {{"Retorno (*.txt)", {"*"}}}},
        {"  ", {}},
    };
    for (const Case& c : cases) {
        const std::vector<FileType> got = parseFileFilter(c.filter);
        // Must be fatal, because the loop below indexes both lists by the same i.
        ASSERT_EQ(got.size(), c.expected.size()) << c.filter.toStdString();
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].description, c.expected[i].description) << c.filter.toStdString();
            EXPECT_EQ(got[i].patterns, c.expected[i].patterns) << c.filter.toStdString();
        }
    }
}

TEST(FileFilter, qtFiltersKeepDescriptionsThatAlreadyNameTheirPatterns) {
    // The match ignores case: "(*.xlsx)" in the description counts as naming "*.XLSX", so nothing
    // is appended.
    EXPECT_EQ(qtNameFilters(parseFileFilter(kExcelFilter)),
              QStringList({"Excel XLSX (*.xlsx)", "Excel XLS (*.xls)"}));
    EXPECT_EQ(qtNameFilters(parseFileFilter("Textos|*.txt;*.csv")),
              QStringList({"Textos (*.txt *.csv)"}));
    // The description names a different pattern, so the real one is added behind it; otherwise the
    // dialog would filter for the wrong files.
    EXPECT_EQ(qtNameFilters(parseFileFilter("Planilha (*.ods)|*.xlsx")),
              QStringList({"Planilha (*.ods) (*.xlsx)"}));
}

TEST(FileFilter, nameWithoutExtensionGetsTheSelectedTypesExtension) {
    const FileType xlsx{"Excel XLSX (*.xlsx)", {"*.XLSX"}};
    // A wildcard extension can't be appended to a name, so this type leaves the choice to the
    // default extension, or the path unchanged when there is none.
    const FileType any{"Todos", {"*.*"}};
    // With two patterns to choose from, the default extension decides: ".csv" is used although
    // "*.txt" comes first.
    const FileType several{"Textos", {"*.txt", "*.csv"}};
    struct Case {
        QString path;
        const FileType* type;
        QString defaultExtension;
        QString expected;
    };
    // Only the last part of the path is searched for an extension, so the dot in "pasta.d" doesn't
    // count. A leading dot as in ".oculto" is part of the name, and a trailing dot is reused and
    // not doubled. The default extension may be given with or without its dot. An empty path stays
    // empty.
    const std::vector<Case> cases = {
        {"/tmp/relatorio", &xlsx, {}, "/tmp/relatorio.XLSX"},
        {"/tmp/relatorio.xls", &xlsx, {}, "/tmp/relatorio.xls"},
        {"/tmp/pasta.d/relatorio", &xlsx, {}, "/tmp/pasta.d/relatorio.XLSX"},
        {"/tmp/relatorio.", &xlsx, {}, "/tmp/relatorio.XLSX"},
        {"/tmp/.oculto", &xlsx, {}, "/tmp/.oculto.XLSX"},
        {"/tmp/relatorio", &any, "txt", "/tmp/relatorio.txt"},
        {"/tmp/relatorio", &several, ".csv", "/tmp/relatorio.csv"},
        {"/tmp/relatorio", &any, {}, "/tmp/relatorio"},
        {"/tmp/relatorio", nullptr, {}, "/tmp/relatorio"},
        {"", &xlsx, {}, ""},
    };
    // A null type pointer means that no file type is selected, and the path then comes back as it
    // was.
    for (const Case& c : cases) {
        EXPECT_EQ(withTypeExtension(c.path, c.type, c.defaultExtension), c.expected)
            << c.path.toStdString();
    }
}

// ---------------------------------------------------------- scripted dialogs

TEST(ScriptedDialogs, answersExpectationsInOrderAndRecordsEveryCall) {
    ScriptedDialogs d;
    // Turns a script mismatch into an ordinary test failure with the script's own message.
    d.setFailureHook([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    // The queue is shared by all kinds of dialog, so this sequence must match the calls below one
    // for one. An expectation without a text accepts any text, and the number given to
    // expectSaveFile is a zero-based file type.
    d.expectConfirm(true, "Arquivo já existe. Deseja substituí-lo?")
        .expectConfirm(false)
        .expectInformation("Exportação do grid concluída.")
        .expectWarning(TextMatch::contains("carregamento"))
        .expectMessageBox(Button::Retry)
        .expectSaveFile("/tmp/x/conferencia", 1)
        .expectSaveFile("")
        .expectOpenFile("/tmp/x/retorno.txt")
        .expectError()
        .expectMessage("ATENÇÃO!");

    EXPECT_TRUE(d.confirm("Arquivo já existe. Deseja substituí-lo?"));
    EXPECT_FALSE(d.confirm("Outra pergunta?", "Título"));
    d.information("Exportação do grid concluída.");
    d.warning("Não é possível selecionar um Romaneio com o carregamento já iniciado!");
    // The scripted answer has to be among the buttons offered; Retry is, so it is returned.
    EXPECT_EQ(d.messageBox("T", "Falhou", Icon::Error, {Button::Abort, Button::Retry}),
              Button::Retry);
    FileDialogOptions save = fileOptions("Exportar dados do grid", kExcelFilter);
    // Type 1 is the second entry, Excel XLS, so "conferencia" gets ".XLS" from that entry's
    // pattern.
    EXPECT_EQ(d.saveFile(save), "/tmp/x/conferencia.XLS");
    EXPECT_EQ(d.saveFile(save), "");
    EXPECT_EQ(d.openFile(fileOptions("Abrir", "Textos|*.txt")), "/tmp/x/retorno.txt");
    d.error("Ocorreu o seguinte erro: x");
    d.message("ATENÇÃO!");

    EXPECT_TRUE(d.verifyDone());
    EXPECT_TRUE(d.failures().empty());
    // Guards the indexing below. Calls are recorded in the order made, so 1 is the second
    // confirmation and 5 the first save dialog.
    ASSERT_EQ(d.calls().size(), 10u);
    EXPECT_EQ(d.calls()[1].kind, DialogKind::Confirm);
    EXPECT_EQ(d.calls()[1].title, "Título");
    EXPECT_EQ(d.calls()[5].kind, DialogKind::SaveFile);
    EXPECT_EQ(d.calls()[5].title, "Exportar dados do grid");
    EXPECT_EQ(d.texts(DialogKind::Confirm),
              QStringList({"Arquivo já existe. Deseja substituí-lo?", "Outra pergunta?"}));
}

TEST(ScriptedDialogs, saveFileUsesThePreselectedTypeWhenTheScriptNamesNone) {
    ScriptedDialogs d;
    d.setFailureHook([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    d.expectSaveFile("/tmp/a").expectSaveFile("/tmp/b.csv");
    FileDialogOptions o = fileOptions("Exportar", kExcelFilter);
    // No type is scripted, so the one preselected in the options applies, here the first entry.
    EXPECT_EQ(d.saveFile(o), "/tmp/a.XLSX");
    // A name that has an extension is left alone, even one that none of the offered types lists.
    EXPECT_EQ(d.saveFile(o), "/tmp/b.csv");
}

TEST(ScriptedDialogs, unexpectedDialogFailsThroughTheHookAndUnwinds) {
    // script queues the expectations, act opens one dialog that doesn't fit them, and inFailure is
    // a fragment the resulting message must contain.
    struct Case {
        const char* what;
        std::function<void(ScriptedDialogs&)> script;
        std::function<void(ScriptedDialogs&)> act;
        const char* inFailure;
    };
    const std::vector<Case> cases = {
        {"nothing expected", [](ScriptedDialogs&) {},
         [](ScriptedDialogs& d) { d.warning("Sem pedidos"); }, "Sem pedidos"},
        {"other kind", [](ScriptedDialogs& d) { d.expectConfirm(true); },
         [](ScriptedDialogs& d) { d.information("Pronto"); }, "expected confirmation"},
        {"other text", [](ScriptedDialogs& d) { d.expectError("Erro A"); },
         [](ScriptedDialogs& d) { d.error("Erro B"); }, "\"Erro A\""},
        {"answer not offered", [](ScriptedDialogs& d) { d.expectMessageBox(Button::Yes); },
         [](ScriptedDialogs& d) { d.messageBox("T", "x", Icon::Error, {Button::Ok}); },
         "does not offer"},
        {"file type missing", [](ScriptedDialogs& d) { d.expectSaveFile("/tmp/a", 5); },
         [](ScriptedDialogs& d) { d.saveFile(fileOptions("Exportar", kExcelFilter)); },
         "no file type 5"},
    };
    for (const Case& c : cases) {
        ScriptedDialogs d;
        std::vector<QString> hooked;
        d.setFailureHook([&hooked](const QString& f) { hooked.push_back(f); });
        c.script(d);
        bool thrown = false;
        try {
            // The code under test may drop std::exception; this must get through.
            const bool swallowed = swallowsStdExceptions([&] { c.act(d); });
            // Reached only if no UnexpectedDialog escaped. In that case thrown stays false as
            // well, and the check after the try block fails.
            EXPECT_FALSE(swallowed) << c.what;
        } catch (const UnexpectedDialog& e) {
            thrown = true;
            EXPECT_TRUE(e.message.contains(c.inFailure)) << e.message.toStdString();
        }
        EXPECT_TRUE(thrown) << c.what;
        // The mismatch is reported through the hook as well as thrown, so it is still noticed if
        // the code under test catches everything. It must be reported once, not twice.
        ASSERT_EQ(hooked.size(), 1u) << c.what;
        EXPECT_TRUE(hooked[0].contains(c.inFailure)) << c.what << ": " << hooked[0].toStdString();
        EXPECT_EQ(d.failures(), hooked) << c.what;
        // The call is recorded even though it was refused.
        EXPECT_EQ(d.calls().size(), 1u) << c.what;
        d.setFailureHook({});  // leftovers of the mismatch cases are not this test's subject
    }
}

TEST(ScriptedDialogs, unansweredExpectationsAreReportedByVerifyDoneAndOnDestruction) {
    // Lives outside the block because the destructor of d still calls the hook, which writes into
    // this list.
    std::vector<QString> hooked;
    {
        ScriptedDialogs d;
        d.setFailureHook([&hooked](const QString& f) { hooked.push_back(f); });
        d.expectInformation("Primeira").expectWarning("Segunda");
        d.information("Primeira");
        // Two were queued and one has been answered, which leaves the warning.
        EXPECT_EQ(d.pending(), 1);
        EXPECT_FALSE(d.verifyDone());
        ASSERT_EQ(hooked.size(), 1u);
        EXPECT_TRUE(hooked[0].contains("warning")) << hooked[0].toStdString();
        EXPECT_TRUE(d.verifyDone());  // reported once, then forgotten
        // Queued after the last verifyDone, so that only the destructor at the end of the block
        // can report it.
        d.expectConfirm(true, "Nunca perguntado");
    }
    ASSERT_EQ(hooked.size(), 2u);
    EXPECT_TRUE(hooked[1].contains("Nunca perguntado")) << hooked[1].toStdString();
}

// ------------------------------------------------------------ real dialogs

namespace {

// Compares the whole caption as the button stores it, so a mnemonic marker such as "&" in it would
// prevent a match. Returns null when no button fits.
QPushButton* buttonWithText(QDialog& dialog, const QString& text) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (b->text() == text) {
            return b;
        }
    }
    return nullptr;
}

// What a message box showed before the scripted click.
struct BoxSeen {
    QString title;
    QString text;
    QStringList captions;  // sorted
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Queues a click on the button captioned `text` of the next message box.
void clickButton(ModalInterceptor& modal, const QString& text, BoxSeen* seen = nullptr) {
    // Captures by value because the handler runs later, when the dialog opens, and the parameter
    // text may be gone by then. The object behind seen is not copied and must live until that
    // moment.
    modal.then([=](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        // A failed assertion returns from the handler only, without clicking anything.
        ASSERT_NE(box, nullptr);
        if (seen) {
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            for (QAbstractButton* b : box->buttons()) {
                seen->captions << b->text();
            }
            // Sorting frees the expectations from the order in which the box lists its buttons.
            seen->captions.sort();
        }
        QPushButton* button = buttonWithText(dialog, text);
        ASSERT_NE(button, nullptr) << text.toStdString();
        // The click closes the box and so lets the blocked dialog call in the test return.
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

}  // namespace

TEST(QtDialogs, confirmationOffersSimAndNaoAndAnswersWhatIsClicked) {
    ModalInterceptor modal;
    modal.setFailureHook([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    QtDialogs dialogs;
    BoxSeen first, second;
    // All answers are queued beforehand because confirm blocks until its box is closed, leaving
    // the test no chance to click in between.
    clickButton(modal, "Sim", &first);
    clickButton(modal, "Não", &second);
    modal.thenReject();  // closed with Esc or the title bar

    EXPECT_TRUE(dialogs.confirm("Deseja substituí-lo?"));
    EXPECT_FALSE(dialogs.confirm("Outra?", "Exportar"));
    // Dismissing the question without choosing a button counts as a no.
    EXPECT_FALSE(dialogs.confirm("Deseja substituí-lo?"));

    EXPECT_EQ(first.captions, QStringList({"Não", "Sim"}));
    EXPECT_EQ(first.text, "Deseja substituí-lo?");
    // No title was passed, so the default for confirmations appears; the second call shows that a
    // given title replaces it.
    EXPECT_EQ(first.title, "Confirmação");
    EXPECT_EQ(first.icon, QMessageBox::Question);
    EXPECT_EQ(second.title, "Exportar");
    EXPECT_EQ(modal.shown().size(), 3u);
    EXPECT_TRUE(modal.verifyDone());
}

TEST(QtDialogs, messagesOfEachKindShowOkTheirIconAndTitle) {
    ModalInterceptor modal;
    modal.setFailureHook([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    QtDialogs dialogs;
    struct Case {
        std::function<void()> show;
        QString title;
        QMessageBox::Icon icon;
    };
    // Three of the kinds are shown with their default title and error with one of its own. A plain
    // message has no icon and takes the application's display name as its title.
    const std::vector<Case> cases = {
        {[&] { dialogs.information("texto"); }, "Informação", QMessageBox::Information},
        {[&] { dialogs.warning("texto"); }, "Aviso", QMessageBox::Warning},
        {[&] { dialogs.error("texto", "Falha"); }, "Falha", QMessageBox::Critical},
        {[&] { dialogs.message("texto"); }, QApplication::applicationDisplayName(),
         QMessageBox::NoIcon},
    };
    for (const Case& c : cases) {
        BoxSeen seen;
        // Queued right before its dialog, so each box fills the BoxSeen of its own round, which is
        // still alive while show runs.
        clickButton(modal, "OK", &seen);
        c.show();
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.icon, c.icon) << c.title.toStdString();
        EXPECT_EQ(seen.text, "texto");
        EXPECT_EQ(seen.captions, QStringList({"OK"}));
    }
    // One box for each case: none was skipped and none opened a second one.
    EXPECT_EQ(modal.shown().size(), cases.size());
    EXPECT_TRUE(modal.verifyDone());
}

TEST(QtDialogs, messageBoxReturnsTheButtonClickedOrTheEscapeAnswer) {
    ModalInterceptor modal;
    modal.setFailureHook([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    QtDialogs dialogs;
    BoxSeen seen;
    clickButton(modal, "Repetir", &seen);
    // These two dismissals answer the second and third calls. The first call uses the click on
    // "Repetir", the caption of Button::Retry.
    modal.thenReject();
    modal.thenReject();

    const std::vector<Button> abortRetryIgnore = {Button::Abort, Button::Retry, Button::Ignore};
    EXPECT_EQ(dialogs.messageBox("T", "x", Icon::Error, abortRetryIgnore), Button::Retry);
    EXPECT_EQ(seen.captions, QStringList({"Abortar", "Ignorar", "Repetir"}));
    // Dismissing the box gives Cancel when that button is offered. The next call offers only Yes
    // and No, and there it gives No.
    EXPECT_EQ(
        dialogs.messageBox("T", "x", Icon::Question, {Button::Yes, Button::No, Button::Cancel}),
        Button::Cancel);
    EXPECT_EQ(dialogs.messageBox("T", "x", Icon::Question, {Button::Yes, Button::No}), Button::No);
    EXPECT_TRUE(modal.verifyDone());
}

TEST(QtDialogs, saveFileOffersThePipeTypesAndCompletesTheSelectedExtension) {
    // A new, empty directory that is removed when the test ends. Neither chosen name exists in it,
    // so no question about replacing a file comes up.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ModalInterceptor modal;
    modal.setFailureHook([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    QtDialogs dialogs;

    QStringList offered;
    QString preselected;
    QString shownDir;
    // Records what the dialog offers before changing it. Capturing by reference works here because
    // the handler runs inside saveFile, while the test's variables are alive.
    modal.then([&](QDialog& d) {
        auto* fd = qobject_cast<QFileDialog*>(&d);
        ASSERT_NE(fd, nullptr);
        offered = fd->nameFilters();
        preselected = fd->selectedNameFilter();
        shownDir = fd->directory().absolutePath();
        // Selects the second type, so that the extension added afterwards can't come from the
        // preselected first one. value() gives an empty string instead of failing if the list is
        // too short.
        fd->selectNameFilter(offered.value(1));
        fd->selectFile(dir.filePath("conferencia"));
        d.accept();  // QFileDialog::accept, reached through QDialog
    });
    modal.then([&](QDialog& d) {
        auto* fd = static_cast<QFileDialog*>(&d);
        fd->selectFile(dir.filePath("conferencia.xlsx"));
        d.accept();  // QFileDialog::accept, reached through QDialog
    });
    modal.thenReject();

    FileDialogOptions o = fileOptions("Exportar dados do grid", kExcelFilter);
    o.initialDir = dir.path();
    // The extension comes from the pattern "*.XLS" and not from the lower-case text that the Qt
    // filter shows.
    EXPECT_EQ(dialogs.saveFile(o), dir.filePath("conferencia.XLS"));
    EXPECT_EQ(offered, QStringList({"Excel XLSX (*.xlsx)", "Excel XLS (*.xls)"}));
    EXPECT_EQ(preselected, "Excel XLSX (*.xlsx)");
    // Both paths go through absolutePath so that they are compared in the same form.
    EXPECT_EQ(shownDir, QDir(dir.path()).absolutePath());
    // The typed extension is kept as it is, lower case included, and isn't replaced by ".XLSX".
    EXPECT_EQ(dialogs.saveFile(o), dir.filePath("conferencia.xlsx"));
    // The third queued answer rejects the dialog, which gives an empty path.
    EXPECT_EQ(dialogs.saveFile(o), "");
    ASSERT_EQ(modal.shown().size(), 3u);
    EXPECT_EQ(modal.shown()[0].title, "Exportar dados do grid");
    EXPECT_TRUE(modal.verifyDone());
}
