/*
 * Lets the user tick the rights of one department and hands the choice to the opener without
 * storing it. Showing the dialog fills both lists from the window catalog and starts a short
 * timer, whose tick reads the three rights tables and ticks the matching items. Stored rows that
 * match no item go into the kept lists. Applying only confirms and closes; the opener then reads
 * Choice(). DepartID must be set before the timer fires, since the reads use it.
 */
#include "CorvaClient/office/accounts/rule_frm.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/controls/kest_group.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/modules/window_catalog.h"
#include "remotedata/dataset/client_data_set.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using accounts::DataRights;
using accounts::RightItem;

namespace {

// The visible text of an item is for the user only. Matching and storing go by the key under the
// first role, and the log takes the caption under the second.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kCaptionRole = Qt::UserRole + 1;

// The seven document and query windows whose columns were always offered
// first, in their order; the other described windows follow.
const QStringList kColumnWindows = {"TStockQryForm",       "TOrder_AddSellForm", "TOrder_QrySellForm",
                                    "TOrder_addStockForm", "TOrder_QrystockForm", "TQuotePriceQryForm",
                                    "TMoneyQryfrm"};

// The check state has to be set here, because a list item shows no check box until it has one.
// Passing the list to the item's constructor appends the item and gives the list ownership.
void AddItem(QListWidget* list, const QString& shown, const QString& key, const QString& caption) {
    auto* item = new QListWidgetItem(shown, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
    item->setData(kKeyRole, key);
    item->setData(kCaptionRole, caption);
}

// Ticks the first item of the key.
void Tick(QListWidget* list, const QString& key) {
    // BuildLists adds no key twice, so the first match is the only one. A key without an item
    // changes nothing here; Unlisted picks it up later.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(kKeyRole).toString().compare(key, Qt::CaseInsensitive) == 0) {
            list->item(i)->setCheckState(Qt::Checked);
            return;
        }
}

// Results follow list order, the order RightsChoice promises for its functions and hidden columns.
QList<RightItem> Ticked(const QListWidget* list) {
    QList<RightItem> items;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            items << RightItem{list->item(i)->data(kKeyRole).toString(), list->item(i)->data(kCaptionRole).toString()};
    return items;
}

// The main window first, then the windows in the order above, then the rest.
QStringList OrderedClasses() {
    // The order decides more than looks: BuildLists keeps the first item of an action name, so an
    // action shared with the main window is listed under the main window's caption.
    QStringList classes = {QStringLiteral("TMainForm")};
    for (const QString& cls : kColumnWindows + modules::WindowCatalog::Classes())
        if (!classes.contains(cls)) classes << cls;
    return classes;
}

// Falls back to the trimmed title when there is no caption map or it has no entry for the title.
QString Caption(const QString& title) {
    const QString trimmed = title.trimmed();
    if (FieldCaptionMap)
        if (const QString* shown = FieldCaptionMap->Find(trimmed)) return *shown;
    return trimmed;
}

}  // namespace

