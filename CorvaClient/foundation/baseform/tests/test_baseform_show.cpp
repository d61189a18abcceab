// What every module window does when created, shown and closed, against a
// real data service: the rights on its actions, the hidden columns and
// captions of its controls, the number formats of its grids, and the grid
// layouts kept in the layout file.
#include "CorvaClient/foundation/baseform/baseform_show.h"

#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/models/dataset_model.h"
#include "remotedata/dataset/db_mrg.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/excel_grid_column.h"
#include "CorvaClient/foundation/grid/grid_layout.h"
#include "testing/gui_test_env.h"
#include "CorvaClient/foundation/controls/kest_combo_box.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/protocol/protocol.h"
#include "remotedata/protocol/rmo_helper.h"
#include "testing/service_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <map>

namespace {

// An action class of a window's own: not governed by the base window.
class OwnAction : public QAction {
public:
    using QAction::QAction;
};

// An invalid tag sets no property at all, which differs from a tag of 0. The owner becomes the Qt
// parent, so findChild on the window finds the action and the action is freed with it.
QAction* AddAction(QObject* owner, const char* name, const QVariant& tag, bool enabled = true) {
    auto* action = new QAction(owner);
    action->setObjectName(QLatin1String(name));
    if (tag.isValid()) action->setProperty(kRightTagProperty, tag);
    action->setEnabled(enabled);
    return action;
}

// A window with a grid over a dataset of its own.
struct GridWindow {
    // Wires dataset, model and grid together before any query has run, so a test can show the form
    // or restore a layout while there are still no columns.
    explicit GridWindow(const char* name) {
        form.setObjectName(QLatin1String(name));
        grid = new QTableView(&form);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        model.setDataSet(&data);
        grid->setModel(&model);
        grid->setSortingEnabled(true);
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(grid);
        form.resize(800, 400);
    }
    // Takes the links apart by hand, grid from model first and then model from dataset, so neither
    // is still attached while the members are destroyed.
    ~GridWindow() {
        grid->setModel(nullptr);
        model.setDataSet(nullptr);
    }

    // Gives the field's position in the query now open, or -1 when the field is absent. The tests
    // use it as the logical column of the grid, so it must be asked again after a query with
    // another column order.
    int Column(const char* field) const {
        for (int c = 0; c < data.FieldCount(); ++c)
            if (data.Fields(c).FieldName() == field) return c;
        return -1;
    }
    // Reads the title from the model's header data, which is where a replaced caption shows up for
    // a dataset grid.
    QString Title(const char* field) const {
        return model.headerData(Column(field), Qt::Horizontal, Qt::DisplayRole).toString();
    }

    // Members are destroyed in reverse order: the form goes first and takes its child grid with
    // it, then the model, then the dataset. Keep this order when adding members.
    TClientDataSet data;
    DataSetModel model;
    Tbaseform form;
    QTableView* grid = nullptr;
};

class BaseformShow : public svctest::ServiceTest {
protected:
    // The service is started before the helper because the helper needs its port. The globals that
    // the forms read are then pointed at this fixture's objects, and the state an earlier test may
    // have left in them is cleared.
    void SetUp() override {
        ServiceTest::SetUp();
        StartService();
        helper_ = std::make_unique<TRmoHelper>(Port(), rd::kDefaultLoginKey, 0);
        // A failed login is fatal here: GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(helper_->ReConnSvr("127.0.0.1", Port(), "admin", "admin"));
        pool_ = std::make_unique<TDBMrg>(5, TDBMrg::Countdown::Manual);
        ClientRmoHelper = helper_.get();
        ClientDBMrg = pool_.get();
        // Tests that need a department insert this id into User2Depart. Type 0 is a user bound by
        // PrivilegeList; the administrator case sets 1 instead.
        CurrentUserId = 5;
        CurrentUserType = 0;
        PrivilegeList.clear();
        // Both lists are optionals, and one without a value is read from the service at the next
        // show. Without the reset, a test could see rows cached by the one before it.
        FieldCaptionMap.reset();
        HiddenColumnList.reset();
        // One column for each case of number formatting: a decimal with four places, an integer, a
        // money amount, and text that must get no format.
        Exec(
            "create table ShowProbe (PModel varchar(30), PCostPrice decimal(18,4), PQuantity int, "
            "PayAmount money, Remark varchar(50))");
        // The price and quantity are above 999 so that the thousands separator shows in the
        // formatted text.
        Exec("insert into ShowProbe values ('LM358', 1234.5, 20000, 99.5, 'a')");
        Exec("insert into ShowProbe values ('NE555', 0.25, 7, 1000, 'b')");
    }
    // The globals are cleared before the objects behind them are freed, so no dangling pointer
    // stays reachable. The base class comes last, after the users of its service are gone.
    void TearDown() override {
        ClientRmoHelper = nullptr;
        ClientDBMrg = nullptr;
        helper_.reset();
        pool_.reset();
        ServiceTest::TearDown();
    }

