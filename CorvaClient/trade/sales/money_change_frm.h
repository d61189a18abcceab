#pragma once
// TMoneyChangeFrm: the new price, quantity and amounts of one line of an
// audited order. The lists open it by class name and read its four texts
// back through the properties named after them.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TMoneyChangeFrm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString price READ Price WRITE SetPrice)
    Q_PROPERTY(QString quantity READ Quantity WRITE SetQuantity)
    Q_PROPERTY(QString money READ Money WRITE SetMoney)
    Q_PROPERTY(QString taxmoney READ TaxMoney WRITE SetTaxMoney)
public:
    explicit TMoneyChangeFrm(QWidget* parent = nullptr);

    QString Price() const;
    QString Quantity() const;
    QString Money() const;
    QString TaxMoney() const;
    void SetPrice(const QString& text);
    void SetQuantity(const QString& text);
    void SetMoney(const QString& text);
    void SetTaxMoney(const QString& text);

    // Price × quantity into both amounts; no tax rate is applied.
    void edtpriceChange();
    void BtnSubmitClick();

    QLineEdit *edtprice, *edtquantity, *edtmoney, *edttaxmoney;
    QPushButton *BtnSubmit, *BtnClose;
};
