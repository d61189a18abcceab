#pragma once
// TOrderListForm: the list of one kind of order (sales, in-stock or
// processing), one class driven by a kind row as the lists of orders before
// goods move and of returns are. It finds orders with the window's search,
// shows the lines of the current order in a panel under its row or every
// line in the detailed grid, and confirms (对单), opens, enters, imports,
// deletes and exports orders and shows their partner.
//
// A window of a kind derives from it and keeps what is its own: its search
// bar (AddFilterBar), its actions and their tool bar, its columns
// (AddGrids), its statements and its audit. Where the kinds' lists differ in
// what the users see, the difference is a field of the kind row.
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/query/query_form.h"
#include "CorvaClient/trade/posting/list_conditions.h"
#include "CorvaClient/trade/posting/order_delete_sql.h"
#include "CorvaClient/trade/posting/posting_types.h"

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QVBoxLayout;
class TClientDataSet;
class TListGrid;

namespace posting {

struct OrderListKind {
    OrderKind order = OrderKind::Sales;
    const char* name = "";     // the window's component name
    const char* caption = "";
    const char* document = "";  // "销售单", as the questions name one order
    // Pool datasets of the orders and of the current order's lines.
    const char* ordersPool = "";
    const char* linesPool = "";
    const char* idField = "";
    const char* guidField = "";
    const char* linesGrid = "";  // the line grid's component name
    // Layout sections in "gridfile.ini"; no detailed grid without its own.
    const char* ordersLayout = "";
    const char* linesLayout = "";
    const char* detailedLayout = nullptr;
    QString (*linesSql)(const QStringList& lineFields, const QString& orderGuid) = nullptr;
    QString (*confirmSql)(qint64 orderId) = nullptr;
    // The action that opens the current order (a double click runs it).
    const char* modifyAction = nullptr;
    // The amount change (its menu on the line grid) only of audited orders.
    bool changesAuditedOnly = false;
    bool findNeedsRight = false;  // "查询" is enabled by its own right
    int partnerType = 1;          // 1 customer, 2 supplier
    bool partnerModal = true;

    // ---- where the Parts of the lists differ ---------------------------------
    // The line panel: 18 pixels a line and 50; lower than the floor, 120.
    int linePanelFloor = 0;
    // The confirm is refused for an audited order.
    bool confirmRefusesAudited = false;
    // Deleting: the marked rows of the shown grid (else the order grid);
    // several orders at once only where the list takes them.
    bool deletesSeveral = true;
    bool deleteCountsShownGrid = false;
    QString severalQuestion;  // "您确定要删除选中的入库单吗？"
    modules::MsgIcon singleRefusalIcon = modules::MsgIcon::Warning;
    modules::MsgIcon severalRefusalIcon = modules::MsgIcon::Warning;
    bool logsSingleDelete = false;
    // "删除完成" before the list is queried again (else after it); after a
    // run over several orders only where the list says it.
    bool doneBeforeRefresh = true;
    bool doneAfterSeveral = false;

    // ---- the export ----------------------------------------------------------
    const char* exportLog = nullptr;  // no export without it
    QStringList exportTitles;         // the header line; none when empty
    QList<int> exportCodeColumns;     // empty without the right "CompanyCode"
    QList<int> exportCostColumns;     // empty without the right "PCostPrice"
    // Said for an empty result; without it an empty file is written.
    const char* emptyExport = nullptr;
    bool exportSaysDoneBeforeLog = true;
};

}  // namespace posting

class TOrderListForm : public TQueryForm {
    Q_OBJECT
public:
    ~TOrderListForm() override;
    const posting::OrderListKind& Kind() const { return kind_; }

    Q_INVOKABLE void BtnFindClick();
    // Loads the lines of the current order into the panel under its row.
    void gridmasterRowDetailPanelShow();
    // Reads the lines of the order the list stands on, in either view, into
    // Lines(); false (and the failure shown) when they could not be read.
    bool ReadCurrentLines();
    // The grid the list is shown in: the detailed one while it is on.
    TListGrid* ShownGrid() const;
    TListGrid* LineGrid() const { return lines_; }
    TClientDataSet* Orders() const { return orders_; }
    TClientDataSet* Lines() const { return linesData_; }

