/*
 * Maps a planner layout to the console's differences from its design state. Every rule starts
 * switched off with no caption, and each case turns on just what its layout needs, so a layout
 * that falls to default keeps the design caption and gets none of the optional pages or buttons.
 */
#include "console/layout.h"

namespace console {

LayoutRules layoutRules(settings::PlannerLayout layout) {
    using settings::PlannerLayout;
    LayoutRules r;
    switch (layout) {
    case PlannerLayout::Generic: r.caption = "Integração Pedidos Roteirizador"; break;
    case PlannerLayout::Visilog:
        r.caption = "Integração Pedidos - Visilog";
        r.processarRetorno = true;
        break;
    case PlannerLayout::PathFind:
        r.caption = "Integração Pedidos Pathfind";
        r.processarRetorno = true;
        r.cargaInicial = true;
        break;
    case PlannerLayout::Ravex:
        r.caption = "Integração Pedidos Ravex 2.0";
        r.processarRetorno = true;
        r.cargaInicial = true;
        r.ravex = true;
        break;
    case PlannerLayout::Roadnet:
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
