/*
 * Small building blocks for module windows: filling an account list, opening or refusing a
 * partner's editor, asking the main window whether an action is enabled, reading a cell as text,
 * and making dialog inputs. They keep no state between calls. Widgets made here get their parent
 * from the caller, who places them in a layout.
 */
#include "CorvaClient/foundation/modules/window_parts.h"

#include "CorvaClient/foundation/controls/input_layout.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "remotedata/files/daily_log.h"
#include "remotedata/dataset/client_data_set.h"

#include <QAction>
#include <QSignalBlocker>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

namespace modules {

bool FillUserChoice(Tbaseform& road, QComboBox* box, const QString& first) {
    const QString chosen = box->currentText();
    // Emptying and refilling the box would otherwise signal passing choices to its listeners. The
    // block lasts until the return, so the final choice is set silently too.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(first);
    bool read = true;
    try {
        box->addItems(road.GetUserNameList());
    } catch (const std::exception& e) {
        WriteDailyLog(e.what());
        read = false;
    }
    // findText gives -1 when the earlier choice is gone, or when the names could not be read; max
    // turns that into 0, the `first` item.
    box->setCurrentIndex(std::max(0, box->findText(chosen)));
    return read;
}

void OpenPartnerEditor(QWidget* owner, const QString& code, int partnerType, bool modal) {
    // The modal editor gets no owner because it is deleted below as soon as it closes. The other
    // one gets `owner` and outlives this call.
    QWidget* editor = modules::ModuleRegistry::Create(QStringLiteral("TCustomerEditFrm"), modal ? nullptr : owner);
    if (!editor) return;
    modules::ApplySetup(editor, {{"ModiType", 2}, {"CustomType", partnerType}, {"ClearallText", {}}});
    // Called by name because the editor is known here only as a QWidget; its class must offer this
    // method to Qt's meta-object system with one QString argument.
    QMetaObject::invokeMethod(editor, "LoadCustomerByCode", Q_ARG(QString, code));
    if (modal) {
        modules::RunModal(editor);
        delete editor;
        return;
    }
    // Nobody holds the pointer after this, so closing must free the window. Qt::Window makes it a
    // top-level window although it may have a parent.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowFlag(Qt::Window);
    editor->show();
}

void RefusePartnerDetails(QWidget* owner, int partnerType) {
    modules::ShowMessage(owner,
                         partnerType == 1 ? QStringLiteral("你没有查看客户详细资料的权限")
                                          : QStringLiteral("您没有查看供应商资料的权限"),
                         QStringLiteral("警告"), modules::MsgIcon::Warning);
}

bool MainActionEnabled(const char* name) {
    if (!MainServices()) return true;
    const QAction* action = MainServices()->Action(QLatin1String(name));
    // An action that the main window does not know counts as not held.
    return action && action->isEnabled();
}

QString CellText(const TClientDataSet& ds, int row, const char* field) {
    const TField* f = ds.FindField(field);
    // The row is checked before the cell is read, so -1 or a row past the end gives an empty text.
    if (!f || row < 0 || row >= ds.RecordCount()) return {};
    const rd::Variant& value = ds.CellValue(row, f->Index());
    return value.IsNull() ? QString() : QString::fromStdString(value.ToString());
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

QHBoxLayout* SaveCancelRow(QWidget* dialog, QPushButton*& btnsave, QPushButton*& btncancel,
                           std::function<bool()> save) {
    btnsave = NewNamed<QPushButton>("btnsave", QStringLiteral("保存"), dialog);
    btncancel = NewNamed<QPushButton>("btncancel", QStringLiteral("取消"), dialog);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnsave);
    row->addWidget(btncancel);
    // The button keeps its own copy of `save` for as long as the connection lives. When `save`
    // returns false the dialog stays open with its inputs.
    QObject::connect(btnsave, &QPushButton::clicked, dialog, [dialog, save = std::move(save)] {
        if (save()) dialog->close();
    });
    QObject::connect(btncancel, &QPushButton::clicked, dialog, &QWidget::close);
    return row;
}

QLineEdit* NewAmountEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Each part of the pattern is optional: "-12.5" and ".5" pass, but so do an empty text, "-"
    // and ".", so whoever reads the amount must expect them.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), edit));
    return edit;
}

QPlainTextEdit* NewMemo(QWidget* parent, const char* name, int maxLength) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setFixedHeight(70);
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        // setPlainText signals textChanged again; the text is then within the limit, so the second
        // pass does nothing. With a limit of 5, "abcdefg" becomes "abcde".
        if (memo->toPlainText().size() > maxLength) memo->setPlainText(memo->toPlainText().left(maxLength));
    });
    return memo;
}

}  // namespace modules
