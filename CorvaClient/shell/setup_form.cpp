/*
 * Runs the settings window: company profile, system options and currencies, one tab each. Showing
 * it fills the boxes from the values in memory, and a one-shot timer then fetches the order
 * prefixes and the currency grid. The two save buttons ask first, write to the database and the
 * shared variables, and close the window. The currency tab works on an open dataset whose current
 * record follows the selected grid row, with a panel laid over the grid for input. Closing stops
 * the timer and detaches the grid before its dataset is closed.
 */
#include "CorvaClient/shell/setup_form.h"

#include "CorvaClient/foundation/controls/input_layout.h"
#include "remotedata/files/cfger.h"
#include "CorvaClient/shell/client_config.h"
#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/models/dataset_model.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/my_edit.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// Shared option, false until LoadCreditCheckOption reads the stored value or a profile save sets
// it.
bool CreditCheckOption = false;

namespace {

using baseform::SqlF4;
using baseform::SqlI;
using baseform::SqlT;

// The row counts go into their statements unquoted, so only a whole number
// may: anything else (a pasted text, an empty box) stops the save there.
QString RowCountText(const QString& text) {
    // Nine digits at most, so the largest value, 999999999, still fits the int that btnsysClick
    // converts it to. "-1" and "6.5" are refused. The expression is static and thus compiled only
    // once.
    static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]{1,9}$"));
    if (!wholeNumber.match(text).hasMatch())
        throw std::runtime_error("the least number of print rows must be a whole number, not '" + text.toStdString() +
                                 "'");
    return text;
}

// The callers go on only when this returns true.
bool Ask(QWidget* owner, const char* question) {
    return modules::ShowMessage(owner, QString::fromUtf8(question), QStringLiteral("提示"), modules::MsgIcon::Question,
                                modules::MsgButtons::OkCancel);
}

void Saved(QWidget* owner) {
    modules::ShowMessage(owner, QStringLiteral("保存成功"), QStringLiteral("提示"), modules::MsgIcon::Information,
                         modules::MsgButtons::OkCancel);
}

}  // namespace

// Builds the tabs and the timer before FormCreate, which fetches the currency dataset. Until then
// qrycurrency_ has no dataset to work on, and the grid's selection handler tests for that.
TSetupForm::TSetupForm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("SetupForm"));
    setWindowTitle(QStringLiteral("系统设置"));
    setWindowFlags(Qt::Dialog);
    setFixedSize(561, 310);
    auto* column = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    column->addWidget(pages_);
    auto* company = new QWidget(pages_);
    BuildCompanyTab(company);
    pages_->addTab(company, QStringLiteral("公司信息"));
    auto* system = new QWidget(pages_);
    BuildSystemTab(system);
    pages_->addTab(system, QStringLiteral("系统设置"));
    // Kept as a member because ShowCurrencyPanel takes the panel's size from this tab.
    currencyTab_ = new QWidget(pages_);
    BuildCurrencyTab(currencyTab_);
    pages_->addTab(currencyTab_, QStringLiteral("货币管理"));
    tmrsetup = new QTimer(this);
    tmrsetup->setObjectName(QStringLiteral("tmrsetup"));
    // The window has a second to appear before the first timed query runs. tmrsetupTimer stops the
    // timer, so each start gives one load.
    tmrsetup->setInterval(1000);
    // Exceptions must not travel out of a slot into Qt's event loop, so a failed load ends here.
    // The boxes then keep what they show, and the timer is stopped so that the failure does not
    // repeat every second.
    connect(tmrsetup, &QTimer::timeout, this, [this] {
        try {
            tmrsetupTimer();
        } catch (const std::exception&) {
            tmrsetup->stop();
        }
    });
    FormCreate();
}

TSetupForm::~TSetupForm() = default;

