#pragma once
// The console window's side of the return import: the import window opens
// over the console and the focus goes to its company box.
class TF_IntegracaoPedidosRoteirizacao;

namespace returns::qt {

void installReturnWindow(TF_IntegracaoPedidosRoteirizacao& window);

} // namespace returns::qt
