/*
 * Shows the progress, rows and totals of the check in a modal dialog and runs the check inside
 * that dialog's event loop. showModal queues the check and enters the loop; the check then calls
 * back into the setters, addRow and processEvents. running_ is set for as long as the check works,
 * and reject and closeEvent refuse to close the window while it is. An exception from the check is
 * carried out of the loop and rethrown to showModal's caller.
 */
#include "registry/qt/consulta_cliente_sefaz_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace registry {
namespace {

// Any other name, "Black" included, gives black.
QColor corDoTexto(const std::string& cor) {
    if (cor == "Green") return QColor(0, 128, 0);
    if (cor == "Red") return QColor(255, 0, 0);
    return QColor(0, 0, 0);
}

} // namespace

ConsultaClienteSefazDialog::ConsultaClienteSefazDialog(QWidget* parent) : ui::qt::BaseWindow(parent) {
    setObjectName("TF_ConsultaClienteSefazMultiSelecao");
    setWindowTitle(QString::fromUtf8("Consulta Cliente Sefaz"));
    setModal(true);
    // A dialog the user may enlarge: long reasons and many orders need room.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    QVBoxLayout* layout = contentLayout();

    label_ = new QLabel(QString::fromUtf8("Consultando Pedido..."), this);
    label_->setObjectName("lblConsultandoPedido");
    layout->addWidget(label_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("barraProgressoConsulta");
    // An empty range makes Qt draw a busy indicator until setProgressMaximum gives a real one.
    progress_->setRange(0, 0);
    progress_->setValue(0);
    layout->addWidget(progress_);

    // The header labels below and the items in addRow have to keep the order of the Col constants,
    // which index both the grid's columns and a row's items.
    model_ = new QStandardItemModel(0, ColumnCount, this);
    model_->setObjectName("memPedidos");
    model_->setHorizontalHeaderLabels({QString::fromUtf8("Pedido"), QString::fromUtf8("Cliente"),
                                       QString::fromUtf8("Situação Sefaz"), QString::fromUtf8("Bloqueado"),
                                       QString::fromUtf8("Motivo"), QString::fromUtf8("COR")});
    grid_ = new QTableView(this);
    grid_->setObjectName("cxGridConsulta");
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setColumnHidden(ColCor, true);
    grid_->verticalHeader()->setVisible(false);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(ColPedido, 80);
    grid_->setColumnWidth(ColCliente, 260);
    grid_->setColumnWidth(ColSituacao, 200);
    grid_->setColumnWidth(ColBloqueado, 80);
    grid_->setWordWrap(false);
    grid_->setTextElideMode(Qt::ElideRight);
    layout->addWidget(grid_, 1);
    summary_ = new QLabel(this);
    summary_->setObjectName("lblResumo");
    layout->addWidget(summary_);
    resize(900, 480);
}

void ConsultaClienteSefazDialog::showModal(const std::function<void()>& check) {
    std::exception_ptr failure;
    // The zero timer fires once exec() is processing events, so the check runs with the dialog's
    // loop active. check and failure are captured by reference and live in this frame, which
    // exec() holds until the dialog closes.
    QTimer::singleShot(0, this, [this, &check, &failure] {
        running_ = true;
        try {
            check();
        } catch (...) {
            failure = std::current_exception(); // rethrown outside the event loop
        }
        running_ = false;
        // After a failure the window closes by itself so that exec() returns and the error can be
        // rethrown. After a normal run it stays open for reading unless closeWhenDone_ is set.
        if (closeWhenDone_ || failure) accept();
    });
    exec();
    if (failure) std::rethrow_exception(failure);
}

// Removes the rows alone; the model's clear() would drop the header labels too.
void ConsultaClienteSefazDialog::clearRows() { model_->removeRows(0, model_->rowCount()); }

void ConsultaClienteSefazDialog::setProgressMaximum(int maximum) { progress_->setRange(0, maximum); }

void ConsultaClienteSefazDialog::setProgressPosition(int position) { progress_->setValue(position); }

void ConsultaClienteSefazDialog::setLabel(const std::string& text) { label_->setText(QString::fromStdString(text)); }

void ConsultaClienteSefazDialog::addRow(const ResultRow& row) {
    QList<QStandardItem*> items;
    auto* pedido = new QStandardItem();
    // Stored as a number, not as text, so the model compares order numbers by value.
    pedido->setData(QVariant::fromValue<qlonglong>(row.pedido), Qt::DisplayRole);
    items << pedido << new QStandardItem(QString::fromStdString(row.cliente))
          << new QStandardItem(QString::fromStdString(row.situacao))
          << new QStandardItem(QString::fromStdString(row.bloqueado)) << new QStandardItem(QString::fromStdString(row.motivo))
          << new QStandardItem(QString::fromStdString(row.cor));
    // The whole reason on hover, however narrow the column.
    items[ColMotivo]->setToolTip(QString::fromStdString(row.motivo));
    // Selected cells keep the selection's own colours.
    const QBrush brush(corDoTexto(row.cor));
    for (auto* item : items) item->setForeground(brush);
    // The model takes ownership of the items, so nothing is deleted here.
    model_->appendRow(items);
    grid_->scrollToBottom();
}

void ConsultaClienteSefazDialog::setSummary(const std::string& text) {
    summary_->setText(QString::fromStdString(text));
}

// Called in the middle of the check, this also delivers the user's clicks and keys; that is why
// closing has to be guarded by running_.
void ConsultaClienteSefazDialog::processEvents() { QCoreApplication::processEvents(); }

// Escape arrives here without a close event, so the guard is needed in both places.
void ConsultaClienteSefazDialog::reject() {
    // The check writes order by order; it is not left half-way through.
    if (running_) return;
    ui::qt::BaseWindow::reject();
}

void ConsultaClienteSefazDialog::closeEvent(QCloseEvent* event) {
    if (running_) {
        // An ignored close event leaves the window open.
        event->ignore();
        return;
    }
    ui::qt::BaseWindow::closeEvent(event);
}

} // namespace registry
