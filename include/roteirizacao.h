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

/* The plug-in's version ("0.1") travels in an ELF note of its own, so a host
 * can tell which plug-in a path holds without loading it (readelf -n shows
 * it): a note of type ROTEIRIZACAO_NOTE_VERSION whose name is
 * ROTEIRIZACAO_NOTE_NAME and whose description is the version, ending in a
 * NUL byte. The library publishes no fourth entry point for it. */
#define ROTEIRIZACAO_NOTE_NAME "roteirizacao"
#define ROTEIRIZACAO_NOTE_VERSION 1

typedef void (*DBSyncFn)(void*, void*, void*);
typedef void (*ExIntegracaoFn)(void*, int);
typedef void (*LibExitFn)(void);

#ifdef __cplusplus
}
#endif

#endif
