#pragma once
// TCleanMergeFrm: the columns by which 整理库存 counts rows as the same.
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QPushButton;

class TCleanMergeFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCleanMergeFrm(QWidget* parent = nullptr);
    // Stock columns of the ticked boxes, the model always first.
    QStringList KeyColumns() const;
    QString CaptionText() const;
    void BitBtn1Click();

    QCheckBox *chkpmodel, *chkbrand, *chkpackage, *chkyear, *chkcode, *chkstore;
    QPushButton *BitBtn1, *BitBtn2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<QCheckBox*> boxes_;
};
