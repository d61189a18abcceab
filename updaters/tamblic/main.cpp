// Tamblic: started by the data service (as a copy) once it has downloaded a
// newer version; replaces the service's files listed in "up.cf" beside it and
// starts the service again. Exits 1 when the old version had to be kept.
#include "remotedata/files/daily_log.h"
#include "platform/system/program_path.h"
#include "updaters/tamblic/service_updater.h"

#include <filesystem>
#include <stdexcept>

int main(int argc, char** argv) {
    const std::filesystem::path folder = std::filesystem::path(platform::ProgramFilePath()).parent_path();
    tamblic::UpdaterOptions options;
    options.folder = folder;
    options.downloadFolder = folder / "TamblicFiles";
    options.log = [](const std::string& line) { WriteDailyLog(line); };
    try {
        options.service = tamblic::ServiceOfArguments(folder, std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        options.log(e.what());
        return 2;
    }
    return tamblic::RunServiceUpdate(options) == tamblic::UpdateOutcome::Failed ? 1 : 0;
}
