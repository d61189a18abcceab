#pragma once
// TRmoHelper: the one object through which the client reaches the data
// service. It owns the protocol client, logs in again when the link is down,
// opens SELECTs into client datasets and sends statements and batches.
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/protocol/rmo_client.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rd {

// The first IPv4 address of a host name as "a.b.c.d"; the name unchanged
// when it does not resolve.
std::string ResolveHostToIPv4(const std::string& host);

}  // namespace rd

class TRmoHelper {
public:
    explicit TRmoHelper(int Iport, std::string loginKey = rd::kDefaultLoginKey,
                        int keepAliveMs = rd::kKeepAliveIntervalMs);
    ~TRmoHelper();
    TRmoHelper(const TRmoHelper&) = delete;
    TRmoHelper& operator=(const TRmoHelper&) = delete;

    // Logs in; a host name is resolved first. Raises rd::RemoteError when
    // the service cannot be reached.
    bool ReConnSvr(const std::string& ISvrIP, int ISvrPort, const std::string& Iacc, const std::string& iPsd);

    void MyQuery(TClientDataSet* IQry, const std::string& ISqlStr);
    int MyExec(const std::string& ISqlStr);
    TClientDataSet* OpenDataset(TClientDataSet* IQry, const std::string& ISql);
    // The text goes as it is: a "%" inside a value reaches the service.
    // 1 executed, -1 not sent (the re-login was refused); a failing
    // statement raises.
    int ExecAnSql(const std::string& ISql);
    // All statements in one transaction on the service.
    int BathExecSqls(const std::vector<std::string>& IsqlList);
    void AddBathExecSql(const std::string& ISql) { FsqlBatchlst.push_back(ISql); }
    // Sends the collected statements as one batch and empties the list.
    int BathExec();

    TRmoClient& Client() { return *FRmoClient; }
    TClientDataSet& Public() { return *FPublic; }

    // Every statement, query, batch and id request goes past this hook of
    // the client before it is sent (SetOnSend(nullptr) removes it).
    void SetOnSend(std::function<void(const rd::SentRequest&)> hook) { FRmoClient->OnSend = std::move(hook); }

private:
    std::unique_ptr<TClientDataSet> FPublic;
    std::vector<std::string> FsqlBatchlst;
    std::unique_ptr<TRmoClient> FRmoClient;
};
