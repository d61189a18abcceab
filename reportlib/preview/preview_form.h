#pragma once
// The print preview: one page at a time, zoom, page navigation, printing
// and saving as PDF. An ordinary window; Closed tells that it went.
#include <QWidget>

class QLabel;
class QScrollArea;

namespace kest {

class ReportRenderer;
class TPageView;

class TPreviewForm : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewForm(const ReportRenderer& renderer, QWidget* parent = nullptr);
    int PageIndex() const;
    void GoToPage(int page);
    void ZoomToFit();
    void ZoomBy(double factor);
    // The PDF save behind the save button, without its file dialog.
    void SaveAsPdf(const QString& path);

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PrintReport();
    void AskAndSavePdf();
    void ShowPageNumber();

    const ReportRenderer& m_renderer;
    QScrollArea* m_scroll;
    TPageView* m_view;
    QLabel* m_pageLabel;
    bool m_fit = true;
};

}  // namespace kest
