#pragma once
// The company picker (TChoseCustomerForm, in the customers' area) opened by
// class name from any window that takes a customer or supplier code.
#include <QString>

#include <optional>

namespace modules {

// Customers 1, suppliers 2, both 3. The chosen code; empty when the picker
// closed without one; nothing when this client has no picker.
std::optional<QString> PickCompanyCode(int customType);

}  // namespace modules
