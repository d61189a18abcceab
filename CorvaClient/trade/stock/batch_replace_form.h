#pragma once
// TBatchReplacefrm: rewrites one column of a whole table, optionally only
// where one condition holds.
#include <QDialog>
#include <QList>
#include <QPair>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

class TBatchReplacefrm : public QDialog {
    Q_OBJECT
public:
    // Columns as (title, field name) that may be rewritten and tested.
    explicit TBatchReplacefrm(const QList<QPair<QString, QString>>& columns, QWidget* parent = nullptr);
    QString Ftablename;
    // Sends the statement; false with the reason when refused.
    std::function<bool(const QString& sql, QString* error)> send;
    void btnquickprintClick();

    QComboBox *cbbColumns, *cbboptioncolumn, *cbbequal;
    QLineEdit *edtsource, *edttarget, *edtvalue;
    QPushButton *btnquickprint, *BtnClose;
};
