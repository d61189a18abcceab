#pragma once
// A fresh database file in a temporary folder, and short ways to ask it.
#include "platform/tsql/engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace tsql::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tsql-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = Database::Open((folder.Path() / "test.db").string(), true);
        s = db->OpenSession();
    }

    // First column of the first row as text ("" for NULL, "<none>" without rows).
    std::string One(const std::string& sql) {
        ResultSet r = s->Query(sql);
        if (r.rows.empty()) return "<none>";
        return r.rows[0][0].IsNull() ? "NULL" : r.rows[0][0].ToString();
    }

    // The message of the error the text raises, "" when it runs.
    std::string ErrorOf(const std::string& sql) {
        try {
            s->ExecuteBatch(sql);
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    }

    int ErrorNumber(const std::string& sql) {
        try {
            s->ExecuteBatch(sql);
        } catch (const Error& e) {
            return e.Number();
        }
        return 0;
    }

    TempFolder folder;
    std::shared_ptr<Database> db;
    std::unique_ptr<Session> s;
};

}  // namespace tsql::testing
