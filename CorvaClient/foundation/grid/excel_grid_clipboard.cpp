// Clipboard copy, cut and paste of the entry grid: plain text, fields separated by tabs,
// lines by CR LF, as spreadsheets exchange them.
#include "CorvaClient/foundation/grid/excel_grid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>

namespace {

// Lines of a pasted text with every line padded to the widest line's number of fields.
std::vector<QStringList> SplitClipboardText(const QString& text) {
    // The CR LF pair must come first in the pattern. Were a lone CR tried before it, each CR LF
    // would count as two breaks and add an empty line.
    static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(kLineBreak);
    // A closing line break leaves one empty piece at the end, which is no line of its own. Only
    // one is dropped, so an empty line before it survives; an empty text ends up with no lines at
    // all.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    std::vector<QStringList> rows;
    qsizetype fields = 0;
    for (const QString& line : lines) {
        rows.push_back(line.split(QLatin1Char('\t')));
        fields = std::max(fields, rows.back().size());
    }
    // With lines "a, tab, b" and "c", the second gets an empty second field, so pasting it clears
    // that cell.
    for (QStringList& row : rows)
        while (row.size() < fields) row.append(QString());
    return rows;
}

}  // namespace

void TExcelGrid::CopyToClipboard() {
    if (ColCount() == 0 || rowCount_ == 0 || col_ == -1) return;
    const std::vector<int> columns = VisibleColumnsBetween(selectArea_.Left, selectArea_.Right);
    QString text;
    for (int r = selectArea_.Top; r <= selectArea_.Bottom; ++r) {
        QStringList fields;
        for (int c : columns) fields.append((*columns_)[c].TextAt(r));
        // The last line gets its CR LF too, which SplitClipboardText takes off again on paste.
        text += fields.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    QGuiApplication::clipboard()->setText(text);
}

void TExcelGrid::CutToClipboard() {
    if (ColCount() == 0 || rowCount_ == 0 || col_ == -1) return;
    updating_ = true;
    // The copy has to come first, as the loop below empties the same cells it reads.
    CopyToClipboard();
    for (int c : VisibleColumnsBetween(selectArea_.Left, selectArea_.Right))
        for (int r = selectArea_.Top; r <= selectArea_.Bottom; ++r) WriteCellText(c, r, QString());
    updating_ = false;
    RepaintCellArea();
}

void TExcelGrid::PasteFromClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText() || ColCount() == 0 || col_ == -1) return;
    const std::vector<QStringList> lines = SplitClipboardText(data->text());
    if (lines.empty()) return;
    HideEditor();
    updating_ = true;
    if (selectArea_.IsSingleCell()) {
        // Columns run from the current cell to the right edge; fields beyond the last visible
        // column are dropped.
        const std::vector<int> columns = VisibleColumnsBetween(col_, ColCount() - 1);
        const int firstRow = row_;
        for (size_t i = 0; i < lines.size(); ++i) {
            const int r = firstRow + static_cast<int>(i);
            if (r >= rowCount_) {
                if (!autoAddRow_) break;
                AddRow();
            }
            const QStringList& fields = lines[i];
            for (size_t k = 0; k < columns.size() && k < static_cast<size_t>(fields.size()); ++k)
                WriteCellText(columns[k], r, fields[static_cast<qsizetype>(k)]);
        }
    } else {
        // A block pasted over a larger selection is repeated over it, adding no rows.
        const std::vector<int> columns = VisibleColumnsBetween(selectArea_.Left, selectArea_.Right);
        for (int r = selectArea_.Top; r <= selectArea_.Bottom; ++r) {
            // Lines repeat by remainder: two lines over five rows land as 0, 1, 0, 1, 0. Fields
            // repeat the same way, and neither divisor can be zero, since empty input has returned
            // and split() gives at least one field.
            const QStringList& fields = lines[static_cast<size_t>(r - selectArea_.Top) % lines.size()];
            for (size_t k = 0; k < columns.size(); ++k)
                WriteCellText(columns[k], r, fields[static_cast<qsizetype>(k % static_cast<size_t>(fields.size()))]);
        }
    }
    updating_ = false;
    RepaintCellArea();
}
