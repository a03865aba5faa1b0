/*
 * Integração Roteirização: the three entries that the host ERP calls.
 *
 * The module is the shared library libintegracao_roteirizacao.so (soname
 * INTEGRACAO_ROTEIRIZACAO_SONAME below). A host loads it (dlopen, or links
 * it), hands it the ERP's open database session and opens the routing
 * workspace. Plain C: the header needs nothing but <stdint.h>, and a host
 * written in C or C++ includes it alike.
 *
 * What the host does and keeps
 * - It owns the process's user-interface thread. Every entry runs on that
 *   thread and only there; the module starts no thread, timer or lock of
 *   its own. When the host already has a Qt application object (QApplication)
 *   the module shows its windows in it; otherwise the module makes one at
 *   load and frees it in LibExit.
 * - It owns the database connection: a libpq PGconn*, open, on the ERP's
 *   PostgreSQL database, with the module's objects installed
 *   (share/integracao-roteirizacao/erpdb/modulo.sql). The module runs all its
 *   statements in that session and never closes the handle, not even in
 *   LibExit: the host closes it (PQfinish) after LibExit, or after the next
 *   DBSync has replaced it. The session's role, date and number settings and
 *   company (nimbo.pkg_nimbo_set_empresa) are the host's: the module does
 *   not set them on an adopted handle.
 * - Before each DBSync it writes the hand-over rows into the session's
 *   nimbo.nimbo_session: one row per connection parameter, name "*BDE*" and
 *   the parameter name (LANGUAGE, USER NAME, DEFAULT COMPANY...), c_value the
 *   value, n_value the order. They are private to the session that wrote
 *   them. LANGUAGE sets the interface language: 1 Portuguese (also when
 *   missing or not a number), 2 Spanish, 3 English.
 *
 * Call order
 *   load the library (the module makes its data module and error window; it
 *   touches no database), then DBSync once per connection (again whenever the
 *   host's connection changes), then Ex_F_IntegracaoPedidosRoteirizacao as
 *   often as the user opens the workspace, then LibExit once, last, before
 *   unloading. No entry may be called after LibExit.
 *
 * Failures
 *   No entry returns a result and no exception or error ever crosses into
 *   the host. Before DBSync has run, an error is shown in an error dialog;
 *   from DBSync on, every error that reaches the module's windows is shown in
 *   the module's error window, in words the ERP's database gives
 *   (nimbo.pkg_erro_mensagem_erro). When the library could not finish its
 *   load, every entry writes one line "integracao_roteirizacao: ENTRY:
 *   reason" to standard error and does nothing else.
 */
#ifndef INTEGRACAO_ROTEIRIZACAO_H
#define INTEGRACAO_ROTEIRIZACAO_H

#include <stdint.h>

/* The file name under which the host finds the library (dlopen). */
#define INTEGRACAO_ROTEIRIZACAO_SONAME "libintegracao_roteirizacao.so.1"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Adopts the host's open session and reads the hand-over rows.
 *   reservado1, reservado3: not read (pass NULL).
 *   conexao: the host's PGconn*, open; the host keeps owning it.
 * Closes every query that an open workspace had on the previous handle,
 * adopts conexao, removes the scratch rows that ended sessions left behind
 * (nimbo.limpa_sessoes_encerradas), reads the rows of nimbo.nimbo_session
 * whose name begins with "*BDE*" (ordered by n_value) into the connection's
 * parameter list, deletes them (no commit: the host's session decides) and
 * sets the interface language from LANGUAGE. From then on the module's error window
 * shows every unhandled error. When reading or deleting the rows fails, the
 * error is shown and the remaining steps are not run.
 */
void DBSync(void* reservado1, void* conexao, void* reservado3);

/*
 * Opens a new routing workspace ("Integração Roteirização").
 *   reservado: not read (pass NULL).
 *   modal: only the low byte is read. Non-zero: the database server's clock
 *   is compared with this computer's first; within 3 hours the workspace is
 *   shown modally and the call returns when the user closes it (the window is
 *   then freed); otherwise the warning "Data/hora do servidor é muito
 *   diferente do computador local." is shown and no workspace. Zero: the
 *   workspace is shown without blocking and the call returns at once; the
 *   window stays open (closing it only hides it) and runs on the host's event
 *   loop.
 * Needs DBSync first. A failure while opening is shown in the error window.
 */
void Ex_F_IntegracaoPedidosRoteirizacao(void* reservado, uintptr_t modal);

/*
 * Releases the error window and the data module, and the module's own Qt
 * application object when it made one. The adopted connection is detached,
 * never closed. A workspace opened without blocking and still open is
 * neither closed nor freed. Last call before the host unloads the library.
 */
void LibExit(void);

/* The entries' types, for a host that looks them up with dlsym. */
typedef void (*IntegracaoRoteirizacao_DBSync)(void*, void*, void*);
typedef void (*IntegracaoRoteirizacao_Abre)(void*, uintptr_t);
typedef void (*IntegracaoRoteirizacao_LibExit)(void);

#ifdef __cplusplus
}
#endif

#endif /* INTEGRACAO_ROTEIRIZACAO_H */
