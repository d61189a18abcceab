// A service whose start and stop leave marks in its folder, so that the
// tests can see what the service runner did and in which order.
#include "platform/service/service_runner.h"

#include <fstream>
#include <string>

int main(int argc, char** argv) {
    std::string folder = ".";
    bool daemon = false;
    bool fail = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--daemon")
            daemon = true;
        else if (a == "--fail")
            fail = true;
        else if (a == "--folder" && i + 1 < argc)
            folder = argv[++i];
    }
    auto mark = [&](const std::string& what) { std::ofstream(folder + "/marks", std::ios::app) << what << '\n'; };
    platform::ServiceHandlers h;
    h.start = [&] {
        mark("start");
        return !fail;
    };
    h.stop = [&] { mark("stop"); };
    return platform::RunService({"FAKESVC", folder + "/FAKESVC.pid", daemon}, h);
}
