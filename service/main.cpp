// CorvaService: the data service. Runs in the foreground, or with --daemon
// detached; SIGTERM stops it. --folder names the folder of its sys.ini and
// data (default: the program's own folder).
#include "service/corva_service.h"
#include "platform/system/program_path.h"
#include "platform/service/service_runner.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    bool daemon = false;
    const fs::path programFolder = fs::path(platform::ProgramFilePath()).parent_path();
    fs::path folder = programFolder;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--daemon") {
            daemon = true;
        } else if (a == "--folder" && i + 1 < argc) {
            folder = fs::absolute(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--daemon] [--folder DIR]\n", argv[0]);
            return 2;
        }
    }
    std::unique_ptr<TICCORVA> service;
    platform::ServiceHandlers handlers;
    handlers.start = [&] {
        svc::HostOptions options;
        options.folder = folder;
        options.programFolder = programFolder;
        options.stopMe = [] { platform::RequestServiceStop(); };
        service = std::make_unique<TICCORVA>(options);
        return service->ServiceStart();
    };
    handlers.stop = [&] {
        if (service) service->ServiceStop();
    };
    return platform::RunService({"ICCORVA", (folder / "ICCORVA.pid").string(), daemon}, handlers);
}
