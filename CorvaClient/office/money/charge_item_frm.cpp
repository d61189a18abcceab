/*
 * Adds a category or renames an existing one. Isadd chooses between the two, and tmpid names the
 * row to rename. Both save buttons and the Return key go through Save, which checks the name, runs
 * the batch with its log row and reports a failure. The click handlers decide only what follows:
 * another entry or closing.
 */
#include "CorvaClient/office/money/charge_item_frm.h"

#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/money/category_sql.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/foundation/records/guarded_batch.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace money;
using namespace modules;

TChargeItemfrm::TChargeItemfrm(QWidget* parent) : Tbaseform(parent) {
    setWindowFlags(Qt::Dialog);
    setObjectName(QStringLiteral("ChargeItemfrm"));
    setWindowTitle(QStringLiteral("收支类目编辑"));
    FormCreate();
    auto* form = new QFormLayout(this);
    lbledtItem = new QLineEdit(this);
    lbledtItem->setObjectName(QStringLiteral("lbledtItem"));
    lbledtItem->setMaxLength(50);
    // The order matters, because the index is stored as CagOrIcm: 0 for 支出 and 1 for 收入.
    cbbType = NewChoice(this, "cbbType", {QStringLiteral("支出"), QStringLiteral("收入")});
    form->addRow(QStringLiteral("收支名称："), lbledtItem);
    form->addRow(QStringLiteral("类别："), cbbType);
    btnsave = NewNamed<QPushButton>("btnsave", QStringLiteral("保存增加"), this);
    btnsavequit = NewNamed<QPushButton>("btnsavequit", QStringLiteral("保存退出"), this);
    btnclose = NewNamed<QPushButton>("btnclose", QStringLiteral("取消关闭"), this);
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {btnsave, btnsavequit, btnclose}) row->addWidget(b);
    form->addRow(row);
    connect(btnsave, &QPushButton::clicked, this, &TChargeItemfrm::btnsaveClick);
    connect(btnsavequit, &QPushButton::clicked, this, &TChargeItemfrm::btnsavequitClick);
    // Return in the name box saves and closes, just like btnsavequit.
    connect(lbledtItem, &QLineEdit::returnPressed, this, &TChargeItemfrm::btnsavequitClick);
    connect(btnclose, &QPushButton::clicked, this, &QWidget::close);
}

// Returns false only after telling the user why, so the callers add no message of their own.
bool TChargeItemfrm::Save() {
    const QString name = lbledtItem->text();
    if (name.trimmed().isEmpty()) {
        modules::ShowMessage(nullptr, QStringLiteral("名称不能为空"), QStringLiteral("提示"),
                             modules::MsgIcon::Warning);
        lbledtItem->setFocus();
        return false;
    }
    const int kind = cbbType->currentIndex();
    QString oldName;
    if (!Isadd) {
        // The old name has to be read before the batch runs, because afterwards the row holds the
        // new one.
        try {
            oldName = QueryOneField(CategoryNameSql(tmpid));
        } catch (const std::exception&) {
            // The rename goes on; only the log row lacks the old name.
        }
    }
    // The name is passed as typed, since the statements trim it themselves. The log row below
    // needs its own trim to show what was stored.
    records::GuardedBatch batch(Isadd ? AddCategoryStatements(name, kind)
                                      : RenameCategoryStatements(tmpid, name, kind));
    if (Isadd)
        batch.Log(QStringLiteral("新增收支类目"), QString(), name.trimmed(), records::LogAdd);
    else
        batch.Log(QStringLiteral("修改收支类目"), oldName, name.trimmed(), records::LogModify);
    // An empty reason means that the batch went through.
    const QString reason = batch.Try(*this).reason;
    if (!reason.isEmpty()) {
        // A taken name is shown as it is, and any other reason gets 保存失败： in front. The comparison
        // relies on the exact text that category_sql.cpp uses for the refusal.
        modules::ShowMessage(nullptr,
                             reason == QStringLiteral("名称已经存在") ? reason : QStringLiteral("保存失败：") + reason,
                             QStringLiteral("提示"), modules::MsgIcon::Warning);
        return false;
    }
    return true;
}

bool TChargeItemfrm::btnsaveClick() {
    if (!Save()) return false;
    lbledtItem->clear();
    // After a rename the dialog turns to adding. Otherwise the next name typed would rename the
    // same row again.
    Isadd = true;
    modules::ShowMessage(nullptr, QStringLiteral("保存成功"), QStringLiteral("提示"), modules::MsgIcon::Information);
    lbledtItem->setFocus();
    return true;
}

bool TChargeItemfrm::btnsavequitClick() {
    // A refused save leaves the dialog open with the entries still in it.
    if (!Save()) return false;
    modules::ShowMessage(nullptr, QStringLiteral("保存成功"), QStringLiteral("提示"), modules::MsgIcon::Information);
    close();
    return true;
}
