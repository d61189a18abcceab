#pragma once
// Tejectform: the reason a sales order's audit is refused.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class Tejectform : public QDialog {
    Q_OBJECT
public:
    explicit Tejectform(QWidget* parent = nullptr);
    // Accepts only with a reason typed.
    void btnuploadClick();

    QPlainTextEdit* Remark;
    QPushButton *btnupload, *btncancel;
};
