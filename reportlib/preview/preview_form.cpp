/*
 * Previews a private copy of a report in a window with a tool bar. The buttons change the page or
 * zoom of one TPageView, while printing and PDF saving go straight to the renderer that the view
 * also draws from. The flag m_fit links zooming to resizing: while it is set, a resize fits the
 * page again.
 */
#include "reportlib/preview/preview_form.h"

#include "reportlib/preview/page_view.h"
#include "reportlib/format/report_messages.h"
#include "reportlib/render/report_output.h"
#include "reportlib/render/report_renderer.h"

#include <QHideEvent>
#include <QFileDialog>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace kest {

TPreviewForm::TPreviewForm(const TReportfrm& form, QWidget* owner)
    : QWidget(owner, Qt::Window), m_form(std::make_unique<TReportfrm>()) {
    // The copy must be filled before the renderer is built on it, and the renderer must exist
    // before the view, which keeps a reference to it.
    m_form->CopyFrom(form);
    m_renderer = std::make_unique<ReportRenderer>(*m_form);
    const ReportRenderer& renderer = *m_renderer;
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("打印预览"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("PreviewBar"));
    layout->addWidget(bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new TPageView(renderer, m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));

    auto add = [&](const char* name, const QString& caption, auto slot) {
        QAction* action = bar->addAction(caption, this, slot);
        action->setObjectName(QLatin1String(name));
    };
    add("actFit", QStringLiteral("整页"), [this] { ZoomToFit(); });
    add("actZoomIn", QStringLiteral("放大"), [this] { ZoomBy(1.25); });
    add("actZoomOut", QStringLiteral("缩小"), [this] { ZoomBy(0.8); });
    add("actZoom100", QStringLiteral("100%"), [this] {
        // Clearing the flag keeps the next resize from undoing the chosen zoom.
        m_fit = false;
        m_view->SetZoom(1.0);
    });
    bar->addSeparator();
    add("actFirst", QStringLiteral("首页"), [this] { GoToPage(0); });
    // No range check is needed on either side: SetPage clamps, so going back from page 0 stays
    // there.
    add("actPrior", QStringLiteral("上一页"), [this] { GoToPage(PageIndex() - 1); });
    bar->addWidget(m_pageLabel);
    add("actNext", QStringLiteral("下一页"), [this] { GoToPage(PageIndex() + 1); });
    add("actLast", QStringLiteral("末页"), [this] { GoToPage(m_renderer->PageCount() - 1); });
    bar->addSeparator();
    add("actPrint", QStringLiteral("打印"), [this] { PrintReport(); });
    add("actSavePdf", QStringLiteral("另存为PDF"), [this] { AskAndSavePdf(); });
    add("actClose", QStringLiteral("关闭"), [this] { close(); });
    resize(900, 1000);
    ShowPageNumber();
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
TPreviewForm::~TPreviewForm() = default;

int TPreviewForm::PageIndex() const {
    return m_view->Page();
}

void TPreviewForm::GoToPage(int page) {
    m_view->SetPage(page);
    m_scroll->verticalScrollBar()->setValue(0);
    ShowPageNumber();
}

// The smaller ratio wins so that the whole sheet shows: for A4 in a room of 892 by 892 pixels,
// width allows 1.12 and height 0.79, so 0.79 is used. The 8 pixels taken off leave a little space
// around the page.
void TPreviewForm::ZoomToFit() {
    m_fit = true;
    const QSizeF mm = m_renderer->SheetMm();
    const QSize room = m_scroll->viewport()->size() - QSize(8, 8);
    const double zoomW = room.width() / (mm.width() / 25.4 * 96);
    const double zoomH = room.height() / (mm.height() / 25.4 * 96);
    m_view->SetZoom(qMin(zoomW, zoomH));
}

void TPreviewForm::ZoomBy(double factor) {
    m_fit = false;
    m_view->SetZoom(m_view->Zoom() * factor);
}

void TPreviewForm::SaveAsPdf(const QString& path) {
    kest::SavePdf(*m_renderer, path);
}

void TPreviewForm::ShowPageNumber() {
    m_pageLabel->setText(QStringLiteral(" 第 %1 / %2 页 ").arg(PageIndex() + 1).arg(m_renderer->PageCount()));
}

void TPreviewForm::PrintReport() {
    // Exceptions are caught here because they must not pass through Qt's event handling. A print
    // failure is logged as well as shown; a failed PDF save is only shown.
    try {
        PrintOnDefaultPrinter(*m_renderer);
    } catch (const std::exception& e) {
        const QString reason = QString::fromStdString(e.what());
        WriteReportLog(QStringLiteral("Print Error ") + reason);
        ShowReportMessage(this, reason, QStringLiteral("打印"), MessageIcon::Warning);
    }
}

void TPreviewForm::AskAndSavePdf() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("另存为PDF"), QString(), QStringLiteral("PDF (*.pdf)"));
    // An empty path means that the dialog was cancelled.
    if (path.isEmpty()) return;
    try {
        SaveAsPdf(path);
    } catch (const std::exception& e) {
        ShowReportMessage(this, QString::fromStdString(e.what()), QStringLiteral("另存为PDF"), MessageIcon::Warning);
    }
}

void TPreviewForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, such as minimising, and does not end the
    // preview.
    if (!event->spontaneous()) emit Closed();
}

void TPreviewForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The flag starts out true, so the preview fits its page until another zoom is chosen.
    if (m_fit) ZoomToFit();
}

}  // namespace kest
