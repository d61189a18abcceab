/*
 * Turns a parsed statement, or the condition of an IF, into the SQLite text that runs it; a Binder
 * made for each attempt does the binding. Literals become parameter slots along the way, and
 * Folded notes those whose value shaped the SQL. TakeLiterals then moves the slots into the
 * Translation and decides whether other texts of the same shape may run it. Both entry points go
 * through WithScanForm, which translates a second time when substring indexes are used. SlotValue
 * serves a later text: it computes a slot's value from that text's own literal.
 */
#include "platform/tsql/translator.h"

#include "platform/tsql/binder.h"

#include "platform/tsql/collation.h"
#include "platform/tsql/convert.h"
#include "platform/tsql/datetime.h"
#include "platform/tsql/decimal.h"
#include "platform/tsql/parser.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>

namespace tsql {

using namespace ast;

// Doubles each single quote inside, so it's becomes 'it''s'.
std::string Quote(std::string_view text) {
    std::string r = "'";
    for (char c : text) {
        if (c == '\'') r += '\'';
        r += c;
    }
    r += '\'';
    return r;
}

std::string QuoteIdent(std::string_view name) {
    std::string r = "\"";
    for (char c : name) {
        if (c == '"') r += '"';
        r += c;
    }
    r += '"';
    return r;
}

// Numbers are appended in order of appearance, repeats included, and numbers is not cleared first:
// "?2 + ?10" adds 2 and 10. After a false result it may already hold those met before the stop.
bool NumberedParameters(std::string_view sql, std::vector<int>& numbers) {
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        // Signs inside a text or a quoted name are not parameters, so the scan jumps to the
        // closing quote.
        if (c == '\'' || c == '"') {
            // Quotes are doubled inside: skipping to the next one and going on
            // from there walks over them.
            const std::size_t end = sql.find(c, i + 1);
            if (end == std::string_view::npos) return false;
            i = end;
        } else if (c == ':' || c == '@' || c == '$') {
            return false;
        } else if (c == '?') {
            int n = 0;
            while (i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') n = n * 10 + (sql[++i] - '0');
            // A bare ? leaves n at 0, just as ?0 does; neither names a usable number.
            if (n == 0) return false;
            numbers.push_back(n);
        }
    }
    return true;
}

namespace bind {

// Each thread has its own pointer, so translations on different threads do not mix their literals.
// While it is null, Folded records nothing.
thread_local LiteralState* tl_literals = nullptr;

// The value of a literal was used to decide the translation.
void Folded(const BExpr& e) {
    if (tl_literals && e.literal >= 0) tl_literals->folded.insert(e.literal);
}

}  // namespace bind

using namespace bind;

namespace {
Translation TranslateStatement(Binder& b, const Statement& st) {
    switch (st.kind) {
        case Statement::Kind::Select:
            return b.SelectStatement(*st.select);
        case Statement::Kind::Insert:
            return b.Insert(st);
        case Statement::Kind::Update:
            return b.Update(st);
        case Statement::Kind::Delete:
            return b.Delete(st);
        case Statement::Kind::Truncate:
            return b.Truncate(st);
        case Statement::Kind::CreateTable:
            return b.CreateTable(st);
        case Statement::Kind::AlterTable:
            return b.AlterTable(st);
        case Statement::Kind::CreateIndex:
            return b.CreateIndex(st);
        case Statement::Kind::DropTable:
            return b.DropTable(st);
        case Statement::Kind::DropIndex:
            return b.DropIndex(st);
        default:
            break;
    }
    throw Error("Internal error: statement cannot be translated.");
}

// Call this last: it empties the scope's slots and reads t's cacheable, schemaChange, trusted and
// params, which must be final by then. A single folded literal makes the translation unfit for
// reuse, since another value could have led to other SQL.
void TakeLiterals(Translation& t, LiteralScope& scope) {
    t.literals = std::move(scope.state.slots);
    t.reusable = scope.state.enabled && scope.state.folded.empty() && t.cacheable && !t.schemaChange && !t.trusted &&
                 t.params.empty();
}

Translation TranslateParameterized(const Statement& st, const TranslateContext& ctx) {
    try {
        LiteralScope scope(ctx.parameterizeLiterals);
        Binder b(ctx);
        Translation t = TranslateStatement(b, st);
        TakeLiterals(t, scope);
        return t;
    } catch (const TooManyLiterals&) {
    }
    // What the failed attempt built is gone with its scope and Binder, so the retry starts afresh
    // from a copy of the context.
    TranslateContext plain = ctx;
    plain.parameterizeLiterals = false;
    return TranslateParameterized(st, plain);
}

// A statement that searches through substring indexes also gets its form
// without them, which reads the tables; both take the same literals.
template <typename TranslateFn>
Translation WithScanForm(const TranslateContext& ctx, TranslateFn translate) {
    Translation t = translate(ctx);
    if (t.searchProbes.empty()) return t;
    TranslateContext scan = ctx;
    scan.searchIndexes = false;
    Translation s = translate(scan);
    // Either form may run with the same bound values, so their slots and parameter names must
    // agree. If they do not, the probes are dropped and only the first form remains.
    if (s.sql.size() == t.sql.size() && s.literals.size() == t.literals.size() && s.params == t.params)
        t.sqlWithoutIndexes = std::move(s.sql);
    else
        t.searchProbes.clear();
    return t;
}
}  // namespace

Translation Translate(const Statement& st, const TranslateContext& ctx) {
    return WithScanForm(ctx, [&](const TranslateContext& c) { return TranslateParameterized(st, c); });
}

Value SlotValue(const LiteralSlot& slot, const Token& literal) {
    // The sign joins the text before it is read, so -2147483648 is taken as one number; 2147483648
    // alone is already too large for an int.
    std::string text = slot.negate ? "-" + literal.text : literal.text;
    auto [v, type] = LiteralOf(text, literal.kind == Tok::String, literal.national);
    // Each conversion starts from the type the one before it produced, so type moves along with v.
    for (const auto& to : slot.chain) {
        v = ConvertConst(v, type, to);
        type = to;
    }
    // TypeId::Null means that no range is to be checked, and a NULL value has no integer to check.
    if (slot.rangeCheck != TypeId::Null && !v.IsNull()) CheckIntRange(v.integer, slot.rangeCheck);
    if (slot.lengthLimit > 0) v = FitLength(v, slot.lengthLimit, slot.lengthInChars, slot.table, slot.column);
    return v;
}

Translation TranslateCondition(const Expr& cond, const TranslateContext& ctx) {
    return WithScanForm(ctx, [&](const TranslateContext& c) {
        LiteralScope scope(c.parameterizeLiterals);
        Binder b(c);
        // No table is in reach outside the condition's own subqueries.
        Scope empty;
        BExpr e = b.Bind(cond, empty);
        Translation t;
        // A condition that is neither true nor false falls to ELSE and gives 0, so the IF does not
        // take its branch.
        t.sql.push_back("SELECT CASE WHEN " + b.Truth(e) + " THEN 1 ELSE 0 END");
        t.returnsRows = true;
        // These are copied before TakeLiterals, which reads cacheable and params to set reusable.
        t.cacheable = b.result.cacheable;
        t.params = b.result.params;
        t.searchProbes = std::move(b.result.searchProbes);
        Column col;
        col.name = "";
        col.type.id = TypeId::Int;
        t.columns.push_back(col);
        TakeLiterals(t, scope);
        return t;
    });
}

}  // namespace tsql
