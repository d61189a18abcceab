/*
 * Collects a search text, a replacement and one condition, and turns them into a single SQL
 * statement through stock::ReplaceSql. The caller gives the columns to the constructor and sets
 * Ftablename and send before the dialog runs. A click on btnquickprint checks the input, asks
 * twice, builds the statement and hands it to send. A refusal keeps the dialog open with its
 * entries.
 */
#include "CorvaClient/trade/stock/batch_replace_form.h"

#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/stock/stock_change_sql.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TBatchReplacefrm::TBatchReplacefrm(const QList<QPair<QString, QString>>& columns, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BatchReplacefrm"));
    setWindowTitle(QStringLiteral("批量替换"));
    cbbColumns = NewNamed<QComboBox>("cbbColumns", this);
    cbboptioncolumn = NewNamed<QComboBox>("cbboptioncolumn", this);
    // The field name sits as item data behind the visible title, and btnquickprintClick reads it
    // back with currentData. Both boxes get the same list, so the tested column may also be the
    // rewritten one.
    for (const auto& [title, field] : columns) {
        cbbColumns->addItem(title, field);
        cbboptioncolumn->addItem(title, field);
    }
    cbbequal = NewNamed<QComboBox>("cbbequal", this);
    // ReplaceSql receives only the position in this list, so the order of ReplaceOperators must
    // agree with how ReplaceSql reads the index.
    cbbequal->addItems(stock::ReplaceOperators());
    edtsource = NewNamed<QLineEdit>("edtsource", this);
    edttarget = NewNamed<QLineEdit>("edttarget", this);
    edtvalue = NewNamed<QLineEdit>("edtvalue", this);
    btnquickprint = NewNamed<QPushButton>("btnquickprint", QStringLiteral(" 替换"), this);
    BtnClose = NewNamed<QPushButton>("BtnClose", QStringLiteral("关闭"), this);

    auto* layout = new QVBoxLayout(this);
    auto* what = new QGroupBox(QStringLiteral("需要替换的列："), this);
    auto* whatForm = new QFormLayout(what);
    whatForm->addRow(cbbColumns);
    whatForm->addRow(QStringLiteral("将 "), edtsource);
    whatForm->addRow(QStringLiteral("替换为 "), edttarget);
    auto* when = new QGroupBox(QStringLiteral("条件"), this);
    auto* whenForm = new QFormLayout(when);
    whenForm->addRow(QStringLiteral("列："), cbboptioncolumn);
    whenForm->addRow(cbbequal);
    whenForm->addRow(QStringLiteral("值 "), edtvalue);
    layout->addWidget(what);
    layout->addWidget(when);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnquickprint);
    buttons->addWidget(BtnClose);
    layout->addLayout(buttons);
    connect(btnquickprint, &QPushButton::clicked, this, &TBatchReplacefrm::btnquickprintClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TBatchReplacefrm::btnquickprintClick() {
    // One filled text is enough to go on: source "A" with a blank target passes, and so does the
    // reverse. Spaces alone count as blank here, but the texts go to ReplaceSql untrimmed.
    if (edtsource->text().trimmed().isEmpty() && edttarget->text().trimmed().isEmpty()) {
        modules::ShowMessage(this, QStringLiteral("请输入替换条件"), QStringLiteral("提示"), modules::MsgIcon::Warning);
        edtsource->setFocus();
        return;
    }
    // The || stops at the first refusal, so the second question appears only after OK to the
    // first.
    if (!modules::ShowMessage(this, QStringLiteral("确定要替换吗？该操作将不可逆"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel) ||
        !modules::ShowMessage(this, QStringLiteral("您真的要替换吗？"), QStringLiteral("请再次确认"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    const QString column = cbbColumns->currentData().toString();
    // Without a selected column, as when the constructor got an empty list, there is nothing to
    // rewrite.
    if (column.isEmpty()) return;
    const QString sql =
        stock::ReplaceSql(Ftablename, column, edtsource->text(), edttarget->text(),
                          cbboptioncolumn->currentData().toString(), cbbequal->currentIndex(), edtvalue->text());
    QString error;
    if (send && !send(sql, &error)) {
        modules::ShowMessage(this, QStringLiteral("替换失败：") + error, QStringLiteral("提示"),
                             modules::MsgIcon::Warning);
        return;
    }
    accept();
}
