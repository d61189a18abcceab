#pragma once
// TChargeItemfrm: adds a category of other income or expense, or renames
// one. A name is unique without its surrounding blanks.
#include "CorvaClient/foundation/baseform/baseform.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TChargeItemfrm : public Tbaseform {
    Q_OBJECT
public:
    explicit TChargeItemfrm(QWidget* parent = nullptr);

    bool Isadd = true;  // the next save adds; false: it renames tmpid
    int tmpid = 0;

    // "保存增加": stores and clears the name for the next category.
    bool btnsaveClick();
    // "保存退出": stores and closes.
    bool btnsavequitClick();

    QLineEdit* lbledtItem;
    QComboBox* cbbType;
    QPushButton* btnsave;
    QPushButton* btnsavequit;
    QPushButton* btnclose;

private:
    bool Save();
};
