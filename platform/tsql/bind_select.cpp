// SELECT: sources and joins, select lists, set operators, ORDER BY, and the
// SQL of a bound select.
#include "platform/tsql/binder.h"

#include "platform/tsql/collation.h"
#include "platform/tsql/convert.h"
#include "platform/tsql/datetime.h"
#include "platform/tsql/decimal.h"
#include "platform/tsql/parser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

namespace tsql::bind {
namespace {

// A SELECT without TOP sorts its rows anyway. Sparing that sort by reading a
// table in the order of an index makes SQLite visit every row through the
// index even when the filter keeps a handful (joins with grouped subqueries
// make it overrate the rows to sort), so the unary plus, which keeps value
// and collation, leaves the index to the filter. With TOP, reading in index
// order and stopping early still pays.
std::string OrderTerm(const std::string& sql, bool text, bool limited) {
    std::string term = limited ? sql : "+(" + sql + ")";
    return text ? term + kCollate : term;
}

std::string OrderClause(const BoundSelect& b) {
    std::string s;
    for (size_t i = 0; i < b.orderTerms.size(); ++i) s += (i ? "," : " ORDER BY ") + b.orderTerms[i];
    return s;
}

}  // namespace

void Binder::BindFrom(const std::vector<TableRefPtr>& from, Scope& scope, std::string& sql) {
    for (size_t i = 0; i < from.size(); ++i) {
        if (i) sql += ", ";
        sql += BindTableRef(*from[i], scope);
    }
}

std::string Binder::BindTableRef(const TableRef& t, Scope& scope) {
    if (t.kind == TableRef::Kind::Join) return BindJoins(t, scope);
    Depth depth(depth_);
    switch (t.kind) {
        case TableRef::Kind::Table: {
            bool sysdb = false;
            const TableInfo& info = ResolveTable(t.name, &sysdb);
            if (sysdb) {
                if (chain_) chain_->plain = false;
                Source s = SysDatabasesSource(t.alias);
                std::string sql = fromOverride_ + " AS " + s.sqlAlias;
                AddSource(scope, std::move(s));
                return sql;
            }
            Source s = TableSource(info, t.alias);
            std::string sql = QuoteIdent(info.name) + " AS " + s.sqlAlias;
            // UPDATE ... FROM sees its sources through a subquery where
            // only named columns exist: the target's row id is named.
            if (!rowidSource_.empty() && EqualNoCase(s.alias, rowidSource_)) {
                sql = "(SELECT rowid AS \"__rid\",* FROM " + QuoteIdent(info.name) + ") AS " + s.sqlAlias;
                for (auto& c : s.cols) c.rowidSql = s.sqlAlias + ".\"__rid\"";
                if (chain_) chain_->plain = false;
            } else if (chain_) {
                chain_->links.push_back({LowerAscii(info.name), s.sqlAlias, sql, "", ""});
            }
            AddSource(scope, std::move(s));
            return sql;
        }
        case TableRef::Kind::Derived: {
            if (t.alias.empty()) Fail("Incorrect syntax near ')': a derived table needs an alias.", 102);
            derivedBounds_.emplace_back(scope.parent, false);
            BoundSelect sub = BindSelect(*t.derived, scope.parent);
            const bool reachesOut = derivedBounds_.back().second;
            derivedBounds_.pop_back();
            // Only a single select passes its columns' stored values through.
            const bool single = sub.cores.size() == 1 && !sub.cores[0].nested;
            Source s;
            s.alias = t.alias;
            s.sqlAlias = QuoteIdent(t.alias);
            const BoundCore& first = FirstCore(sub);
            for (size_t i = 0; i < first.items.size(); ++i) {
                const BoundItem& it = first.items[i];
                if (!it.hasName)
                    Fail("No column name was specified for column " + Num(static_cast<std::int64_t>(i + 1)) + " of '" +
                             t.alias + "'.",
                         8155);
                SourceCol c;
                c.name = it.name;
                c.type = sub.types[i];
                c.nullable = sub.nullable[i];
                c.identity = it.identity;
                c.info = it.expr.column;
                c.baseTable = it.expr.baseTable;
                c.sqlName = QuoteIdent(it.name);
                c.stored = single ? it.stored : nullptr;
                s.cols.push_back(c);
            }
            ExposeRowids(sub, s);
            const std::string inner = RenderSelect(sub, nullptr);
            if (!reachesOut) KeepIfGrouped(sub, inner);
            if (chain_) NoteDerivedRows(sub, s.sqlAlias);
            std::string sql = "(" + inner + ") AS " + s.sqlAlias;
            AddSource(scope, std::move(s));
            return sql;
        }
        case TableRef::Kind::Join:
            break;
    }
    return "";
}

// A derived table that passes the rows of its tables through one by one
// (one select, no DISTINCT, no grouping) also carries the row ids of the
// rows whose columns have a substring index, under names no T-SQL text can
// see: a search through the derived table then reaches the index by row id.
void Binder::ExposeRowids(BoundSelect& sub, Source& derived) {
    if (sub.cores.size() != 1 || sub.cores[0].nested) return;
    BoundCore& core = sub.cores[0];
    if (core.distinct || !core.groupSql.empty() || !core.havingSql.empty()) return;
    for (const auto& it : core.items)
        if (it.expr.aggregate) return;
    std::map<std::string, std::string> names;  // inner row id -> its column in the derived table
    const size_t count = core.items.size();
    for (size_t i = 0; i < count; ++i) {
        const BoundItem& it = core.items[i];
        if (!it.stored || it.stored->searchIndex.empty() || it.storedRowid.empty()) continue;
        auto [name, added] = names.emplace(it.storedRowid, "__rowid" + Num(static_cast<std::int64_t>(names.size())));
        if (added) {
            for (size_t k = 0; k < count; ++k)
                if (EqualNoCase(core.items[k].name, name->second)) return;  // a column of that name already
            BoundItem id;
            id.expr.sql = it.storedRowid;
            id.expr.type = T(TypeId::BigInt);
            id.name = name->second;
            id.hasName = true;
            core.items.push_back(std::move(id));
        }
        derived.cols[i].rowidSql = derived.sqlAlias + "." + QuoteIdent(name->second);
    }
}

// A derived table that passes on the rows of a chain of base tables one by
// one, as the FROM of the core being bound: a grouping over it can follow
// the rows that writes change.
void Binder::NoteDerivedRows(const BoundSelect& sub, const std::string& alias) {
    const BoundCore& c = sub.cores[0];
    bool passes = sub.cores.size() == 1 && !c.nested && !c.distinct && c.top.empty() && c.groupSql.empty() &&
                  c.havingSql.empty() && sub.orderTerms.empty() && c.chain.plain && !c.chain.links.empty() &&
                  !c.chain.derived && chain_->links.empty() && !chain_->derived;
    for (const auto& it : c.items) passes = passes && !it.expr.aggregate && it.hasName;
    if (!passes) {
        chain_->plain = false;
        return;
    }
    FromChain::Derived d;
    d.alias = alias;
    d.select = "SELECT ";
    for (size_t i = 0; i < c.items.size(); ++i) {
        d.select += (i ? "," : "") + RenderItem(c.items[i], nullptr, i);
        d.names.push_back(c.items[i].name);
    }
    d.where = c.whereSql;
    d.links = c.chain.links;
    chain_->derived = std::move(d);
}

namespace {

// Its rows, when each row of the grouping comes from rows of base tables
// joined left to right and is decided by those rows alone: no subquery (it
// would read other rows), and a filter that reads the first table only when
// a left join may add rows of its own (whether such a row exists then
// depends on the first table's row alone, which a change of the joined table
// brings up; see kept_results.cpp).
std::optional<KeptRows> RowsOf(const BoundCore& core, const std::string& sql, const std::string& groupKey) {
    const FromChain& chain = core.chain;
    if (core.distinct || !chain.plain || groupKey.empty()) return std::nullopt;
    KeptRows r;
    std::vector<ChainLink> links;
    std::vector<std::string> names;
    std::size_t selects = 1;
    if (chain.derived && chain.links.empty()) {
        links = chain.derived->links;
        r.alias = chain.derived->alias;
        r.select = chain.derived->select;
        r.where = chain.derived->where;
        names = chain.derived->names;
        selects = 2;
    } else if (!chain.derived && chain.links.size() == 1) {
        links = chain.links;
        r.alias = links[0].alias;
        r.select = "SELECT " + r.alias + ".*";
        r.where = core.whereSql;
    } else {
        return std::nullopt;
    }
    std::size_t found = 0;
    for (std::size_t at = sql.find("SELECT"); at != std::string::npos; at = sql.find("SELECT", at + 1)) ++found;
    if (found != selects) return std::nullopt;
    bool outer = false;
    for (const auto& l : links) outer = outer || l.join == " LEFT JOIN ";
    for (std::size_t i = 1; outer && i < links.size(); ++i)
        if (r.where.find(links[i].alias + ".") != std::string::npos) return std::nullopt;
    for (const auto& n : names)
        if (LowerAscii(n).rfind("tsql_", 0) == 0) return std::nullopt;
    // The first group key is one column of the rows.
    const std::string& key = core.groupKeys[0];
    const std::string prefix = r.alias + ".";
    if (key.rfind(prefix, 0) != 0) return std::nullopt;
    r.key = key.substr(prefix.size());
    if (r.key.size() < 2 || r.key.front() != '"' || r.key.back() != '"') return std::nullopt;
    r.keyText = groupKey.size() > std::strlen(kCollate) &&
                groupKey.compare(groupKey.size() - std::strlen(kCollate), std::string::npos, kCollate) == 0;
    for (const auto& l : links) {
        r.tables.push_back(l.table);
        r.aliases.push_back(l.alias);
        r.sources.push_back(l.source);
        r.joins.push_back(l.join);
        r.ons.push_back(l.on);
    }
    r.groupWhere = core.whereSql;
    r.groupTail = " GROUP BY " + core.groupSql + (core.havingSql.empty() ? "" : " HAVING " + core.havingSql);
    return r;
}

}  // namespace

// A grouped derived table gives the same rows until a table it reads is
// written; sessions may keep them (kept_results.h). Its first group key
// column gets an index there, for the join on it: an index on every key
// would cost more to build than the joins win (the others are compared
// through ISNULL, which no index serves).
void Binder::KeepIfGrouped(const BoundSelect& sub, const std::string& sql) {
    if (sub.cores.size() != 1 || sub.cores[0].nested) return;
    const BoundCore& core = sub.cores[0];
    if (core.groupKeys.empty() || !core.top.empty()) return;
    KeptDerived kept;
    if (!NumberedParameters(sql, kept.params)) return;
    for (const std::string& key : core.groupKeys) {
        for (const BoundItem& it : core.items)
            if (it.hasName && it.expr.sql == key) {
                kept.keys.push_back(QuoteIdent(it.name) + (it.expr.type.IsText() ? kCollate : ""));
                if (it.expr.type.IsText() && key == core.groupKeys[0]) kept.textKey = QuoteIdent(it.name);
                break;
            }
        if (!kept.keys.empty()) break;
    }
    // The rows are followed by their first group key only.
    if (!kept.keys.empty()) {
        bool first = false;
        for (const BoundItem& it : core.items) first = first || (it.hasName && it.expr.sql == core.groupKeys[0]);
        if (first) kept.rows = RowsOf(core, sql, kept.keys[0]);
        if (kept.rows) {
            kept.rows->groupSelect = "SELECT ";
            for (size_t i = 0; i < core.items.size(); ++i)
                kept.rows->groupSelect += (i ? "," : "") + RenderItem(core.items[i], nullptr, i);
        }
    }
    kept.sql = sql;
    result.keptDerived.push_back(std::move(kept));
}

// A join of a kept grouping on its first key, a text, equal to a text
// column of a table joined before it ("... ON stock.pmodel=buy.pmodel AND
// ..."): its kept rows can be sought by the key's hash. The column must be a
// table's own, stored as text, so that what the comparison compares is what
// the hash reads, and the comparison must be the plain collated equality of
// the two columns.
void Binder::NoteKeptLookup(const Expr& on, const Scope& scope, const std::string& alias, const std::string& onSql,
                            KeptDerived& kept) {
    if (kept.textKey.empty()) return;
    std::vector<const Expr*> terms{&on};
    for (std::size_t i = 0; i < terms.size() && terms.size() <= static_cast<std::size_t>(kMaxChain); ++i) {
        const Expr& t = *terms[i];
        if (t.kind != Expr::Kind::Binary) continue;
        if (t.op == "and") {
            terms.push_back(t.args[0].get());
            terms.push_back(t.args[1].get());
            continue;
        }
        if (t.op != "=" || t.args[0]->kind != Expr::Kind::Column || t.args[1]->kind != Expr::Kind::Column) continue;
        FoundColumn a = LookupColumn(t.args[0]->parts, scope), b = LookupColumn(t.args[1]->parts, scope);
        if (b.source->sqlAlias == alias) std::swap(a, b);
        const bool ownScope = std::any_of(scope.sources.begin(), scope.sources.end(),
                                          [&](const Source& s) { return &s == b.source; });
        if (a.source->sqlAlias != alias || a.column->sqlName != kept.textKey || !ownScope || !b.source->table ||
            !b.column->stored || !b.column->type.IsText())
            continue;
        const std::string key = alias + "." + kept.textKey, probe = b.source->sqlAlias + "." + b.column->sqlName;
        if (onSql.find("(" + probe + " = " + key + kCollate + ")") == std::string::npos &&
            onSql.find("(" + key + " = " + probe + kCollate + ")") == std::string::npos)
            continue;
        kept.lookup = KeptDerived::Lookup{alias, onSql, probe};
        return;
    }
}

// Joins chain to the left: the chain is walked in a loop.
std::string Binder::BindJoins(const TableRef& t, Scope& scope) {
    std::vector<const TableRef*> spine;
    const TableRef* leftmost = &t;
    while (leftmost->kind == TableRef::Kind::Join) {
        spine.push_back(leftmost);
        leftmost = leftmost->left.get();
    }
    // Only base tables joined inner or left make a chain whose rows a kept
    // grouping can follow.
    if (chain_ && leftmost->kind != TableRef::Kind::Table) chain_->plain = false;
    std::string sql = BindTableRef(*leftmost, scope);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        const TableRef& j = **it;
        if (chain_ && (j.right->kind != TableRef::Kind::Table || j.joinType == "right" || j.joinType == "full"))
            chain_->plain = false;
        const std::size_t keptBefore = result.keptDerived.size();
        std::string r = BindTableRef(*j.right, scope);
        std::string type = j.joinType == "inner"   ? " JOIN "
                           : j.joinType == "left"  ? " LEFT JOIN "
                           : j.joinType == "right" ? " RIGHT JOIN "
                           : j.joinType == "full"  ? " FULL JOIN "
                                                   : " CROSS JOIN ";
        sql += type + r;
        std::string on;
        if (j.on) {
            on = Truth(Bind(*j.on, scope));
            sql += " ON " + on;
            const bool keptRight = j.right->kind == TableRef::Kind::Derived && result.keptDerived.size() > keptBefore &&
                                   r == "(" + result.keptDerived.back().sql + ") AS " + QuoteIdent(j.right->alias);
            if (keptRight) NoteKeptLookup(*j.on, scope, QuoteIdent(j.right->alias), on, result.keptDerived.back());
        }
        if (chain_ && chain_->plain && !chain_->links.empty()) {
            chain_->links.back().join = type;
            chain_->links.back().on = on;
        }
    }
    return sql;
}

