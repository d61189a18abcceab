#include "CorvaClient/foundation/modules/window_parts.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "remotedata/dataset/client_data_set.h"

#include <QAction>
#include <QSignalBlocker>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

namespace corva {

namespace {

class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> run) : QObject(parent), run_(std::move(run)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        run_();
        return true;
    }

private:
    std::function<void()> run_;
};

}  // namespace

QString SendBatch(Tbaseform& road, const QStringList& batch) {
    try {
        return road.ExecBatchSql(batch) ? QString() : QStringLiteral("连接服务器失败");
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
}

void LogAfter(Tbaseform& road, const QString& title, const QString& oldData, const QString& newData, int type) {
    try {
        road.AddLog(title, oldData, newData, type);
    } catch (const std::exception&) {
    }
}

bool FillUserChoice(Tbaseform& road, QComboBox* box) {
    const QString chosen = box->currentText();
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(QStringLiteral("所有"));
    bool read = true;
    try {
        box->addItems(road.GetUserNameList());
    } catch (const std::exception&) {
        read = false;
    }
    box->setCurrentIndex(std::max(0, box->findText(chosen)));
    return read;
}

bool MainActionEnabled(const char* name) {
    if (!MainServices()) return true;
    const QAction* action = MainServices()->Action(QLatin1String(name));
    return action && action->isEnabled();
}

QString CellText(const TClientDataSet& ds, int row, const char* field) {
    const TField* f = ds.FindField(field);
    if (!f || row < 0 || row >= ds.RecordCount()) return {};
    const rd::Variant& value = ds.CellValue(row, f->Index());
    return value.IsNull() ? QString() : QString::fromStdString(value.ToString());
}

void RunOnEnter(QWidget* input, std::function<void()> run) {
    input->installEventFilter(new EnterFilter(input, std::move(run)));
}

QDateEdit* NewDateEdit(QWidget* parent, const char* name, const QDate& date) {
    auto* edit = new QDateEdit(date, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

QComboBox* NewChoice(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    return box;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QHBoxLayout* SaveCancelRow(QWidget* dialog, QPushButton*& btnsave, QPushButton*& btncancel,
                           std::function<bool()> save) {
    btnsave = NewButton(dialog, "btnsave", QStringLiteral("保存"));
    btncancel = NewButton(dialog, "btncancel", QStringLiteral("取消"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnsave);
    row->addWidget(btncancel);
    QObject::connect(btnsave, &QPushButton::clicked, dialog, [dialog, save = std::move(save)] {
        if (save()) dialog->close();
    });
    QObject::connect(btncancel, &QPushButton::clicked, dialog, &QWidget::close);
    return row;
}

QLineEdit* NewAmountEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), edit));
    return edit;
}

QPlainTextEdit* NewMemo(QWidget* parent, const char* name, int maxLength) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setFixedHeight(70);
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        if (memo->toPlainText().size() > maxLength) memo->setPlainText(memo->toPlainText().left(maxLength));
    });
    return memo;
}

}  // namespace corva
