/*
 * Keeps a combo box and a folder of template files in step, so that a window can print with its
 * user's own layouts. Fill puts the system template at index 0 and the files after it, and the
 * other methods rely on that: index 0 or less means the system template, a higher one names a
 * file. Names are checked to be plain before a file is opened, replaced or deleted. Add, Edit and
 * Delete do not ask Allowed themselves; that is left to the caller.
 */
#include "CorvaClient/foundation/documents/user_templates.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/documents/print_data.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/program_folder.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "remotedata/files/daily_log.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace documents {

UserTemplates::UserTemplates(Tbaseform& owner, QComboBox* choice, QString folder, QString systemItem,
                             QString designAction)
    : owner_(owner),
      choice_(choice),
      folder_(std::move(folder)),
      systemItem_(std::move(systemItem)),
      designAction_(std::move(designAction)) {}

QString UserTemplates::Folder() const {
    // The path ends with a slash, so callers append a file name directly.
    return modules::ProgramFolder() + folder_ + QLatin1Char('/');
}

void UserTemplates::Fill() {
    choice_->clear();
    choice_->addItem(QStringLiteral("系统模板"));
    // A missing folder is made, so the first user template has a place to go.
    if (!QDir().mkpath(Folder())) modules::ReportFailure(&owner_, QStringLiteral("无法创建模板目录：") + Folder());
    // Sorting by name gives the same order at each filling, whatever order the disk returns.
    choice_->addItems(QDir(Folder()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name));
    choice_->setCurrentIndex(0);
}

QString UserTemplates::PathOr(const QString& systemPath) const {
    // The file is looked for again at each call, as it may have gone since the list was filled. In
    // that case the system template is used without a message.
    if (choice_->currentIndex() > 0 && IsPlainTemplateName(choice_->currentText())) {
        const QString user = Folder() + choice_->currentText();
        if (QFileInfo::exists(user)) return user;
    }
    return systemPath;
}

// Without main services, or without the named action, the answer is no.
bool UserTemplates::Allowed() const {
    QAction* action = MainServices() ? MainServices()->Action(designAction_) : nullptr;
    return action && action->isEnabled();
}

bool UserTemplates::Add(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) return false;
    // The name is checked before it becomes part of a path, so a text such as "../x" never reaches
    // the file calls below.
    if (!IsPlainTemplateName(name)) {
        modules::ShowMessage(&owner_, QStringLiteral("模板名称不能包含路径：") + name, QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        return false;
    }
    const QString file = name + QStringLiteral(".xml");
    const QString path = Folder() + file;
    // A template of the same name is the user's work: replaced only when he says so.
    if (QFileInfo::exists(path)) {
        if (!modules::ShowMessage(&owner_, QStringLiteral("模板已存在，确定要替换吗？"), QStringLiteral("请问"),
                                  modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
            return false;
        // The old file has to go first, because QFile::copy does not overwrite an existing one.
        if (!QFile::remove(path)) {
            modules::ReportFailure(&owner_, QStringLiteral("模板无法替换：") + path);
            return false;
        }
    }
    // A new template starts as a copy of the system one, brought in step first.
    try {
        // A failure here is only logged, and the new template then starts from the system file as
        // it lies on the disk.
        SyncTemplate(owner_, modules::ProgramFolder(), systemItem_);
    } catch (const std::exception& e) {
        WriteDailyLog(e.what());
    }
    const QString system = modules::ProgramFolder() + systemItem_ + QStringLiteral(".xml");
    // If there is no system file, nothing is copied and the designer is still opened on the new
    // path.
    if (QFileInfo::exists(system) && !QFile::copy(system, path)) {
        modules::ReportFailure(&owner_, QStringLiteral("模板无法复制：") + path);
        return false;
    }
    modules::DesignReport(path);
    // A replaced template is already in the list and must not appear twice. A new one goes to the
    // end until the next Fill sorts it in.
    if (choice_->findText(file) < 0) choice_->addItem(file);
    return true;
}

bool UserTemplates::Edit() {
    // This covers -1 as well, when nothing is chosen.
    if (choice_->currentIndex() <= 0) {
        if (MainServices()) MainServices()->RunAction(designAction_);
        return true;
    }
    const QString file = choice_->currentText();
    if (!IsPlainTemplateName(file) || !QFileInfo::exists(Folder() + file)) {
        modules::ShowMessage(&owner_, QStringLiteral("打印模板不存在：") + file, QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        return false;
    }
    modules::DesignReport(Folder() + file);
    return true;
}

bool UserTemplates::Delete() {
    const int index = choice_->currentIndex();
    if (index <= 0) return false;
    const QString file = choice_->currentText();
    if (!modules::ShowMessage(&owner_, QStringLiteral("确定要删除吗？"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return false;
    const QString path = Folder() + file;
    // A file that is already gone brings a warning, but its entry is still taken out below. Only a
    // file that cannot be removed keeps its entry, as it is still there to be chosen.
    if (!IsPlainTemplateName(file) || !QFileInfo::exists(path)) {
        modules::ShowMessage(&owner_, QStringLiteral("打印模板不存在：") + file, QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
    } else if (!QFile::remove(path)) {
        modules::ReportFailure(&owner_, QStringLiteral("打印模板无法删除：") + file);
        return false;
    }
    choice_->removeItem(index);
    choice_->setCurrentIndex(0);
    return true;
}

}  // namespace documents