    // Runs the query through the form and not straight on the dataset, so what the form does to
    // its grids after a query is part of the test. The default text yields five columns, with
    // PModel at 0 and Remark at 4.
    void Query(GridWindow& window, const QString& sql = QStringLiteral(
                                       "select PModel,PCostPrice,PQuantity,PayAmount,Remark from ShowProbe")) {
        window.form.QuerySql(sql, &window.data);
    }

    // The fixture owns both objects; ClientRmoHelper and ClientDBMrg only borrow them between
    // SetUp and TearDown.
    std::unique_ptr<TRmoHelper> helper_;
    std::unique_ptr<TDBMrg> pool_;
};

// ---- rights ----------------------------------------------------------------------

struct RightsCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* who;
    int userType;
    // Names of actions, matched without regard to case: ACTADD grants actAdd.
    QStringList privileges;
    // Expected state by action name. Only the actions listed are checked, so a case may leave out
    // those that don't matter to it.
    std::map<std::string, bool> enabled;
};

class Rights : public BaseformShow, public ::testing::WithParamInterface<RightsCase> {};

// The tag decides whether an action is governed and the object name decides whether it is granted.
// With tag 2 and no matching name in the list, actDelete ends disabled for the ordinary user,
// while the administrator gets it without any names.
TEST_P(Rights, FollowTheActionTagsAndTheUsersRightNames) {
    CurrentUserType = GetParam().userType;
    // Must be set in the body, since SetUp has just emptied the list.
    PrivilegeList = GetParam().privileges;
    Tbaseform form;
    form.setObjectName(QStringLiteral("StockQryForm"));
    AddAction(&form, "actAdd", 1);
    AddAction(&form, "actDelete", 2);
    // Starts disabled, so the expected true proves that a granted right switches an action on and
    // that the show does more than switch others off.
    AddAction(&form, "actAudit", 1, false);
    AddAction(&form, "actPrint", 0, false);  // no right: stays as designed
    AddAction(&form, "actRefresh", QVariant());
    // Text that does not convert to a number counts as a right nobody can hold by name; only the
    // administrator gets this action.
    AddAction(&form, "actBroken", QStringLiteral("not a number"));
    auto* own = new OwnAction(&form);
    own->setObjectName(QStringLiteral("actOwn"));
    // Tagged like actAdd and in no user's list, yet expected enabled, so only its class can have
    // spared it.
    own->setProperty(kRightTagProperty, 1);
    // An action of a nested panel is the window's too.
    auto* panel = new QWidget(&form);
    AddAction(panel, "actExport", 3);
    // A window docked inside keeps its own rights.
    auto* docked = new Tbaseform(&form);
    // Only the outer form is shown. This action is enabled, tagged and not granted, so it would
    // end disabled if the outer form reached into the docked one.
    AddAction(docked, "actDockedOnly", 1);

    form.FormShow();

    for (const auto& [name, expected] : GetParam().enabled) {
        // findChild searches the whole tree below the form, so it also reaches the actions of the
        // panel and of the docked form.
        auto* action = form.findChild<QAction*>(QString::fromStdString(name));
        // Stops at a misspelled name, which would otherwise be a null dereference on the next
        // line.
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->isEnabled(), expected) << GetParam().who << ": " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Users, Rights,
                         ::testing::Values(RightsCase{"administrator",
                                                      1,
                                                      {},
                                                      {{"actAdd", true},
                                                       {"actDelete", true},
                                                       {"actAudit", true},
                                                       {"actPrint", false},
                                                       {"actRefresh", true},
                                                       {"actBroken", true},
                                                       {"actOwn", true},
                                                       {"actExport", true},
                                                       {"actDockedOnly", true}}},
                                           RightsCase{"user_with_two_rights",
                                                      0,
                                                      {QStringLiteral("ACTADD"), QStringLiteral("actAudit")},
                                                      {{"actAdd", true},
                                                       {"actDelete", false},
                                                       {"actAudit", true},
                                                       {"actPrint", false},
                                                       {"actRefresh", true},
                                                       {"actOwn", true},
                                                       {"actExport", false},
                                                       {"actDockedOnly", true}}},
                                           // A right whose mark cannot be read is not granted, even when the
                                           // user holds the action's name.
                                           RightsCase{"user_with_unreadable_right",
                                                      0,
                                                      {QStringLiteral("actBroken"), QStringLiteral("actExport")},
                                                      {{"actBroken", false}, {"actExport", true}, {"actAdd", false}}}),
                         [](const auto& info) { return std::string(info.param.who); });