TRuleFrm::TRuleFrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("RuleFrm"));
    setWindowTitle(QStringLiteral("权限分配"));
    FormCreate();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("权限列表"), this));
    auto* tabs = new QTabWidget(this);
    // Created without a parent; addTab takes it over, so the tab widget deletes it.
    Rulelist = new QListWidget;
    Rulelist->setObjectName(QStringLiteral("Rulelist"));
    tabs->addTab(Rulelist, QStringLiteral("功能权限"));
    auto* columnsPage = new QWidget;
    auto* columnsLayout = new QVBoxLayout(columnsPage);
    auto* group = new Tkestgroup(columnsPage);
    group->setObjectName(QStringLiteral("DataGroup"));
    group->setCaption(QStringLiteral("数据权限"));
    auto* boxes = new QGridLayout(group);
    boxes->setContentsMargins(8, 20, 8, 8);
    // Box i stands for DataRights()[i], and Choice() hands out the same index. Four boxes fill a
    // row, so box 5 lands in row 1, column 1.
    for (int i = 0; i < DataRights().size(); ++i) {
        auto* box = new QCheckBox(DataRights()[i].box, group);
        box->setObjectName(QStringLiteral("chk") + DataRights()[i].tickKey());
        boxes->addWidget(box, i / 4, i % 4);
        DataBoxes << box;
    }
    // The details of other users' inquiries and offers come with seeing them.
    for (int detail : {4, 5})
        connect(DataBoxes[detail], &QCheckBox::toggled, this, [this](bool on) {
            // Works one way: ticking box 4 or 5 ticks box 3, while clearing them leaves box 3
            // alone. It also runs while stored rights are being ticked, so a department that holds
            // only Otherxundetail shows box 3 ticked too, and an apply then writes that right as
            // well.
            if (on) DataBoxes[3]->setChecked(true);
        });
    columnsLayout->addWidget(group);
    columnsLayout->addWidget(new QLabel(QStringLiteral("隐藏表格列"), columnsPage));
    HideList = new QListWidget(columnsPage);
    HideList->setObjectName(QStringLiteral("HideList"));
    columnsLayout->addWidget(HideList, 1);
    tabs->addTab(columnsPage, QStringLiteral("数据列权限"));
    layout->addWidget(tabs, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnApply = new QPushButton(QStringLiteral("应用权限"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnApply);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    tmrshow = new QTimer(this);
    tmrshow->setObjectName(QStringLiteral("tmrshow"));
    // One shot for each start, so showing the dialog once leads to one read of the stored rights.
    tmrshow->setSingleShot(true);
    tmrshow->setInterval(100);
    connect(tmrshow, &QTimer::timeout, this, &TRuleFrm::LoadStoredRights);
    connect(Rulelist, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        modules::ShowMessage(this, item->data(kKeyRole).toString(), QStringLiteral("提示"),
                             modules::MsgIcon::Information);
    });
    connect(btnApply, &QPushButton::clicked, this, &TRuleFrm::btnApplyClick);
    connect(btnClose, &QPushButton::clicked, this, [this] {
        // Set before close(), so the result is already in place when the window closes.
        modalResult = QDialog::Rejected;
        close();
    });
    resize(720, 560);
}

void TRuleFrm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    FormShow();
    // The lists must be full before the timer fires: Tick searches existing items only, and the
    // items' keys decide which stored rows count as unlisted.
    BuildLists();
    // Applying replaces every stored right of the department with what is
    // ticked, so it waits until all of them are ticked.
    storedRead_ = false;
    btnApply->setEnabled(false);
    tmrshow->start();
}

// Fills both lists in one walk over the windows. They are emptied first, so showing the dialog
// again does not double the items.
void TRuleFrm::BuildLists() {
    clearrulelist();
    QStringList actionNames;
    for (const QString& cls : OrderedClasses()) {
        const std::optional<modules::WindowDescription> window = modules::WindowCatalog::Describe(cls);
        // A class the catalog cannot describe adds nothing, so the fixed names at the front of the
        // order need not all exist.
        if (!window) continue;
        for (const modules::CatalogAction& action : window->actions) {
            // Only actions with a positive tag are offered. A name seen before is skipped whatever
            // its case, since stored keys are matched without regard to case too.
            if (action.tag <= 0 || actionNames.contains(action.name, Qt::CaseInsensitive)) continue;
            actionNames << action.name;
            AddItem(Rulelist, window->caption + QStringLiteral("--") + action.caption, action.name, action.caption);
        }
        // The main window offers its actions but none of its grid columns.
        if (cls == QLatin1String("TMainForm")) continue;
        for (const modules::CatalogGrid& grid : window->grids)
            for (const modules::CatalogColumn& column : grid.columns) {
                // Object name and field are joined and lowered: "FrmA" with "Price" gives
                // "frmaprice". Lower case lets the case-sensitive search on the next line find
                // duplicates.
                const QString key = (window->objectName + column.field).toLower();
                if (Keys(HideList).contains(key)) continue;
                const QString shown = window->caption + QLatin1Char('-') + Caption(column.title);
                // The shown text doubles as the log caption, so a hidden column is logged with its
                // window, while a function right is logged by its action caption alone.
                AddItem(HideList, shown, key, shown);
            }
    }
}

