#pragma once
// The client's data objects of a benchmark, logged in to the loopback
// service as the administrator, as a window finds them after login.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/dataset/db_mrg.h"
#include "remotedata/protocol/rmo_helper.h"

#include <cstdio>

namespace bench {

class AdminSession {
public:
    explicit AdminSession(unsigned short port) : helper_(port), pool_(5, TDBMrg::Countdown::Manual), port_(port) {}

    // False, said on stderr, when the login was refused.
    bool LogIn() {
        if (!helper_.ReConnSvr("127.0.0.1", port_, "admin", "admin")) {
            std::fprintf(stderr, "login refused\n");
            return false;
        }
        ClientRmoHelper = &helper_;
        ClientDBMrg = &pool_;
        CurrentUserId = 1;
        CurrentUserName = "admin";
        CurrentUserType = 1;
        return true;
    }
    TRmoHelper& Helper() { return helper_; }

private:
    TRmoHelper helper_;
    TDBMrg pool_;
    unsigned short port_;
};

}  // namespace bench
