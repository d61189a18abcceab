/*
 * Each clerk is a thread that logs in, counts itself as logged in or refused, and then writes on a
 * fixed beat until stop_ is set. Start launches the threads and waits on those two counters; Stop
 * sets the flag and joins. Flag and counters are atomic because the threads share them, while the
 * order in progress stays local to its clerk.
 */
#include "bench/feel/writing_office.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/trade/ding/ding_sql.h"
#include "remotedata/protocol/rmo_helper.h"

#include <cstdio>
#include <exception>

namespace bench {
namespace {

std::vector<std::string> Utf8(const QStringList& batch) {
    std::vector<std::string> out;
    for (const QString& s : batch) out.push_back(s.toStdString());
    return out;
}

ding::Line LineOf(const WritingOffice::Part& part, int quantity) {
    ding::Line l;
    l.model = QString::fromStdString(part.model);
    l.brand = QString::fromStdString(part.brand);
    l.package = QStringLiteral("SOP8");
    l.dateCode = QStringLiteral("2024+");
    l.unit = QStringLiteral("PCS");
    l.quantity = QString::number(quantity);
    l.price = QStringLiteral("1.5");
    l.amount = QString::number(quantity * 1.5);
    l.doneQuantity = QStringLiteral("0");
    return l;
}

}  // namespace

WritingOffice::WritingOffice(unsigned short port, std::vector<Part> parts, int clerks, std::chrono::milliseconds period)
    : port_(port), parts_(std::move(parts)), clerks_(clerks), period_(period) {}

WritingOffice::~WritingOffice() {
    Stop();
}

bool WritingOffice::Start() {
    stop_ = false;
    for (int i = 0; i < clerks_; ++i) threads_.emplace_back([this, i] { Clerk(i); });
    while (loggedIn_ + refused_ < clerks_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // On false, the clerks that did get in keep writing until Stop.
    return refused_ == 0;
}

// The join waits out a clerk's current sleep and write. Clearing the list lets the destructor call
// this again after an explicit Stop.
void WritingOffice::Stop() {
    stop_ = true;
    for (auto& t : threads_) t.join();
    threads_.clear();
}

// Save, change, audit: one order per three steps, the kinds in turn.
void WritingOffice::Clerk(int number) {
    TRmoHelper helper(port_);
    bool in = false;
    try {
        in = helper.ReConnSvr("127.0.0.1", port_, "admin", "admin");
    } catch (const std::exception&) {
    }
    ++(in ? loggedIn_ : refused_);
    if (!in) return;
    // Kept outside the loop because the change and audit steps need the guid set by the save step.
    QString guid;
    ding::Header header;
    header.date = QDate::currentDate();
    header.companyCode = QStringLiteral("GY1");
    // Spreads the first writes over one period: four clerks at 200 ms begin after 50, 100, 150 and
    // 200 ms.
    auto next = std::chrono::steady_clock::now() + period_ * (number + 1) / clerks_;
    for (long step = 0; !stop_; ++step) {
        std::this_thread::sleep_until(next);
        // Counted from the last deadline, so a slow write does not shift the beat; overdue steps
        // run without sleeping.
        next += period_;
        const long order = step / 3;
        const ding::Kind kind = (order + number) % 2 == 0 ? ding::Kind::Buy : ding::Kind::Sell;
        // Needs at least one part. Clerks take interleaved numbers: clerk 1 of 4 uses 2 * 4 + 1 =
        // 9 for its order 2, wrapped to the list.
        const Part& part = parts_[static_cast<std::size_t>(order * clerks_ + number) % parts_.size()];
        QStringList batch;
        switch (step % 3) {
            case 0:
                guid = baseform::NewGuidText();
                header.orderCode = QStringLiteral("W%1-%2").arg(number).arg(order);
                batch = ding::InsertBatch(kind, guid, header, {LineOf(part, 10)}, 1, QStringLiteral("admin"), {});
                break;
            case 1:
                batch = ding::UpdateBatch(kind, guid, header, {LineOf(part, 12)});
                break;
            default:
                batch = ding::StateBatch(kind, ding::StateAction::Audit, guid, QStringLiteral("admin"));
                break;
        }
        try {
            helper.BathExecSqls(Utf8(batch));
            ++writes_;
        } catch (const std::exception& e) {
            // The count is shared, so one message is printed for the whole office, and the clerk
            // carries on with its next step.
            if (failures_++ == 0) std::fprintf(stderr, "a clerk's write failed: %s\n", e.what());
        }
    }
}

}  // namespace bench
