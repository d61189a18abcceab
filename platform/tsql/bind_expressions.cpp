// Expressions: literals and their parameter slots, operators, comparisons,
// CASE and CONVERT, each typed as SQL Server types it.
#include "platform/tsql/binder.h"

#include "platform/tsql/collation.h"
#include "platform/tsql/convert.h"
#include "platform/tsql/datetime.h"
#include "platform/tsql/decimal.h"
#include "platform/tsql/parser.h"
#include "platform/tsql/search_index.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

namespace tsql::bind {

namespace {

// SQLite's precedence of a binary operator, higher binds tighter.
int SqlitePrecedence(std::string_view op) {
    if (op == "OR") return 1;
    if (op == "AND") return 2;
    if (op == "=" || op == "<>") return 4;
    if (op == "<" || op == ">" || op == "<=" || op == ">=") return 5;
    if (op == "&" || op == "|") return 6;
    if (op == "+" || op == "-") return 7;
    if (op == "*" || op == "/" || op == "%") return 8;
    if (op == "||") return 9;
    return 0;
}

// The text of an operand of `op`. A left operand whose own top operator
// binds at least as tightly loses its parentheses, and so does a right one
// of the same associative operator: "a+b+c" and "a or (b or c)" stay flat.
// SQLite's parser has a fixed stack, so the translation must never nest
// deeper than the statement does. A checked chain (tsql_ichain) is whole
// in itself.
std::string ChainOperand(const BExpr& e, std::string_view op, bool right) {
    if (e.chainPrec == 0 || e.chainOf != e.sql || e.chainCheck != 0) return e.sql;
    int p = SqlitePrecedence(op);
    bool sameAssociative = (op == "AND" || op == "OR" || op == "||") && e.chainPrec == p;
    bool flat = right ? sameAssociative : e.chainPrec >= p;
    return flat ? e.chainInner : e.sql;
}

// `a op b` with a blank on both sides of the operator, so that no two
// tokens can ever fuse (a minus before a negative number would open a
// "--" comment).
void SetInfix(BExpr& r, const BExpr& a, std::string_view op, const BExpr& b) {
    std::string inner = ChainOperand(a, op, false) + " " + std::string(op) + " " + ChainOperand(b, op, true);
    r.sql = "(" + inner + ")";
    r.chainPrec = SqlitePrecedence(op);
    r.chainCheck = 0;
    r.chainInner = std::move(inner);
    r.chainOf = r.sql;
}

// A call takes at most 127 arguments in SQLite; a longer chain continues
// in a call around the first.
constexpr int kMaxChainCallLinks = 60;

// `a op b` of int (check 32) or bigint (64) arithmetic, where SQL Server
// stops with an overflow error at any step that leaves the type: one
// tsql_ichain call works a chain "a + b - c * ..." left to right, checking
// every step. A chain is a left spine (the right operand of + - * is never
// the rest of a chain), so working it from the left gives the value that
// precedence gives.
// Float arithmetic (check kFloatChain) is a tsql_fchain call the same way:
// SQLite would carry an infinity on where SQL Server stops.
constexpr int kFloatChain = 1;
// Decimal and money + - and products by integers are chains of their
// scaled 64-bit integers, stopping with the overflow error of numeric and
// money where SQLite would carry on in a real.
constexpr int kNumericChain = 2;
constexpr int kMoneyChain = 3;

std::string ChainCall(int check, const std::string& inner) {
    switch (check) {
        case kFloatChain:
            return "tsql_fchain(" + inner + ")";
        case kNumericChain:
            return "tsql_ichain('numeric'," + inner + ")";
        case kMoneyChain:
            return "tsql_ichain('money'," + inner + ")";
        default:
            return "tsql_ichain(" + std::to_string(check) + "," + inner + ")";
    }
}

void SetChecked(BExpr& r, const BExpr& a, std::string_view op, const BExpr& b, int check) {
    const bool extend = a.chainCheck == check && a.chainOf == a.sql && a.chainLinks < kMaxChainCallLinks;
    r.chainInner = (extend ? a.chainInner : a.sql) + ",'" + std::string(op) + "'," + b.sql;
    r.chainLinks = extend ? a.chainLinks + 1 : 1;
    r.sql = ChainCall(check, r.chainInner);
    r.chainPrec = SqlitePrecedence(op);
    r.chainCheck = check;
    r.chainOf = r.sql;
}

}  // namespace

BExpr Binder::Literal(const Expr& e) {
    switch (e.kind) {
        case Expr::Kind::Null:
            return Const(Value::Null(), T(TypeId::Null));
        case Expr::Kind::String: {
            auto [v, t] = LiteralOf(e.text, true, e.national);
            return Numbered(Const(v, t), e);
        }
        case Expr::Kind::BinaryLit: {
            std::string bytes;
            for (size_t i = 0; i + 1 < e.text.size(); i += 2)
                bytes += static_cast<char>(std::stoi(e.text.substr(i, 2), nullptr, 16));
            return Const(Value::Bytes(bytes), T(TypeId::VarBinary, static_cast<int>(bytes.size())));
        }
        default:
            break;
    }
    auto [v, t] = LiteralOf(e.text, false, false);
    return Numbered(Const(v, t), e);
}

// A literal of the batch becomes parameter ?N.
BExpr Binder::Numbered(BExpr c, const Expr& e) {
    c.literal = e.literal;
    if (!tl_literals || !tl_literals->enabled || e.literal < 0) return c;
    LiteralSlot slot;
    slot.literal = e.literal;
    slot.negate = e.kind == Expr::Kind::Number && !e.text.empty() && e.text[0] == '-';
    slot.value = c.value;
    c.slot = tl_literals->Add(std::move(slot));
    c.sql = SlotSql(c.slot);
    return c;
}

BExpr Binder::Bind(const Expr& e, const Scope& scope) {
    Depth depth(depth_);
    switch (e.kind) {
        case Expr::Kind::Number:
        case Expr::Kind::String:
        case Expr::Kind::Null:
        case Expr::Kind::BinaryLit:
            return Literal(e);
        case Expr::Kind::Column:
            return ResolveColumn(e.parts, scope);
        case Expr::Kind::Star:
            Fail("Incorrect syntax near '*'.", 102);
        case Expr::Kind::Param:
            return Param(e);
        case Expr::Kind::Variable:
            return Variable(e);
        case Expr::Kind::Unary:
            return Unary(e, scope);
        case Expr::Kind::Binary:
            return BinaryOp(e, scope);
        case Expr::Kind::Func:
            return Function(e, scope);
        case Expr::Kind::Convert:
            return ConvertExpr(e, scope);
        case Expr::Kind::Case:
            return Case(e, scope);
        case Expr::Kind::Between: {
            BExpr a = Bind(*e.args[0], scope);
            BExpr lo = Bind(*e.args[1], scope), hi = Bind(*e.args[2], scope);
            std::string s = "(" + Compare(a, ">=", lo) + " AND " + Compare(a, "<=", hi) + ")";
            return Bool(e.negated ? "(NOT " + s + ")" : s);
        }
        case Expr::Kind::InList:
            return InList(e, scope);
        case Expr::Kind::InSelect: {
            BExpr a = Bind(*e.args[0], scope);
            BoundSelect sub = BindSelect(*e.select, &scope);
            if (sub.types.size() != 1)
                Fail(
                    "Only one expression can be specified in the select list when the subquery is not introduced with "
                    "EXISTS.",
                    116);
            SqlType common = CommonType(a.type, sub.types[0]);
            std::vector<Target> targets{{common}};
            std::string subSql = RenderSelect(sub, &targets);
            std::string left = Convert(a, common).sql + (common.IsText() ? kCollate : "");
            return Bool("(" + left + (e.negated ? " NOT IN (" : " IN (") + subSql + "))");
        }
        case Expr::Kind::Like:
            return Like(e, scope);
        case Expr::Kind::IsNull: {
            BExpr a = Bind(*e.args[0], scope);
            return Bool("(" + a.sql + (e.negated ? " IS NOT NULL)" : " IS NULL)"));
        }
        case Expr::Kind::Exists: {
            BoundSelect sub = BindSelect(*e.select, &scope);
            return Bool(std::string(e.negated ? "(NOT " : "(") + "EXISTS (" + RenderSelect(sub, nullptr) + "))");
        }
        case Expr::Kind::Subquery: {
            BoundSelect sub = BindSelect(*e.select, &scope);
            if (sub.types.size() != 1)
                Fail(
                    "Only one expression can be specified in the select list when the subquery is not introduced with "
                    "EXISTS.",
                    116);
            BExpr r;
            r.sql = "(" + RenderSelect(sub, nullptr) + ")";
            r.type = sub.types[0];
            return r;
        }
    }
    Fail("Incorrect syntax.", 102);
}

BExpr Binder::Bool(std::string sql) {
    BExpr r;
    r.sql = std::move(sql);
    r.type = T(TypeId::Bit);
    r.nullable = false;
    isBoolean_.insert(r.sql);
    return r;
}

BExpr Binder::Param(const Expr& e) {
    std::string name = LowerAscii(e.text);
    const Value* v = ctx_.paramValue ? ctx_.paramValue(name) : nullptr;
    if (!v) Fail("Must declare the variable ':" + e.text + "'.", 137);
    BExpr r;
    r.sql = ":" + name;
    result.params.push_back(name);
    switch (v->kind) {
        case Value::Kind::Null:
            r.type = T(TypeId::Null);
            r.sql = "NULL";
            break;
        case Value::Kind::Int:
            r.type = T(TypeId::BigInt);
            break;
        case Value::Kind::Decimal:
            r.type = T(TypeId::Decimal, 0, 38, v->scale);
            break;
        case Value::Kind::Float:
            r.type = T(TypeId::Float);
            break;
        case Value::Kind::Text:
            r.type = T(TypeId::VarChar, -1);
            break;
        case Value::Kind::Blob:
            r.type = T(TypeId::Image, -1);
            break;
    }
    return r;
}

BExpr Binder::Variable(const Expr& e) {
    BExpr r;
    if (e.text == "@@identity") {
        r.sql = "last_insert_rowid()";
        r.type = T(TypeId::Int);
    } else if (e.text == "@@rowcount") {
        r.sql = "changes()";
        r.type = T(TypeId::Int);
    } else if (e.text == "@@trancount") {
        r.sql = "tsql_trancount()";
        r.type = T(TypeId::Int);
    } else if (e.text == "@@version") {
        return Const(Value::Str("Corva T-SQL engine on SQLite"), T(TypeId::VarChar, 128));
    } else {
        Fail("Must declare the scalar variable \"" + e.text + "\".", 137);
    }
    return r;
}

namespace {
// A constant as an item of a JSON array whose value SQLite reads back as the
// same value; false for one it would not (floats, binaries, expressions).
bool AppendJsonItem(std::string& json, const BExpr& item) {
    if (!item.isConst || item.sql != LiteralSql(item.value)) return false;
    switch (item.value.kind) {
        case Value::Kind::Null:
            json += "null";
            return true;
        case Value::Kind::Int:
        case Value::Kind::Decimal:
            json += item.sql;
            return true;
        case Value::Kind::Text:
            json += '"';
            for (char c : item.value.text) {
                if (c == '"' || c == '\\') {
                    json += '\\';
                    json += c;
                } else if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                    json += escaped;
                } else {
                    json += c;
                }
            }
            json += '"';
            return true;
        default:
            return false;
    }
}

bool IsLiteralKind(Expr::Kind kind) {
    return kind == Expr::Kind::Number || kind == Expr::Kind::String || kind == Expr::Kind::Null ||
           kind == Expr::Kind::BinaryLit;
}
}  // namespace