void TSetupForm::BuildCompanyTab(QWidget* tab) {
    auto* form = new QFormLayout(tab);
    const struct {
        // Address of the member pointer, so that the loop below can both create the box and store
        // it in the form.
        QLineEdit** edit;
        const char* name;
        const char* label;
    } edits[] = {
        {&edtcmpcode, "edtcmpcode", "公司编码："},
        {&edtcmpname, "edtcmpname", "公司名称："},
        {&edtcmpengname, "edtcmpengname", "公司英文名："},
        {&edttel, "edttel", "联系电话："},
        {&edtfax, "edtfax", "传真："},
        {&edtwebsite, "edtwebsite", "网址："},
        {&edtaddress, "edtaddress", "地址："},
        {&edtpostcode, "edtpostcode", "邮编："},
    };
    for (const auto& e : edits) {
        *e.edit = NewNamed<TMyedit>(e.name, tab);
        form->addRow(QString::fromUtf8(e.label), *e.edit);
    }
    chkcheckxingyong = NewNamed<QCheckBox>("chkcheckxingyong", QStringLiteral("打印销售单验证客户欠款额度"), tab);
    form->addRow(chkcheckxingyong);
    auto* save = NewNamed<QPushButton>("btnsave", QStringLiteral("保存"), tab);
    form->addRow(save);
    connect(save, &QPushButton::clicked, this, &TSetupForm::btnsaveClick);
}

void TSetupForm::BuildSystemTab(QWidget* tab) {
    auto* grid = new QGridLayout(tab);
    // The position in this list is the value stored in printset and held in SellOrderCodeMode and
    // BuyOrderCodeMode: 0 is the date with a four-digit number, 1 the number that keeps counting
    // up. Reordering the entries would change the meaning of values already saved.
    const QStringList modes = {QStringLiteral("日期+4位单据号"), QStringLiteral("单据号一直累加")};
    edtSellOrderSign = NewNamed<TMyedit>("edtSellOrderSign", tab);
    edtInstockSign = NewNamed<TMyedit>("edtInstockSign", tab);
    cbbselltype = NewNamed<QComboBox>("cbbselltype", tab);
    cbbbuytype = NewNamed<QComboBox>("cbbbuytype", tab);
    cbbselltype->addItems(modes);
    cbbbuytype->addItems(modes);
    edtsellOrdernums = NewNamed<TMyedit>("edtsellOrdernums", tab);
    edtbuyordernums = NewNamed<TMyedit>("edtbuyordernums", tab);
    // The 6 is a placeholder equal to the login's fallback; tmrsetupTimer replaces it with the
    // current counts.
    for (TMyedit* rows : {edtsellOrdernums, edtbuyordernums}) {
        rows->setMustDigital(true);
        rows->setText(QStringLiteral("6"));
    }
    grid->addWidget(new QLabel(QStringLiteral("销售单起始字符："), tab), 0, 0);
    grid->addWidget(edtSellOrderSign, 0, 1);
    grid->addWidget(cbbselltype, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("打印最小行数："), tab), 0, 3);
    grid->addWidget(edtsellOrdernums, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("入库单起始字符："), tab), 1, 0);
    grid->addWidget(edtInstockSign, 1, 1);
    grid->addWidget(cbbbuytype, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("打印最小行数："), tab), 1, 3);
    grid->addWidget(edtbuyordernums, 1, 4);
    chklackstock = NewNamed<QCheckBox>("chklackstock", QStringLiteral("显示缺货提醒"), tab);
    chkquote = NewNamed<QCheckBox>("chkquote", QStringLiteral("显示询价提醒"), tab);
    chkrecvmoney = NewNamed<QCheckBox>("chkrecvmoney", QStringLiteral("显示应收款提醒"), tab);
    chkpaymoney = NewNamed<QCheckBox>("chkpaymoney", QStringLiteral("显示应付款提醒"), tab);
    chkHide = NewNamed<QCheckBox>("chkHide", QStringLiteral("关闭主窗体，隐藏至任务栏不退出"), tab);
    chkstockcach = NewNamed<QCheckBox>("chkstockcach", QStringLiteral("缓存库存记录"), tab);
    grid->addWidget(chklackstock, 2, 0, 1, 2);
    grid->addWidget(chkquote, 2, 2, 1, 3);
    grid->addWidget(chkrecvmoney, 3, 0, 1, 2);
    grid->addWidget(chkpaymoney, 3, 2, 1, 3);
    grid->addWidget(chkHide, 4, 0, 1, 3);
    grid->addWidget(chkstockcach, 5, 0, 1, 2);
    auto* save = NewNamed<QPushButton>("btnsys", QStringLiteral("保存"), tab);
    grid->addWidget(save, 6, 4);
    connect(save, &QPushButton::clicked, this, &TSetupForm::btnsysClick);
}

