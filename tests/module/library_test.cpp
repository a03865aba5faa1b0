#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

#include "fixture.h"

// The library as the host sees it: loaded with dlopen, reached through its
// three exported entries only.
class LibraryTest : public ModuleDbTest {};

TEST(Library, exportsExactlyTheThreeEntries) {
    QProcess nm;
    nm.start("nm", {"-D", "--defined-only", MODULE_LIBRARY_PATH});
    ASSERT_TRUE(nm.waitForFinished(30000));
    QStringList names;
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n')) {
        const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        if (parts.size() == 3) {
            names << parts[2];
        }
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"DBSync", "Ex_F_IntegracaoPedidosRoteirizacao", "LibExit"}));
}

TEST_F(LibraryTest, hostCallsTheEntriesInOrder) {
    conn_.exec("delete from nimbo.nimbo_session");
    conn_.exec("insert into nimbo.nimbo_session values ('*BDE*LANGUAGE', '1', 1)");
    void* lib = dlopen(MODULE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(lib, "DBSync"));
    auto abre = reinterpret_cast<void (*)(void*, std::uintptr_t)>(
        dlsym(lib, "Ex_F_IntegracaoPedidosRoteirizacao"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(lib, "LibExit"));
    ASSERT_TRUE(dbSync && abre && libExit);

    dbSync(nullptr, host_, nullptr);
    EXPECT_EQ(scalar("select count(*) from nimbo.nimbo_session"), "0");
    // only the low byte of the flag counts: 0x100 is modeless
    abre(nullptr, 0x100);
    QWidget* janela = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == "F_IntegracaoPedidosRoteirizacao") {
            janela = w;
        }
    }
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->windowTitle(), "Integração Roteirização");
    delete janela;
    libExit();
    // the host's session is still open and usable
    EXPECT_EQ(PQstatus(host_), CONNECTION_OK);
    EXPECT_EQ(scalar("select 2"), "2");
    dlclose(lib);
}

// No exception may cross into the host: an entry that fails shows the failure
// (in the error window once DBSync has installed it) and returns.
TEST_F(LibraryTest, aFailingEntryShowsTheErrorAndReturnsToTheHost) {
    void* lib = dlopen(MODULE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(lib, "DBSync"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(lib, "LibExit"));
    ASSERT_TRUE(dbSync && libExit);

    // A session that is not connected: reading the hand-over rows fails.
    PGconn* quebrada = PQconnectdb("host=/nonexistent/socket dbname=erp connect_timeout=1");
    ASSERT_NE(PQstatus(quebrada), CONNECTION_OK);
    QStringList mostradas;
    QTimer fecha;
    QObject::connect(&fecha, &QTimer::timeout, [&] {
        if (auto* janela = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            mostradas << janela->metaObject()->className();
            janela->reject();
        }
    });
    fecha.start(20);
    dbSync(nullptr, quebrada, nullptr);
    fecha.stop();
    EXPECT_EQ(mostradas, QStringList{"integracao::TF_Erro"});

    // the module is still there for the host's good session
    conn_.exec("insert into nimbo.nimbo_session values ('*BDE*LANGUAGE', '1', 1)");
    dbSync(nullptr, host_, nullptr);
    EXPECT_EQ(scalar("select count(*) from nimbo.nimbo_session"), "0");
    libExit();
    PQfinish(quebrada);
    dlclose(lib);
}
