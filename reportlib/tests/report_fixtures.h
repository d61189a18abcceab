#pragma once
// Shared by the report library's tests: fixture files, temporary folders,
// a dump of a report model for comparisons, content files of n rows.
#include "reportlib/designer/design_form.h"
#include "reportlib/designer/property_inspector.h"
#include "reportlib/model/reportfrm.h"

#include <QByteArray>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>

#include <gtest/gtest.h>

namespace kesttest {

// One QApplication for a test program, made when the tests start (not
// while they are only listed).
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};

QString FixturePath(const QString& name);
QByteArray ReadBytes(const QString& path);
// With KEST_UPDATE_GOLDEN=1 in the environment, golden files are written
// from what the code produces instead of being compared.
bool UpdatingGoldens();
void WriteBytes(const QString& path, const QByteArray& bytes);

// Every property of the report, its bands and controls, one line each, in
// child order. Band names are left out: they are made anew on every load.
QStringList DumpModel(const kest::TReportfrm& form);

// A content file with n Record rows (pmodel, pproduct, pquantity, pprice,
// pamount) taken from the shared part numbers, and single values.
QByteArray SalesContent(int rows);
// The field list of the sales-order fixture.
inline const QString kSalesFields = QStringLiteral("pmodel;pproduct;pquantity;pprice;pamount");

// A definition read through the designer window's loader.
struct LoadedReport {
    kest::TDesignForm form;
    explicit LoadedReport(const QString& path);
};

// What the program (pdfinfo, pdftotext) writes to its standard output.
QString RunTool(const QString& program, const QStringList& arguments);
// Whether poppler-utils are here (scripts/install-deps installs them).
bool HavePdfTools();

// Types the text as a user does: keys for ASCII, the input method's
// commit for the rest (Chinese).
void TypeText(QWidget* widget, const QString& text);

// Answers the message boxes the designer asks, in order, and keeps what
// they said as "caption|text".
class MessageAnswers : public QObject {
public:
    MessageAnswers();
    void Queue(QMessageBox::StandardButton answer) { m_answers.push_back(answer); }
    QStringList seen;

private:
    void Look();
    QTimer m_timer;
    std::deque<QMessageBox::StandardButton> m_answers;
};

// The inspector as a user works it. Wheels the row of that full caption
// into view and clicks its value, where the in-place editor then sits.
kest::TPropsPageInplaceEdit* ClickInspectorRow(kest::TPropertyInspector& inspector, const QString& fullCaption);
// Clicks the row's value and then its drop-down button; the list opened.
QListWidget* OpenInspectorList(kest::TPropertyInspector& inspector, const QString& fullCaption);
// Scrolls the entry into view and clicks it.
void ClickListEntry(QListWidget* list, const QListWidgetItem* entry);
// A double-click on the current row's value.
void DoubleClickInspectorValue(kest::TPropertyInspector& inspector);

// Today's daily log of the host program, as UTF-8 lines.
QStringList DailyLogLines();

}  // namespace kesttest