void TSetupForm::BuildCurrencyTab(QWidget* tab) {
    auto* column = new QVBoxLayout(tab);
    gridrecv = NewNamed<QTableView>("gridrecv", tab);
    gridrecv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridrecv->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridrecv->setSelectionMode(QAbstractItemView::SingleSelection);
    currencyModel_ = new DataSetModel(this);
    gridrecv->setModel(currencyModel_);
    // Modify and delete work on the dataset's current record, so it has to follow the selection.
    // Grid rows count from 0 and records from 1: row 0 becomes record 1. The connection comes
    // after setModel because that call gives the view a new selection model.
    connect(gridrecv->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && qrycurrency_ && qrycurrency_->Active())
                    qrycurrency_->SetRecNo(current.row() + 1);
            });
    column->addWidget(gridrecv);
    auto* buttons = new QHBoxLayout();
    auto* add = NewNamed<QPushButton>("btnaddcurrency", QStringLiteral(" 添加"), tab);
    auto* modify = NewNamed<QPushButton>("btnmodifycurrency", QStringLiteral(" 修改"), tab);
    auto* remove = NewNamed<QPushButton>("btndeletecurrency", QStringLiteral(" 删除"), tab);
    buttons->addWidget(add);
    buttons->addWidget(modify);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &TSetupForm::btnaddcurrencyClick);
    connect(modify, &QPushButton::clicked, this, &TSetupForm::btnmodifycurrencyClick);
    connect(remove, &QPushButton::clicked, this, &TSetupForm::btndeletecurrencyClick);

    // The panel is a child of the tab but in no layout, so it can cover the grid and buttons. It
    // fills its own background, otherwise the grid would show through.
    pnmoneylpop = new QWidget(tab);
    pnmoneylpop->setObjectName(QStringLiteral("pnmoneylpop"));
    pnmoneylpop->setAutoFillBackground(true);
    auto* form = new QFormLayout(pnmoneylpop);
    edtcurrencyname = NewNamed<TMyedit>("edtcurrencyname", pnmoneylpop);
    edtcurrencyCode = NewNamed<TMyedit>("edtcurrencyCode", pnmoneylpop);
    edtcurrencyRate = NewNamed<TMyedit>("edtcurrencyRate", pnmoneylpop);
    edtcurrencyRate->setText(QStringLiteral("1"));
    ccbPublished = NewNamed<QCheckBox>("ccbPublished", QStringLiteral("启用"), pnmoneylpop);
    cbbcurrencyOrder = NewNamed<QSpinBox>("cbbcurrencyOrder", pnmoneylpop);
    // The spin box clamps to this range: a stored DisplayOrder of 0 would appear as 1 and be saved
    // as 1.
    cbbcurrencyOrder->setRange(1, 1000);
    cbbcurrencyOrder->setValue(1);
    form->addRow(QStringLiteral("货币名称："), edtcurrencyname);
    form->addRow(QStringLiteral("货币字母代码："), edtcurrencyCode);
    form->addRow(QStringLiteral("汇率："), edtcurrencyRate);
    form->addRow(ccbPublished);
    form->addRow(QStringLiteral("显示顺序："), cbbcurrencyOrder);
    form->addRow(
        new QLabel(QStringLiteral("举例：\t人民币\tCNY\t1\n\t美金\tUSD\t6.24\n\t港币\tHKD\t0.802"), pnmoneylpop));
    auto* panelButtons = new QHBoxLayout();
    auto* save = NewNamed<QPushButton>("btnSaveCurrency", QStringLiteral(" 保存"), pnmoneylpop);
    auto* cancel = NewNamed<QPushButton>("btnCancelCurrency", QStringLiteral(" 取消"), pnmoneylpop);
    panelButtons->addWidget(save);
    panelButtons->addWidget(cancel);
    form->addRow(panelButtons);
    connect(save, &QPushButton::clicked, this, &TSetupForm::btnSaveCurrencyClick);
    connect(cancel, &QPushButton::clicked, this, &TSetupForm::btnCancelCurrencyClick);
    pnmoneylpop->hide();
}

