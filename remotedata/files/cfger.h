#pragma once
// Typed access to one ini file (sections of key=value lines in the ANSI code
// page) with a current section. Reads and writes work on an in-memory copy;
// the file is rewritten from it on UpdateFile and when the object goes away,
// so a program that dies loses the writes of its run, never the file.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "remotedata/text/date_time_text.h"

class TCFGer {
public:
    // Creates the file empty when it does not exist, then loads it whole.
    // Throws std::system_error when it can be neither created nor read.
    explicit TCFGer(const std::string& ICfg);
    // Writes pending changes back; a failure here cannot be reported, so
    // callers that must know call UpdateFile first.
    ~TCFGer();
    TCFGer(const TCFGer&) = delete;
    TCFGer& operator=(const TCFGer&) = delete;

    // Without a call, reads and writes address the section named "".
    void SetSecton(std::string_view iSecton);
    const std::string& Secton() const { return CurrSecton; }

    // The default when the key is missing, empty or (numbers, dates) does not
    // convert. Integers may be hexadecimal after "0x"; any non-zero integer is
    // a true boolean.
    std::string ReadString(std::string_view IName, std::string_view IDefaultValue) const;
    int Readint(std::string_view IName, int IDefaultValue) const;
    bool ReadBoolean(std::string_view IName, bool IDefaultValue) const;
    rd::DateTime ReadDateTime(std::string_view IName, rd::DateTime IDefaultValue) const;

    void WriteString(std::string_view IName, std::string_view IValue);
    void Writeint(std::string_view IName, int IValue);
    void WriteBoolean(std::string_view IName, bool IValue);
    void WriteDateTime(std::string_view IName, rd::DateTime IValue);

    // Rewrites the file from the in-memory copy now. Throws std::system_error
    // when the file cannot be written; the file on disk is then unchanged.
    void UpdateFile();

    const std::string& FileName() const { return path_; }

private:
    // Key lines are addressable; comments, blank lines and anything else are
    // kept as they were and written back in place.
    struct Line {
        std::string key;
        std::string value;
        std::string raw;
        bool isEntry = false;
    };
    struct Section {
        std::string name;
        bool hasHeader = true;
        std::vector<Line> lines;
    };

    void Load();
    const Line* Find(std::string_view name) const;
    std::string Serialise() const;

    std::string path_;
    std::vector<Section> opter;
    std::string CurrSecton;
    bool changed_ = false;
};

// The program's one configuration object: frees (and so saves) the current
// one, then opens the file anew.
TCFGer& OpenConfigFile(const std::string& path);
// The current object; nullptr before OpenConfigFile.
TCFGer* ConfigFile();
// Frees (and so saves) the current object, as program end does.
void CloseConfigFile();
