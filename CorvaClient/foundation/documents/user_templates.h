#pragma once
// A document's own print templates: the "*.xml" files of one folder beside
// the program, offered after "系统模板" in the window's template choice. The
// links 新增, 修改 and 删除 work while the main window's template action is
// enabled (its right); a name typed by the user stays a plain file name
// inside the folder.
#include <QString>

class QComboBox;
class Tbaseform;

namespace documents {

class UserTemplates {
public:
    // `folder`: the folder's name beside the program ("SellsOrder");
    // `systemItem`: the print item of the system template ("SellOrder");
    // `designAction`: the main window's action that designs it.
    UserTemplates(Tbaseform& owner, QComboBox* choice, QString folder, QString systemItem, QString designAction);

    QString Folder() const;
    // "系统模板" and the folder's files; a missing folder is made.
    void Fill();
    // The chosen user template when its file exists, else `systemPath`.
    QString PathOr(const QString& systemPath) const;
    // The main window's template action is there and enabled.
    bool Allowed() const;
    // A new template of the typed name (made ".xml"), started from the
    // system template and opened in the designer; a blank name is the
    // user's cancel.
    bool Add(const QString& typed);
    // The chosen template in the designer; the system one by its action.
    bool Edit();
    // The chosen user template deleted after the question.
    bool Delete();

private:
    Tbaseform& owner_;
    QComboBox* choice_;
    QString folder_, systemItem_, designAction_;
};

}  // namespace documents
