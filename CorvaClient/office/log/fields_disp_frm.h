#pragma once
// TfieldsDispfrm: the captions users give to column titles and list items
// (tbl_field). Closing it rebuilds the client's caption map, so windows
// shown afterwards take the new captions.
#include "CorvaClient/foundation/baseform/baseform.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class TClientDataSet;

class TfieldsDispfrm : public Tbaseform {
    Q_OBJECT
public:
    explicit TfieldsDispfrm(QWidget* parent = nullptr);
    ~TfieldsDispfrm() override;

    void LoadFields();
    // True when the caption was stored.
    bool btnsaveClick();
    void btnAddClick();
    bool btndeleteClick();

    QLineEdit* edtfieldname;
    QLineEdit* edtfieldvalue;
    QPushButton* btnsave;
    QPushButton* btnAdd;
    QPushButton* btndelete;
    QTableWidget* DBGridEh1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowRows();
    // Posts an edited cell through the dataset; the grid shows the stored row.
    void CellEdited(int row, int column);

    TClientDataSet* qryfields = nullptr;
    bool filling_ = false;
};
