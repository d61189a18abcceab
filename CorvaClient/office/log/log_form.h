#pragma once
// TLogForm: the operation log of a period, of one operator or of all, each
// row's old and new data in detail, and the deletion of old rows (itself
// recorded in the log).
#include "CorvaClient/foundation/query/query_form.h"

class QComboBox;
class QDateEdit;
class TClientDataSet;

class TLogForm : public TQueryForm {
    Q_OBJECT
public:
    explicit TLogForm(QWidget* parent = nullptr);
    ~TLogForm() override;

    void actquerylogExecute();
    void actdeletelogExecute();
    // The detail of the row in a message box.
    void gridlogColumns5EditButtons0Click(int row);

    QDateEdit* datetime1;
    QDateEdit* datetime2;
    QComboBox* cbbuser;
    TListGrid* gridlog;

protected:
    void BeforeFormShow() override;

private:
    static const querykit::ActionTable<TLogForm>& Actions();
    TClientDataSet* qrylog = nullptr;
};