BExpr Binder::InList(const Expr& e, const Scope& scope) {
    BExpr a = Bind(*e.args[0], scope);
    // Without parameter slots (a text with more literals than slots, which
    // is how long lists come) a literal binds without side effects: the
    // literals of the list are bound twice instead of kept bound, which
    // would cost hundreds of bytes an item.
    const bool literalsAgain = !tl_literals || !tl_literals->enabled;
    auto again = [&](const Expr& item) { return literalsAgain && IsLiteralKind(item.kind); };
    std::vector<BExpr> kept;
    SqlType common = a.type;
    for (size_t i = 1; i < e.args.size(); ++i) {
        const Expr& item = *e.args[i];
        if (again(item)) {
            common = CommonType(common, Literal(item).type);
        } else {
            kept.push_back(Bind(item, scope));
            common = CommonType(common, kept.back().type);
        }
    }
    // A long list of constants goes to SQLite as one JSON text that it
    // reads as rows: as a list, each item would cost SQLite some hundred
    // bytes of compiled statement.
    const size_t items = e.args.size() - 1;
    std::optional<std::string> json;
    if (items > kMaxLiteralSlots) json = "[";
    std::string list;
    auto next = kept.begin();
    for (size_t i = 1; i < e.args.size(); ++i) {
        const Expr& item = *e.args[i];
        const BExpr converted = Convert(again(item) ? Literal(item) : *next++, common);
        if (i > 1) list += ",";
        list += converted.sql;
        if (json && i > 1) *json += ',';
        if (json && !AppendJsonItem(*json, converted)) json.reset();
    }
    // IN compares texts with the collation of its left operand.
    std::string s = "(" + Operand(a, common) + (common.IsText() ? kCollate : "") + (e.negated ? " NOT IN (" : " IN (");
    if (json)
        s += "SELECT value FROM json_each(" + Quote(*json + "]") + ")";
    else
        s += list;
    s += "))";
    return Bool(s);
}