// The same form and action are shown twice with a different list, so the result of the first show
// must not stick.
TEST_F(BaseformShow, RightsAreAppliedAgainAtEveryShow) {
    Tbaseform form;
    QAction* add = AddAction(&form, "actAdd", 1);
    PrivilegeList = {QStringLiteral("actAdd")};
    form.FormShow();
    ASSERT_TRUE(add->isEnabled());

    PrivilegeList.clear();
    form.FormShow();
    EXPECT_FALSE(add->isEnabled());
}

// ---- hidden columns, captions, formats ----------------------------------------------

TEST_F(BaseformShow, HiddenColumnOfOneWindowStaysHiddenThereOnly) {
    // User 5, the current one, is in department 7. User 6 and department 8 are there to show that
    // another department's rows have no effect.
    Exec("insert into User2Depart(DepartID,UserID) values (7,5)");
    Exec("insert into User2Depart(DepartID,UserID) values (8,6)");
    // The key is the form's object name followed directly by the field name, compared without
    // case: StockQryForm and PCostPrice match stockqryformpcostprice.
    Exec("insert into HideColumn(DepartID,ColName) values (7,'stockqryformpcostprice')");
    Exec("insert into HideColumn(DepartID,ColName) values (8,'stockqryformremark')");
    GridWindow stock("StockQryForm");
    GridWindow sell("SellOrderForm");
    Query(stock);
    Query(sell);

    stock.form.FormShow();
    sell.form.FormShow();

    EXPECT_TRUE(stock.grid->isColumnHidden(stock.Column("PCostPrice")));
    EXPECT_FALSE(stock.grid->isColumnHidden(stock.Column("Remark")));  // another department's
    // The same field in another window makes the key SellOrderFormPCostPrice, which has no row.
    EXPECT_FALSE(sell.grid->isColumnHidden(sell.Column("PCostPrice")));
    // A new query makes the columns anew; the hidden one must not come back.
    Query(stock);
    EXPECT_TRUE(stock.grid->isColumnHidden(stock.Column("PCostPrice")));
    EXPECT_FALSE(stock.grid->isColumnHidden(stock.Column("PModel")));
}

