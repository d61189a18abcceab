#pragma once
// TScheDetailForm: a schedule entry with its review. Opened to look at it
// ("日程详细") everything is read-only; opened to review it ("日程批阅") the
// comment is written under the reviewer's name and today's date.
#include "CorvaClient/foundation/baseform/baseform.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TScheDetailForm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int id MEMBER id)
public:
    explicit TScheDetailForm(QWidget* parent = nullptr);

    int id = 0;
    int modalResult = 0;

    void ShowOnly();
    void ForReview();
    bool SaveBtnClick();

    QLineEdit* edttitle;
    QPlainTextEdit* redtContent;
    QDateEdit* date1;
    QPlainTextEdit* redtmark;
    QLineEdit* edtmarker;
    QDateEdit* markdate;
    QPushButton* SaveBtn;
    QPushButton* CloseBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Load();
    bool loaded_ = false;
};
