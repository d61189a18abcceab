/*
 * Gives callers a single entry point to the data service: logins, queries, statements and batches
 * all go to the one TRmoClient that the helper owns. A login first turns a host name into a dotted
 * address and then calls the client's ReConn. Statements can be sent at once or collected in
 * FsqlBatchlst until BathExec sends them together.
 */
#include "remotedata/protocol/rmo_helper.h"

#include "remotedata/protocol/protocol.h"
#include "remotedata/text/text_utils.h"

#include <asio.hpp>

namespace rd {

std::string ResolveHostToIPv4(const std::string& host) {
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    asio::error_code ec;
    auto results = resolver.resolve(asio::ip::tcp::v4(), host, "", ec);
    // A failed lookup raises nothing: the name goes back as it came, so the failure shows only
    // when the caller tries to connect.
    if (ec) return host;
    for (const auto& entry : results) {
        auto address = entry.endpoint().address();
        if (address.is_v4()) return address.to_v4().to_string();
    }
    return host;
}

}  // namespace rd

TRmoHelper::TRmoHelper(int Iport, std::string loginKey, int keepAliveMs)
    : FPublic(std::make_unique<TClientDataSet>()),
      FRmoClient(std::make_unique<TRmoClient>(std::move(loginKey), keepAliveMs)) {
    FRmoClient->FHost = "127.0.0.1";
    FRmoClient->FPort = static_cast<uint16_t>(Iport);
}

TRmoHelper::~TRmoHelper() {
    // Keep-alive and re-login have to stop before the client object goes away.
    FRmoClient->DisConn();
    FRmoClient.reset();
}

bool TRmoHelper::ReConnSvr(const std::string& ISvrIP, int ISvrPort, const std::string& Iacc, const std::string& iPsd) {
    std::string address = IsDottedIPv4(ISvrIP) ? ISvrIP : rd::ResolveHostToIPv4(ISvrIP);
    return FRmoClient->ReConn(address, ISvrPort, Iacc, iPsd);
}

void TRmoHelper::MyQuery(TClientDataSet* IQry, const std::string& ISqlStr) {
    FRmoClient->OpenAndataSet(ISqlStr, IQry);
}

int TRmoHelper::MyExec(const std::string& ISqlStr) {
    return FRmoClient->ExeSQl(ISqlStr);
}

TClientDataSet* TRmoHelper::OpenDataset(TClientDataSet* IQry, const std::string& ISql) {
    MyQuery(IQry, ISql);
    return IQry;
}

int TRmoHelper::ExecAnSql(const std::string& ISql) {
    return MyExec(ISql);
}

int TRmoHelper::BathExecSqls(const std::vector<std::string>& IsqlList) {
    return FRmoClient->BathExecSqls(IsqlList);
}

int TRmoHelper::BathExec() {
    std::vector<std::string> batch;
    // The swap empties the list before the send, so when the batch raises its statements are gone
    // and the next BathExec doesn't repeat them.
    batch.swap(FsqlBatchlst);
    return BathExecSqls(batch);
}
