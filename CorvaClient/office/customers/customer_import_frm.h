#pragma once
// TCustomerImportFrm: adds many customers or suppliers at once from a
// spreadsheet (.xls) or comma-separated text (.csv); the user ticks which
// columns the file holds after code and name.
#include "CorvaClient/foundation/baseform/baseform.h"

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TCustomerImportFrm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int customertype MEMBER customertype)
public:
    explicit TCustomerImportFrm(QWidget* parent = nullptr);

    int customertype = 1;
    // The file to read, asked for by an open dialog unless a test sets it.
    std::function<QString()> askImportFile;

    void BrowserBtnClick();
    void ImportBtnClick();
    // What the last import did: data rows read and companies stored.
    int lastTotal = 0;
    int lastStored = 0;

    QLineEdit* FileEdit;
    QPushButton *BrowserBtn, *ImportBtn;
    QCheckBox *CodeBox, *NameBox;
    // The optional boxes in the order of the file's columns.
    QList<QCheckBox*> optionalBoxes;
    QProgressBar* ImportProgress;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<bool> Ticked() const;
    // The rows of the file, header left out; nothing when it cannot be read.
    std::optional<QList<QStringList>> ReadFile(const QString& path, int* columns);
    // Stores the companies, `first` numbering the file's lines; failures go
    // into `failures` with their line.
    int Store(const QList<QPair<int, TModelcustomer>>& companies, QStringList* failures);
    int StoreOneByOne(const QList<QPair<int, TModelcustomer>>& companies, QStringList* failures);
    int StoredOf(const QList<QPair<int, TModelcustomer>>& companies);
};