// The currencies get a dataset name of their own, since the grid needs its rows open while
// "tmpqry" is used for other short queries.
void TSetupForm::FormCreate() {
    Tbaseform::FormCreate();
    qrycurrency_ = GetAnQuery(QStringLiteral("qrycurrency"));
}

void TSetupForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    FormShow();
}

// Fills the boxes from the shared variables, which needs no query except for the credit option.
// The values that must be fetched wait for the timer started at the end.
void TSetupForm::FormShow() {
    Tbaseform::FormShow();
    edtcmpcode->setText(CompanyProfile.CompanyCode);
    edtcmpname->setText(CompanyProfile.CompanyName);
    edtcmpengname->setText(CompanyProfile.CompanyEngName);
    edttel->setText(CompanyProfile.Telephone);
    edtfax->setText(CompanyProfile.Fax);
    edtwebsite->setText(CompanyProfile.Homepage);
    edtaddress->setText(CompanyProfile.Address);
    edtpostcode->setText(CompanyProfile.PostCode);
    chklackstock->setChecked(LackStockPrompt);
    chkquote->setChecked(QuotePrompt);
    chkrecvmoney->setChecked(RecvMoneyPrompt);
    chkpaymoney->setChecked(PayMoneyPrompt);
    chkHide->setChecked(Close2Hide);
    chkstockcach->setChecked(CachStock);
    LoadCreditCheckOption();
    chkcheckxingyong->setChecked(CreditCheckOption);
    tmrsetup->start();
}

// The profile save writes the option with the rest of the row; showing the
// stored value keeps a save from clearing it unnoticed.
void TSetupForm::LoadCreditCheckOption() {
    try {
        TClientDataSet* qry = GetAnQuery(QStringLiteral("tmpqry"));
        qry->Close();
        QuerySql(QStringLiteral("select top 1 chkxingyong from Companys"), qry);
        // With no company row the option keeps its value in memory.
        if (!qry->IsEmpty()) {
            qry->First();
            CreditCheckOption = qry->Fields(0).AsBoolean();
        }
        qry->Close();
    } catch (const std::exception&) {
        // Without the stored value the one in memory is shown.
    }
}

// Second part of the loading, after the window is shown. The timer is stopped before anything
// else, so the event processing below cannot enter this method again through another timeout.
void TSetupForm::tmrsetupTimer() {
    tmrsetup->stop();
    TClientDataSet* qry = GetAnQuery(QStringLiteral("tmpqry"));
    qry->Close();
    QuerySql(QStringLiteral("select setvalue from printset where setname='OrderSellSign'"), qry);
    // A missing row leaves the box as it was.
    if (!qry->IsEmpty()) {
        qry->First();
        edtSellOrderSign->setText(QString::fromStdString(qry->Fields(0).AsString()));
    }
    // Lets the window repaint and react between the two queries.
    QCoreApplication::processEvents();
    qry->Close();
    QuerySql(QStringLiteral("select setvalue from printset where setname='OrderBuySign'"), qry);
    // These four values come from the variables filled at login or by the last save, not from the
    // query just made.
    cbbselltype->setCurrentIndex(SellOrderCodeMode);
    cbbbuytype->setCurrentIndex(BuyOrderCodeMode);
    edtsellOrdernums->setText(QString::number(SellPrintRows));
    edtbuyordernums->setText(QString::number(BuyPrintRows));
    if (!qry->IsEmpty()) {
        qry->First();
        edtInstockSign->setText(QString::fromStdString(qry->Fields(0).AsString()));
    }
    qry->Close();
    ReloadCurrencies();
}