// Operand converted for a comparison of type `common`.
std::string Binder::Operand(const BExpr& e, const SqlType& common) {
    return Convert(e, common).sql;
}

std::string Binder::Compare(const BExpr& a, const std::string& op, const BExpr& b) {
    if (!Comparable(a.type, b.type))
        Fail("Operand type clash: " + TypeWord(a.type) + " is incompatible with " + TypeWord(b.type), 206);
    if (a.type.id == TypeId::Image || b.type.id == TypeId::Image || a.type.id == TypeId::Text ||
        b.type.id == TypeId::Text || a.type.id == TypeId::NText || b.type.id == TypeId::NText) {
        if (a.type.id != TypeId::Null && b.type.id != TypeId::Null)
            Fail(
                "The text, ntext, and image data types cannot be compared or sorted, except when using IS NULL or LIKE "
                "operator.",
                306);
    }
    SqlType common = CommonType(a.type, b.type);
    std::string l = Convert(a, common).sql, r = Convert(b, common).sql;
    if (common.IsText()) return "(" + l + " " + op + " " + r + kCollate + ")";
    return "(" + l + " " + op + " " + r + ")";
}

BExpr Binder::Unary(const Expr& e, const Scope& scope) {
    if (e.op == "not") {
        BExpr a = Bind(*e.args[0], scope);
        return Bool("(NOT " + Truth(a) + ")");
    }
    BExpr a = Bind(*e.args[0], scope);
    if (a.type.IsText()) a = Convert(a, a.type.size > 0 && a.isConst ? T(TypeId::Float) : T(TypeId::Float));
    BExpr r = a;
    r.column = nullptr;
    if (e.op == "-") {
        if (a.isConst && !a.value.IsNull()) {
            Folded(a);
            Value v = a.value;
            if (v.kind == Value::Kind::Float)
                v.real = -v.real;
            else if (__builtin_sub_overflow(std::int64_t{0}, v.integer, &v.integer))
                OverflowError(a.type.IsExact() ? T(TypeId::Decimal) : a.type);
            if (IntWidth(a.type.id) > 0) {
                // The negated smallest value of an integer type leaves it.
                try {
                    CheckIntRange(v.integer, a.type.id);
                } catch (const Error&) {
                    OverflowError(a.type);
                }
            }
            return Const(v, a.type);
        }
        // Unary operators bind tightest in SQLite: no parentheses, so
        // "- - x" nests no deeper than it is written; the blank keeps
        // "- -4" from reading as a comment. The negated smallest value of
        // an integer type leaves it.
        r.sql = "- " + a.sql;
        if (IntWidth(a.type.id) > 0) r.sql = RangeCheckedSql(r.sql, a.type);
        // Only the smallest 64-bit value has no negation.
        if (a.type.IsExact() && DigitsOf(a.type) > dec::kMaxScale) {
            BExpr zero = Const(Value::Int(0), a.type);
            SetChecked(r, zero, "-", a, a.type.id == TypeId::Money ? kMoneyChain : kNumericChain);
            return r;
        }
    } else if (e.op == "~") {
        r.sql = "~ " + a.sql;
    }
    r.chainPrec = 0;
    return r;
}

