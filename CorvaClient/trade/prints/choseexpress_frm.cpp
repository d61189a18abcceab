/*
 * Fills in a courier waybill, manages the template files it is printed on and hands the print to
 * the main window. Values arrive by typing or through the property setters, which write straight
 * into the same inputs, so the change handlers run either way. The combo box holds a snapshot of
 * the *.xml names in the template folder: LoadTemplates takes it, and printing, editing and
 * deleting build their path from its current entry. A file added or removed outside LoadTemplates
 * and DeleteTemplate therefore stays unseen until the next LoadTemplates.
 */
#include "CorvaClient/trade/prints/choseexpress_frm.h"

#include "CorvaClient/foundation/modules/program_folder.h"
#include "remotedata/files/daily_log.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "remotedata/text/money_text.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "remotedata/text/value_text.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tchoseexpressfrm::Tchoseexpressfrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("Tchoseexpressfrm"));
    setWindowTitle(QStringLiteral("快递单打印"));
    // Qt::Dialog makes this a window of its own even when it has a parent.
    setWindowFlags(Qt::Dialog);
    FormCreate();
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    int row = 0;
    // The label and its input share a grid row: `row` moves on only when the input is added. The
    // given name becomes the object name, by which the input can be found from outside.
    const auto edit = [&](const char* name, const QString& label) {
        auto* e = new TKestLabelEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(e, row++, 1);
        return e;
    };
    edtName = edit("edtName", QStringLiteral("客户名称："));
    EdtMan = edit("EdtMan", QStringLiteral("联系人："));
    EdtTel = edit("EdtTel", QStringLiteral("联系电话："));
    edtaddress = edit("edtaddress", QStringLiteral("地址："));
    edtamount = edit("edtamount", QStringLiteral("代收货款："));
    edtbigamount = edit("edtbigamount", QStringLiteral("代收大写："));
    edtremark = edit("edtremark", QStringLiteral("备注："));
    cbb1 = new QComboBox(this);
    cbb1->setObjectName(QStringLiteral("cbb1"));
    grid->addWidget(new QLabel(QStringLiteral("快递类型："), this), row, 0);
    grid->addWidget(cbb1, row++, 1);
    layout->addLayout(grid);
    auto* links = new QHBoxLayout();
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        links->addWidget(b);
        return b;
    };
    QPushButton* add = button("lblnew", QStringLiteral("新增"));
    QPushButton* modify = button("lbledit", QStringLiteral("修改"));
    QPushButton* remove = button("lbldel", QStringLiteral("删除"));
    links->addStretch(1);
    QPushButton* ok = button("btnok", QStringLiteral("确定"));
    QPushButton* cancel = button("btncancel", QStringLiteral("关闭"));
    layout->addLayout(links);

    // Runs on every change of the amount, so words typed by hand last only until the amount
    // changes again. 1234.5 becomes 壹仟贰佰叁拾肆元伍角整.
    connect(edtamount, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.trimmed().isEmpty())
            edtbigamount->setText(
                QString::fromStdString(MoneyToChineseCapital(StrToFloatOrZero(text.trimmed().toStdString()))));
    });
    connect(ok, &QPushButton::clicked, this, &Tchoseexpressfrm::btnokClick);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    // A cancelled input box gives an empty string, which AddTemplate turns down without a message.
    connect(add, &QPushButton::clicked, this, [this] {
        AddTemplate(
            QInputDialog::getText(this, QStringLiteral("新增快递单模板"), QStringLiteral("请输入新模板的名称")));
    });
    connect(modify, &QPushButton::clicked, this, &Tchoseexpressfrm::EditTemplate);
    connect(remove, &QPushButton::clicked, this, &Tchoseexpressfrm::DeleteTemplate);
    // Comes last because it fills cbb1, which has to exist by then.
    LoadTemplates();
}

// The result ends in a slash, and callers append a bare file name to it. Nothing is put between
// the program folder and "express/", so ProgramFolder() has to end in a separator itself.
QString Tchoseexpressfrm::Folder() const {
    return modules::ProgramFolder() + QStringLiteral("express/");
}

// Neither a folder that cannot be made nor a default template that cannot be fetched stops the
// method. The list may then end up empty, which btnokClick, EditTemplate and DeleteTemplate each
// check for.
void Tchoseexpressfrm::LoadTemplates() {
    // A missing folder is made, so the first template has a place to go.
    if (!QDir().mkpath(Folder())) {
        modules::ReportFailure(this, QStringLiteral("无法创建快递单模板目录：") + Folder());
    }
    // A fresh install has no waybill yet: the default one comes from the
    // database, as the order templates do.
    if (QDir(Folder()).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty()) {
        // A failure here goes to the daily log only, so the dialog still opens when the default
        // waybill cannot be fetched.
        try {
            documents::SyncTemplate(*this, Folder(), QStringLiteral("快递单"));
        } catch (const std::exception& e) {
            WriteDailyLog(e.what());
        }
    }
    // The method can run again on an open dialog; without the clear each name would be listed
    // twice. The selection falls back to the first name in sorted order.
    cbb1->clear();
    cbb1->addItems(QDir(Folder()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name));
    if (cbb1->count() > 0) cbb1->setCurrentIndex(0);
}

