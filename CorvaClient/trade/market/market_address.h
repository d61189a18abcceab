#pragma once
// Where each component marketplace searches for a model. The model goes
// into the address percent-encoded, so that "/", "?", "#" or Chinese text in
// a model stay part of the search instead of changing the page asked for.
#include <QString>

namespace market {

// The tab's caption of the marketplace; empty for an unknown one.
QString MarketCaption(int netid);
// The base address (scheme and host, ending in "/") from the client's
// settings, section "Market", key "Net<id>", or its default.
QString MarketBase(int netid);
// The search page of the trimmed model; empty for an unknown marketplace.
QString MarketAddress(int netid, const QString& base, const QString& model);

}  // namespace market