// A condition's SQL; a bare non-boolean expression is not a condition.
std::string Binder::Truth(const BExpr& e) {
    if (isBoolean_.count(e.sql)) return e.sql;
    Fail("An expression of non-boolean type specified in a context where a condition is expected.", 4145);
}

// A chain "a + b + c ..." is a tree as deep as it is long: its left
// spine is walked in a loop, so only nesting recurses.
BExpr Binder::BinaryOp(const Expr& e, const Scope& scope) {
    std::vector<const Expr*> spine;
    const Expr* leftmost = &e;
    while (leftmost->kind == Expr::Kind::Binary) {
        spine.push_back(leftmost);
        leftmost = leftmost->args[0].get();
    }
    BExpr acc = Bind(*leftmost, scope);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        const Expr& node = **it;
        BExpr b = Bind(*node.args[1], scope);
        acc = Combine(node.op, std::move(acc), std::move(b));
    }
    return acc;
}

BExpr Binder::Combine(const std::string& op, BExpr a, BExpr b) {
    if (op == "and" || op == "or") {
        Truth(a);
        Truth(b);
        BExpr r;
        SetInfix(r, a, op == "and" ? "AND" : "OR", b);
        BExpr out = Bool(r.sql);
        out.chainPrec = r.chainPrec;
        out.chainInner = std::move(r.chainInner);
        out.chainOf = std::move(r.chainOf);
        return out;
    }
    if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") return Bool(Compare(a, op, b));
    return Arith(op, a, b);
}

