#pragma once
// Customers and suppliers (Customer) with their contacts (CustomerMan).
#include "CorvaClient/foundation/models/customer_models.h"

#include <QList>
#include <QString>

class Tbaseform;

namespace records {

QString CustomerInsert(const TModelcustomer& customer);
QString ContactInsert(const TModelCustomerMan& contact);

// An unknown GUID or code gives an empty record (empty CustomerGuid).
TModelcustomer ReadCustomer(Tbaseform& road, const QString& guid);
// Without the credit limit and payment term.
TModelcustomer ReadCustomerByCode(Tbaseform& road, const QString& code, int customerType);
bool CustomerExists(Tbaseform& road, const QString& code, int customerType);
// Refuses a batch with "编码已经存在" when a company of the type (0: of any
// type) holds the code; inside the batch that inserts, so that two users
// cannot both create one code.
QString CustomerCodeFreeGuard(const QString& code, int customerType);
// The GUID (when empty), creator and times of a new company.
void StampNewCustomer(TModelcustomer& customer);
// Fills the GUID (when empty), creator and times into `customer`; false
// when the code is taken for the type or the service refused.
bool AddCustomer(Tbaseform& road, TModelcustomer& customer);
// Every contact when `guid` is empty.
QList<TModelCustomerMan> ReadContacts(Tbaseform& road, const QString& guid);
// Fills empty contact GUIDs into the list; false at the first refusal.
bool AddContacts(Tbaseform& road, QList<TModelCustomerMan>& contacts);

}  // namespace records
