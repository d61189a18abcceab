#pragma once
// TNewPlanForm and TNewScheForm: one plan or schedule entry written, changed
// or only looked at. The texts are stored as typed.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/office/office/office_sql.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TEntryEditForm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int id MEMBER id)
public:
    int id = 0;  // > 0: that entry
    int modalResult = 0;

    // Read-only, without "保存": the entry is only looked at.
    void ShowOnly(const QString& caption);
    bool SaveBtnClick();
    office::Entry Typed() const;

    QLineEdit* lbltitle;
    QPlainTextEdit* redtContent;
    QCheckBox* chkprivate;
    QDateEdit* date1;  // schedule entries only
    QPushButton* SaveBtn;
    QPushButton* CloseBtn;

protected:
    TEntryEditForm(office::Book book, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    void Load();
    bool Refuse(const QString& text, QWidget* focus);

    office::Book book_;
    bool loaded_ = false;
};

class TNewPlanForm : public TEntryEditForm {
    Q_OBJECT
public:
    explicit TNewPlanForm(QWidget* parent = nullptr);
};

class TNewScheForm : public TEntryEditForm {
    Q_OBJECT
public:
    explicit TNewScheForm(QWidget* parent = nullptr);
};
