/*
 * Shows one stock row as labelled edits, two to a line, and hands the texts back. The constructor
 * makes an edit for each entry of StockEditFields() and tags it with its stock column; Texts()
 * reads the tags to rebuild a map that the caller can compare with the one it passed in. Saving,
 * by button or by Enter in edtwarn, goes through btnsaveClick, which keeps the dialog open while
 * the model is blank.
 */
#include "CorvaClient/trade/stock/stock_edit_form.h"

#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/stock/stock_common.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

using namespace stock;

TStockEditForm::TStockEditForm(const StockTexts& before, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("StockEditForm"));
    setWindowTitle(QStringLiteral("修改库存"));
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(90);
    int i = 0;
    for (const StockEditField& f : StockEditFields()) {
        auto* edit = NewNamed<TKestLabelEdit>(f.edit, this);
        edit->setLabelPosition(lpLeft);
        edit->EditLabel()->setText(QString::fromUtf8(f.label));
        edit->setMaxLength(f.maxLength);
        edit->setMustDigital(f.number);
        QString text = before.value(QLatin1String(f.column));
        if (QLatin1String(f.edit) == QLatin1String("edtwarn") && text.isEmpty()) text = QStringLiteral("0");
        // A column the user has no right to see is hidden, its value kept.
        const bool allowed = MaySeeColumn(QLatin1String(f.column));
        edit->setText(text);
        edit->setVisible(allowed);
        edit->setEnabled(allowed);
        edit->setProperty("column", QLatin1String(f.column));
        grid->addWidget(edit, i / 2, 1 + (i % 2) * 2);
        edits_.insert(edit->objectName(), edit);
        ++i;
    }
    btnsave = new QPushButton(QStringLiteral("确定"), this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btncancel = new QPushButton(QStringLiteral("取消"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    grid->addWidget(btnsave, i / 2 + 1, 1);
    grid->addWidget(btncancel, i / 2 + 1, 3);
    connect(btnsave, &QPushButton::clicked, this, &TStockEditForm::btnsaveClick);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

StockTexts TStockEditForm::Texts() const {
    StockTexts texts;
    // Hidden edits are read too, so a column the user may not see comes back with the text it
    // started with and does not count as changed.
    for (TKestLabelEdit* edit : edits_)
        texts.insert(edit->property("column").toString(), edit->text());
    return texts;
}

void TStockEditForm::btnsaveClick() {
    // value() gives null for an unknown name, so StockEditFields() must keep an entry named
    // edtpmodel.
    if (edits_.value(QStringLiteral("edtpmodel"))->text().trimmed().isEmpty()) {
        modules::ShowMessage(this, QStringLiteral("型号不能为空"), QStringLiteral("警告"), modules::MsgIcon::Warning);
        return;
    }
    accept();
}

void TStockEditForm::keyPressEvent(QKeyEvent* event) {
    // Enter walks through the edits instead of pressing a default button, as QDialog would; in
    // edtwarn it saves. Other keys, Escape among them, keep QDialog's handling.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return QDialog::keyPressEvent(event);
    if (focusWidget() == edits_.value(QStringLiteral("edtwarn"))) return btnsaveClick();
    focusNextChild();
}