BExpr Binder::Arith(const std::string& op, BExpr a, BExpr b) {
    BExpr r;
    // Text + text concatenates; NULL propagates as SQLite's || does.
    if (op == "+" && (a.type.IsText() || a.type.id == TypeId::Null || a.type.id == TypeId::UniqueIdentifier) &&
        (b.type.IsText() || b.type.id == TypeId::Null || b.type.id == TypeId::UniqueIdentifier) &&
        !(a.type.id == TypeId::Null && b.type.id == TypeId::Null)) {
        if (a.isConst && b.isConst) {
            Folded(a);
            Folded(b);
            if (a.value.IsNull() || b.value.IsNull()) return Const(Value::Null(), T(TypeId::VarChar, 1));
            std::string s = a.value.text + b.value.text;
            return Const(Value::Str(s), T(TypeId::VarChar, static_cast<int>(collation::GbkLength(s))));
        }
        SetInfix(r, a, "||", b);
        int size = (a.type.size < 0 || b.type.size < 0) ? -1 : std::min(8000, a.type.size + b.type.size);
        r.type = T(TypeId::VarChar, size);
        return r;
    }
    // A datetime plus or minus a number moves days.
    if ((a.type.IsDateTime() && (b.type.IsNumeric() || b.type.IsText())) ||
        (b.type.IsDateTime() && a.type.IsNumeric() && op == "+")) {
        if (op != "+" && op != "-")
            Fail("The data types " + TypeWord(a.type) + " and " + TypeWord(b.type) + " are incompatible in the " +
                     OpName(op) + " operator.",
                 402);
        BExpr d = a.type.IsDateTime() ? a : b;
        BExpr n = a.type.IsDateTime() ? b : a;
        BExpr days = Convert(n, T(TypeId::Float));
        r.sql = "tsql_dtadd(" + d.sql + "," + (op == "-" ? "- " : "") + days.sql + ")";
        r.type = d.type;
        return r;
    }
    if (a.type.IsDateTime() && b.type.IsDateTime()) {
        if (op != "-")
            Fail("The data types datetime and datetime are incompatible in the " + OpName(op) + " operator.", 402);
        r.sql = "tsql_dtsub(" + a.sql + "," + b.sql + ")";
        r.type = T(TypeId::DateTime);
        return r;
    }
    SqlType common = CommonType(a.type, b.type);
    if (common.IsText() || common.id == TypeId::Null) {
        if (a.type.id == TypeId::Null || b.type.id == TypeId::Null) {
            r.sql = "NULL";
            r.type = common.id == TypeId::Null ? T(TypeId::Int) : common;
            return r;
        }
        Fail("The data types " + TypeWord(a.type) + " and " + TypeWord(b.type) + " are incompatible in the " +
                 OpName(op) + " operator.",
             402);
    }
    if (!common.IsNumeric())
        Fail("The data types " + TypeWord(a.type) + " and " + TypeWord(b.type) + " are incompatible in the " +
                 OpName(op) + " operator.",
             402);
    if (a.type.IsText() || a.type.id == TypeId::Null)
        a = Convert(a, common.IsExact() ? T(TypeId::Decimal, 0, 38, common.scale) : common);
    if (b.type.IsText() || b.type.id == TypeId::Null)
        b = Convert(b, common.IsExact() ? T(TypeId::Decimal, 0, 38, common.scale) : common);
    if (IsIntFamily(common.id)) {
        if (common.id == TypeId::Bit || common.id == TypeId::TinyInt || common.id == TypeId::SmallInt)
            common = T(TypeId::Int);
        r.type = common;
        if (op == "/")
            r.sql = "tsql_idiv(" + a.sql + "," + b.sql + (common.id == TypeId::BigInt ? ",64)" : ",32)");
        else if (op == "%")
            r.sql = "tsql_imod(" + a.sql + "," + b.sql + ")";
        else if (op == "+" || op == "-" || op == "*")
            // SQLite widens or turns to real where SQL Server stops with
            // an overflow: the check raises its error.
            SetChecked(r, a, op, b, common.id == TypeId::BigInt ? 64 : 32);
        else
            SetInfix(r, a, op, b);
        return FoldIfConst(r, a, b);
    }
    if (IsFloat(common.id)) {
        BExpr fa = Convert(a, T(TypeId::Float)), fb = Convert(b, T(TypeId::Float));
        r.type = T(TypeId::Float);
        if (op == "/")
            r.sql = "tsql_fdiv(" + fa.sql + "," + fb.sql + ")";
        else if (op == "%")
            Fail("The data types float and float are incompatible in the modulo operator.", 402);
        else
            SetChecked(r, fa, op, fb, kFloatChain);
        return r;
    }
    // Exact numbers: scaled integers.
    int sa = ScaleOf(a.type), sb = ScaleOf(b.type);
    bool money = (a.type.id == TypeId::Money || IsIntFamily(a.type.id)) &&
                 (b.type.id == TypeId::Money || IsIntFamily(b.type.id));
    const int check = money ? kMoneyChain : kNumericChain;
    if (op == "+" || op == "-") {
        // SQL Server keeps the larger scale. Beyond eight the sum keeps the
        // smaller operand's scale and eight, as the product does, so that a
        // literal of eighteen decimals added to an amount cannot push the
        // amount's whole digits out of 64 bits.
        int s = std::max(sa, sb);
        if (s > 8) s = std::max(std::min(sa, sb), 8);
        r.type = money ? T(TypeId::Money, 0, 19, 4) : T(TypeId::Decimal, 0, 38, s);
        BExpr x = Convert(a, T(TypeId::Decimal, 0, 38, s)), y = Convert(b, T(TypeId::Decimal, 0, 38, s));
        // Operands of 18 digits or fewer cannot sum past 64 bits.
        const int digits = std::max(DigitsOf(a.type) + s - sa, DigitsOf(b.type) + s - sb);
        if (digits <= dec::kMaxScale)
            SetInfix(r, x, op, y);
        else
            SetChecked(r, x, op, y, check);
        return FoldIfConst(r, a, b);
    }
    if (op == "*") {
        if (money) {
            r.type = T(TypeId::Money, 0, 19, 4);
        } else {
            // SQL Server keeps s1+s2 decimals; beyond eight the product
            // keeps the larger of the operands' scales and eight, so that
            // 64-bit scaled values keep room for large amounts.
            int s = sa + sb;
            if (s > 8) s = std::max({sa, sb, 8});
            r.type = T(TypeId::Decimal, 0, 38, s);
        }
        if (sa == 0 || sb == 0) {
            // A product by an integer keeps the scale of the other factor.
            if (DigitsOf(a.type) + DigitsOf(b.type) <= dec::kMaxScale)
                SetInfix(r, a, op, b);
            else
                SetChecked(r, a, op, b, check);
        } else {
            r.sql = "tsql_dmul(" + a.sql + "," + Num(sa) + "," + b.sql + "," + Num(sb) + "," + Num(r.type.scale) + ")";
        }
        return FoldIfConst(r, a, b);
    }
    if (op == "/") {
        int s = money ? 4 : std::max({6, sa});
        r.type = money ? T(TypeId::Money, 0, 19, 4) : T(TypeId::Decimal, 0, 38, s);
        r.sql = "tsql_ddiv(" + a.sql + "," + Num(sa) + "," + b.sql + "," + Num(sb) + "," + Num(s) + ")";
        return r;
    }
    if (op == "%") {
        int s = std::max(sa, sb);
        r.type = T(TypeId::Decimal, 0, 38, s);
        r.sql = "tsql_imod(" + Convert(a, r.type).sql + "," + Convert(b, r.type).sql + ")";
        return r;
    }
    Fail("The data types " + TypeWord(a.type) + " and " + TypeWord(b.type) + " are incompatible in the " + OpName(op) +
             " operator.",
         402);
}