void Binder::AddSource(Scope& scope, Source s) {
    for (const auto& other : scope.sources)
        if (EqualNoCase(other.alias, s.alias))
            Fail("The objects \"" + other.alias + "\" and \"" + s.alias +
                     "\" in the FROM clause have the same exposed names. Use correlation names to distinguish them.",
                 1013);
    scope.sources.push_back(std::move(s));
}

const BoundCore& Binder::FirstCore(const BoundSelect& s) {
    const BoundCore& c = s.cores[0];
    return c.nested ? FirstCore(*c.nested) : c;
}

BoundCore Binder::BindCore(const Select::Core& core, const Scope* parent, std::vector<BoundItem>* outItems) {
    BoundCore b;
    if (core.nested) {
        b.nested = std::make_unique<BoundSelect>(BindSelect(*core.nested, parent));
        return b;
    }
    Scope scope;
    scope.parent = parent;
    struct ChainOf {
        FromChain*& now;
        FromChain* saved;
        ~ChainOf() { now = saved; }
    } chainOf{chain_, chain_};
    chain_ = &b.chain;
    b.chain.plain = core.from.size() == 1;
    BindFrom(core.from, scope, b.fromSql);
    chain_ = chainOf.saved;
    b.distinct = core.distinct;
    if (core.top) {
        BExpr t = Bind(*core.top, scope);
        if (core.topPercent) Fail("TOP ... PERCENT is not supported by this database engine.", 50000);
        b.top = Convert(t, T(TypeId::BigInt)).sql;
    }
    for (const auto& it : core.items) {
        if (it.expr->kind == Expr::Kind::Star) {
            bool any = false;
            for (const auto& src : scope.sources) {
                if (!it.expr->parts.empty() && !EqualNoCase(src.alias, it.expr->parts[0])) continue;
                any = true;
                for (const auto& c : src.cols) {
                    BoundItem bi;
                    bi.expr.sql = src.sqlAlias + "." + c.sqlName;
                    bi.expr.type = c.type;
                    bi.expr.nullable = c.nullable;
                    bi.expr.column = c.info;
                    bi.expr.baseTable = c.baseTable;
                    bi.name = c.name;
                    bi.hasName = true;
                    bi.identity = c.identity;
                    bi.baseColumn = c.info ? c.info->name : "";
                    bi.stored = c.stored;
                    bi.storedRowid = c.rowidSql;
                    b.items.push_back(bi);
                }
            }
            if (!any) {
                if (it.expr->parts.empty()) Fail("Must specify table to select from.", 263);
                Fail("The object name '" + it.expr->parts[0] + "' is not valid.", 4104);
            }
            continue;
        }
        BoundItem bi;
        bi.expr = Bind(*it.expr, scope);
        if (it.expr->kind == Expr::Kind::Column) {
            const SourceCol* c = LookupColumn(it.expr->parts, scope).column;
            bi.stored = c->stored;
            bi.storedRowid = c->rowidSql;
        }
        if (isBoolean_.count(bi.expr.sql) && it.expr->kind != Expr::Kind::Column)
            Fail("Incorrect syntax near '='.", 102);
        if (it.hasAlias) {
            bi.name = it.alias;
            bi.hasName = true;
        } else if (it.expr->kind == Expr::Kind::Column) {
            bi.name = bi.expr.column ? bi.expr.column->name : it.expr->parts.back();
            bi.hasName = true;
        }
        if (bi.expr.column) {
            bi.identity = bi.expr.column->identity;
            bi.baseColumn = bi.expr.column->name;
        }
        b.items.push_back(std::move(bi));
    }
    if (core.where) b.whereSql = Truth(Bind(*core.where, scope));
    for (const auto& g : core.groupBy) {
        BExpr e = Bind(*g, scope);
        if (!b.groupSql.empty()) b.groupSql += ",";
        b.groupSql += e.sql + (e.type.IsText() ? kCollate : "");
        b.groupKeys.push_back(e.sql);
    }
    if (core.having) b.havingSql = Truth(Bind(*core.having, scope));
    lastScope_ = std::make_unique<Scope>(std::move(scope));
    (void)outItems;
    return b;
}

