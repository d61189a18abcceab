/*
 * Builds a dialog that collects a file path, a category and a remark, and checks them before an
 * upload. The path can be typed or picked, so it is validated only when the upload button is
 * pressed. The dialog transfers nothing itself: it only reports acceptance through modalResult.
 */
#include "CorvaClient/office/office/add_file_form.h"

#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/office/office_sql.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace modules;

TAddfileform::TAddfileform(QWidget* parent) : Tbaseform(parent) {
    setWindowFlags(Qt::Dialog);
    setObjectName(QStringLiteral("Addfileform"));
    setWindowTitle(QStringLiteral("上传文件资料"));
    FormCreate();
    auto* form = new QFormLayout(this);
    fileedit = new QLineEdit(this);
    fileedit->setObjectName(QStringLiteral("fileedit"));
    filebutton = new QToolButton(this);
    filebutton->setObjectName(QStringLiteral("filebutton"));
    filebutton->setText(QStringLiteral("..."));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileedit, 1);
    fileRow->addWidget(filebutton);
    cbbtype = NewChoice(this, "cbbtype", {QStringLiteral("IC图片"), QStringLiteral("文档资料")});
    edtremark = new QLineEdit(this);
    edtremark->setObjectName(QStringLiteral("edtremark"));
    edtremark->setMaxLength(2000);
    form->addRow(QStringLiteral("文件名："), fileRow);
    form->addRow(QStringLiteral("文件归类："), cbbtype);
    form->addRow(QStringLiteral("文件说明："), edtremark);
    // This call fills btnupload and btncancel, so the name and caption can only be set after it.
    form->addRow(SaveCancelRow(this, btnupload, btncancel, [this] { return btnuploadClick(); }));
    btnupload->setObjectName(QStringLiteral("btnupload"));
    btnupload->setText(QStringLiteral("上传"));
    connect(filebutton, &QToolButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getOpenFileName(this);
        // A cancelled file dialog returns an empty text; the path already entered is then kept.
        if (!chosen.isEmpty()) fileedit->setText(chosen);
    });
}

// Returns true only after the path, the extension and the user's confirmation have passed, in that
// order, so nobody is asked to confirm a file that would be refused.
bool TAddfileform::btnuploadClick() {
    const QFileInfo file(fileedit->text().trimmed());
    // isFile also turns away folders and paths that do not exist.
    if (fileedit->text().trimmed().isEmpty() || !file.isFile()) {
        modules::ShowMessage(this, QStringLiteral("请输入正确的文件名！"), QStringLiteral("提醒"),
                             modules::MsgIcon::Warning);
        return false;
    }
    // The store keeps five characters of an extension, dot included: a
    // longer one could never be fetched again.
    if (!office::StoredExtension(file.fileName())) {
        modules::ShowMessage(this, QStringLiteral("文件扩展名只能是不超过4个字母或数字"), QStringLiteral("提醒"),
                             modules::MsgIcon::Warning);
        return false;
    }
    if (!modules::ShowMessage(this, QStringLiteral("确定上传吗？"), QStringLiteral("请问"), modules::MsgIcon::Question,
                              modules::MsgButtons::OkCancel))
        return false;
    modalResult = QDialog::Accepted;
    return true;
}
