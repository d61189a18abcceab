#pragma once
// TCustomerProvider: the supplier list, the customer list's twin without
// the inquiries, follow-ups and waybill.
#include "CorvaClient/office/customers/company_list_frm.h"

class TCustomerProvider : public TCompanyListFrm {
    Q_OBJECT
public:
    explicit TCustomerProvider(QWidget* parent = nullptr);

    static modules::WindowDescription Describe();

private:
    static const querykit::ActionTable<TCustomerProvider>& Actions();
};