TEST_F(BaseformShow, HiddenColumnsAreReadOncePerLogin) {
    Exec("insert into User2Depart(DepartID,UserID) values (7,5)");
    GridWindow stock("StockQryForm");
    Query(stock);
    stock.form.FormShow();
    // Inserted after the first show has read and kept the list, so the second show still works
    // from the old one and leaves PModel visible.
    Exec("insert into HideColumn(DepartID,ColName) values (7,'StockQryFormPModel')");

    stock.form.FormShow();
    EXPECT_FALSE(stock.grid->isColumnHidden(stock.Column("PModel")));

    HiddenColumnList.reset();  // what the next accepted login does
    stock.form.FormShow();
    EXPECT_TRUE(stock.grid->isColumnHidden(stock.Column("PModel")));
}

// Each entry maps a default title to its replacement. Titles without an entry, such as Remark or
// 数量, must come through unchanged.
TEST_F(BaseformShow, CaptionsReplaceDefaultTitlesInEveryKindOfControl) {
    Exec("insert into tbl_field(Fieldname,Fieldvalue) values ('型号','规格型号')");
    Exec("insert into tbl_field(Fieldname,Fieldvalue) values ('名称','品名')");
    GridWindow window("QuotePriceInputFrm");
    // The alias makes 型号 the field name, and with it the default title that the caption list is
    // searched for.
    Query(window, QStringLiteral("select PModel as 型号, Remark from ShowProbe"));
    // A grid over a plain model whose title has blanks around it.
    QStandardItemModel plainModel(1, 2);
    // The blanks are ignored in the lookup: " 型号 " still finds the entry for 型号.
    plainModel.setHorizontalHeaderLabels({QStringLiteral(" 型号 "), QStringLiteral("数量")});
    auto* plainGrid = new QTableView(&window.form);
    plainGrid->setModel(&plainModel);
    auto* combo = new QComboBox(&window.form);
    combo->addItems({QStringLiteral("名称"), QStringLiteral("型号"), QStringLiteral("批号")});
    // A selection other than the first item, to show that replacing the item texts leaves the
    // current index alone.
    combo->setCurrentIndex(1);
    auto* ownCombo = new TKestComboBox(&window.form);  // a subclass keeps its items
    ownCombo->addItems({QStringLiteral("型号")});
    auto* entry = new TExcelGrid(&window.form);
    entry->SetColCount(2);
    entry->Columns()[0].SetTitle(QStringLiteral("型号"));
    entry->Columns()[1].SetTitle(QStringLiteral("单价"));

    window.form.FormShow();

    EXPECT_EQ(window.Title("型号"), QStringLiteral("规格型号"));
    EXPECT_EQ(window.Title("Remark"), QStringLiteral("Remark"));
    EXPECT_EQ(plainModel.headerData(0, Qt::Horizontal).toString(), QStringLiteral("规格型号"));
    EXPECT_EQ(plainModel.headerData(1, Qt::Horizontal).toString(), QStringLiteral("数量"));
    EXPECT_EQ(combo->itemText(0), QStringLiteral("品名"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("规格型号"));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(ownCombo->itemText(0), QStringLiteral("型号"));
    EXPECT_EQ(entry->Columns()[0].Title(), QStringLiteral("规格型号"));
    EXPECT_EQ(entry->Columns()[1].Title(), QStringLiteral("单价"));
    EXPECT_EQ(window.grid->font().pointSize(), 10);

    // No second FormShow follows: the query alone must put the captions on the columns it has made
    // anew.
    Query(window, QStringLiteral("select PModel as 型号, Remark from ShowProbe"));
    EXPECT_EQ(window.Title("型号"), QStringLiteral("规格型号"));
}

TEST_F(BaseformShow, NumberColumnsGetDefaultFormatsOnceTheDataIsThere) {
    GridWindow window("StockQryForm");
    // A format set beforehand wins over the default, so PayAmount keeps 0.0 although it is a
    // number column.
    window.model.setColumnFormat(QStringLiteral("PayAmount"), QStringLiteral("0.0"));
    // The show finds no columns to format; the formats have to be set when the later query brings
    // them.
    window.form.FormShow();  // nothing open yet
    Query(window);

    // The decimals follow the column: decimal(18,4) gets four, so 1234.5 reads 1,234.5000, while
    // the int gets none and 20000 reads 20,000.
    EXPECT_EQ(window.model.columnFormat(QStringLiteral("PCostPrice")), QStringLiteral("###,##0.0000"));
    EXPECT_EQ(window.model.columnFormat(QStringLiteral("PQuantity")), QStringLiteral("###,##0"));
    EXPECT_EQ(window.model.columnFormat(QStringLiteral("PayAmount")), QStringLiteral("0.0"));
    EXPECT_EQ(window.model.columnFormat(QStringLiteral("PModel")), QString());
    EXPECT_EQ(window.model.data(window.model.index(0, window.Column("PCostPrice"))).toString(),
              QStringLiteral("1,234.5000"));
    EXPECT_EQ(window.model.data(window.model.index(0, window.Column("PQuantity"))).toString(),
              QStringLiteral("20,000"));
}

// ---- when the data service cannot be read ------------------------------------------------

TEST_F(BaseformShow, UnreadableListsLeaveTheWindowUsableAndAreAskedForAgain) {
    Exec("insert into User2Depart(DepartID,UserID) values (7,5)");
    Exec("insert into HideColumn(DepartID,ColName) values (7,'stockqryformpcostprice')");
    Exec("insert into tbl_field(Fieldname,Fieldvalue) values ('型号','规格型号')");
    GridWindow window("StockQryForm");
    Query(window);
    QAction* add = AddAction(&window.form, "actAdd", 1);
    PrivilegeList = {QStringLiteral("actAdd")};
    ClientRmoHelper = nullptr;  // no road to the data service

    EXPECT_NO_THROW(window.form.FormShow());

    // Rights come from PrivilegeList in memory, so they are applied even without the service.
    EXPECT_TRUE(add->isEnabled());
    // The two lists differ after a failed read: the captions hold an empty map that can be used as
    // it is, while the hidden columns stay without a value, which makes the next show ask for them
    // again.
    ASSERT_TRUE(FieldCaptionMap.has_value());
    EXPECT_TRUE(FieldCaptionMap->IsEmpty());
    EXPECT_FALSE(HiddenColumnList.has_value());

    ClientRmoHelper = helper_.get();
    window.form.FormShow();
    EXPECT_TRUE(window.grid->isColumnHidden(window.Column("PCostPrice")));
}

// ---- create and close ------------------------------------------------------------------------

TEST_F(BaseformShow, CloseGivesTheUserListDatasetBackOpenToNoOne) {
    Tbaseform form;
    form.FormCreate();
    EXPECT_EQ(form.property("MyTab").value<QObject*>(), nullptr);
    // Fetching the names is what opens the dataset; without this step the later check for a closed
    // one would prove nothing.
    ASSERT_FALSE(form.GetUserNameList().isEmpty());
    TClientDataSet* users = form.GetAnQuery(QStringLiteral("tmpusercds"));

    form.FormClose();

    EXPECT_FALSE(users->Active());
    EXPECT_EQ(form.GetAnQuery(QStringLiteral("tmpusercds")), users);
}

TEST_F(BaseformShow, PlainWindowsOpenMaximisedDialogsDoNot) {
    Tbaseform window;
    Tbaseform dialog;
    // The window type has to be set before FormShow, which decides by it whether to maximise.
    dialog.setWindowFlags(Qt::Dialog);
    window.FormShow();
    dialog.FormShow();
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(dialog.windowState() & Qt::WindowMaximized);
}

// ---- grid layouts -------------------------------------------------------------------------------

class GridLayouts : public BaseformShow {
protected:
    // Only names the path; the file does not exist until a test or SaveGridLayout writes it.
    QString File() const { return dir_.filePath(QStringLiteral("gridfile.ini")); }
    // Removed together with the fixture, so each test starts without a layout file.
    QTemporaryDir dir_;
};

TEST_F(GridLayouts, SavedLayoutComesBackWhenTheDataArrives) {
    {
        QFile file(File());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Column7 is a leftover that a five-column grid would not overwrite by itself, so it shows
        // whether the old section is cleared. The Other section must survive the save.
        file.write("[StockQry]\nColumn7=Gone\nWidth7=10\n[Other]\nColumnCount=1\nColumn0=X\n");
    }
    GridWindow first("StockQryForm");
    Query(first);
    QHeaderView* header = first.grid->horizontalHeader();
    // moveSection takes visual positions, unlike resizeSection below, which takes the logical
    // column. Remark moves from 4 to 0, giving Remark, PModel, PCostPrice, PQuantity, PayAmount.
    header->moveSection(header->visualIndex(first.Column("Remark")), 0);
    header->resizeSection(first.Column("PModel"), 177);
    first.grid->sortByColumn(first.Column("PQuantity"), Qt::DescendingOrder);
    first.grid->verticalHeader()->setDefaultSectionSize(31);
    ASSERT_TRUE(SaveGridLayout(first.grid, QStringLiteral("StockQry"), File()));

    GridWindow second("StockQryForm");
    // There are no columns to lay out yet, so the layout has to be held until the query brings
    // them.
    RestoreGridLayout(second.grid, QStringLiteral("StockQry"), File());  // at creation: no data yet
    // The fields come in another order on purpose: Remark is now column 2, not 4, and PQuantity 3,
    // not 2. The layout comes back right only if it is matched by field name and not by index.
    Query(second, QStringLiteral("select PModel,PCostPrice,Remark,PQuantity,PayAmount from ShowProbe"));

    QHeaderView* restored = second.grid->horizontalHeader();
    EXPECT_EQ(restored->logicalIndex(0), second.Column("Remark"));
    EXPECT_EQ(restored->logicalIndex(1), second.Column("PModel"));
    EXPECT_EQ(restored->sectionSize(second.Column("PModel")), 177);
    EXPECT_EQ(restored->sortIndicatorSection(), second.Column("PQuantity"));
    EXPECT_EQ(restored->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(second.grid->verticalHeader()->defaultSectionSize(), 31);

    // The section was replaced whole; other sections stay.
    QSettings file(File(), QSettings::IniFormat);
    EXPECT_FALSE(file.contains(QStringLiteral("StockQry/Column7")));
    EXPECT_EQ(file.value(QStringLiteral("Other/Column0")).toString(), QStringLiteral("X"));
}

// With no stored layout, a width set by the user must still outlive the columns it was set on: the
// second query makes them anew and Remark has to be 211 wide again.
TEST_F(GridLayouts, UserChangesSurviveANewQueryAndAreSaved) {
    GridWindow window("StockQryForm");
    RestoreGridLayout(window.grid, QStringLiteral("StockQry"), File());  // no file yet
    Query(window);
    window.grid->horizontalHeader()->resizeSection(window.Column("Remark"), 211);

    Query(window);
    EXPECT_EQ(window.grid->horizontalHeader()->sectionSize(window.Column("Remark")), 211);

    // The dataset is closed before the save, so the layout must be written with all its columns
    // even though the data is gone.
    window.data.Close();  // closed when the window goes
    ASSERT_TRUE(SaveGridLayout(window.grid, QStringLiteral("StockQry"), File()));
    const auto saved = TGridLayout::Load(File(), QStringLiteral("StockQry"));
    ASSERT_TRUE(saved.has_value());
    // Fatal on a mismatch, because the lines below index the fifth column.
    ASSERT_EQ(saved->columns.size(), 5);
    EXPECT_EQ(saved->columns[4].field, QStringLiteral("Remark"));
    EXPECT_EQ(saved->columns[4].width, 211);
}

}  // namespace
