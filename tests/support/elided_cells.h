#pragma once
// The cells of a table view whose number or date does not fit its column
// (the view would elide it): what a screenshot check looks for.
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> elidedNumberCells(const QTableView& view) {
    static const QRegularExpression number(R"(^[-+]?[\d.,/: ]+$)");
    std::vector<std::string> out;
    const auto* model = view.model();
    const QFontMetrics fm(view.font());
    // The item view's own text margin on each side of a cell.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            if (view.isColumnHidden(c)) continue;
            const QString text = model->index(r, c).data().toString();
            if (text.isEmpty() || !number.match(text).hasMatch()) continue;
            if (fm.horizontalAdvance(text) + 2 * margin > view.columnWidth(c))
                out.push_back(model->headerData(c, Qt::Horizontal).toString().toStdString() + ": " +
                              text.toStdString());
        }
    return out;
}

} // namespace testsupport
