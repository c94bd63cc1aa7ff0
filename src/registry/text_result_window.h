#pragma once
// The result window without a screen: keeps the rows and, when given a
// stream, prints them as the grid shows them once the check is done (the
// command line).
#include <cstdio>
#include <string>
#include <vector>

#include "registry/result_window.h"

namespace registry {

class TextResultWindow : public ResultWindow {
public:
    explicit TextResultWindow(std::FILE* out = nullptr) : out_(out) {}

    void showModal(const std::function<void()>& check) override;
    void clearRows() override { rows.clear(); }
    void setProgressMaximum(int maximum) override {
        progressMaximum = maximum;
        // At most one row per step of the bar.
        if (maximum > 0) rows.reserve(rows.size() + static_cast<std::size_t>(maximum));
    }
    void setProgressPosition(int position) override { progressPosition = position; }
    void setLabel(const std::string& text) override { labels.push_back(text); }
    void addRow(const ResultRow& row) override { rows.push_back(row); }
    void setSummary(const std::string& text) override { summary = text; }

    int timesShown = 0;
    int progressMaximum = 0;
    int progressPosition = 0;
    std::vector<std::string> labels;
    std::vector<ResultRow> rows;
    std::string summary;

private:
    std::FILE* out_;
};

// The grid as text: caption, column titles and one line per row.
std::string formatResultRows(const std::vector<ResultRow>& rows);

} // namespace registry
