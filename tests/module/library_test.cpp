#include <QApplication>
#include <QProcess>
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
    db_->exec(
        "delete from nimbo.nimbo_session;"
        "insert into nimbo.nimbo_session values ('*BDE*LANGUAGE', '1', 1)");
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
