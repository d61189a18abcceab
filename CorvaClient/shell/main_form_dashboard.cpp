// The reminder dashboard on "主控台": four reminder boxes switched by the
// prompt options, the list of orders waiting for audit and messages, and the
// rotating announcement over the ribbon.
#include "CorvaClient/shell/main_form.h"

#include <QTimer>

#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/shell/ribbon.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char* const kSellAudit = "需审核销售单";
const char* const kBuyAudit = "需审核入库单";

// A reminder: underlined and blue under the mouse, a click opens its window.
class ReminderLabel : public QLabel {
public:
    ReminderLabel(const QString& caption, const QString& key, std::function<void()> onClick, QWidget* parent)
        : QLabel(caption, parent), onClick_(std::move(onClick)) {
        setProperty("hint", key);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_TranslucentBackground);
        Plain();
    }

protected:
    void enterEvent(QEnterEvent*) override {
        setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    }
    void leaveEvent(QEvent*) override { Plain(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onClick_();
    }

private:
    void Plain() { setStyleSheet(QStringLiteral("color: black; text-decoration: none;")); }
    std::function<void()> onClick_;
};

QGroupBox* NewBox(const char* name, const char* caption, QWidget* parent, int left, int top) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(left, top, 300, 16 * 10 + 24);
    box->hide();
    return box;
}

}  // namespace

void TMainForm::BuildDashboard(QWidget* tabmain) {
    auto* row = new QHBoxLayout(tabmain);
    row->setContentsMargins(0, 0, 0, 0);
    auto* area = new QWidget(tabmain);
    row->addWidget(area, 1);
    groupQuote_ = NewBox("groupQuote", "询报价提醒", area, 16, 16);
    GroupLack_ = NewBox("GroupLack", "缺货提醒", area, 332, 16);
    GroupNeedRecv_ = NewBox("GroupNeedRecv", "应收款提醒", area, 16, 216);
    GroupNeedPay_ = NewBox("GroupNeedPay", "应付款提醒", area, 332, 216);

    for (QGroupBox* box : {groupQuote_, GroupLack_, GroupNeedRecv_, GroupNeedPay_}) box->installEventFilter(this);

    pnlprompt_ = new QWidget(tabmain);
    pnlprompt_->setObjectName(QStringLiteral("pnlprompt"));
    pnlprompt_->setFixedWidth(188);
    auto* column = new QVBoxLayout(pnlprompt_);
    column->addWidget(new QLabel(QStringLiteral("温馨提示"), pnlprompt_));
    tvprompt_ = new QTreeWidget(pnlprompt_);
    tvprompt_->setObjectName(QStringLiteral("tvprompt"));
    tvprompt_->setHeaderHidden(true);
    tvprompt_->setRootIsDecorated(false);
    tvprompt_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvprompt_->setStyleSheet(QStringLiteral("color: red;"));
    tvprompt_->setMouseTracking(true);
    column->addWidget(tvprompt_);
    row->addWidget(pnlprompt_);
    connect(tvprompt_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node) { Guarded([this, node] { tvpromptDblClick(node); }); });
    connect(tvprompt_, &QTreeWidget::itemEntered, this,
            [this](QTreeWidgetItem* node) { tvprompt_->setToolTip(node ? node->text(0) : QString()); });
    connect(formpage_, &QTabWidget::currentChanged, this, [this](int index) {
        if (formpage_->widget(index) == tabmain_) {
            if (!popuptime_->isActive()) popuptime_->start();
        } else if (!groupQuote_->findChildren<QLabel*>().isEmpty()) {
            popuptime_->stop();
        }
    });
}

// Users arrange the reminder boxes by dragging them: where the mouse lets go,
// the point they pressed lies under it.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QGroupBox*>(watched);
    if (!box || !ReminderBox(box->objectName())) return Tbaseform::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress) {
        dragPressed_ = mouse->position().toPoint();
        dragBox_ = mouse->button() == Qt::LeftButton ? box : nullptr;
    } else if (event->type() == QEvent::MouseButtonRelease && dragBox_ == box) {
        const QPoint at = mouse->position().toPoint();
        if ((at - dragPressed_).manhattanLength() >= QApplication::startDragDistance())
            box->move(box->mapToParent(at) - dragPressed_);
        dragBox_ = nullptr;
    }
    return Tbaseform::eventFilter(watched, event);
}

QGroupBox* TMainForm::ReminderBox(const QString& name) const {
    for (QGroupBox* box : {groupQuote_, GroupLack_, GroupNeedRecv_, GroupNeedPay_})
        if (box->objectName() == name) return box;
    return nullptr;
}

