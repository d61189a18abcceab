#pragma once
// TFileform: the office's shared files. It lists and filters their rows,
// shows pictures, uploads a file (its row is written only once the data
// service has stored the bytes), saves a file where the user chooses and
// deletes rows. Only names the store itself hands out are fetched.
#include "CorvaClient/foundation/query/query_form.h"
#include "CorvaClient/office/office/office_sql.h"

#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class TClientDataSet;
class TListGrid;

class TFileform : public TQueryForm {
    Q_OBJECT
public:
    explicit TFileform(QWidget* parent = nullptr);
    ~TFileform() override;

    Q_INVOKABLE void actfileQryExecute();
    void actaddfileExecute();
    void actfiledownExecute();
    void actfiledeleteExecute();
    // The window as the rights see it: actions and grid columns.
    static modules::WindowDescription Describe();
    office::FileSearch Search() const;
    TClientDataSet* List() const { return qryFile; }

    // The path a download is saved to (a save dialog unless a test sets it).
    std::function<QString(const QString& proposed)> askSaveFile;
    // Opens a file with the desktop (tests replace it).
    std::function<void(const QString& path)> openFile;

    QComboBox* cbbuser;
    QLineEdit* KeyEdit;
    QDateEdit* datetime1;
    QDateEdit* datetime2;
    QComboBox* cbbtype;
    TListGrid* gridMoney;
    QLabel* preview;
    QAction* actfileQry;
    QAction* actaddfile;
    QAction* actfiledown;
    QAction* actfiledelete;
    QString lastfilename;

protected:
    void BeforeFormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static const querykit::ActionTable<TFileform>& Actions();
    void BuildFilterBar();
    bool HasRows() const;
    void EnableActions();
    void Preview();
    // The file's stored name, fetched into the local folder; empty (with the
    // reason told) when it cannot be.
    QString Fetch(const QString& storedName);
    QString LocalPath(const QString& storedName) const;

    TClientDataSet* qryFile = nullptr;
};
