// Tamblic: started by the data service (as a copy, without arguments) once
// it has downloaded a newer version; replaces the service's files listed in
// "up.cf" beside it and starts the service again.
#include "remotedata/files/daily_log.h"
#include "platform/system/program_path.h"
#include "service_updater.h"

#include <filesystem>

int main() {
    const std::filesystem::path folder = std::filesystem::path(platform::ProgramFilePath()).parent_path();
    tamblic::UpdaterOptions options;
    options.folder = folder;
    options.service = platform::ServiceRegistration::InFolder("ICCORVA", folder.string(), "CorvaService");
    options.log = [](const std::string& line) { WriteDailyLog(line); };
    return tamblic::RunServiceUpdate(options) == tamblic::UpdateOutcome::Failed ? 1 : 0;
}
