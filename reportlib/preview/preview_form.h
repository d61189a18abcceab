#pragma once
// The print preview: one page at a time, zoom, page navigation, printing
// and saving as PDF. An ordinary window; Closed tells that it went.
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;

namespace kest {

class ReportRenderer;
class TPageView;
class TReportfrm;

class TPreviewForm : public QWidget {
    Q_OBJECT
public:
    // Shows the report as it is now: the preview draws from a copy of it, so
    // that the designer may go on changing (or deleting) what it shows. An
    // owner keeps the preview usable while the owner is modal.
    explicit TPreviewForm(const TReportfrm& form, QWidget* owner = nullptr);
    ~TPreviewForm() override;
    const ReportRenderer& Renderer() const { return *m_renderer; }
    int PageIndex() const;
    void GoToPage(int page);
    void ZoomToFit();
    void ZoomBy(double factor);
    // The PDF save behind the save button, without its file dialog.
    void SaveAsPdf(const QString& path);

signals:
    void Closed();

protected:
    // Closed, or hidden from code: either way the preview is over.
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PrintReport();
    void AskAndSavePdf();
    void ShowPageNumber();

    std::unique_ptr<TReportfrm> m_form;
    std::unique_ptr<ReportRenderer> m_renderer;
    QScrollArea* m_scroll;
    TPageView* m_view;
    QLabel* m_pageLabel;
    bool m_fit = true;
};

}  // namespace kest