// Reads the keys back from the items, so the lists themselves are the one record of what is
// offered.
QStringList TRuleFrm::Keys(const QListWidget* list) {
    QStringList keys;
    for (int i = 0; i < list->count(); ++i) keys << list->item(i)->data(kKeyRole).toString();
    return keys;
}

void TRuleFrm::LoadStoredRights() {
    // Cancels a pending tick when this is called directly, so the rights are not read a second
    // time.
    tmrshow->stop();
    keptFunctions_.clear();
    keptHidden_.clear();
    keptData_.clear();
    TClientDataSet ds;
    try {
        QList<RightItem> functions;
        // The same dataset serves the three reads in turn; each result is copied out before the
        // next query replaces it.
        QuerySql(accounts::StoredFunctionRightsSql(DepartID), &ds);
        for (ds.First(); !ds.Eof(); ds.Next()) {
            functions << RightItem{models::TextOf(ds, "ItemName"), models::TextOf(ds, "CnName")};
            Tick(Rulelist, functions.last().key);
        }
        // Compared with the keys on offer now: if a, b and x are stored and only a and b have
        // items, x is kept and written back on apply.
        keptFunctions_ = accounts::Unlisted(functions, Keys(Rulelist));
        QStringList hidden;
        QuerySql(accounts::StoredHiddenColumnsSql(DepartID), &ds);
        for (ds.First(); !ds.Eof(); ds.Next()) {
            hidden << models::TextOf(ds, "ColName");
            Tick(HideList, hidden.last());
        }
        keptHidden_ = accounts::Unlisted(hidden, Keys(HideList));
        QStringList data;
        QuerySql(accounts::StoredDataRightsSql(DepartID), &ds);
        for (ds.First(); !ds.Eof(); ds.Next()) data << models::TextOf(ds, "Colname");
        // Only the last key of a box ticks it: the profit box needs lirun, and lirunrate alone
        // leaves it clear.
        for (int i = 0; i < DataRights().size(); ++i)
            if (data.contains(DataRights()[i].tickKey(), Qt::CaseInsensitive)) DataBoxes[i]->setChecked(true);
        keptData_ = accounts::Unlisted(data, accounts::DataRightKeys());
    } catch (const std::exception& e) {
        // What was not read would be dropped by an apply: the dialog stays
        // open to look at, and cannot apply.
        modules::ReportFailure(this, QStringLiteral("读取部门已有的权限失败，不能应用权限"), e);
        return;
    }
    // Reached only when all three reads succeeded; after a failure, the flag stays false until the
    // dialog is shown again and the read works.
    storedRead_ = true;
    btnApply->setEnabled(true);
}

// Takes the ticks from the widgets at the moment of the call and the kept rows from the last load.
// Box indices come out in ascending order.
accounts::RightsChoice TRuleFrm::Choice() const {
    accounts::RightsChoice choice;
    choice.departId = DepartID;
    choice.functions = Ticked(Rulelist);
    choice.hidden = Ticked(HideList);
    for (int i = 0; i < DataBoxes.size(); ++i)
        if (DataBoxes[i]->isChecked()) choice.dataBoxes << i;
    choice.keptFunctions = keptFunctions_;
    choice.keptHidden = keptHidden_;
    choice.keptData = keptData_;
    return choice;
}

bool TRuleFrm::btnApplyClick() {
    // Checked here as well as through the disabled button, because this method can be called
    // without a click.
    if (!storedRead_) return false;
    if (!modules::ShowMessage(this, QStringLiteral("确定要应用权限吗？"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return false;
    // True means that the user agreed, not that anything was stored: the opener acts on Accepted.
    modalResult = QDialog::Accepted;
    close();
    return true;
}

// clear() deletes the items, so no item pointer may be held across a call.
void TRuleFrm::clearrulelist() {
    Rulelist->clear();
    HideList->clear();
}

static modules::ModuleRegistration registration(QStringLiteral("TRuleFrm"),
                                                [](QWidget* owner) { return new TRuleFrm(owner); });
