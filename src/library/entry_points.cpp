// The three entry points of the plug-in. No exception crosses the C boundary.
#include "roteirizacao.h"

extern "C" ROTEIRIZACAO_API void DBSync(void*, void*, void*) {}
extern "C" ROTEIRIZACAO_API void Ex_F_IntegracaoPedidosRoteirizacao(void*, int) {}
extern "C" ROTEIRIZACAO_API void LibExit(void) {}