    void NewOrder(const QString& windowClass);
    // Opens the current order, read only once audited; a saved change
    // queries the list again.
    void ModifyOrder(const QString& windowClass);
    void ImportOrders(const QString& windowClass);
    void ConfirmOrder();
    void DeleteOrders();
    void ExportOrders();
    // The customer or supplier of the current order.
    void ShowPartner();

    QLineEdit* edtordercode = nullptr;
    QLineEdit* edtProductor = nullptr;
    QComboBox* ProductType = nullptr;
    QDateEdit* datetime1 = nullptr;
    QDateEdit* datetime2 = nullptr;
    QPushButton* BtnFind = nullptr;
    QCheckBox* chkDispDetail = nullptr;  // lists with a detailed grid only
    TListGrid* gridmaster = nullptr;
    TListGrid* GridDispAll = nullptr;
    QMenu* pmchange = nullptr;  // lists with an amount change only

protected:
    TOrderListForm(const posting::OrderListKind& kind, QWidget* parent);

    // The list's statement from the window's search.
    virtual QString ListSql() const = 0;
    // The export's statement (lists with an export).
    virtual QString ExportSql() const { return {}; }
    // The name box of the salesman or buyer the search bar offers.
    virtual QComboBox* UsersBox() const = 0;

    // The search bar of the window's inputs ("查询" runs the search, and so
    // does Enter in any of them); the inputs bind themselves to members.
    void AddFilterBar(const QList<InputSpec>& inputs);
    // The inputs every list has, bound to the members above.
    InputSpec OrderCodeInput();
    InputSpec ProductInput();
    InputSpec ProductKeyInput();
    InputSpec FromDateInput();
    InputSpec ToDateInput();
    InputSpec FindButton();
    InputSpec DetailedCheck();
    // The filters every list has, as the user set them.
    void FillSearch(posting::OrderSearch& search) const;
    // The tool bar of the named actions under the search bar.
    QToolBar* AddToolBarRow(const QStringList& actions);
    // The order grid, the line grid in its panel and the detailed grid
    // (when the kind has one), under the tool bar.
    void AddGrids(const QList<TListGridColumn>& orders, const QList<TListGridColumn>& lines,
                  const QList<TListGridColumn>& detailed = {});
    void AddRow(QWidget* row);
    // The action "actchange" dropped down from the line grid's 型号 cells.
    void AddAmountChangeMenu();
    // The button of the line grid's 型号 cells drops the menu down, while
    // `offered` (when given) says the current order takes it.
    void DropMenuFromModelCells(QMenu* menu, std::function<bool()> offered = {});

    void BeforeFormShow() override;
    void closeEvent(QCloseEvent* event) override;

    bool HasRows() const;
    // Puts the dataset on the shown grid's current row; false without one.
    bool Current();
    QString CurrentGuid() const;
    // Moves the list to the order, and one further down when asked.
    void Locate(const QString& guid, bool thenNext);
    // The audit's first steps: a warning for an audited order, then the
    // user's OK. False when the audit stops there.
    bool AskAudit(const QString& auditedWarning);
    // The current order's lines as the audit posts them; none, with the
    // warning of the order's code followed by `noLines`, when it has none.
    // Which lines an audit posts: what the detail panel shows, or those of
    // the order the current row belongs to whichever view shows it.
    enum class AuditLines { OfDetailPanel, OfCurrentOrder };
    std::optional<QList<posting::StockLine>> LinesToAudit(const QString& noLines,
                                                          AuditLines from = AuditLines::OfDetailPanel);

private:
    bool DeleteCurrent(const QString& logTitle);
    void RefuseAuditedDelete(modules::MsgIcon icon);
    void SayDeleted();

    posting::OrderListKind kind_;
    QVBoxLayout* column_ = nullptr;
    TListGrid* lines_ = nullptr;
    TClientDataSet* orders_ = nullptr;
    TClientDataSet* linesData_ = nullptr;
};