void TMainForm::ClearBox(QGroupBox* box) {
    const auto labels = box->findChildren<QLabel*>();
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        delete *it;
        QCoreApplication::processEvents();
    }
}

void TMainForm::AddReminder(QGroupBox* box, int row, const QString& caption, const QString& key, const QString& kind) {
    auto* label = new ReminderLabel(
        caption, key, [this, kind, key] { Guarded([this, kind, key] { ReminderClicked(kind, key); }); }, box);
    label->move(2, 16 + 16 * row);
    label->adjustSize();
    label->show();
}

void TMainForm::popuptimeTimer() {
    TClientDataSet* qry = GetAnQuery(QStringLiteral("popupqry"));
    const struct {
        QGroupBox* box;
        bool on;
        QString sql;
        QString separator;
        const char* kind;
    } blocks[] = {
        {groupQuote_, QuotePrompt,
         QStringLiteral("select top 10 title,message,createtime From NoticeInfo where receuserid=%1 and noticetype=6")
             .arg(CurrentUserId),
         QString(), "quote"},
        {GroupLack_, LackStockPrompt,
         QStringLiteral("select top 10  Pmodel,Pquantity From Stock where Pquantity<=0 or Pquantity<WarnQuantity "),
         QStringLiteral("--数量:"), "stock"},
        {GroupNeedRecv_, RecvMoneyPrompt,
         QStringLiteral("select top 10  OrderCode,NeedPay-Payed From MoneyNeed where MoneyType=1 and Payed<NeedPay "
                        "and CreateTime<getdate()-3 order by needid"),
         QStringLiteral("--应收:"), "recv"},
        {GroupNeedPay_, PayMoneyPrompt,
         QStringLiteral("select top 10 OrderCode,NeedPay-Payed From MoneyNeed where MoneyType=0 and Payed<NeedPay "
                        "and CreateTime<getdate()-3 order by needid "),
         QStringLiteral("--应付:"), "pay"},
    };
    for (const auto& block : blocks) {
        ClearBox(block.box);
        if (!block.on) {
            block.box->hide();
            continue;
        }
        qry->Close();
        QuerySql(block.sql, qry);
        QCoreApplication::processEvents();
        if (!qry->IsEmpty()) block.box->show();
        int row = 0;
        for (qry->First(); !qry->Eof() && row < 10; qry->Next(), ++row) {
            const QString first = QString::fromStdString(qry->Fields(0).AsString());
            QString caption;
            QString key = first;
            if (block.box == groupQuote_) {
                const QDateTime at = QDateTime::fromString(QString::fromStdString(qry->Fields(2).AsString()).left(19),
                                                           QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                caption = first + QStringLiteral("--") + at.toString(QStringLiteral("yyyy-MM-dd"));
                key = QString::fromStdString(qry->Fields(1).AsString());
            } else {
                caption = first + block.separator + QString::fromStdString(qry->Fields(1).AsString());
            }
            AddReminder(block.box, row, caption, key, QLatin1String(block.kind));
        }
        qry->Close();
    }

    tvprompt_->clear();
    auto auditAllowed = [](const char* windowClass, const char* action) {
        if (CurrentUserType == 1) return true;
        QWidget* window = MainForm ? MainForm->KeptWindow(QLatin1String(windowClass)) : nullptr;
        auto* audit = window ? window->findChild<QAction*>(QLatin1String(action)) : nullptr;
        return audit && audit->isEnabled();
    };
    auto listOrders = [&](const char* table, const char* title) {
        qry->Close();
        QuerySql(QStringLiteral("select top 10 OrderCode From %1 where  Audited=0  ").arg(QLatin1String(table)), qry);
        QCoreApplication::processEvents();
        if (!qry->IsEmpty()) pnlprompt_->setVisible(true);
        for (qry->First(); !qry->Eof(); qry->Next())
            new QTreeWidgetItem(tvprompt_,
                                {QString::fromUtf8(title) + QString::fromStdString(qry->Fields(0).AsString())});
        qry->Close();
    };
    if (auditAllowed("TOrder_QrySellForm", "actauditSellOrder")) listOrders("Salesorder", kSellAudit);
    if (auditAllowed("TOrder_QrystockForm", "actAuditBuyorder")) listOrders("Instockorder", kBuyAudit);
    QuerySql(QStringLiteral("select top 10 MessageID,Message From Historymessage where  Msgtype=2 and receiver=%1")
                 .arg(corva::SqlT(CurrentUserName)),
             qry);
    QCoreApplication::processEvents();
    if (!qry->IsEmpty()) pnlprompt_->setVisible(true);
    for (qry->First(); !qry->Eof(); qry->Next()) {
        auto* node = new QTreeWidgetItem(tvprompt_, {QString::fromStdString(qry->Fields(1).AsString())});
        node->setData(0, Qt::UserRole, qry->Fields(0).AsInteger());
    }
    qry->Close();
    RefreshAnnouncement();
}

void TMainForm::RefreshAnnouncement() {
    if (!gongaoqry_) gongaoqry_ = GetAnQuery(QStringLiteral("gongaoqry"));
    const QString sql = QStringLiteral("select content from gonggao");
    if (gongaoqry_->Active()) {
        if (gongaoqry_->Eof()) {
            QuerySql(sql, gongaoqry_);
            gongaoqry_->First();
        } else {
            gongaoqry_->Next();
        }
    } else {
        QuerySql(sql, gongaoqry_);
        gongaoqry_->First();
    }
    if (!gongaoqry_->IsEmpty()) {
        const QString text = QString::fromStdString(gongaoqry_->Fields(0).AsString());
        if (text != mmogongao_->toPlainText() && !text.trimmed().isEmpty()) mmogongao_->setPlainText(text);
    }
    if (ribbon_->currentWidget()->objectName() != QLatin1String("tabmoney"))
        mmogongao_->setVisible(!mmogongao_->toPlainText().trimmed().isEmpty());
}

void TMainForm::tvpromptDblClick(QTreeWidgetItem* node) {
    if (!node) return;
    const int messageId = node->data(0, Qt::UserRole).toInt();
    if (messageId != 0) {
        ExecAnSql(QStringLiteral("delete historyMessage where messageid=%1").arg(messageId));
        return;
    }
    QString text = node->text(0);
    text.remove(QString::fromUtf8(kBuyAudit)).remove(QString::fromUtf8(kSellAudit));
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TMainForm::ReminderClicked(const QString& kind, const QString& key) {
    const struct {
        const char* kind;
        const char* right;
        const char* refusal;
    } rules[] = {
        {"quote", "actQuoteQry", "您没有询报价操作权限"},
        {"stock", "actStockQry", "您没有库存操作权限"},
        {"recv", "actMoneyRecv", "您没有收款操作权限"},
        {"pay", "actMoneyPay", "您没有付款操作权限"},
    };
    for (const auto& rule : rules) {
        if (kind != QLatin1String(rule.kind)) continue;
        // A window this client does not have is no matter of rights.
        if (!ActionAvailable(QLatin1String(rule.right))) {
            shell::ShowMessage(this, QString::fromUtf8(kWindowNotAvailable), QStringLiteral("错误"),
                               shell::MsgIcon::Error);
            return;
        }
        QAction* right = Action(QLatin1String(rule.right));
        if (!right || !right->isEnabled()) {
            shell::ShowMessage(this, QString::fromUtf8(rule.refusal), QStringLiteral("错误"), shell::MsgIcon::Error);
            return;
        }
        if (kind == QLatin1String("quote")) {
            actQuoteQryExecute();
            if (QWidget* list = KeptWindow(QStringLiteral("TQuotePriceQryForm")))
                QMetaObject::invokeMethod(list, "loadonequote", Q_ARG(QString, key), Q_ARG(bool, true));
        } else if (kind == QLatin1String("stock")) {
            actStockQryExecute();
            if (QWidget* stock = KeptWindow(QStringLiteral("TStockQryForm"))) {
                if (QObject* memo = stock->findChild<QObject*>(QStringLiteral("KeyMemo")))
                    memo->setProperty("plainText", key);
                QMetaObject::invokeMethod(stock, "actStockQryExecute");
            }
        } else {
            std::unique_ptr<QWidget> window(shell::ModuleRegistry::Create(QStringLiteral("TMoneyNeedFrm")));
            if (!window) return;
            window->setProperty("MoneyType", kind == QLatin1String("recv") ? 1 : 0);
            if (QObject* edit = window->findChild<QObject*>(QStringLiteral("KeyEdit"))) edit->setProperty("text", key);
            if (QObject* box = window->findChild<QObject*>(QStringLiteral("Keybox")))
                box->setProperty("currentIndex", 2);
            QMetaObject::invokeMethod(window.get(), "actMoneyNeedExecute");
            shell::RunModal(window.get());
        }
        return;
    }
}