// The model lets go of the dataset before it is closed and reopened, so the grid does not read
// from it in between. The columns are set up last, because hiding works by position in the
// attached dataset. Requires FormCreate to have run.
void TSetupForm::ReloadCurrencies() {
    currencyModel_->setDataSet(nullptr);
    qrycurrency_->Close();
    QuerySql(QStringLiteral("select * from Currency "), qrycurrency_);
    currencyModel_->setDataSet(qrycurrency_);
    ShowCurrencyColumns();
}

// The grid shows the currency's own columns under their titles; the key
// and anything else the table may carry stay hidden.
void TSetupForm::ShowCurrencyColumns() {
    static const struct {
        const char* field;
        const char* title;
    } columns[] = {{"Name", "货币名称"},      {"CurrencyCode", "字母代码"}, {"Rate", "汇率"},
                   {"Published", "是否启用"}, {"DisplayOrder", "显示顺序"}, {"CreateTime", "创建时间"},
                   {"Updatetime", "更新时间"}};
    // Without an open result there are no fields to go through.
    if (!qrycurrency_->Active()) return;
    for (int i = 0; i < qrycurrency_->FieldCount(); ++i) {
        TField& field = qrycurrency_->Fields(i);
        const char* title = nullptr;
        // The comparison ignores case, which is what lets "Updatetime" here match the table's
        // UpdateTime.
        for (const auto& column : columns)
            if (QString::fromStdString(field.FieldName()).compare(QLatin1String(column.field), Qt::CaseInsensitive) ==
                0)
                title = column.title;
        if (title) field.SetDisplayLabel(title);
        // Called for shown columns as well as hidden ones, so a position hidden for an earlier
        // result becomes visible again if it now holds a titled field. ID has no title and is
        // hidden.
        gridrecv->setColumnHidden(i, title == nullptr);
    }
}

// Saves the company tab. The texts go to CompanyProfile, which other code and the next showing of
// this window read, and to the database. The update has no where clause and relies on Companys
// holding its one row, which LoadCompanyProfile creates when the table is empty.
void TSetupForm::btnsaveClick() {
    if (!Ask(this, "确定要保存吗？")) return;
    CompanyProfile.CompanyCode = edtcmpcode->text();
    CompanyProfile.CompanyName = edtcmpname->text();
    CompanyProfile.CompanyEngName = edtcmpengname->text();
    CompanyProfile.Telephone = edttel->text();
    CompanyProfile.Fax = edtfax->text();
    CompanyProfile.Homepage = edtwebsite->text();
    CompanyProfile.Address = edtaddress->text();
    CompanyProfile.PostCode = edtpostcode->text();
    CreditCheckOption = chkcheckxingyong->isChecked();
    // One substitution pass: a "%1" typed into a box stays as typed.
    ExecAnSql(QStringLiteral("update Companys set CompanyCode=%1,CompanyName=%2,CompanyEngName=%3,Telephone=%4,Fax=%5,"
                             "Homepage=%6,Address=%7,PostCode=%8,chkxingyong=%9")
                  .arg(SqlT(edtcmpcode->text()), SqlT(edtcmpname->text()), SqlT(edtcmpengname->text()),
                       SqlT(edttel->text()), SqlT(edtfax->text()), SqlT(edtwebsite->text()), SqlT(edtaddress->text()),
                       SqlT(edtpostcode->text()), SqlI(chkcheckxingyong->isChecked() ? 1 : 0)));
    // The log entry joins seven of the texts with commas; the post code and the credit option are
    // not part of it.
    AddLog(QStringLiteral("编辑公司信息"), QString(),
           QStringList{edtcmpcode->text(), edtcmpname->text(), edtcmpengname->text(), edttel->text(), edtfax->text(),
                       edtwebsite->text(), edtaddress->text()}
               .join(QLatin1Char(',')),
           2);
    Saved(this);
    close();
}

