/*
 * Each override appends its own name to chamadas and does nothing else, so a test compares the
 * vector with the calls it expects, order included. Take a reference before handing the object to
 * the console, because its unique_ptr is moved away.
 */
#pragma once
// A console's flows that only note which button reached them, in order.
#include <string>
#include <vector>

#include "console/fluxos.h"

namespace consoletest {

class FluxosContados : public console::FluxosConsole {
public:
    std::vector<std::string> chamadas;

    void gerar() override { chamadas.push_back("gerar"); }
    void processarRetorno() override { chamadas.push_back("processarRetorno"); }
    void atualizarCargaClientes() override { chamadas.push_back("atualizarCargaClientes"); }
    void entrarEmProdutos() override { chamadas.push_back("entrarEmProdutos"); }
    void entrarEmVeiculos() override { chamadas.push_back("entrarEmVeiculos"); }
    void cargaProdutos() override { chamadas.push_back("cargaProdutos"); }
    void cargaVeiculos() override { chamadas.push_back("cargaVeiculos"); }
    void cargaClientes() override { chamadas.push_back("cargaClientes"); }
};

} // namespace consoletest