BoundSelect Binder::BindSelect(const Select& sel, const Scope* parent) {
    Depth depth(depth_);
    BoundSelect b;
    std::unique_ptr<Scope> firstScope;
    for (size_t i = 0; i < sel.cores.size(); ++i) {
        b.cores.push_back(BindCore(sel.cores[i], parent));
        if (i == 0) firstScope = std::move(lastScope_);
    }
    b.setOps = sel.setOps;
    // Unified column types.
    size_t n = ItemsOf(b.cores[0]).size();
    b.types.assign(n, T(TypeId::Null));
    b.nullable.assign(n, false);
    for (const auto& c : b.cores) {
        const auto& items = ItemsOf(c);
        if (items.size() != n)
            Fail(
                "All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal number of "
                "expressions in their target lists.",
                205);
        for (size_t i = 0; i < n; ++i) {
            const SqlType& t = TypesOf(c, i);
            if (b.cores.size() > 1 && !Comparable(b.types[i], t))
                Fail("Operand type clash: " + TypeWord(b.types[i]) + " is incompatible with " + TypeWord(t), 206);
            b.types[i] = CommonType(b.types[i], t);
            b.nullable[i] = b.nullable[i] || items[i].expr.nullable;
        }
    }
    // ORDER BY: output names first, then the columns of the sources.
    const auto& items = ItemsOf(b.cores[0]);
    bool byOutputs = b.cores.size() == 1 && !b.cores[0].nested && b.cores[0].top.empty();
    for (const auto& o : sel.orderBy) {
        std::string term;
        SqlType type;
        int position = -1;
        if (o.expr->kind == Expr::Kind::Column && o.expr->parts.size() == 1) {
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].hasName && EqualNoCase(items[i].name, o.expr->parts[0])) {
                    position = static_cast<int>(i);
                    break;
                }
        } else if (o.expr->kind == Expr::Kind::Number) {
            if (tl_literals && o.expr->literal >= 0) tl_literals->folded.insert(o.expr->literal);
            auto k = conv::TextToInt(o.expr->text);
            if (!k || *k < 1 || *k > static_cast<std::int64_t>(items.size()))
                Fail("The ORDER BY position number " + o.expr->text +
                         " is out of range of the number of items in the select list.",
                     108);
            position = static_cast<int>(*k - 1);
        }
        if (position >= 0) {
            if (b.cores.size() > 1 || b.cores[0].nested) {
                term = Num(position + 1);
            } else {
                type = b.types[position];
                term = OrderTerm(items[position].expr.sql, type.IsText(), !b.cores[0].top.empty());
                b.outputOrder.push_back({position, o.desc, type.IsText()});
            }
        } else {
            byOutputs = false;
            if (b.cores.size() > 1 || b.cores[0].nested || !firstScope)
                Fail(
                    "ORDER BY items must appear in the select list if the statement contains a UNION, INTERSECT or "
                    "EXCEPT operator.",
                    104);
            BExpr e = Bind(*o.expr, *firstScope);
            term = OrderTerm(e.sql, e.type.IsText(), !b.cores[0].top.empty());
        }
        b.orderTerms.push_back(term + (o.desc ? " DESC" : ""));
    }
    if (!byOutputs) b.outputOrder.clear();
    return b;
}

