#pragma once
// What the benchmark programs that talk to a real data service share: the
// part numbers of their stock rows, and a service of this process on a free
// loopback port over a data folder of its own.
#include "service/corva_service.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// The first column of a part-number file below its heading line; one common
// part when the file cannot be read, so that the tables still fill.
inline std::vector<std::string> LoadModels(const char* path) {
    std::vector<std::string> models;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) models.push_back(line.substr(0, line.find('\t')));
    if (models.empty()) models.push_back("LM358");
    return models;
}

// The folder is named after the process, so that two benchmarks can run at
// once; it is emptied before the start and removed after the stop.
class LoopbackService {
public:
    explicit LoopbackService(const std::string& folderPrefix)
        : folder_(std::filesystem::temp_directory_path() / (folderPrefix + std::to_string(::getpid()))),
          service_(Options(folder_)) {}
    ~LoopbackService() {
        service_.ServiceStop();
        std::filesystem::remove_all(folder_);
    }
    LoopbackService(const LoopbackService&) = delete;
    LoopbackService& operator=(const LoopbackService&) = delete;

    // False, said on stderr, when the service did not start.
    bool Start() {
        if (service_.ServiceStart()) return true;
        std::fprintf(stderr, "the service did not start\n");
        return false;
    }

    TICCORVA& Service() { return service_; }
    unsigned short Port() const { return service_.Port(); }
    // The largest database file of the service's data folder ("" for none).
    std::string DataFile() const {
        std::string best;
        std::uintmax_t size = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder_, ec))
            if (e.is_regular_file() && e.path().extension() == ".db" && e.file_size() >= size) {
                size = e.file_size();
                best = e.path().string();
            }
        return best;
    }

private:
    static svc::HostOptions Options(const std::filesystem::path& folder) {
        std::filesystem::remove_all(folder);
        svc::HostOptions options;
        options.folder = folder;
        options.port = 0;
        options.updateCheckDelay.reset();
        return options;
    }

    std::filesystem::path folder_;
    TICCORVA service_;
};

}  // namespace bench
