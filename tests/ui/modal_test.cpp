/*
 * Checks that a dialog passed to showModal gets its result from an installed handler, so no user
 * has to answer it. One small form serves as the window throughout. Plain handler scopes answer
 * for it first; then an interceptor runs queued actions against it in order and records the
 * windows shown. The scope or interceptor has to exist before showModal is called.
 */
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/ui/modal.h"

using namespace platform::ui;

namespace {

// A small form like the module's: a name field and an OK button that accepts.
class NameForm : public QDialog {
public:
    NameForm() {
        setObjectName("F_Nome");
        setWindowTitle("Nome do arquivo");
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setObjectName("edtNome");
        auto* ok = new QPushButton("&OK", this);
        ok->setObjectName("B_Ok");
        layout->addWidget(edit);
        layout->addWidget(ok);
        // This connection is what turns a click on B_Ok into QDialog::Accepted as the result of
        // showModal.
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    QLineEdit* edit;
};

}  // namespace

TEST(ShowModal, goesThroughTheInstalledHandlerAndScopesNest) {
    NameForm form;
    std::vector<std::string> seen;
    {
        ModalHandlerScope outer([&](QDialog& d) {
            seen.push_back("outer:" + d.objectName().toStdString());
            return 7;
        });
        EXPECT_EQ(showModal(form), 7);
        {
            // The inner handler replaces the outer one instead of chaining to it: the second call
            // adds only "inner" to seen. When this scope ends the outer handler answers again,
            // giving 7, 9, 7.
            ModalHandlerScope inner([&](QDialog&) {
                seen.push_back("inner");
                return 9;
            });
            EXPECT_EQ(showModal(form), 9);
        }
        EXPECT_EQ(showModal(form), 7);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"outer:F_Nome", "inner", "outer:F_Nome"}));
}

TEST(ModalInterceptor, drivesTheWindowWithQTestAndReturnsItsResult) {
    ModalInterceptor modal;
    modal.setFailureHook([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    NameForm form;
    bool visibleDuringAction = false;
    modal.then([&](QDialog& d) {
        visibleDuringAction = d.isVisible();
        auto* edit = d.findChild<QLineEdit*>("edtNome");
        // A failed ASSERT leaves only this lambda, not the test, so the checks after showModal
        // still run.
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, "rotas");
        QTest::mouseClick(d.findChild<QPushButton*>("B_Ok"), Qt::LeftButton);
    });

    EXPECT_EQ(showModal(form), QDialog::Accepted);
    EXPECT_TRUE(visibleDuringAction);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.edit->text(), "rotas");
    // ASSERT rather than EXPECT, because the lines below index element 0.
    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(modal.shown()[0].objectName, "F_Nome");
    EXPECT_EQ(modal.shown()[0].title, "Nome do arquivo");
    EXPECT_EQ(modal.shown()[0].className, "QDialog");  // no Q_OBJECT in the test's form
    EXPECT_EQ(modal.shown()[0].result, QDialog::Accepted);
}

TEST(ModalInterceptor, windowLeftOpenIsRejectedAndResultCodesPassThrough) {
    ModalInterceptor modal;
    modal.setFailureHook([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    NameForm form;
    // Each showModal uses up one action in the order queued, so the four calls below give
    // Rejected, 42, Accepted and Rejected, and pending drops to 0.
    modal
        .then([](QDialog&) {})  // looks, closes nothing
        .then([](QDialog& d) { d.done(42); })
        .thenAccept()
        .thenReject();
    EXPECT_EQ(showModal(form), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(showModal(form), 42);
    EXPECT_EQ(showModal(form), QDialog::Accepted);
    EXPECT_EQ(showModal(form), QDialog::Rejected);
    EXPECT_EQ(modal.pending(), 0);
}

TEST(ModalInterceptor, unexpectedWindowAndUnusedActionsAreFailures) {
    std::vector<QString> failures;
    ModalInterceptor modal;
    // Failures are expected here, so the hook collects them instead of failing the test.
    modal.setFailureHook([&](const QString& f) { failures.push_back(f); });
    NameForm form;

    EXPECT_EQ(showModal(form), QDialog::Rejected);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].contains("F_Nome")) << failures[0].toStdString();
    EXPECT_FALSE(form.isVisible());

    // Two actions are queued and one is used, so the first verifyDone reports the leftover as the
    // second failure. The later verifyDone succeeds, since a leftover is reported once.
    modal.thenAccept().thenAccept();
    EXPECT_EQ(showModal(form), QDialog::Accepted);
    EXPECT_FALSE(modal.verifyDone());
    EXPECT_EQ(failures.size(), 2u);
    EXPECT_EQ(modal.failures(), failures);
    EXPECT_TRUE(modal.verifyDone());
}

TEST(ModalInterceptor, exceptionFromTheActionHidesTheWindowAndReachesTheCaller) {
    ModalInterceptor modal;
    NameForm form;
    // The exception crosses showModal, yet the window is still hidden and recorded in shown().
    modal.then([](QDialog&) { throw std::runtime_error("falhou no meio"); });
    EXPECT_THROW(showModal(form), std::runtime_error);
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(modal.shown()[0].objectName, "F_Nome");
}