// Saves the system tab: order prefixes, numbering modes and row counts go to printset, the
// reminder and window options to the shared variables and the configuration file.
void TSetupForm::btnsysClick() {
    if (!Ask(this, "确定要保存吗？")) return;
    const QString prefix = QStringLiteral("Update printset set setvalue=");
    // Ends in an open quote that each literal below closes after the setting's name. A count of 6
    // gives "Update printset set setvalue=6 where setname='buyprintsrows'". The prefixes are free
    // text and go through SqlT, which has to supply the quotes around the value.
    const QString where = QStringLiteral(" where setname='");
    ExecAnSql(prefix + SqlT(edtSellOrderSign->text()) + where + QStringLiteral("OrderSellSign'"));
    ExecAnSql(prefix + SqlT(edtInstockSign->text()) + where + QStringLiteral("OrderBuySign'"));
    ExecAnSql(prefix + QString::number(cbbselltype->currentIndex()) + where + QStringLiteral("Sellordertype'"));
    ExecAnSql(prefix + QString::number(cbbbuytype->currentIndex()) + where + QStringLiteral("Buyordertype'"));
    ExecAnSql(prefix + RowCountText(edtbuyordernums->text()) + where + QStringLiteral("buyprintsrows'"));
    ExecAnSql(prefix + RowCountText(edtsellOrdernums->text()) + where + QStringLiteral("sellprintrows'"));
    // The variables change only after the statements above, so a row count that is refused leaves
    // them as they were.
    LackStockPrompt = chklackstock->isChecked();
    QuotePrompt = chkquote->isChecked();
    RecvMoneyPrompt = chkrecvmoney->isChecked();
    PayMoneyPrompt = chkpaymoney->isChecked();
    Close2Hide = chkHide->isChecked();
    CachStock = chkstockcach->isChecked();
    SellOrderCodeMode = cbbselltype->currentIndex();
    BuyOrderCodeMode = cbbbuytype->currentIndex();
    // The text has passed RowCountText by now, so the conversion succeeds.
    BuyPrintRows = edtbuyordernums->text().toInt();
    SellPrintRows = edtsellOrdernums->text().toInt();
    // WriteOptionKeys is given no values, only the configuration, so the variables are assigned
    // before it is called. Without a configuration file the options last only as long as the
    // program runs.
    if (TCFGer* config = ConfigFile()) {
        shell::WriteOptionKeys(*config);
        config->UpdateFile();
    }
    Saved(this);
    close();
}

// No layout manages the panel, so its size is taken from the tab at each opening, and it is raised
// above the grid and buttons it has to cover.
void TSetupForm::ShowCurrencyPanel() {
    pnmoneylpop->setGeometry(0, 0, currencyTab_->width(), currencyTab_->height());
    pnmoneylpop->raise();
    pnmoneylpop->show();
}

void TSetupForm::btnaddcurrencyClick() {
    // Decides at saving between an insert and an update; it must be set before the panel opens.
    addcurrency = true;
    edtcurrencyname->clear();
    edtcurrencyCode->clear();
    edtcurrencyRate->setText(QStringLiteral("1"));
    ShowCurrencyPanel();
}

// Copies the current record into the panel, which is the one the grid selection last moved to.
// With no record to change, the panel opens for adding instead.
void TSetupForm::btnmodifycurrencyClick() {
    if (qrycurrency_->Active() && !qrycurrency_->IsEmpty()) {
        addcurrency = false;
        auto text = [this](const char* field) {
            return QString::fromStdString(qrycurrency_->FieldByName(field).AsString());
        };
        edtcurrencyname->setText(text("Name"));
        edtcurrencyCode->setText(text("CurrencyCode"));
        edtcurrencyRate->setText(text("Rate"));
        ccbPublished->setChecked(qrycurrency_->FieldByName("Published").AsBoolean());
        cbbcurrencyOrder->setValue(qrycurrency_->FieldByName("DisplayOrder").AsInteger());
    } else {
        addcurrency = true;
    }
    ShowCurrencyPanel();
}

