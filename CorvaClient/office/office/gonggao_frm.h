#pragma once
// Tgonggaofrm: the announcements every user sees on the main window's
// dashboard, added, changed and deleted. One window at a time, above the
// others; closing it frees it.
#include "CorvaClient/foundation/query/query_form.h"

class QPushButton;
class TClientDataSet;

// Taddgongaoform: the text of one announcement.
class Taddgongaoform : public Tbaseform {
    Q_OBJECT
public:
    explicit Taddgongaoform(QWidget* parent = nullptr);
    int modalResult = 0;
    class QPlainTextEdit* Remark;
    QPushButton* btnsave;
};

class Tgonggaofrm : public TQueryForm {
    Q_OBJECT
public:
    explicit Tgonggaofrm(QWidget* parent = nullptr);
    ~Tgonggaofrm() override;

    void Query();
    void AddClick();
    void ModifyClick();
    void DeleteClick();
    TClientDataSet* List() const { return qrygaongao; }

    TListGrid* grid;
    QPushButton* btnadd;
    QPushButton* btnmodify;
    QPushButton* btndelete;

protected:
    void AfterFormShow() override { Query(); }

private:
    bool HasRows() const;
    // The announcement's text as the user edits it; nothing when cancelled.
    std::optional<QString> Edit(const QString& text);
    void Send(const QString& statement, const QString& what);

    TClientDataSet* qrygaongao = nullptr;
};
