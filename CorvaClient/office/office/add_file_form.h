#pragma once
// TAddfileform: the file to share, its kind and what it is.
#include "CorvaClient/foundation/baseform/baseform.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TAddfileform : public Tbaseform {
    Q_OBJECT
public:
    explicit TAddfileform(QWidget* parent = nullptr);

    int modalResult = 0;
    // Closes with OK for an existing file whose extension the store keeps,
    // once the user confirms.
    bool btnuploadClick();

    QLineEdit* fileedit;
    QToolButton* filebutton;
    QComboBox* cbbtype;
    QLineEdit* edtremark;
    QPushButton* btnupload;
    QPushButton* btncancel;
};