void TSetupForm::btnCancelCurrencyClick() {
    pnmoneylpop->hide();
}

// Checks the boxes, writes the currency and refreshes the grid. The panel is hidden last, so after
// a refusal or a failed statement it stays open with the input still in it.
void TSetupForm::btnSaveCurrencyClick() {
    // Puts the focus on the box at fault and tells the user why. It returns nothing, which allows
    // "return refuse(...)" in this void method.
    auto refuse = [](QWidget* box, const char* text) {
        box->setFocus();
        modules::ShowMessage(nullptr, QString::fromUtf8(text), QStringLiteral("提示"), modules::MsgIcon::None);
    };
    if (edtcurrencyname->text().trimmed().isEmpty()) return refuse(edtcurrencyname, "货币名称必须输入");
    if (edtcurrencyCode->text().trimmed().isEmpty()) return refuse(edtcurrencyCode, "货币字母代码必须输入");
    bool converts = false;
    const double rate = edtcurrencyRate->text().trimmed().toDouble(&converts);
    if (edtcurrencyRate->text().trimmed().isEmpty() || !converts || rate <= 0)
        return refuse(edtcurrencyRate, "汇率必须输入，且必须大于0");
    const QString name = SqlT(edtcurrencyname->text());
    const QString code = SqlT(edtcurrencyCode->text());
    const QString published = SqlI(ccbPublished->isChecked() ? 1 : 0);
    const QString order = SqlI(cbbcurrencyOrder->value());
    if (addcurrency) {
        ExecAnSql(QStringLiteral("Insert into Currency(Name,CurrencyCode,Rate,Published,DisplayOrder,CreateTime,"
                                 "UpdateTime)values(%1,%2,%3,%4,%5,getdate(),getdate())")
                      .arg(name, code, SqlF4(rate), published, order));
    } else {
        // The id comes from the dataset's current record, so that record must still be the one
        // loaded into the panel. The six values are substituted in one pass, which keeps a "%2"
        // typed into the name from being replaced.
        ExecAnSql(
            QStringLiteral("Update Currency set Name=%1,CurrencyCode=%2,Rate=%3,Published=%4,DisplayOrder=%5 "
                           ",UpdateTime=getdate() where id=%6")
                .arg(name, code, SqlF4(rate), published, order, SqlI(qrycurrency_->FieldByName("Id").AsInteger())));
    }
    // The shared list may now hold an outdated name or rate, so it is emptied rather than patched.
    CurrencyList.Clear();
    ReloadCurrencies();
    pnmoneylpop->hide();
}

void TSetupForm::btndeletecurrencyClick() {
    if (!qrycurrency_->Active() || qrycurrency_->IsEmpty()) return;
    if (!Ask(this, "确定要删除吗？")) return;
    // Read before the delete, because afterwards the current record is no longer this one. The
    // shared list is keyed by the id as text, so id 3 is removed as "3".
    const int id = qrycurrency_->FieldByName("Id").AsInteger();
    qrycurrency_->Delete();
    CurrencyList.Remove(QString::number(id));
}

// Both ways of closing, the window's own button and close() after a save, pass through here.
void TSetupForm::closeEvent(QCloseEvent* event) {
    FormClose();
    Tbaseform::closeEvent(event);
}

// Undoes what showing set up. The timer is stopped in case the window closes within its first
// second, before the load has run. The model is detached before the dataset closes, the same order
// as in ReloadCurrencies.
void TSetupForm::FormClose() {
    Tbaseform::FormClose();
    tmrsetup->stop();
    currencyModel_->setDataSet(nullptr);
    if (qrycurrency_) qrycurrency_->Close();
}
