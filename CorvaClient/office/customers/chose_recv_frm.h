#pragma once
// Tchoserecvfrm: the account a transfer gives the chosen companies to,
// confirmed before the dialog closes with OK.
#include "CorvaClient/foundation/baseform/baseform.h"

class QComboBox;
class QPushButton;

class Tchoserecvfrm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int modalResult MEMBER modalResult)
public:
    explicit Tchoserecvfrm(const QStringList& userNames, QWidget* parent = nullptr);

    int modalResult = 0;
    QString ChosenName() const;

    QComboBox* EdtSeller;
    QPushButton* btnok;
    QPushButton* btnclose;

private:
    void btnokClick();
};
