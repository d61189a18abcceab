// The reminder dashboard on "主控台": four reminder boxes switched by the
// prompt options, the list of orders waiting for audit and messages, and the
// rotating announcement over the ribbon. What the boxes and the audit list
// hold, and what their reminders open, the areas register
// (foundation/modules/reminders.h).
#include "CorvaClient/shell/main_form.h"

#include <QTimer>

#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/input_layout.h"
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

// A reminder: underlined and blue under the mouse, a click opens its window.
class ReminderLabel : public QLabel {
public:
    ReminderLabel(const QString& caption, const QString& key, std::function<void()> onClick, QWidget* parent)
        : QLabel(caption, parent), onClick_(std::move(onClick)) {
        // The click does not read this property; it works with the copy of the key that its
        // callback captured.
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
        // The click counts only if the left button comes up inside the label, so a user can press,
        // slide off and let go without opening anything.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onClick_();
    }

private:
    void Plain() { setStyleSheet(QStringLiteral("color: black; text-decoration: none;")); }
    std::function<void()> onClick_;
};

QGroupBox* NewBox(const char* name, const char* caption, QWidget* parent, int left, int top) {
    auto* box = NewNamed<QGroupBox>(name, QString::fromUtf8(caption), parent);
    // The height of 184 holds ten rows of 16 pixels plus 24 for the title and the lower edge. It
    // agrees with AddReminder, which puts the last row (9) at y = 160, and with the ten-row limit
    // in FillReminderBox. BuildDashboard spaces the boxes by this size: 16 + 300 + 16 gives the
    // left edge 332, and 16 + 184 + 16 gives the top 216.
    box->setGeometry(left, top, 300, 16 * 10 + 24);
    box->hide();
    return box;
}

}  // namespace

// formpage_ must exist before this runs, because its currentChanged signal is connected here.
// tabmain_ and popuptime_ are read only when a page change arrives.
void TMainForm::BuildDashboard(QWidget* tabmain) {
    auto* row = new QHBoxLayout(tabmain);
    row->setContentsMargins(0, 0, 0, 0);
    // This widget gets no layout on purpose of position: a layout would reset the boxes' geometry
    // and undo the moves made in eventFilter.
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
    // The step runs through Guarded because an exception must not travel out of a slot into Qt's
    // event loop.
    connect(tvprompt_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node) { Guarded([this, node] { tvpromptDblClick(node); }); });
    connect(tvprompt_, &QTreeWidget::itemEntered, this,
            [this](QTreeWidgetItem* node) { tvprompt_->setToolTip(node ? node->text(0) : QString()); });
    // Coming back to the dashboard restarts the timer if it stands still. Leaving it stops the
    // timer only when groupQuote_ holds at least one reminder; with that box empty, the timer runs
    // on behind the other pages, whatever the remaining boxes hold.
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
    // ReminderBox serves as the test for one of the four boxes here; other watched objects go
    // straight to the base class.
    if (!box || !ReminderBox(box->objectName())) return Tbaseform::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress) {
        dragPressed_ = mouse->position().toPoint();
        // A press with another button clears dragBox_, so its release moves nothing.
        dragBox_ = mouse->button() == Qt::LeftButton ? box : nullptr;
    } else if (event->type() == QEvent::MouseButtonRelease && dragBox_ == box) {
        const QPoint at = mouse->position().toPoint();
        // Movement below the platform's drag distance is taken as a shaky click and leaves the box
        // in place. Otherwise the new corner is the release point in the parent minus the pressed
        // point in the box: a box at (16,16), pressed at (10,5) and released at (60,25), maps to
        // (76,41) and moves to (66,36).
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

// findChildren returns a list of its own, so deleting the labels does not disturb the loop. Events
// are processed after each deletion, so handlers may run while the box is half empty.
void TMainForm::ClearBox(QGroupBox* box) {
    const auto labels = box->findChildren<QLabel*>();
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        delete *it;
        QCoreApplication::processEvents();
    }
}

void TMainForm::AddReminder(QGroupBox* box, int row, const modules::ReminderLine& line) {
    const QString name = box->objectName();
    // Key and box name are captured by value, since the click comes long after the caller's line
    // has gone. The name is enough, because ReminderClicked looks up the source by it again.
    const QString key = line.key;
    auto* label = new ReminderLabel(
        line.caption, key, [this, name, key] { Guarded([this, name, key] { ReminderClicked(name, key); }); }, box);
    label->move(2, 16 + 16 * row);
    label->adjustSize();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    label->show();
}

