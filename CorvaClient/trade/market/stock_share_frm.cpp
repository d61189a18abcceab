/*
 * Lets the user type one product and stores it as a shared row of the own company. A press on the
 * save button takes the texts, counts this month's rows, runs the checks, asks for confirmation
 * and only then inserts; a refusal, a cancel or a failure leaves the dialog open with its input.
 * After a stored row come the log entry, the success message and the closing. The edits carry
 * object names that the checks refer to, so both sides must use the same names.
 */
#include "CorvaClient/trade/market/stock_share_frm.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/controls/button_row.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/files/daily_log.h"

#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

using market::ShareInput;

TStockShareFrm::TStockShareFrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("TStockShareFrm"));
    setWindowTitle(QStringLiteral("产品分享"));
    FormCreate();
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    layout->addLayout(form);
    edtpmodel = AddEdit("edtpmodel", QStringLiteral("型号："), 50, false);
    edtproductor = AddEdit("edtproductor", QStringLiteral("品牌："), 50, false);
    edtpackage = AddEdit("edtpackage", QStringLiteral("封装："), 50, false);
    edtproductDate = AddEdit("edtproductDate", QStringLiteral("年份："), 50, false);
    edtbatchprice = AddEdit("edtbatchprice", QStringLiteral("批量价："), 6, true);
    edtsellprice = AddEdit("edtsellprice", QStringLiteral("销售价："), 6, true);
    edtmemo = AddEdit("edtmemo", QStringLiteral("备注："), 50, false);
    // A sales price left at 0 is refused on saving, so the user has to change it, while a batch
    // price of 0 is accepted.
    edtbatchprice->setText(QStringLiteral("0"));
    edtsellprice->setText(QStringLiteral("0"));
    // The end date is fixed when the dialog is built, 30 days ahead, and the disabled editor only
    // shows it. BtnSubmitClick stores this date as the row's endTime.
    EndTime = new QDateEdit(QDate::currentDate().addDays(30), this);
    EndTime->setObjectName(QStringLiteral("EndTime"));
    EndTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    EndTime->setEnabled(false);
    // The caption travels in the hidden label that AddEdit filled, and the form layout shows it as
    // its own row label.
    for (TKestLabelEdit* e : {edtpmodel, edtproductor, edtpackage, edtproductDate, edtbatchprice, edtsellprice, edtmemo})
        form->addRow(e->EditLabel() ? e->EditLabel()->text() : QString(), e);
    form->addRow(QStringLiteral("分享截止时间："), EndTime);
    const auto buttons = AddButtonRow(layout, this,
                                      {{"BtnSubmit", QStringLiteral("保存")},
                                       {"BtnClose", QStringLiteral("关闭")},
                                       {"btnhelp", QStringLiteral("帮助")}});
    // The indexes follow the order of the list given to AddButtonRow, so a button inserted there
    // shifts them.
    BtnSubmit = buttons[0];
    BtnClose = buttons[1];
    btnhelp = buttons[2];
    connect(BtnSubmit, &QPushButton::clicked, this, [this] { BtnSubmitClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(btnhelp, &QPushButton::clicked, this, &TStockShareFrm::btnhelpClick);
}

TKestLabelEdit* TStockShareFrm::AddEdit(const char* name, const QString& label, int maxLength, bool digits) {
    auto* edit = new TKestLabelEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    edit->setMustDigital(digits);
    if (edit->EditLabel()) {
        edit->EditLabel()->setText(label);
        // Hidden because the constructor puts the same text into the form row; otherwise the
        // caption could appear twice.
        edit->EditLabel()->hide();
    }
    return edit;
}

void TStockShareFrm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    // Qt sends a show event each time the window is shown again, but FormShow must run once per
    // dialog.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

ShareInput TStockShareFrm::InputOf() const {
    // The values fill ShareInput by position. All members are strings, so a swapped pair would
    // compile and put texts into the wrong columns.
    return {edtpmodel->text(),     edtproductor->text(),  edtpackage->text(), edtproductDate->text(),
            edtbatchprice->text(), edtsellprice->text(), edtmemo->text()};
}

bool TStockShareFrm::BtnSubmitClick() {
    // One snapshot serves both the check and the insert, so what is stored is exactly what was
    // checked.
    const ShareInput input = InputOf();
    try {
        const int shared =
            QueryOneField(market::ShareCountSql(CompanyProfile.CompanyCode, QDate::currentDate())).toInt();
        if (const auto refusal = market::CheckShare(shared, input)) {
            // An empty field name marks the monthly limit, which no input can cure: it gets the
            // error icon and no focus change.
            const bool limit = refusal->field.isEmpty();
            if (!limit) findChild<QWidget*>(refusal->field)->setFocus();
            modules::ShowMessage(this, refusal->message, QStringLiteral("警告"),
                                 limit ? modules::MsgIcon::Error : modules::MsgIcon::Warning);
            return false;
        }
        // Asked after the checks, so the user never confirms an input that is then refused.
        if (!modules::ShowMessage(this, QStringLiteral("确定要保存吗？"), QStringLiteral("请问"),
                                  modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
            return false;
        // A false result is turned into an exception, so both ways of failing end in the one
        // handler below, which keeps the dialog open. The key is the braced text form of a new
        // UUID in upper case.
        if (!ExecAnSql(market::ShareInsertSql(QUuid::createUuid().toString().toUpper(), input,
                                              CompanyProfile.CompanyCode, EndTime->date())))
            throw std::runtime_error(records::ConnectionLost().toStdString());
    } catch (const std::exception& e) {
        modules::ReportFailure(this, QStringLiteral("保存失败"), e);
        return false;
    }
    // The log tells of a product that was really shared.
    records::LogQuietly(*this, QStringLiteral("添加产品分享"), QString(), GetAllKestlabelEditString(), records::LogAdd);
    modules::ShowMessage(this, QStringLiteral("保存成功"), QStringLiteral("提示"), modules::MsgIcon::None);
    // Set before close(), so the result is already in place while the close event is handled.
    modalResult = QDialog::Accepted;
    close();
    return true;
}

void TStockShareFrm::btnhelpClick() {
    const QString text = QStringLiteral("1、什么是产品分享？\r答：产品分享是“Varuno软件”提供的一个产品共享平台,\r"
                                        "让客户可以将自己有优势的产品分享出来,让所有人查看,\r"
                                        "以便客人有产品需求时能直接联系到产品分享商家\r\n"
                                        "2、如何查看同行分享的产品？\r答：在软件的主窗体，选择“新功能区”页签,\r"
                                        "然后点击“同行分享”，即可看到别的商家分享的产品信息");
    modules::ShowMessage(this, text, QStringLiteral("帮助说明"), modules::MsgIcon::Information);
}

// The factory is registered under the class name during static initialisation; the owner becomes
// the Qt parent of the new dialog.
static modules::ModuleRegistration registration(QStringLiteral("TStockShareFrm"),
                                                [](QWidget* owner) { return new TStockShareFrm(owner); });
