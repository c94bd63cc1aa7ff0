#include "console/layout.h"

namespace console {

LayoutRules layoutRules(int layout) {
    LayoutRules r;
    switch (layout) {
    case LayoutGenerico: r.caption = "Integração Pedidos Roteirizador"; break;
    case LayoutVisilog:
        r.caption = "Integração Pedidos - Visilog";
        r.processarRetorno = true;
        break;
    case LayoutPathFind:
        r.caption = "Integração Pedidos Pathfind";
        r.processarRetorno = true;
        r.cargaInicial = true;
        break;
    case LayoutRavex:
        r.caption = "Integração Pedidos Ravex 2.0";
        r.processarRetorno = true;
        r.cargaInicial = true;
        r.ravex = true;
        break;
    case LayoutRoadnet:
        r.caption = "Integração Pedidos Roadnet";
        r.processarRetorno = true;
        r.cargaInicial = true;
        r.roadnet = true;
        r.cargaInicialAtShow = true;
        break;
    default: break;
    }
    return r;
}

} // namespace console