// Empties the box before asking whether it is wanted, so that switching the option off also
// removes the old reminders. The query object belongs to the caller and is closed again at the end
// for the next box.
void TMainForm::FillReminderBox(QGroupBox* box, TClientDataSet* qry) {
    ClearBox(box);
    const modules::ReminderBoxSource* source = modules::Reminders::Box(box->objectName());
    if (!source || !source->wanted()) {
        box->hide();
        return;
    }
    qry->Close();
    QuerySql(source->sql(), qry);
    QCoreApplication::processEvents();
    if (!qry->IsEmpty()) box->show();
    int row = 0;
    for (qry->First(); !qry->Eof() && row < 10; qry->Next(), ++row) AddReminder(box, row, source->line(*qry));
    qry->Close();
}

void TMainForm::ListAuditPrompts(TClientDataSet* qry) {
    for (const modules::AuditPromptSource& prompt : modules::Reminders::AuditPrompts()) {
        QWidget* window = KeptWindow(prompt.windowClass);
        auto* audit = window ? window->findChild<QAction*>(prompt.action) : nullptr;
        // User type 1 gets each registered prompt. Anyone else needs the prompt's window to be
        // among the kept ones already, with its audit action enabled; a window not yet made counts
        // as no right.
        if (CurrentUserType != 1 && !(audit && audit->isEnabled())) continue;
        qry->Close();
        QuerySql(prompt.sql(), qry);
        QCoreApplication::processEvents();
        if (!qry->IsEmpty()) pnlprompt_->setVisible(true);
        // These nodes get no user data, which is how tvpromptDblClick tells them from messages.
        for (qry->First(); !qry->Eof(); qry->Next())
            new QTreeWidgetItem(tvprompt_, {prompt.title + QString::fromStdString(qry->Fields(0).AsString())});
        qry->Close();
    }
}

// One query object serves the boxes, the audit list and the messages in turn, so each step must
// finish with it before the next. The tree is cleared once, before ListAuditPrompts, since both
// later steps only append.
void TMainForm::popuptimeTimer() {
    TClientDataSet* qry = GetAnQuery(QStringLiteral("popupqry"));
    for (QGroupBox* box : {groupQuote_, GroupLack_, GroupNeedRecv_, GroupNeedPay_}) FillReminderBox(box, qry);
    tvprompt_->clear();
    ListAuditPrompts(qry);
    QuerySql(QStringLiteral("select top 10 MessageID,Message From Historymessage where  Msgtype=2 and receiver=%1")
                 .arg(baseform::SqlT(CurrentUserName)),
             qry);
    QCoreApplication::processEvents();
    if (!qry->IsEmpty()) pnlprompt_->setVisible(true);
    for (qry->First(); !qry->Eof(); qry->Next()) {
        auto* node = new QTreeWidgetItem(tvprompt_, {QString::fromStdString(qry->Fields(1).AsString())});
        // The id marks the node as a message. Reading absent data gives 0, so 0 cannot serve as a
        // message id.
        node->setData(0, Qt::UserRole, qry->Fields(0).AsInteger());
    }
    qry->Close();
    RefreshAnnouncement();
}

// The dataset stays open between calls and its cursor remembers the announcement reached. Each
// call moves one row on; once the end is reached, the next call runs the query again, which also
// picks up changed announcements.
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
        // A blank row leaves the previous announcement standing. Equal text is not set again,
        // because setPlainText would reset the cursor and scroll position.
        if (text != mmogongao_->toPlainText() && !text.trimmed().isEmpty()) mmogongao_->setPlainText(text);
    }
    if (ribbon_->currentWidget()->objectName() != QLatin1String("tabmoney"))
        mmogongao_->setVisible(!mmogongao_->toPlainText().trimmed().isEmpty());
}

// A message is deleted from the table, while its node stays until popuptimeTimer rebuilds the
// tree. An audit prompt has its text without the title put on the clipboard.
void TMainForm::tvpromptDblClick(QTreeWidgetItem* node) {
    if (!node) return;
    const int messageId = node->data(0, Qt::UserRole).toInt();
    if (messageId != 0) {
        ExecAnSql(QStringLiteral("delete historyMessage where messageid=%1").arg(messageId));
        return;
    }
    QString text = node->text(0);
    // The node does not record its source, so each registered title is removed in turn: a title
    // "A: " followed by "1001" leaves "1001".
    for (const modules::AuditPromptSource& prompt : modules::Reminders::AuditPrompts()) text.remove(prompt.title);
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TMainForm::ReminderClicked(const QString& box, const QString& key) {
    const modules::ReminderBoxSource* source = modules::Reminders::Box(box);
    if (!source) return;
    // A window this client does not have is no matter of rights.
    if (!ActionAvailable(source->right)) {
        modules::ShowMessage(this, QString::fromUtf8(kWindowNotAvailable), QStringLiteral("错误"),
                             modules::MsgIcon::Error);
        return;
    }
    QAction* right = Action(source->right);
    // The enabled state of the action stands for the user's right, and an action that does not
    // exist is refused in the same way.
    if (!right || !right->isEnabled()) {
        modules::ShowMessage(this, source->refusal, QStringLiteral("错误"), modules::MsgIcon::Error);
        return;
    }
    source->open(*this, key);
}
