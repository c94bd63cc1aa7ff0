#pragma once
// The windows' implementation of the dialog and progress interfaces: message
// boxes, file dialogs and the progress panel at the bottom of a window.
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QString>

#include "ui/dialogs.h"

class QWidget;

namespace ui::qt {

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void information(const std::string& text) override;
    void warning(const std::string& text) override;
    void error(const std::string& text) override;
    bool confirm(const std::string& text) override;
    bool confirmDefaultNo(const std::string& text) override;
    std::optional<std::string> openFile(const FileDialogSpec& spec) override;
    std::optional<std::string> saveFile(const FileDialogSpec& spec) override;
    // File dialogs open in the folder last chosen in this session, else in
    // the folder the flow proposes.
    static QString pastaInicial(const FileDialogSpec& spec);
    static void lembrarPasta(const QString& arquivo);

    // "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS" -> Qt's
    // "Excel XLSX (*.xlsx *.XLSX);;Excel XLS (*.xls *.XLS)".
    static QString qtFilter(const std::string& filter);

private:
    bool question(const std::string& text, bool defaultYes);
    QPointer<QWidget> parent_;
};

// The progress panel pnlProgressBar: the label cxLblProgressBar (bold navy,
// centred, "...") over the bar cxProgressBar. Hidden until a flow shows it.
class QtProgress : public Progress {
public:
    // Builds the panel as a child of `parent`; place panel() in a layout.
    explicit QtProgress(QWidget* parent);
    QWidget* panel() const { return panel_; }
    QLabel* label() const { return label_; }
    QProgressBar* bar() const { return bar_; }

    void setVisible(bool visible) override;
    void setRange(int maximum) override;
    void setPosition(int position) override;
    void setText(const std::string& text) override;
    void processEvents() override;

private:
    QPointer<QWidget> panel_;
    QPointer<QLabel> label_;
    QPointer<QProgressBar> bar_;
};

} // namespace ui::qt
