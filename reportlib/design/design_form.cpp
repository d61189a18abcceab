/*
 * Holds one report form, fills it from a definition, field names and content, and then prints it,
 * previews it or shows its page in a modal window with a save button. Loading a definition
 * replaces the report, so it has to come before the fields and the content. Output goes through a
 * ReportRenderer built on the current report. CurrentXmlFile ties loading to saving: it is empty
 * after a missing file, and the save then asks for a path.
 */
#include "reportlib/design/design_form.h"

#include "reportlib/format/content_loader.h"
#include "reportlib/format/design_file_writer.h"
#include "reportlib/preview/page_view.h"
#include "reportlib/preview/preview_form.h"
#include "reportlib/format/report_messages.h"
#include "reportlib/render/report_output.h"
#include "reportlib/format/xml_values.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kest {

// With the host in /opt/app, "a.xml" becomes "/opt/app/a.xml", while "sub/a.xml" comes back
// unchanged. A blank path also comes back as it is and fails the file test in LoadDesignFile.
QString ResolveDefinitionPath(const QString& path)
{
    if (path.trimmed().isEmpty() || path.contains(QLatin1Char('\\')) || path.contains(QLatin1Char('/')))
        return path;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + path;
}

TDesignForm::TDesignForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DesignForm"));
    setWindowTitle(QStringLiteral("打印设计"));
    ReadHooks.pictureFailed = [this](const QString& text) {
        ShowReportMessage(this, text, QStringLiteral("错误"), MessageIcon::Critical);
    };
    NewReportForm();
}

// Defined here because the header only forward-declares ReportRenderer, and the unique_ptr needs
// the complete type to delete it.
TDesignForm::~TDesignForm() = default;

void TDesignForm::NewReportForm()
{
    // The renderer was built on the old report, so it goes before that report does.
    m_designView.reset();
    m_reportfrm = std::make_unique<TReportfrm>();
}

void TDesignForm::LoadDesignFile(const QString& path)
{
    CurrentXmlFile = ResolveDefinitionPath(path);
    if (!QFileInfo(CurrentXmlFile).isFile()) {
        CurrentXmlFile.clear();
        return;
    }
    NewReportForm();
    if (DbFieldlist)
        DbFieldlist->clear();
    const QDomDocument doc = LoadXmlFile(CurrentXmlFile);
    DesignFileReader(*m_reportfrm, DbFieldlist, ReadHooks).Load(doc);
}

void TDesignForm::SaveDesignFile()
{
    DesignFileWriter().Save(m_reportfrm->RepDesign(), CurrentXmlFile);
}

void TDesignForm::LoadDbFields(const QStringList& names)
{
    // The namespace is spelled out because the member of the same name hides the free function.
    kest::LoadDbFields(*m_reportfrm, names, WriteReportLog);
}

void TDesignForm::LoadContentFile(const QString& path)
{
    kest::LoadContentFile(*m_reportfrm, path, WriteReportLog);
}

void TDesignForm::EmptyDataSet()
{
    m_reportfrm->ds().EmptyTable();
}

void TDesignForm::CreateDesignFields(const QStringList& names)
{
    kest::CreateDesignFields(*m_reportfrm, names);
}

void TDesignForm::print()
{
    // Caught here, so a print failure does not reach the caller and is reported once, under the
    // print title.
    try {
        PrintOnDefaultPrinter(ReportRenderer(*m_reportfrm));
    } catch (const std::exception& e) {
        const QString reason = QString::fromStdString(e.what());
        WriteReportLog(QStringLiteral("Print Error ") + reason);
        ShowReportMessage(nullptr, reason, QStringLiteral("打印"), MessageIcon::Warning);
    }
}

void TDesignForm::Preview()
{
    // Declared before the preview that refers to it, so it is destroyed after it.
    const ReportRenderer renderer(*m_reportfrm);
    TPreviewForm preview(renderer);
    QEventLoop loop;
    connect(&preview, &TPreviewForm::Closed, &loop, &QEventLoop::quit);
    preview.show();
    preview.ZoomToFit();
    // show() returns at once; this loop holds the call until Closed arrives.
    loop.exec();
}

int TDesignForm::ShowModal()
{
    BuildWindow();
    return exec();
}

// The stand-in designer: the first page of the report as it will print,
// and the save that writes the definition back.
void TDesignForm::BuildWindow()
{
    // A second ShowModal reuses the widgets, since a widget takes only one layout.
    if (m_page)
        return;
    // Kept as a member because the page goes on using it after this method returns.
    m_designView = std::make_unique<ReportRenderer>(*m_reportfrm);
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    m_page = new TPageView(*m_designView, scroll);
    scroll->setWidget(m_page);
    layout->addWidget(scroll);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TDesignForm::AskAndSave);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 1000);
}

void TDesignForm::AskAndSave()
{
    if (QMessageBox::question(this, QStringLiteral("提示"), QStringLiteral("确定要保存吗？")) != QMessageBox::Yes)
        return;
    if (CurrentXmlFile.isEmpty())
        CurrentXmlFile = QFileDialog::getSaveFileName(this, QStringLiteral("保存"), QString(),
                                                      QStringLiteral("XML (*.xml)"));
    // Still empty here means the file dialog was cancelled, and nothing is written.
    if (CurrentXmlFile.isEmpty())
        return;
    // This runs as a slot, and Qt does not support exceptions passing through its event loop.
    try {
        SaveDesignFile();
    } catch (const std::exception& e) {
        ShowReportMessage(this, QString::fromStdString(e.what()), QStringLiteral("错误"), MessageIcon::Critical);
        return;
    }
    ShowReportMessage(this, QStringLiteral("保存成功"), QStringLiteral("提示"), MessageIcon::Information);
}

}  // namespace kest
