#pragma once
// The client's login state: which data service it talks to, who is logged in
// and the options and settings every window reads. Written on the GUI thread
// only (at program start, at login and at the session start after it) and
// kept until the process ends.
#include <QString>
#include <QStringList>

class TClientDataSet;

// The own company's profile: the head of printed documents.
struct TCompanyProfile {
    QString CompanyCode;
    QString CompanyName;
    QString CompanyEngName;
    QString Address;
    QString PostCode;
    QString Telephone;
    QString Fax;
    QString Homepage;
};

// Data service, from [System] of sys.ini.
extern QString RemoteServerIp;  // Remoteip, default "127.0.0.1"
extern int RemoteServerPort;    // RemotePort, default 8889
extern QString LastServerIp;    // LastIP: the last address that answered
extern QString Sn;              // installation key for the address lookup

// The logged-in user; CurrentUserId 0 means nobody is logged in.
extern int CurrentUserId;
extern QString CurrentUserName;  // the account
extern QString CurrentPassword;  // as typed, for the password change
extern int CurrentUserType;      // 1 = administrator
extern QString CurrentRealName;

// Document numbering and printing, loaded at the session start.
extern int SellOrderCodeMode;
extern int BuyOrderCodeMode;
extern int SellPrintRows;
extern int BuyPrintRows;

// Options from [System] of sys.ini.
extern bool QuotePrompt;
extern bool LackStockPrompt;
extern bool RecvMoneyPrompt;
extern bool PayMoneyPrompt;
extern bool Close2Hide;  // closing the main window hides it to the tray
extern bool CachStock;   // windows may fill the stock cache

// Rights of the user's departments (compared without regard to case).
extern QStringList PrivilegeList;   // action names the user may run
extern QStringList GridColumnList;  // granted data-right keys

extern TCompanyProfile CompanyProfile;
// In-memory stock cache; the main window owns it, this only points at it.
extern TClientDataSet* StockCacheTable;
