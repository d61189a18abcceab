#pragma once
// The designer window: owns the report form of one library call and the
// operations on it (definition file, fields, content, print, preview).
// Until the full designer exists it shows the page and saves it.
#include "reportlib/format/design_file_reader.h"
#include "reportlib/model/reportfrm.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace kest {

class ReportRenderer;
class TPageView;

class TDesignForm : public QDialog {
    Q_OBJECT
public:
    explicit TDesignForm(QWidget* parent = nullptr);
    ~TDesignForm() override;

    TReportfrm& Reportfrm() { return *m_reportfrm; }
    QString CurrentXmlFile;
    std::optional<QStringList> DbFieldlist;
    ReaderHooks ReadHooks;

    // The definition at path (relative names are beside the host program);
    // a missing file leaves the report as it is and CurrentXmlFile empty.
    void LoadDesignFile(const QString& path);
    // Writes the report to CurrentXmlFile.
    void SaveDesignFile();
    void LoadDbFields(const QStringList& names);
    void LoadContentFile(const QString& path);
    void EmptyDataSet();
    void CreateDesignFields(const QStringList& names);

    // Prints at once on the default printer; a failure is logged as
    // "Print Error ..." and shown, never passed on.
    void print();
    // Shows the preview and returns when the user has closed it.
    void Preview();
    // The designer, modal; returns when the user closes it.
    int ShowModal();

private:
    void NewReportForm();
    void BuildWindow();
    void AskAndSave();

    std::unique_ptr<TReportfrm> m_reportfrm;
    std::unique_ptr<ReportRenderer> m_designView;
    TPageView* m_page = nullptr;
};

// A definition path as the library resolves it: a non-blank name without
// any "\" or "/" lies beside the host program.
QString ResolveDefinitionPath(const QString& path);

}  // namespace kest
