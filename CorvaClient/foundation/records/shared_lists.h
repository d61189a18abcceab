#pragma once
// The process-wide lists the windows share (account names, banks,
// currencies, customers, suppliers), the supplier codes in stock and the
// stock query's keyword history.
#include "CorvaClient/foundation/models/account_models.h"
#include "CorvaClient/foundation/models/customer_models.h"

#include <QList>
#include <QString>
#include <QStringList>

class Tbaseform;

// A process-wide list of objects under text keys that compare without regard
// to case; the first object added under a key stays.
template <class T>
class TKeyedList {
public:
    int Count() const { return static_cast<int>(keys_.size()); }
    bool IsEmpty() const { return keys_.isEmpty(); }
    void Clear() {
        keys_.clear();
        items_.clear();
    }
    int IndexOf(const QString& key) const {
        for (int i = 0; i < keys_.size(); ++i)
            if (keys_[i].compare(key, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    // False (and nothing added) when the key is present.
    bool Add(const QString& key, const T& item) {
        if (IndexOf(key) >= 0) return false;
        keys_.append(key);
        items_.append(item);
        return true;
    }
    void Remove(const QString& key) {
        int i = IndexOf(key);
        if (i >= 0) {
            keys_.removeAt(i);
            items_.removeAt(i);
        }
    }
    const QString& Key(int i) const { return keys_[i]; }
    const T& Item(int i) const { return items_[i]; }
    const T* Find(const QString& key) const {
        int i = IndexOf(key);
        return i < 0 ? nullptr : &items_[i];
    }

private:
    QStringList keys_;
    QList<T> items_;
};

extern QStringList UserNameCache;
extern TKeyedList<TmodelBank> BankList;
extern TKeyedList<TCurrency> CurrencyList;
extern TKeyedList<TModelcustomer> CustomerList;
extern TKeyedList<TModelcustomer> ProviderList;

namespace records {

// The account names, read once per process (again after an empty read).
QStringList UserNames(Tbaseform& road);
void FillBankList(Tbaseform& road);
// Read only while the list is empty.
void FillCurrencyList(Tbaseform& road);
// Customers or suppliers the user may see: all with the right, else his own.
void FillCustomerList(Tbaseform& road);
void FillProviderList(Tbaseform& road);
// The supplier codes in stock that are not blank.
QStringList StockCompanyCodes(Tbaseform& road);

// The keyword as a row of the user's stock query history.
QString QueryHistorySql(const QString& keyword);
// The user's ten newest keywords, the oldest of them first.
QStringList QueryHistory(Tbaseform& road);

}  // namespace records
