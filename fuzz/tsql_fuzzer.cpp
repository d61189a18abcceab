// Parses and translates any text as the engine does a client's batch,
// against the catalog of the service's base schema: no text may crash the
// parser or the binder, only be refused with an error.
#include "platform/tsql/catalog.h"
#include "platform/tsql/database_impl.h"
#include "platform/tsql/engine.h"
#include "platform/tsql/parser.h"
#include "platform/tsql/translator.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::shared_ptr<const tsql::Catalog> BaseCatalog() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "tsql-fuzz-XXXXXX").string();
    fs::path folder = mkdtemp(pattern.data());
    auto db = tsql::Database::Open((folder / "fuzz.db").string(), true);
    std::ifstream schema(fs::path(CORVA_SOURCE_DIR) / "service/schema/base_schema.sql", std::ios::binary);
    std::stringstream text;
    text << schema.rdbuf();
    db->OpenSession()->ExecuteBatch(text.str());
    auto catalog = db->impl().CurrentCatalog();
    fs::remove_all(folder);
    return catalog;
}

void TranslateAll(const tsql::ast::Statement& st, const tsql::TranslateContext& ctx) {
    using K = tsql::ast::Statement::Kind;
    try {
        switch (st.kind) {
            case K::If:
                tsql::TranslateCondition(*st.condition, ctx);
                if (st.thenStmt) TranslateAll(*st.thenStmt, ctx);
                if (st.elseStmt) TranslateAll(*st.elseStmt, ctx);
                return;
            case K::Block:
                for (const auto& s : st.body) TranslateAll(*s, ctx);
                return;
            case K::Select:
            case K::Insert:
            case K::Update:
            case K::Delete:
            case K::Truncate:
            case K::CreateTable:
            case K::AlterTable:
            case K::CreateIndex:
            case K::DropTable:
            case K::DropIndex:
                tsql::Translate(st, ctx);
                return;
            default:
                return;
        }
    } catch (const tsql::Error&) {
    }
}

std::shared_ptr<const tsql::Catalog> catalog;

}  // namespace

// The catalog is built once, before the inputs are timed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    catalog = BaseCatalog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    tsql::ShapeOf(text);
    std::vector<tsql::ast::StatementPtr> statements;
    try {
        statements = tsql::ParseBatch(text);
    } catch (const tsql::Error&) {
        return 0;
    }
    tsql::TranslateContext ctx;
    ctx.catalog = catalog.get();
    ctx.databaseName = "fuzz";
    for (const auto& st : statements) TranslateAll(*st, ctx);
    return 0;
}
