// The summary's two tables, each drawing only the cells on screen: the rows of students and modules,
// those whose absence is over the threshold highlighted, and the roll calls of the journal.
#pragma once

#include "reports/summary.h"

#include <FL/Fl_Table_Row.H>

#include <optional>
#include <string>
#include <vector>

class SummaryTable : public Fl_Table_Row {
public:
    SummaryTable(int x, int y, int w, int h);

    // Shows rows (as summaryRows gives them); highlights those over threshold when there is one.
    void setRows(std::vector<SummaryRow> rows);
    void setThreshold(std::optional<double> threshold);
    const std::vector<SummaryRow>& summaryRows() const { return rows_; }

    // The headings, those of the summary's table, and the text of a cell as that table writes it.
    const std::vector<std::string>& headings() const { return headings_; }
    std::string cellText(int row, int column) const;

    // Whether a row is drawn highlighted: its absence is over the threshold.
    bool highlighted(int row) const;

    // Where the heading of column is on screen; false when it is scrolled out of sight.
    bool headingPlace(int column, int& x, int& y, int& w, int& h) {
        return find_cell(CONTEXT_COL_HEADER, 0, column, x, y, w, h) == 0;
    }

    // Called with the column of a heading clicked.
    void onHeadingClicked(void (*callback)(int column, void* data), void* data) {
        headingClicked_ = callback;
        headingData_ = data;
    }

protected:
    void draw_cell(TableContext context, int row, int column, int x, int y, int w, int h) override;

private:
    static void clicked(Fl_Widget* widget, void*);

    std::vector<std::string> headings_;
    std::vector<SummaryRow> rows_;
    std::optional<double> threshold_;
    bool headingsFitted_ = false;
    void (*headingClicked_)(int, void*) = nullptr;
    void* headingData_ = nullptr;
};

// The roll calls of the summary (module, start, group and counts) as the summary's second table.
class RollCallTable : public Fl_Table_Row {
public:
    RollCallTable(int x, int y, int w, int h);

    void setRollCalls(std::vector<LessonRow> rollCalls);
    const std::vector<LessonRow>& rollCalls() const { return rollCalls_; }

    // The headings and the text of a cell as the summary's roll-call table writes them.
    const std::vector<std::string>& headings() const { return headings_; }
    std::string cellText(int row, int column) const;

protected:
    void draw_cell(TableContext context, int row, int column, int x, int y, int w, int h) override;

private:
    std::vector<std::string> headings_;
    std::vector<LessonRow> rollCalls_;
    bool headingsFitted_ = false;
};