std::string Binder::OpName(const std::string& op) {
    if (op == "+") return "add";
    if (op == "-") return "subtract";
    if (op == "*") return "multiply";
    if (op == "/") return "divide";
    if (op == "%") return "modulo";
    return op;
}

// Integer arithmetic on two constants is folded so that literals such as
// "-1*5" stay literals.
BExpr Binder::FoldIfConst(BExpr r, const BExpr& a, const BExpr& b) {
    if (!a.isConst || !b.isConst) return r;
    if (a.value.IsNull() || b.value.IsNull()) return Const(Value::Null(), r.type);
    return r;
}

BExpr Binder::Like(const Expr& e, const Scope& scope) {
    BExpr a = Bind(*e.args[0], scope), p = Bind(*e.args[1], scope);
    const bool textColumn = e.args[0]->kind == Expr::Kind::Column && a.type.IsText();
    if (!a.type.IsText() && a.type.id != TypeId::Null) a = Convert(a, T(TypeId::VarChar, 8000));
    if (!p.type.IsText() && p.type.id != TypeId::Null) p = Convert(p, T(TypeId::VarChar, 8000));
    std::string esc;
    if (e.args.size() > 2) esc = "," + Convert(Bind(*e.args[2], scope), T(TypeId::VarChar, 1)).sql;
    std::string match = "tsql_like(" + a.sql + "," + p.sql + esc + ")";
    if (e.negated) return Bool("(NOT " + match + ")");
    // A fixed prefix lets an index on the column narrow the rows before
    // the pattern is matched.
    if (a.column && p.isConst && p.value.kind == Value::Kind::Text && esc.empty()) {
        Folded(p);
        const std::string& pat = p.value.text;
        size_t cut = pat.find_first_of("%_[");
        std::string prefix = pat.substr(0, cut == std::string::npos ? pat.size() : cut);
        while (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
        if (!prefix.empty()) {
            std::string upper = prefix + "\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF";
            return Bool("(" + a.sql + ">=" + Quote(prefix) + " AND " + a.sql + "<=" + Quote(upper) + " AND " + match +
                        ")");
        }
        if (textColumn) {
            std::string filter = SearchFilter(*e.args[0], p, scope);
            if (!filter.empty()) return Bool("(" + filter + " AND " + match + ")");
        }
    }
    return Bool(match);
}

// The rows whose value can match a pattern without a fixed prefix, from the
// substring index of the column (search_index.h); "" when the column has
// none or the pattern gives it nothing to look up. The column must give its
// table's stored values unchanged, which the index holds.
std::string Binder::SearchFilter(const Expr& column, const BExpr& pattern, const Scope& scope) {
    FoundColumn f = LookupColumn(column.parts, scope);
    const ColumnInfo* stored = f.column->stored;
    if (!stored || stored->searchIndex.empty() || !ctx_.searchIndexes) return "";
    auto probe = SearchQuery(pattern.value.text);
    if (!probe) return "";
    probe->Name(stored->searchIndex);
    probe->table = f.column->baseTable;
    const std::string rows = SearchRowsSql(*probe);
    result.searchProbes.push_back(std::move(*probe));
    if (!f.column->rowidSql.empty()) return f.column->rowidSql + " IN (" + rows + ")";
    // A derived table has no row ids: its values are looked up in the
    // table's own index of the column.
    return f.source->sqlAlias + "." + f.column->sqlName + " IN (SELECT " + QuoteIdent(stored->name) + " FROM " +
           QuoteIdent(f.column->baseTable) + " WHERE rowid IN (" + rows + "))";
}

BExpr Binder::Case(const Expr& e, const Scope& scope) {
    size_t i = 0;
    std::optional<BExpr> operand;
    if (e.hasOperand) operand = Bind(*e.args[i++], scope);
    std::vector<std::pair<std::string, BExpr>> whens;
    size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
    SqlType type = T(TypeId::Null);
    for (; i + 1 < pairsEnd + 1 && i < pairsEnd; i += 2) {
        std::string cond;
        if (operand)
            cond = Compare(*operand, "=", Bind(*e.args[i], scope));
        else
            cond = Truth(Bind(*e.args[i], scope));
        BExpr val = Bind(*e.args[i + 1], scope);
        type = CommonType(type, val.type);
        whens.emplace_back(cond, val);
    }
    std::optional<BExpr> elseVal;
    if (e.hasElse) {
        elseVal = Bind(*e.args.back(), scope);
        type = CommonType(type, elseVal->type);
    }
    if (type.IsExact()) type.precision = 38;
    // CASE ... END is whole in itself: no parentheses, which would only
    // deepen nested CASEs.
    std::string s = "CASE";
    for (auto& [c, v] : whens) s += " WHEN " + c + " THEN " + Convert(v, type).sql;
    if (elseVal) s += " ELSE " + Convert(*elseVal, type).sql;
    s += " END";
    BExpr r;
    r.sql = s;
    r.type = type;
    return r;
}

int Binder::StyleArg(const Expr& e, const Scope& scope) {
    BExpr s = Bind(e, scope);
    Folded(s);
    if (!s.isConst || s.value.kind != Value::Kind::Int) Fail("The style argument of CONVERT must be a number.", 8116);
    return static_cast<int>(s.value.integer);
}

BExpr Binder::ConvertExpr(const Expr& e, const Scope& scope) {
    BExpr a = Bind(*e.args[0], scope);
    SqlType to = TypeFromName(e.type);
    if (to.IsText() && !e.type.hasArgs) to.size = 30;
    if ((to.id == TypeId::Binary || to.id == TypeId::VarBinary) && !e.type.hasArgs) to.size = 30;
    int style = e.args.size() > 1 ? StyleArg(*e.args[1], scope) : -1;
    if (style >= 0 && a.type.IsDateTime() && to.IsText() && !dt::Format("1900-01-01 00:00:00.000", style))
        Fail(Num(style) + " is not a valid style number when converting from datetime to a character string.", 281);
    if (e.text == "try") return TryConvert(a, to, style);
    return Convert(a, to, true, style);
}

// TRY_CONVERT and TRY_CAST: NULL where the conversion would fail. A
// constant is tried at once; an expression is guarded by the test of the
// conversions that can fail (from a text, or a number to a narrower one).
BExpr Binder::TryConvert(const BExpr& a, const SqlType& to, int style) {
    if (a.isConst) {
        try {
            return Convert(a, to, true, style);
        } catch (const Error&) {
            Folded(a);
            return Const(Value::Null(), to);
        }
    }
    BExpr r = Convert(a, to, true, style);
    const bool canFail = a.type.IsText() || (a.type.IsNumeric() && (IsIntFamily(to.id) || to.IsExact()));
    if (!canFail || (to.id == TypeId::Bit && !a.type.IsText())) return r;
    r.sql = "(CASE WHEN tsql_canconvert(" + a.sql + "," + Num(ScaleOf(a.type)) + "," + Quote(TypeWord(to)) + "," +
            Num(to.scale) + "," + Num(to.precision) + ") THEN " + r.sql + " END)";
    return r;
}

}  // namespace tsql::bind
