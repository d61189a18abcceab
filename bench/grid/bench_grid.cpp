// Measures how long the entry grid takes to paint one full page and one scroll step with
// 65,000 rows of 12 columns, the most the quick stock entry window keeps. Run it with
// QT_QPA_PLATFORM=offscreen; pass another parts list as the first argument if wanted.
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/controls/ui_style.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 65000;
constexpr int kCols = 12;
constexpr int kRounds = 200;

// Takes the text before the first tab of each line and skips empty ones. The result is never
// empty, even when the file cannot be opened, because FillGrid and main divide by its size to pick
// a part.
QStringList LoadPartNumbers(const QString& path) {
    QStringList parts;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        in.readLine();  // header line
        while (!in.atEnd()) {
            const QString model = in.readLine().section(QLatin1Char('\t'), 0, 0);
            if (!model.isEmpty()) parts.append(model);
        }
    }
    if (parts.isEmpty()) parts.append(QStringLiteral("LM358DR"));
    return parts;
}

// Builds the texts of a whole column first and hands them over in one call, inside a single update
// bracket. The cell by cell way is timed separately at the end of main.
void FillGrid(TExcelGrid& grid, const QStringList& parts) {
    grid.BeginUpdate();
    grid.SetColCount(kCols);
    grid.SetRowCount(kRows);
    const char* titles[kCols] = {"型号", "品牌", "封装", "批号", "数量", "单价",
                                 "金额", "包装", "描述", "库位", "重量", "备注"};
    for (int c = 0; c < kCols; ++c) {
        TColumn& column = grid.Columns()[c];
        column.SetTitle(QString::fromUtf8(titles[c]));
        QStringList texts;
        texts.reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
            switch (c) {
                case 0:
                    texts.append(parts[r % parts.size()]);
                    break;
                case 4:
                    // Spreads quantities over 0 to 9999: row 300 gives 11100 % 10000 = 1100.
                    texts.append(QString::number((r * 37) % 10000));
                    break;
                case 5:
                    // Prices run from 0.0000 to 89.9900 with four decimals; row 700 gives 9100 %
                    // 9000 = 100, so "1.0000".
                    texts.append(QString::number(0.01 * ((r * 13) % 9000), 'f', 4));
                    break;
                case 8:
                    texts.append(QStringLiteral("电子元器件 %1").arg(r));
                    break;
                default:
                    // Repeats after 97 rows, so row 100 of column 1 reads "1-3".
                    texts.append(QStringLiteral("%1-%2").arg(c).arg(r % 97));
                    break;
            }
        }
        column.SetStrings(texts);
    }
    grid.EndUpdate();
}

struct Stats {
    double mean;
    double median;
    double worst;
};

// Runs the step before the clock starts, so the times hold the painting and not the cost of moving
// the offset. repaint() paints before it returns, whereas update() would only queue the work and
// leave nothing to time.
template <typename Step>
Stats Measure(TExcelGrid& grid, Step step) {
    std::vector<double> times;
    times.reserve(kRounds);
    QElapsedTimer timer;
    for (int i = 0; i < kRounds; ++i) {
        step(i);
        timer.start();
        grid.viewport()->repaint();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    // With 200 rounds the median is the sorted entry 100, the upper of the two middle ones.
    return {sum / times.size(), times[times.size() / 2], times.back()};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setFont(controls::SongTiFont(9));
    // CORVA_SHARED_DATA has to be a string literal set by the build, since QStringLiteral accepts
    // nothing else.
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(CORVA_SHARED_DATA);
    const QStringList parts = LoadPartNumbers(path);

    TExcelGrid grid;
    grid.SetGutterKind(gkNumber);
    grid.resize(1280, 800);
    QElapsedTimer fillTimer;
    fillTimer.start();
    FillGrid(grid, parts);
    const double fillMs = static_cast<double>(fillTimer.nsecsElapsed()) / 1e6;
    grid.show();
    // Handles the events of showing the window first, so that they do not land in the first
    // measured round.
    QApplication::processEvents();

    const int h = grid.DefRowHeight();
    const Stats page = Measure(grid, [&](int) { grid.viewport()->update(); });
    // Offsets are row numbers times the row height. This case starts at row 1 and ends at row 200,
    // one row further each round.
    const Stats step = Measure(grid, [&](int i) { grid.SetVertOffset((i + 1) * h); });
    // Cycles through rows 64,900 to 64,949, then goes back to the first of them, so one round in
    // fifty is a jump back of 49 rows.
    const Stats deep = Measure(grid, [&](int i) { grid.SetVertOffset((kRows - 100 + (i % 50)) * h); });
    // Alternates between row 100 on even rounds and row 30,000 on odd ones, so consecutive pages
    // have no row in common.
    const Stats wheel = Measure(grid, [&](int i) { grid.SetVertOffset(i % 2 ? 30000 * h : 100 * h); });

    std::printf("entry grid paint, %d rows x %d columns, client %dx%d, %d rounds (ms)\n", kRows, kCols,
                grid.viewport()->width(), grid.viewport()->height(), kRounds);
    std::printf("%-28s %8s %8s %8s\n", "case", "mean", "median", "worst");
    const auto row = [](const char* name, const Stats& s) {
        std::printf("%-28s %8.3f %8.3f %8.3f\n", name, s.mean, s.median, s.worst);
    };
    row("full page", page);
    row("scroll step (one row)", step);
    row("scroll step near the end", deep);
    row("jump of 30,000 rows", wheel);
    std::printf("filling 65,000 x 12 cells by column lists: %.1f ms\n", fillMs);

    // Windows that load a document write cell by cell while the grid is shown.
    QElapsedTimer writeTimer;
    writeTimer.start();
    // Shifts the parts by one per column, so neighbouring cells differ when the list has several
    // parts. No events are handled inside the loop, so paints that are merely queued stay out of
    // the time.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) grid.SetCellText(c, r, parts[(r + c) % parts.size()]);
    std::printf("65,000 x 12 SetCellText calls on the shown grid: %.1f ms\n",
                static_cast<double>(writeTimer.nsecsElapsed()) / 1e6);
    return 0;
}
