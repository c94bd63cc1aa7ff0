/* Public interface of the routing-integration plug-in. A host loads
 * libroteirizacao.so, calls DBSync once with its open database handle,
 * Ex_F_IntegracaoPedidosRoteirizacao whenever the user opens the console,
 * and LibExit before unloading. */
#ifndef ROTEIRIZACAO_H
#define ROTEIRIZACAO_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define ROTEIRIZACAO_API __attribute__((visibility("default")))
#else
#define ROTEIRIZACAO_API
#endif

/* The first and third arguments are ignored; the second is the host's open
 * database handle (a session of the ERP database layer). */
ROTEIRIZACAO_API void DBSync(void* ignored1, void* databaseHandle, void* ignored3);

/* Opens the console. Only the low byte of the modal flag is tested. */
ROTEIRIZACAO_API void Ex_F_IntegracaoPedidosRoteirizacao(void* ignored, int modal);

/* Releases the library's shared objects; call once before unloading. */
ROTEIRIZACAO_API void LibExit(void);

typedef void (*DBSyncFn)(void*, void*, void*);
typedef void (*ExIntegracaoFn)(void*, int);
typedef void (*LibExitFn)(void);

#ifdef __cplusplus
}
#endif

#endif