const std::vector<BoundItem>& Binder::ItemsOf(const BoundCore& c) {
    return c.nested ? ItemsOf(c.nested->cores[0]) : c.items;
}

const SqlType& Binder::TypesOf(const BoundCore& c, size_t i) {
    return c.nested ? c.nested->types[i] : c.items[i].expr.type;
}

std::string Binder::RenderItem(const BoundItem& it, const Target* target, size_t index) {
    std::string sql;
    if (target && target->column)
        sql = Assign(it.expr, *target->column, target->table).sql;
    else if (target)
        sql = Convert(it.expr, target->type).sql;
    else
        sql = it.expr.sql;
    SqlType t = target ? target->type : it.expr.type;
    if (t.IsText() && !it.expr.column) sql += kCollate;
    std::string name = it.hasName ? it.name : "_c" + Num(static_cast<std::int64_t>(index + 1));
    return sql + " AS " + QuoteIdent(name);
}

std::string Binder::RenderCore(const BoundCore& c, const std::vector<Target>* targets, bool wrapLimited) {
    if (c.nested) return "SELECT * FROM (" + RenderSelect(*c.nested, targets) + ")";
    std::string s = "SELECT ";
    if (c.distinct) s += "DISTINCT ";
    for (size_t i = 0; i < c.items.size(); ++i) {
        if (i) s += ",";
        s += RenderItem(c.items[i], targets ? &(*targets)[i] : nullptr, i);
    }
    if (!c.fromSql.empty()) s += " FROM " + c.fromSql;
    if (!c.whereSql.empty()) s += " WHERE " + c.whereSql;
    if (!c.groupSql.empty()) s += " GROUP BY " + c.groupSql;
    if (!c.havingSql.empty()) s += " HAVING " + c.havingSql;
    if (!c.top.empty() && wrapLimited) return "SELECT * FROM (" + s + " LIMIT " + c.top + ")";
    return s;
}

