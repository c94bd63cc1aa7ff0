// The console window opened by Ex_F_IntegracaoPedidosRoteirizacao. Until the
// routing console is part of the build this opens a plain window with the
// console's caption, so the host's calling order can be exercised end to end.
#include "console_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/qt/base_window.h"
#include "ui/qt/library_frame.h"

namespace library {

QDialog* createConsoleWindow(ui::qt::LibraryFrame&) {
    auto* w = new ui::qt::BaseWindow();
    w->setObjectName("F_IntegracaoPedidosRoteirizacao");
    w->setWindowTitle("Integração Roteirização");
    auto* label = new QLabel("A console de integração ainda não faz parte desta versão.", w->content());
    label->setAlignment(Qt::AlignCenter);
    w->contentLayout()->addWidget(label);
    w->resize(900, 600);
    return w;
}

} // namespace library