// Returns true only when the print call came back without an exception. In the other cases the
// dialog stays open with its inputs kept, so the user can try again.
bool Tchoseexpressfrm::btnokClick() {
    if (cbb1->count() == 0) return false;
    // Set before the checks below, so modename holds the full path of the chosen template even
    // when the print fails.
    modename = Folder() + cbb1->currentText();
    if (!MainServices()) {
        modules::ShowMessage(this, QStringLiteral("快递单无法打印"), QStringLiteral("错误"), modules::MsgIcon::Error);
        return false;
    }
    try {
        // The address goes before the telephone here, the reverse of their order in the window.
        // All arguments are strings, so the compiler would not notice a swap.
        MainServices()->PrintExpress(edtName->text(), EdtMan->text(), edtaddress->text(), EdtTel->text(), modename,
                                     edtamount->text(), edtbigamount->text(), edtremark->text());
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return false;
    }
    close();
    return true;
}

// The new template starts as a copy of the selected one and is then opened in the designer. cbb1
// is left alone: the new name is listed, and can be chosen, after the next LoadTemplates.
bool Tchoseexpressfrm::AddTemplate(const QString& name) {
    if (name.trimmed().isEmpty()) return false;
    // The name becomes part of a path: "../sys" would land beside the template folder and "a/b" in
    // a subfolder, where the listing does not look.
    if (!documents::IsPlainTemplateName(name)) {
        modules::ShowMessage(this, QStringLiteral("模板名称不能包含路径：") + name, QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        return false;
    }
    const QString path = Folder() + name.trimmed() + QStringLiteral(".xml");
    QFile::remove(path);
    if (cbb1->count() > 0 && !QFile::copy(Folder() + cbb1->currentText(), path)) {
        modules::ReportFailure(this, QStringLiteral("模板无法复制：") + path);
        return false;
    }
    modules::DesignReport(path);
    return true;
}

// Opens the selected file itself, not a copy. With an empty list the path would be the folder
// alone, hence the check.
void Tchoseexpressfrm::EditTemplate() {
    if (cbb1->count() > 0) modules::DesignReport(Folder() + cbb1->currentText());
}

// Counts the entries of cbb1, not the files: a template added but not yet listed does not count as
// the one to keep.
bool Tchoseexpressfrm::DeleteTemplate() {
    if (cbb1->count() == 0) return false;
    if (cbb1->count() == 1) {
        modules::ShowMessage(this, QStringLiteral("请至少保留一份模板"), QStringLiteral("提示"),
                             modules::MsgIcon::Warning);
        return false;
    }
    if (!modules::ShowMessage(this, QStringLiteral("确定要删除吗？"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return false;
    // The file goes first and the entry only after that worked, so a template that could not be
    // removed stays selectable.
    if (!QFile::remove(Folder() + cbb1->currentText())) {
        modules::ShowMessage(this, QStringLiteral("模板无法删除"), QStringLiteral("错误"), modules::MsgIcon::Error);
        return false;
    }
    // At least two entries were listed before, so index 0 exists after the removal.
    cbb1->removeItem(cbb1->currentIndex());
    cbb1->setCurrentIndex(0);
    return true;
}

QString Tchoseexpressfrm::CustomerName() const {
    return edtName->text();
}
void Tchoseexpressfrm::SetCustomerName(const QString& v) {
    edtName->setText(v);
}
QString Tchoseexpressfrm::Linkman() const {
    return EdtMan->text();
}
void Tchoseexpressfrm::SetLinkman(const QString& v) {
    EdtMan->setText(v);
}
QString Tchoseexpressfrm::Tel() const {
    return EdtTel->text();
}
void Tchoseexpressfrm::SetTel(const QString& v) {
    EdtTel->setText(v);
}
QString Tchoseexpressfrm::Address() const {
    return edtaddress->text();
}
void Tchoseexpressfrm::SetAddress(const QString& v) {
    edtaddress->setText(v);
}
QString Tchoseexpressfrm::Amount() const {
    return edtamount->text();
}
// Setting the text also fills edtbigamount through the change handler, so an opener need not
// supply the words.
void Tchoseexpressfrm::SetAmount(const QString& v) {
    edtamount->setText(v);
}
QString Tchoseexpressfrm::Remark() const {
    return edtremark->text();
}
void Tchoseexpressfrm::SetRemark(const QString& v) {
    edtremark->setText(v);
}

// Runs during static initialisation, which makes the dialog known by its class name before any
// window opens. Each call of the factory makes a new dialog.
static modules::ModuleRegistration registration(QStringLiteral("Tchoseexpressfrm"),
                                                [](QWidget* owner) { return new Tchoseexpressfrm(owner); });