std::string Binder::RenderSelect(const BoundSelect& b, const std::vector<Target>* targets) {
    std::vector<Target> unified;
    if (!targets && b.cores.size() > 1) {
        for (const auto& t : b.types) unified.push_back({t});
        targets = &unified;
    }
    if (b.cores.size() == 1 && !b.cores[0].nested) {
        const BoundCore& c = b.cores[0];
        std::string s = RenderCore(c, targets, false) + OrderClause(b);
        if (!c.top.empty()) s += " LIMIT " + c.top;
        return s;
    }
    std::string s;
    for (size_t i = 0; i < b.cores.size(); ++i) {
        if (i) s += " " + b.setOps[i - 1] + " ";
        s += RenderCore(b.cores[i], targets, true);
    }
    return s + OrderClause(b);
}

std::vector<Column> Binder::ResultColumns(const BoundSelect& b) {
    std::vector<Column> cols;
    const auto& items = ItemsOf(b.cores[0]);
    for (size_t i = 0; i < items.size(); ++i) {
        Column c;
        c.name = items[i].hasName ? items[i].name : "";
        c.type = b.types[i];
        if (c.type.id == TypeId::Null) c.type = T(TypeId::Int);
        c.nullable = b.nullable[i];
        c.identity = items[i].identity && b.cores.size() == 1;
        c.baseTable = items[i].expr.column ? items[i].expr.baseTable : "";
        c.baseColumn = items[i].baseColumn;
        c.readOnly = !items[i].expr.column || c.identity;
        cols.push_back(c);
    }
    return cols;
}

Translation Binder::SelectStatement(const Select& sel) {
    BoundSelect b = BindSelect(sel, nullptr);
    result.sql.push_back(RenderSelect(b, nullptr));
    result.returnsRows = true;
    result.columns = ResultColumns(b);
    if (!b.outputOrder.empty()) result.rowOrder = RowOrder{b.outputOrder, OrderClause(b)};
    return std::move(result);
}

}  // namespace tsql::bind
