/*
 * Queries inquiries by period, status and operator and writes the result to a CSV file. Export
 * gathers the choices into an ExportSearch, runs the SQL that quote::ExportSql builds from it, and
 * asks for a file name only when there are rows. The query result stays open in a named dataset
 * until Export returns, since the file is written straight from it.
 */
#include "CorvaClient/trade/quote/quote_price_output_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/button_row.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/quote/quote_qry_sql.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/foundation/grid/csv_file.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/dataset_files.h"
#include "remotedata/files/daily_log.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

TQuotePriceOutputForm::TQuotePriceOutputForm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("TQuotePriceOutputForm"));
    setWindowTitle(QStringLiteral("导出询报价"));
    FormCreate();
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    auto* period = new QHBoxLayout();
    date1 = new QDateEdit(this);
    date1->setObjectName(QStringLiteral("date1"));
    date2 = new QDateEdit(this);
    date2->setObjectName(QStringLiteral("date2"));
    for (QDateEdit* d : {date1, date2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    period->addWidget(date1);
    period->addWidget(new QLabel(QStringLiteral("至"), this));
    period->addWidget(date2);
    form->addRow(QStringLiteral("询价时间段："), period);
    cbbstatus = new QComboBox(this);
    cbbstatus->setObjectName(QStringLiteral("cbbstatus"));
    // The position in this list is what Export passes on as the status, so the order of the
    // entries matters: 0 is all, 1 quoted, 2 not quoted.
    cbbstatus->addItems({QStringLiteral("全部"), QStringLiteral("已报价"), QStringLiteral("未报价")});
    form->addRow(QStringLiteral("询报价状态："), cbbstatus);
    cbboperator = new QComboBox(this);
    cbboperator->setObjectName(QStringLiteral("cbboperator"));
    form->addRow(QStringLiteral("操作员："), cbboperator);
    layout->addLayout(form);
    const auto buttons = AddButtonRow(layout, this, {{"BtnSubmit", QStringLiteral("确定")}, {"BtnClose", QStringLiteral("关闭")}});
    BtnSubmit = buttons[0];
    BtnClose = buttons[1];
    askSaveFile = [this] { return grid::AskCsvFileName(this); };
    connect(BtnSubmit, &QPushButton::clicked, this, [this] { Export(); });
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
}

void TQuotePriceOutputForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    // The operator list is filled before its index is set, because the first entry has to exist to
    // be selected.
    modules::FillUserChoice(*this, cbboperator, QStringLiteral("全部"));
    cbbstatus->setCurrentIndex(0);
    cbboperator->setCurrentIndex(0);
    // The default period goes back 30 days: on 31 March it runs from 1 March to 31 March.
    date1->setDate(QDate::currentDate().addDays(-30));
    date2->setDate(QDate::currentDate());
    FormShow();
}

int TQuotePriceOutputForm::Export() {
    quote::ExportSearch s;
    s.status = cbbstatus->currentIndex();
    // Entry 0 stands for all operators and becomes an empty name, so its caption never reaches the
    // search as if it were a user.
    s.creator = cbboperator->currentIndex() > 0 ? cbboperator->currentText() : QString();
    s.from = date1->date();
    s.to = date2->date();
    // Either condition is enough: user type 1, or the named entry in GridColumnList, compared
    // without regard to case. The user id goes along in both cases, and the SQL builder decides
    // how to apply it.
    s.seeOthers = CurrentUserType == 1 || GridColumnList.contains(QStringLiteral("OtherOperateQuotePrice"), Qt::CaseInsensitive);
    s.userId = CurrentUserId;
    TClientDataSet* output = GetAnQuery(QStringLiteral("output"));
    // Closes the dataset on every return, including a cancelled dialog or a failed write. The form
    // only closes it and does not delete it.
    const auto close = qScopeGuard([output] { output->Close(); });
    try {
        // Closed before the new query, so rows from an earlier use are not carried over.
        output->Close();
        QuerySql(quote::ExportSql(s), output);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return -1;
    }
    // An empty result returns 0 and leaves no file, which sets it apart from -1 for a failure or a
    // cancelled dialog.
    if (output->RecordCount() == 0) {
        modules::ShowMessage(this, QStringLiteral("没有符合条件的数据"), QStringLiteral("提示"),
                             modules::MsgIcon::Information);
        return 0;
    }
    const QString chosen = askSaveFile();
    if (chosen.isEmpty()) return -1;
    const QString name = grid::CsvFileName(chosen);
    const int rows = output->RecordCount();
    try {
        // A false result is turned into an exception, so a refused write and an error thrown while
        // writing reach the user through the same message.
        if (!DataSetToCsvFile(quote::ExportHeader().join(QLatin1Char(',')).toStdString(), *output, name.toStdString()))
            throw std::runtime_error(("文件无法写入：" + name).toStdString());
    } catch (const std::exception& e) {
        modules::ShowMessage(this, QString::fromStdString(e.what()), QString(), modules::MsgIcon::None);
        return -1;
    }
    modules::ShowMessage(this, QStringLiteral("导出完毕"), QStringLiteral("提示"), modules::MsgIcon::Information);
    return rows;
}

// The constructor of this static object runs at program start and hands over the factory. The name
// is the same text as the object name set in the form's constructor.
static modules::ModuleRegistration registration(QStringLiteral("TQuotePriceOutputForm"),
                                                [](QWidget* owner) { return new TQuotePriceOutputForm(owner); });
