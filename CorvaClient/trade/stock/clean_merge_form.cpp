/*
 * Lets the user pick the columns that make stock rows count as equal, and returns the choice in
 * two forms: field names from KeyColumns and a readable text from CaptionText. Both walk boxes_ by
 * index into the constant tables, so the tables and the boxes share one order. The caller reads
 * them after the dialog is accepted.
 */
#include "CorvaClient/trade/stock/clean_merge_form.h"

#include "CorvaClient/foundation/modules/shell_dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Entry i belongs to boxes_[i]; a column added or moved here needs the same change in kCaptions
// and in the constructor's arrays.
const char* const kColumns[] = {"Pmodel", "PProductor", "PPackage", "PProductDate", "CompanyCode", "StoreLocation"};
const char* const kCaptions[] = {"型号,", "品牌,", "封装,", "年份,", "编码,", "位置"};

}  // namespace

TCleanMergeFrm::TCleanMergeFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CleanMergeFrm"));
    setWindowTitle(QStringLiteral("整理库存"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择相同库存的依据列： "), this));
    auto* row = new QHBoxLayout;
    const char* names[] = {"chkpmodel", "chkbrand", "chkpackage", "chkyear", "chkcode", "chkstore"};
    const char* texts[] = {"型号", "品牌", "封装", "年份", "编码", "仓库位置"};
    QCheckBox** fields[] = {&chkpmodel, &chkbrand, &chkpackage, &chkyear, &chkcode, &chkstore};
    // Each box is stored twice: in its named member and in boxes_, whose order gives the index
    // used by KeyColumns and CaptionText.
    for (int i = 0; i < 6; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(texts[i]), this);
        box->setObjectName(QLatin1String(names[i]));
        *fields[i] = box;
        boxes_ << box;
        row->addWidget(box);
    }
    // The model is a fixed part of the key, so its box stays ticked and cannot be changed by the
    // user.
    chkpmodel->setEnabled(false);
    layout->addLayout(row);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TCleanMergeFrm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    for (QCheckBox* box : boxes_) box->setChecked(true);
}

void TCleanMergeFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog object shown again starts with every column ticked, not with the last choice.
    for (QCheckBox* box : boxes_) box->setChecked(true);
}

// Index 0 is taken without looking at its box. With only brand and code ticked besides it, the
// result is Pmodel, PProductor, CompanyCode.
QStringList TCleanMergeFrm::KeyColumns() const {
    QStringList columns;
    for (int i = 0; i < boxes_.size(); ++i)
        if (i == 0 || boxes_[i]->isChecked()) columns << QLatin1String(kColumns[i]);
    return columns;
}

QString TCleanMergeFrm::CaptionText() const {
    QString text;
    for (int i = 0; i < boxes_.size(); ++i)
        if (i == 0 || boxes_[i]->isChecked()) text += QString::fromUtf8(kCaptions[i]);
    return text;
}

// Cancelling the question closes the whole dialog as rejected; it does not lead back to the boxes.
void TCleanMergeFrm::BitBtn1Click() {
    if (modules::ShowMessage(this, QStringLiteral("确定要整理吗？"), QStringLiteral("提示"), modules::MsgIcon::Question,
                             modules::MsgButtons::OkCancel))
        accept();
    else
        reject();
}
