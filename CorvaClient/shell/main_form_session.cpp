// The session start after an accepted login: rights, the administrator's
// schema upgrade, the company profile with the print settings, the default
// currency and the empty stock cache.
#include "CorvaClient/shell/main_form.h"

#include <QTimer>

#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/shell/schema_batch.h"

namespace {

struct PrintSetting {
    const char* name;
    int* target;
    int fallback;
};

}  // namespace

// Runs once after login, because it stops its own timer first. The order of the steps matters: the
// schema batch comes before the profile and the currency list, since it may create the Currency
// table and the columns that later statements name.
void TMainForm::tmrloginSuccTimer() {
    tmrloginSucc_->stop();
    TClientDataSet* qry = GetAnQuery(QStringLiteral("tmpqry"));
    qry->Close();
    // Type 1 skips the rights query, so its PrivilegeList and GridColumnList get nothing from
    // here. Other users receive the union of the rows of the departments they belong to, one list
    // entry per row.
    if (CurrentUserType != 1) {
        const struct {
            const char* sql;
            QStringList* list;
        } rights[] = {
            {"select Itemname from UserPrivilege where DepartID in (select DepartID from User2Depart where Userid=%1)",
             &PrivilegeList},
            {"select ColName from UserGrid where DepartID in (select DepartID from User2Depart where Userid=%1)",
             &GridColumnList},
        };
        // Both statements return a single text column, which is why one loop reading Fields(0)
        // serves the two lists. The dataset is closed after each pass so that the next statement
        // starts from a closed one.
        for (const auto& right : rights) {
            QuerySql(QString::fromLatin1(right.sql).arg(CurrentUserId), qry);
            for (qry->First(); !qry->Eof(); qry->Next())
                right.list->append(QString::fromStdString(qry->Fields(0).AsString()));
            qry->Close();
        }
    }
    Tbaseform::FormShow();
    RestrictToAvailableWindows();
    // Must stay ahead of LoadCompanyProfile and GetCurrencyList. On an older database the Currency
    // table that the insert below writes to may exist only after this batch.
    if (CurrentUserType == 1) ExecBatchSql(shell::SchemaUpgradeBatch());
    LoadCompanyProfile();
    GetCurrencyList();
    // An empty list means no currency is known yet, so one is inserted with rate 1.0000, published
    // and first in display order.
    if (CurrencyList.IsEmpty())
        ExecAnSql(
            QStringLiteral("Insert into Currency(Name,CurrencyCode,Rate,Published,DisplayOrder,CreateTime,"
                           "UpdateTime)values('人民币','RMB',1.0000,1,1,getdate(),getdate())"));
    RecreateStockCache();
}

void TMainForm::LoadCompanyProfile() {
    try {
        TClientDataSet* qry = GetAnQuery(QStringLiteral("tmpqry"));
        qry->Close();
        QuerySql(QStringLiteral("Select top 1 CompanyCode,CompanyName,CompanyEngName,Telephone,Fax,Linkman,Homepage,"
                                "Address,PostCode from Companys "),
                 qry);
        if (qry->Active() && !qry->IsEmpty()) {
            // Reads by field name, so the order of the columns in the select may change freely.
            auto text = [qry](const char* field) { return QString::fromStdString(qry->FieldByName(field).AsString()); };
            CompanyProfile.CompanyCode = text("CompanyCode");
            CompanyProfile.CompanyName = text("CompanyName");
            CompanyProfile.CompanyEngName = text("CompanyEngName");
            CompanyProfile.Address = text("Address");
            CompanyProfile.PostCode = text("PostCode");
            CompanyProfile.Telephone = text("Telephone");
            CompanyProfile.Fax = text("Fax");
            CompanyProfile.Homepage = text("Homepage");
        } else {
            // A blank row is created because the setup form saves the profile with a plain update,
            // which would change nothing in an empty table.
            ExecAnSql(
                QStringLiteral("Insert into Companys(CompanyCode,CompanyName,CompanyEngName,Telephone,Fax,"
                               "Linkman,Homepage,Address,PostCode)Values('','','','','','','','','')"));
        }
        // The names are the keys of the printset rows and must match those in the setup form's
        // updates letter for letter, including the s in the middle of "buyprintsrows".
        const PrintSetting settings[] = {{"Sellordertype", &SellOrderCodeMode, 0},
                                         {"Buyordertype", &BuyOrderCodeMode, 0},
                                         {"sellprintrows", &SellPrintRows, 6},
                                         {"buyprintsrows", &BuyPrintRows, 6}};
        // A stored value goes to the target variable. A missing row is created with the fallback,
        // for example values('sellprintrows',6), so that the setup form's later update finds a row
        // to change.
        for (const auto& setting : settings) {
            const QString name = QLatin1String(setting.name);
            qry->Close();
            QuerySql(QStringLiteral("Select top 1 setvalue  from printset where Setname='%1'").arg(name), qry);
            if (qry->Active() && !qry->IsEmpty())
                *setting.target = qry->Fields(0).AsInteger();
            else
                ExecAnSql(QStringLiteral("Insert into printset (setname,setvalue) values('%1',%2)")
                              .arg(name)
                              .arg(setting.fallback));
        }
        qry->Close();
    } catch (const std::exception&) {
        // The profile and settings keep what they held; the next login retries.
    }
}

// Builds the new table completely in a local pointer before replacing the old one. If a step
// throws, stockCache_ and StockCacheTable still refer to the previous table.
void TMainForm::RecreateStockCache() {
    using rd::FieldType;
    auto table = std::make_unique<TClientDataSet>();
    table->SetName("StockCacheTable");
    const struct {
        const char* name;
        FieldType type;
        // Length of a text field; the Float entries pass 0.
        int size;
        // Set for pmodel and pquantity alone, so a cached row needs at least a model and a
        // quantity.
        bool required;
    } fields[] = {
        {"pmodel", FieldType::String, 50, true},         {"Pproductor", FieldType::String, 50, false},
        {"ppackage", FieldType::String, 60, false},      {"pproductdate", FieldType::String, 50, false},
        {"packaging", FieldType::String, 50, false},     {"PCostPrice", FieldType::Float, 0, false},
        {"Pprice", FieldType::Float, 0, false},          {"pquantity", FieldType::Float, 0, true},
        {"PUnit", FieldType::String, 50, false},         {"Weight", FieldType::Float, 0, false},
        {"storelocation", FieldType::String, 60, false}, {"marking", FieldType::String, 50, false},
        {"CompanyCode", FieldType::String, 50, false},   {"pmemo", FieldType::String, 200, false},
        {"Description", FieldType::String, 200, false},  {"Description2", FieldType::String, 200, false},
        {"Description3", FieldType::String, 200, false},
    };
    for (const auto& f : fields) {
        rd::FieldDef def = rd::MakeFieldDef(f.name, f.type, f.size);
        def.required = f.required;
        table->AddFieldDef(def);
    }
    table->CreateDataSet();
    // The previous table is given up here, so the plain pointer StockCacheTable has to be set
    // again straight afterwards. A copy of the old pointer kept elsewhere must not be used after
    // this call.
    stockCache_ = std::move(table);
    StockCacheTable = stockCache_.get();
}
