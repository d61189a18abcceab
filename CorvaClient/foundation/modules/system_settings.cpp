/*
 * Reads and writes section System through the shared configuration object when there is one, else
 * through a private one opened on sys.ini. If neither is available, reads give their fallback,
 * setters do nothing and only Save reports the failure.
 */
#include "CorvaClient/foundation/modules/system_settings.h"

#include "CorvaClient/foundation/modules/program_folder.h"
#include "remotedata/files/cfger.h"

#include <cerrno>
#include <system_error>

namespace modules {

// The shared object is borrowed and must outlive this one. The choice is made once, here.
SystemSettings::SystemSettings() : file_(ConfigFile()) {
    if (file_) return;
    try {
        own_ = std::make_unique<TCFGer>((ProgramFolder() + QStringLiteral("sys.ini")).toStdString());
        file_ = own_.get();
    } catch (const std::system_error& e) {
        // Kept for Save, so that a window can still be constructed and run on its fallbacks.
        openFailure_ = e.what();
    }
}

// Defined here because unique_ptr needs the complete TCFGer to delete it, and the header only
// declares it.
SystemSettings::~SystemSettings() = default;

// The shared object keeps the section its last user set (the login leaves
// it on User), so every access names System again.
TCFGer* SystemSettings::System() const {
    if (file_) file_->SetSecton("System");
    return file_;
}

QString SystemSettings::Text(const char* key, const QString& fallback) const {
    TCFGer* file = System();
    return file ? QString::fromStdString(file->ReadString(key, fallback.toStdString())) : fallback;
}

int SystemSettings::Number(const char* key, int fallback) const {
    TCFGer* file = System();
    return file ? file->Readint(key, fallback) : fallback;
}

bool SystemSettings::Flag(const char* key, bool fallback) const {
    TCFGer* file = System();
    return file ? file->ReadBoolean(key, fallback) : fallback;
}

void SystemSettings::SetText(const char* key, const QString& value) {
    if (TCFGer* file = System()) file->WriteString(key, value.toStdString());
}

void SystemSettings::SetNumber(const char* key, int value) {
    if (TCFGer* file = System()) file->Writeint(key, value);
}

void SystemSettings::SetFlag(const char* key, bool value) {
    if (TCFGer* file = System()) file->WriteBoolean(key, value);
}

void SystemSettings::Save() {
    // The error code is always EIO; the actual reason is in the text kept from the constructor.
    if (!file_) throw std::system_error(EIO, std::generic_category(), openFailure_);
    file_->UpdateFile();
}

}  // namespace modules
