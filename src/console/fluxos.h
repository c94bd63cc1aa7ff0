#pragma once
// The console's buttons that run another subsystem's flow, as one interface.
// The wiring layer implements it (wiring::FluxosDoConsole, joined by
// wiring::ligarFluxos), so "find references" leads from a button of the
// console to the flow behind it. A console without one says the function is
// not available instead of doing nothing (kAcaoSemFluxo).

namespace console {

class FluxosConsole {
public:
    virtual ~FluxosConsole() = default;

    // "&Gerar" (the dispatch; "Enviar" for Ravex) and "&Processar Retorno".
    virtual void gerar() = 0;
    virtual void processarRetorno() = 0;

    // "Carga Inicial": "Localizar" on its customers' page; the first entry
    // in "Produtos" and "Veículos" opens their list when it is not open yet;
    // each page's "Gerar Carga" (for Ravex, the vehicles' "Enviar").
    virtual void atualizarCargaClientes() = 0;
    virtual void entrarEmProdutos() = 0;
    virtual void entrarEmVeiculos() = 0;
    virtual void cargaProdutos() = 0;
    virtual void cargaVeiculos() = 0;
    virtual void cargaClientes() = 0;
};

} // namespace console
