/*
 * Defines the process-wide login state with the values that hold until others are assigned: nobody
 * logged in, no administrator, no rights granted, the options off and no stock cache attached.
 */
#include "CorvaClient/foundation/baseform/login_state.h"

QString RemoteServerIp = QStringLiteral("127.0.0.1");
int RemoteServerPort = 8889;
QString LastServerIp = QStringLiteral("127.0.0.1");
QString Sn;

int CurrentUserId = 0;
QString CurrentUserName;
QString CurrentPassword;
int CurrentUserType = 0;
QString CurrentRealName;

int SellOrderCodeMode = 0;
int BuyOrderCodeMode = 0;
int SellPrintRows = 6;
int BuyPrintRows = 6;

bool QuotePrompt = false;
bool LackStockPrompt = false;
bool RecvMoneyPrompt = false;
bool PayMoneyPrompt = false;
bool Close2Hide = false;
bool CachStock = false;

QStringList PrivilegeList;
QStringList GridColumnList;

TCompanyProfile CompanyProfile;
TClientDataSet* StockCacheTable = nullptr;
