/*
 * Turns T-SQL text into trees of statements and expressions by recursive descent over the tokens
 * that Tokenize returns. ParseBatch and ParseExpression run a Parser, whose methods share one
 * position in the token list: they test the current token, step over it when it fits and throw
 * Error when nothing does. A statement is chosen by its first word, and its clauses lead down
 * through selects, sources and the levels of operator precedence. Nesting and long operator chains
 * are counted and refused with one error. ShapeOf works on the tokens alone and builds a key that
 * puts a literal's kind in place of its value.
 */
#include "platform/tsql/parser.h"

#include "platform/tsql/lexer.h"
#include "platform/text/ascii.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace tsql {

using namespace ast;

namespace {

// Tables of one FROM clause, as SQL Server bounds them.
constexpr int kMaxTables = 256;

std::string Lower(std::string_view s) {
    return platform::AsciiLower(s);
}

// Words that end an expression or a source, so they are never taken as an
// alias written without AS.
const std::set<std::string>& Reserved() {
    // Lower case, since callers fold the word before the lookup. A word added here also stops
    // working as an unquoted column name, because Primary() refuses it; Name() does not look here,
    // so it still passes after AS or after a dot.
    static const std::set<std::string> words = {
        "add",    "all",          "alter",     "and",        "as",      "asc",      "begin",       "between",
        "by",     "case",         "check",     "clustered",  "collate", "commit",   "constraint",  "create",
        "cross",  "declare",      "default",   "delete",     "desc",    "distinct", "drop",        "else",
        "end",    "escape",       "except",    "exec",       "execute", "exists",   "for",         "foreign",
        "from",   "full",         "go",        "group",      "having",  "if",       "in",          "index",
        "inner",  "insert",       "intersect", "into",       "is",      "join",     "key",         "left",
        "like",   "nonclustered", "not",       "null",       "on",      "option",   "or",          "order",
        "outer",  "primary",      "print",     "references", "return",  "right",    "rollback",    "save",
        "select", "set",          "table",     "then",       "top",     "tran",     "transaction", "truncate",
        "union",  "unique",       "update",    "use",        "values",  "when",     "where",       "while",
        "with",   "backup",       "restore",   "raiserror",  "while"};
    return words;
}

// Holds the whole token list and moves pos_ through it. A method is entered with pos_ on the first
// token of its construct and leaves it on the first token after; where a guess fails, the method
// puts back a saved pos_. Errors leave as exceptions and are not caught here, so a Parser that has
// thrown is given up with its half-built tree.
class Parser {
public:
    // With numberLiterals the numbers and strings are counted from 0 in text order, whatever they
    // are used for: in CAST('7' AS varchar(10)) the '7' gets 0 and the 10 gets 1, though the 10
    // ends up in a type and not in an expression. ShapeOf collects its literals by the same two
    // token kinds, so for the same text a number given here is an index into Shape::literals.
    Parser(std::string_view src, bool numberLiterals) : src_(src), toks_(Tokenize(src)) {
        literalOrdinal_.assign(toks_.size(), -1);
        if (!numberLiterals) return;
        int n = 0;
        for (size_t i = 0; i < toks_.size(); ++i)
            if (toks_[i].kind == Tok::Number || toks_[i].kind == Tok::String) literalOrdinal_[i] = n++;
    }

    // Parses to the End token before anything is returned, so a syntax error in the last statement
    // means that none of them comes back. A text of nothing but separators gives an empty list.
    std::vector<StatementPtr> Batch() {
        std::vector<StatementPtr> out;
        while (true) {
            SkipSemicolons();
            if (At(Tok::End)) break;
            out.push_back(StatementWithText());
        }
        return out;
    }

    // Leftover tokens are an error: "a + 1 b" stops at b instead of quietly giving a + 1.
    ExprPtr OnlyExpression() {
        auto e = Expression();
        if (!At(Tok::End)) Fail();
        return e;
    }

private:
    // A view of the caller's text, which has to outlive the parser; token offsets index into it.
    std::string_view src_;
    std::vector<Token> toks_;
    // Runs parallel to toks_: the literal's number at the index of its token, -1 at other tokens
    // and throughout when literals are not numbered.
    std::vector<int> literalOrdinal_;
    size_t pos_ = 0;
    // The count of Nest objects now alive, shared by statements, selects, sources and expressions,
    // so that nesting through a mix of them adds up.
    int depth_ = 0;

    // Every recursion of the parser holds a Nest, so that no text can
    // exhaust the stack whatever its shape.
    struct Nest {
        int& depth;
        explicit Nest(int& d) : depth(d) {
            // When this throws, the destructor does not run and depth stays one too high. That
            // does no harm, as the exception ends the parse.
            if (++depth > kMaxNesting) ThrowNestedTooDeeply();
        }
        ~Nest() { --depth; }
    };

    // Reads toks_[pos_] without a bounds check, so pos_ has to stay on or before the End token
    // that closes the list.
    const Token& Cur() const { return toks_[pos_]; }
    // Clamped to the last token, so looking ahead near the end sees End and needs no check by the
    // caller.
    const Token& Peek(size_t n = 1) const { return toks_[std::min(pos_ + n, toks_.size() - 1)]; }
    bool At(Tok k) const { return Cur().kind == k; }
    // Compares without regard to case; w has to be given in lower case. A quoted name is no
    // keyword, so [select] can name a column. The lengths are compared first, which spares most
    // words the lowered copy.
    bool IsWord(const Token& t, std::string_view w) const {
        return t.kind == Tok::Ident && !t.quoted && t.text.size() == w.size() && Lower(t.text) == w;
    }
    bool AtWord(std::string_view w) const { return IsWord(Cur(), w); }
    bool AtOp(std::string_view op) const { return Cur().kind == Tok::Op && Cur().text == op; }
    // Steps only on a match, so alternatives can be tried one after another, and an optional word
    // is read by ignoring the result.
    bool AcceptWord(std::string_view w) {
        if (!AtWord(w)) return false;
        ++pos_;
        return true;
    }
    bool AcceptOp(std::string_view op) {
        if (!AtOp(op)) return false;
        ++pos_;
        return true;
    }
    // Reports the current token, so it has to be called before stepping over the one at fault. A
    // string gets its quotes back, as the token holds only its contents. Being noreturn, it can
    // end a method that returns a value.
    [[noreturn]] void Fail() const {
        const Token& t = Cur();
        if (t.kind == Tok::End) throw Error("Incorrect syntax near the end of the statement.", 102);
        std::string near = t.kind == Tok::String ? "'" + t.text + "'" : t.text;
        throw Error("Incorrect syntax near '" + near + "'.", 102);
    }
    void ExpectWord(std::string_view w) {
        if (!AcceptWord(w)) Fail();
    }
    void ExpectOp(std::string_view op) {
        if (!AcceptOp(op)) Fail();
    }
    void SkipSemicolons() {
        // GO counts as a separator just like a semicolon, so a text with several GO parts becomes
        // one list of statements.
        while (AcceptOp(";") || AcceptWord("go")) {
        }
    }
    // Whether the current token can be an alias written without AS: any quoted identifier, or an
    // unquoted one that is not reserved. In "FROM t WHERE" this keeps WHERE from becoming the
    // alias of t.
    bool AtName() const { return Cur().kind == Tok::Ident && (Cur().quoted || !Reserved().count(Lower(Cur().text))); }
    std::string Name() {
        // Takes reserved words too: where this is called the grammar allows nothing but a name, so
        // there is nothing to confuse it with.
        if (Cur().kind != Tok::Ident) Fail();
        return toks_[pos_++].text;
    }
    // a, a.b, a.b.c, a..c
    std::vector<std::string> MultiName() {
        // A part left out between two dots is kept as an empty string, so parts keep their places
        // counted from the end: a..c gives {"a", "", "c"}, with the object still last and its
        // owner before it.
        std::vector<std::string> parts{Name()};
        while (AtOp(".")) {
            ++pos_;
            if (AtOp(".")) {
                parts.push_back("");
                continue;
            }
            parts.push_back(Name());
        }
        return parts;
    }
    // The source from token startTok up to the current, still unread token, without trailing
    // blanks and semicolons. For "SELECT 1 ; SELECT 2" the first statement stops on the semicolon
    // and gives "SELECT 1".
    std::string SourceFrom(size_t startTok) const {
        size_t a = toks_[startTok].offset;
        size_t b = pos_ < toks_.size() ? toks_[pos_].offset : src_.size();
        if (pos_ > 0 && pos_ - 1 < toks_.size()) {
            // end of the previous token
            b = std::max(a, b);
        }
        std::string_view s = src_.substr(a, b - a);
        while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.back())) || s.back() == ';'))
            s.remove_suffix(1);
        return std::string(s);
    }

    // Used for inner statements as well, so the branches of an IF and the statements of a block
    // carry their own offset and text, while the text of the outer one covers them all.
    StatementPtr StatementWithText() {
        Nest nest(depth_);
        size_t start = pos_;
        auto st = ParseStatementBody();
        st->offset = toks_[start].offset;
        st->sourceText = SourceFrom(start);
        return st;
    }

    StatementPtr Make(ast::Statement::Kind k) {
        auto s = std::make_unique<ast::Statement>();
        s->kind = k;
        return s;
    }

    // Chooses by the current word without consuming it. Insert(), Update(), Create() and the other
    // statement methods therefore begin by stepping over their own verb unchecked, and may be
    // called only from here or after the same test.
    StatementPtr ParseStatementBody() {
        if (AtWord("select") || AtOp("(")) {
            auto s = Make(Statement::Kind::Select);
            s->select = SelectStatement();
            return s;
        }
        if (AtWord("insert")) return Insert();
        if (AtWord("update")) return Update();
        if (AtWord("delete")) return Delete();
        if (AtWord("truncate")) {
            ++pos_;
            ExpectWord("table");
            auto s = Make(Statement::Kind::Truncate);
            s->table = MultiName();
            return s;
        }
        if (AtWord("create")) return Create();
        if (AtWord("alter")) return Alter();
        if (AtWord("drop")) return Drop();
        if (AtWord("if")) {
            ++pos_;
            auto s = Make(Statement::Kind::If);
            s->condition = Expression();
            SkipSemicolons();
            s->thenStmt = StatementWithText();
            // An ELSE may follow a semicolon, so the separators have to be read to look for it.
            // Without an ELSE they are given back: a GO read here would otherwise end up in the
            // source text of the IF, since SourceFrom() trims blanks and semicolons but not GO.
            size_t save = pos_;
            SkipSemicolons();
            if (AcceptWord("else")) {
                SkipSemicolons();
                s->elseStmt = StatementWithText();
            } else {
                pos_ = save;
            }
            return s;
        }
        if (AtWord("begin")) {
            ++pos_;
            if (AcceptWord("tran") || AcceptWord("transaction")) {
                // The name is optional and dropped. A statement that follows directly, as in BEGIN
                // TRAN UPDATE t, is not taken for it, because UPDATE is reserved.
                if (AtName() && !AtWord("else") && !AtWord("end")) ++pos_;  // transaction name
                return Make(Statement::Kind::BeginTran);
            }
            auto s = Make(Statement::Kind::Block);
            while (true) {
                // Separators go first in each round, so that "; END" is seen as the end of the
                // block and not as the start of a statement.
                SkipSemicolons();
                if (AcceptWord("end")) break;
                if (At(Tok::End)) throw Error("Incorrect syntax near the end of the batch: BEGIN without END.", 102);
                s->body.push_back(StatementWithText());
            }
            return s;
        }
        if (AtWord("commit") || AtWord("rollback")) {
            // Remembered before the step, after which the current word is no longer the verb.
            bool commit = AtWord("commit");
            ++pos_;
            if (AcceptWord("tran") || AcceptWord("transaction") || AcceptWord("work")) {
                if (At(Tok::Ident) && !Reserved().count(Lower(Cur().text))) ++pos_;
            }
            return Make(commit ? Statement::Kind::CommitTran : Statement::Kind::RollbackTran);
        }
        if (AtWord("use")) {
            ++pos_;
            auto s = Make(Statement::Kind::Use);
            s->table = {Name()};
            return s;
        }
        if (AtWord("set")) {
            // Session options (SET NOCOUNT ON and the like) change nothing here.
            ++pos_;
            auto opt = Lower(Name());
            static const std::set<std::string> known = {"nocount",
                                                        "ansi_nulls",
                                                        "quoted_identifier",
                                                        "ansi_padding",
                                                        "ansi_warnings",
                                                        "arithabort",
                                                        "concat_null_yields_null",
                                                        "xact_abort",
                                                        "dateformat",
                                                        "language",
                                                        "ansi_null_dflt_on",
                                                        "implicit_transactions",
                                                        "numeric_roundabort",
                                                        "lock_timeout"};
            // An option outside the list is a syntax error rather than silently ignored. SET @x =
            // 1 fails earlier, in Name(), as a variable is not an identifier.
            if (!known.count(opt)) Fail();
            if (At(Tok::Ident) || At(Tok::Number) || At(Tok::String)) ++pos_;
            return Make(Statement::Kind::Nothing);
        }
        if (AtWord("exec") || AtWord("execute")) {
            ++pos_;
            auto s = Make(Statement::Kind::Unsupported);
            auto name = MultiName();
            // Only the last part goes into the message: EXEC dbo.p names 'p'. The statement is
            // still parsed as one of the batch, so its refusal does not stop the others from being
            // parsed.
            s->message = "Could not find stored procedure '" + name.back() + "'.";
            SkipRestOfStatement();
            return s;
        }
        if (AtWord("raiserror")) return Raiserror();
        if (AtWord("backup") || AtWord("restore") || AtWord("dbcc") || AtWord("declare") || AtWord("print") ||
            AtWord("while")) {
            auto s = Make(Statement::Kind::Unsupported);
            s->message = "The statement " + Cur().text + " is not supported by this database engine.";
            ++pos_;
            SkipRestOfStatement();
            return s;
        }
        Fail();
    }

    // RAISERROR(message, severity, state [, argument...]) [WITH option, ...]
    StatementPtr Raiserror() {
        ++pos_;
        auto s = Make(Statement::Kind::Raise);
        ExpectOp("(");
        // The arguments keep their written order: message, severity, state, then the values for
        // the message. Fewer than three are refused below.
        s->raiseArgs.push_back(Expression());
        while (AcceptOp(",")) s->raiseArgs.push_back(Expression());
        ExpectOp(")");
        if (s->raiseArgs.size() < 3) Fail();
        if (AcceptWord("with")) {
            do {
                // The options are checked and then dropped; nothing of them reaches the statement.
                if (!AcceptWord("log") && !AcceptWord("nowait") && !AcceptWord("seterror")) Fail();
            } while (AcceptOp(","));
        }
        return s;
    }

    void SkipRestOfStatement() {
        // Skips to the end of the line or the next ';' (these statements are
        // refused as a whole when they run).
        int line = Cur().line;
        while (!At(Tok::End) && !AtOp(";") && Cur().line == line) ++pos_;
    }

    // ---- SELECT ----
    std::unique_ptr<Select> SelectStatement() {
        // setOps[i] stands between cores[i] and cores[i + 1], so there is always one operator
        // fewer than cores. A UNION B INTERSECT C gives the cores A and a nested select of B and
        // C, with setOps {"UNION"}.
        Nest nest(depth_);
        auto sel = std::make_unique<Select>();
        // One count for the whole chain at this level, handed to IntersectGroup() so that
        // INTERSECT links add to the UNION and EXCEPT ones. A select in parentheses counts its
        // own.
        int links = 0;
        // INTERSECT binds tighter than UNION and EXCEPT: a group of members
        // joined by INTERSECT is one member of the outer operators.
        sel->cores.push_back(IntersectGroup(links));
        while (AtWord("union") || AtWord("except")) {
            ChainLink(links);
            std::string op = AtWord("union") ? "UNION" : "EXCEPT";
            ++pos_;
            if (op == "UNION" && AcceptWord("all")) op = "UNION ALL";
            sel->setOps.push_back(op);
            sel->cores.push_back(IntersectGroup(links));
        }
        // Testing the first operator is enough, as INTERSECT never shares a list with UNION or
        // EXCEPT: those get it as a nested group. A nested select with its own ORDER BY is left
        // alone, since lifting its cores would lose that order.
        if (sel->cores.size() == 1 && sel->cores[0].nested && sel->cores[0].nested->orderBy.empty() &&
            !sel->cores[0].nested->setOps.empty() && sel->cores[0].nested->setOps[0] == "INTERSECT") {
            // Only INTERSECT: the group is the whole select.
            auto group = std::move(sel->cores[0].nested);
            // The group had to be moved out of its core first, because this assignment destroys
            // the core that owned it.
            sel->cores = std::move(group->cores);
            sel->setOps = std::move(group->setOps);
        }
        // Read after the last member, since Core() does not read an ORDER BY: in A UNION B ORDER
        // BY x the order belongs to the whole union. A member can have its own only inside
        // parentheses.
        if (AcceptWord("order")) {
            ExpectWord("by");
            sel->orderBy = OrderList();
        }
        return sel;
    }

    Select::Core IntersectGroup(int& links) {
        Select::Core first = UnionMember();
        // A member without INTERSECT is passed on as it is, so that a nested select appears only
        // where there is something to group.
        if (!AtWord("intersect")) return first;
        auto group = std::make_unique<Select>();
        group->cores.push_back(std::move(first));
        while (AcceptWord("intersect")) {
            ChainLink(links);
            group->setOps.push_back("INTERSECT");
            group->cores.push_back(UnionMember());
        }
        Select::Core core;
        core.nested = std::move(group);
        return core;
    }

    Select::Core UnionMember() {
        if (AtOp("(")) {
            ++pos_;
            Select::Core core;
            core.nested = SelectStatement();
            ExpectOp(")");
            // A single parenthesised simple select without ORDER BY is just
            // that select.
            if (core.nested->cores.size() == 1 && core.nested->orderBy.empty() && !core.nested->cores[0].nested) {
                Select::Core inner = std::move(core.nested->cores[0]);
                return inner;
            }
            return core;
        }
        return Core();
    }

    // Reads the clauses in their fixed order, each of them optional after the list of items. A
    // clause out of place is not consumed here, and the caller then fails on it.
    Select::Core Core() {
        ExpectWord("select");
        Select::Core c;
        if (AcceptWord("distinct"))
            c.distinct = true;
        else
            AcceptWord("all");
        if (AcceptWord("top")) {
            if (AcceptOp("(")) {
                c.top = Expression();
                ExpectOp(")");
            } else {
                if (!At(Tok::Number) && !At(Tok::Param) && !At(Tok::Variable)) Fail();
                // Primary() and not Expression(): in TOP 10 * FROM t an expression would take the
                // star as a multiplication. Anything more than one number, parameter or variable
                // needs the parentheses above.
                c.top = Primary();
            }
            if (AcceptWord("percent")) c.topPercent = true;
        }
        do {
            c.items.push_back(Item());
        } while (AcceptOp(","));
        // Named explicitly, because INTO would otherwise end in a plain syntax error that does not
        // tell the user why.
        if (AtWord("into")) throw Error("SELECT INTO is not supported by this database engine.", 50000);
        if (AcceptWord("from")) {
            do {
                c.from.push_back(JoinedSource());
            } while (AcceptOp(","));
        }
        if (AcceptWord("where")) c.where = Expression();
        if (AcceptWord("group")) {
            ExpectWord("by");
            do {
                c.groupBy.push_back(Expression());
            } while (AcceptOp(","));
        }
        if (AcceptWord("having")) c.having = Expression();
        return c;
    }

    // Tries the forms that need a look ahead first, and only then an expression with an optional
    // alias.
    SelectItem Item() {
        SelectItem it;
        // alias = expr form
        if ((At(Tok::Ident) || At(Tok::String)) && Peek().kind == Tok::Op && Peek().text == "=" &&
            !(At(Tok::Ident) && Peek(2).kind == Tok::Op && Peek(2).text == "=")) {
            it.alias = toks_[pos_].text;
            it.hasAlias = true;
            pos_ += 2;
            it.expr = Expression();
            return it;
        }
        if (AtOp("*")) {
            ++pos_;
            it.expr = std::make_unique<Expr>();
            it.expr->kind = Expr::Kind::Star;
            return it;
        }
        // Has to be seen before Expression(), whose MultiName() would step over the dot and fail
        // on the star. Parts then hold the one table name or alias, and are left empty for a bare
        // star.
        if (At(Tok::Ident) && Peek().kind == Tok::Op && Peek().text == "." && Peek(2).kind == Tok::Op &&
            Peek(2).text == "*") {
            it.expr = std::make_unique<Expr>();
            it.expr->kind = Expr::Kind::Star;
            it.expr->parts = {Cur().text};
            pos_ += 3;
            return it;
        }
        it.expr = Expression();
        // After AS any identifier will do; without it a reserved word ends the item, so the FROM
        // in SELECT a FROM t is not an alias of a. Both forms also take a string, as in a AS
        // 'Total'.
        if (AcceptWord("as")) {
            if (At(Tok::String))
                it.alias = toks_[pos_++].text;
            else
                it.alias = Name();
            it.hasAlias = true;
        } else if (AtName() || At(Tok::String)) {
            if (At(Tok::String))
                it.alias = toks_[pos_++].text;
            else
                it.alias = Name();
            it.hasAlias = true;
        }
        return it;
    }

    std::vector<OrderItem> OrderList() {
        std::vector<OrderItem> out;
        do {
            OrderItem o;
            o.expr = Expression();
            if (AcceptWord("desc"))
                o.desc = true;
            else
                AcceptWord("asc");
            out.push_back(std::move(o));
        } while (AcceptOp(","));
        return out;
    }

    void TableHints() {
        // WITH (NOLOCK) and (NOLOCK): locking hints mean nothing here.
        if (AtWord("with") && Peek().kind == Tok::Op && Peek().text == "(") {
            ++pos_;
        }
        // A list without WITH is known by its first word. That leaves the column list in INSERT
        // INTO t (a, b) to the caller, while (NOLOCK, ROWLOCK) is read up to its closing
        // parenthesis.
        if (AtOp("(") && Peek().kind == Tok::Ident &&
            (IsWord(Peek(), "nolock") || IsWord(Peek(), "rowlock") || IsWord(Peek(), "updlock") ||
             IsWord(Peek(), "readpast") || IsWord(Peek(), "holdlock") || IsWord(Peek(), "tablock") ||
             IsWord(Peek(), "readuncommitted"))) {
            ++pos_;
            while (!AtOp(")") && !At(Tok::End)) ++pos_;
            ExpectOp(")");
        }
    }

    // One operand of a join: a table, a select in parentheses, or a join in parentheses. The last
    // is returned as the join's own tree, without reading an alias or hints after it.
    TableRefPtr Source() {
        Nest nest(depth_);
        auto t = std::make_unique<TableRef>();
        if (AtOp("(")) {
            ++pos_;
            if (AtWord("select") || AtOp("(")) {
                t->kind = TableRef::Kind::Derived;
                t->derived = SelectStatement();
                ExpectOp(")");
            } else {
                t = JoinedSource();
                ExpectOp(")");
                return t;
            }
        } else {
            t->kind = TableRef::Kind::Table;
            t->name = MultiName();
        }
        if (AcceptWord("as"))
            t->alias = Name();
        else if (AtName())
            t->alias = Name();
        TableHints();
        return t;
    }

    // Builds the tree to the left: a JOIN b ON x JOIN c ON y becomes a join whose left side is the
    // join of a and b. The right side is a single Source(), so each ON belongs to the JOIN just
    // before it unless parentheses say otherwise.
    TableRefPtr JoinedSource() {
        auto left = Source();
        int links = 0;
        while (true) {
            std::string type;
            // The kind of join is read before it is certain that JOIN follows. When it does not,
            // as in CROSS APPLY, the word is given back and the caller reports the error at that
            // word.
            size_t save = pos_;
            if (AcceptWord("inner"))
                type = "inner";
            else if (AcceptWord("left"))
                type = "left";
            else if (AcceptWord("right"))
                type = "right";
            else if (AcceptWord("full"))
                type = "full";
            else if (AcceptWord("cross"))
                type = "cross";
            if (type == "left" || type == "right" || type == "full") AcceptWord("outer");
            if (!AcceptWord("join")) {
                pos_ = save;
                break;
            }
            if (type.empty()) type = "inner";
            // n joins tie n + 1 sources together: the 255th join makes 256 and passes, the 256th
            // throws.
            if (++links >= kMaxTables)
                throw Error("Too many table names in the query. The maximum allowable is 256.", 106);
            auto j = std::make_unique<TableRef>();
            j->kind = TableRef::Kind::Join;
            j->joinType = type;
            j->left = std::move(left);
            j->right = Source();
            // CROSS JOIN takes no condition, so its `on` stays null; the other kinds must have
            // one.
            if (type != "cross") {
                ExpectWord("on");
                j->on = Expression();
            }
            left = std::move(j);
        }
        return left;
    }

    // ---- data changes ----
    StatementPtr Insert() {
        ++pos_;
        AcceptWord("into");
        auto s = Make(Statement::Kind::Insert);
        s->table = MultiName();
        TableHints();
        // A parenthesis opens either the column list or a select, as in INSERT INTO t (SELECT
        // ...). Only the unquoted word decides, so a column written [select] still starts a list.
        if (AtOp("(") && !(Peek().kind == Tok::Ident && IsWord(Peek(), "select"))) {
            ++pos_;
            do {
                s->columns.push_back(Name());
            } while (AcceptOp(","));
            ExpectOp(")");
        }
        if (AcceptWord("values")) {
            do {
                ExpectOp("(");
                std::vector<ExprPtr> row;
                do {
                    row.push_back(Expression());
                } while (AcceptOp(","));
                ExpectOp(")");
                // Rows are kept as written; their lengths are not compared with each other or with
                // the column list here.
                s->values.push_back(std::move(row));
            } while (AcceptOp(","));
        } else if (AcceptWord("default")) {
            ExpectWord("values");
            s->defaultValues = true;
        } else if (AtWord("select") || AtOp("(")) {
            s->select = SelectStatement();
        } else {
            Fail();
        }
        return s;
    }

    // UPDATE TOP (n) / DELETE TOP (n).
    void TopClause(ast::Statement& s) {
        if (!AcceptWord("top")) return;
        ExpectOp("(");
        s.top = Expression();
        ExpectOp(")");
    }

    // The FROM sources and the WHERE of an UPDATE or DELETE.
    void SourcesAndCondition(ast::Statement& s) {
        if (AcceptWord("from")) {
            do {
                s.from.push_back(JoinedSource());
            } while (AcceptOp(","));
        }
        if (AcceptWord("where")) s.where = Expression();
    }

    StatementPtr Update() {
        ++pos_;
        auto s = Make(Statement::Kind::Update);
        TopClause(*s);
        s->table = MultiName();
        TableHints();
        ExpectWord("set");
        do {
            std::vector<std::string> target = MultiName();
            // The sign is consumed here as the assignment, so that Expression() sees only the
            // right side and does not build a comparison of the two.
            ExpectOp("=");
            s->sets.emplace_back(target, Expression());
        } while (AcceptOp(","));
        SourcesAndCondition(*s);
        return s;
    }

    StatementPtr Delete() {
        ++pos_;
        auto s = Make(Statement::Kind::Delete);
        TopClause(*s);
        // This FROM is optional and only introduces the target. In DELETE FROM t FROM t JOIN u ON
        // ... the second FROM is the list of sources, read by SourcesAndCondition().
        AcceptWord("from");
        s->table = MultiName();
        TableHints();
        SourcesAndCondition(*s);
        return s;
    }

    // ---- DDL ----
    static constexpr long long kMaxSeed = 999'999'999'999'999'999;

    // A number of digits only, at most `max` (a type's length, an identity's
    // seed); anything else is a syntax error, not an exception of the library.
    long long WholeNumber(long long max) {
        if (!At(Tok::Number)) Fail();
        const std::string& digits = Cur().text;
        // At most 18 digits always fit a long long, so stoll cannot throw. The check for digits
        // refuses 1.5 and 1e3, which are also Number tokens. pos_ has not moved yet, so the error
        // names the number itself.
        if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) Fail();
        long long v = std::stoll(digits);
        if (v > max) Fail();
        ++pos_;
        return v;
    }

    // The first argument is stored as both size and precision, as the name is not interpreted
    // here: varchar(50) gives size 50 and precision 50, decimal(10, 2) gives 10, 10 and scale 2.
    // MAX is stored as size -1. A qualifier before the type name is dropped.
    TypeName Type() {
        TypeName t;
        auto parts = MultiName();
        t.name = Lower(parts.back());
        if (AtOp("(")) {
            ++pos_;
            t.hasArgs = true;
            if (AcceptWord("max")) {
                t.size = -1;
            } else {
                int a = static_cast<int>(WholeNumber(1'000'000'000));
                t.size = a;
                t.precision = a;
                if (AcceptOp(",")) t.scale = static_cast<int>(WholeNumber(1'000'000'000));
            }
            ExpectOp(")");
        }
        return t;
    }

    std::string TextOf(size_t fromTok, size_t toTok) const {
        size_t a = toks_[fromTok].offset;
        size_t b = toks_[toTok].offset;
        std::string_view s = src_.substr(a, b - a);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        return std::string(s);
    }

    // Fills both the tree and the text as written, cut out by token offsets: DEFAULT (getdate())
    // FOR c leaves "(getdate())" in `text`.
    void DefaultClause(ExprPtr& expr, std::string& text) {
        size_t st = pos_;
        expr = Expression();
        text = TextOf(st, pos_);
    }

    void SkipIndexOptions() {
        // WITH (FILLFACTOR = 90...) / ON [PRIMARY] / TEXTIMAGE_ON: storage
        // placement has no meaning in a single file.
        while (true) {
            if (AtWord("with") && Peek().kind == Tok::Op && Peek().text == "(") {
                pos_ += 2;
                // Starts at 1 for the parenthesis just stepped over and ends right behind its
                // match, so that parentheses inside the options do not close the list early.
                int depth = 1;
                while (depth > 0 && !At(Tok::End)) {
                    if (AtOp("(")) ++depth;
                    if (AtOp(")")) --depth;
                    ++pos_;
                }
                continue;
            }
            if ((AtWord("on") || IsWord(Cur(), "textimage_on")) && Peek().kind == Tok::Ident) {
                pos_ += 2;
                continue;
            }
            break;
        }
    }

    std::vector<std::string> ColumnList(bool allowOrder) {
        std::vector<std::string> cols;
        ExpectOp("(");
        do {
            cols.push_back(Name());
            if (allowOrder) {
                // The direction of a key column is read and dropped; only the names are returned.
                if (!AcceptWord("asc")) AcceptWord("desc");
            }
        } while (AcceptOp(","));
        ExpectOp(")");
        return cols;
    }

    // Returns false with nothing consumed when no constraint starts here, so the caller can read a
    // column definition from the same token. Once CONSTRAINT and a name are read there is no way
    // back: a kind has to follow.
    bool TableConstraintInto(std::vector<TableConstraint>& out) {
        TableConstraint c;
        if (AcceptWord("constraint"))
            c.name = Name();
        else if (!AtWord("primary") && !AtWord("unique") && !AtWord("default"))
            return false;
        if (AcceptWord("primary")) {
            ExpectWord("key");
            if (!AcceptWord("clustered")) AcceptWord("nonclustered");
            c.kind = "primary";
            c.columns = ColumnList(true);
        } else if (AcceptWord("unique")) {
            if (!AcceptWord("clustered")) AcceptWord("nonclustered");
            c.kind = "unique";
            c.columns = ColumnList(true);
        } else if (AcceptWord("default")) {
            c.kind = "default";
            DefaultClause(c.defaultExpr, c.defaultText);
            // Separates the default from its column. The expression stops before FOR by itself, as
            // that is no operator.
            ExpectWord("for");
            c.forColumn = Name();
        } else if (AtWord("foreign") || AtWord("check")) {
            throw Error("FOREIGN KEY and CHECK constraints are not supported by this database engine.", 50000);
        } else {
            Fail();
        }
        SkipIndexOptions();
        out.push_back(std::move(c));
        return true;
    }

    ColumnDef ColumnDefinition() {
        ColumnDef d;
        d.name = Name();
        d.type = Type();
        // Column options may come in any order, so each round takes one. The first token that is
        // no option ends the definition, normally the comma or closing parenthesis, which the
        // caller checks.
        while (true) {
            if (AcceptWord("collate")) {
                d.collation = Name();
            } else if (AcceptWord("identity")) {
                d.identity = true;
                if (AcceptOp("(")) {
                    bool neg = AcceptOp("-");
                    // The sign is a token of its own, so it is read before the digits:
                    // IDENTITY(-5, 1) gives seed -5 and increment 1. Without parentheses the
                    // defaults of ColumnDef stand.
                    d.seed = WholeNumber(kMaxSeed) * (neg ? -1 : 1);
                    ExpectOp(",");
                    neg = AcceptOp("-");
                    d.increment = WholeNumber(kMaxSeed) * (neg ? -1 : 1);
                    ExpectOp(")");
                }
            } else if (AtWord("not") && IsWord(Peek(), "null")) {
                pos_ += 2;
                d.notNull = true;
                // Kept apart from notNull so that a column declared NULL can be told from one that
                // says nothing: both have notNull false, but only the first has nullGiven set.
                d.nullGiven = true;
            } else if (AtWord("not") && IsWord(Peek(), "for")) {
                pos_ += 3;  // NOT FOR REPLICATION
            } else if (AcceptWord("null")) {
                d.nullGiven = true;
            } else if (AtWord("constraint")) {
                ++pos_;
                std::string name = Name();
                if (AcceptWord("default")) {
                    // A constraint's name is stored by its kind: the name of a default in
                    // defaultName, that of a primary key or unique constraint in constraintName.
                    d.defaultName = name;
                    DefaultClause(d.defaultExpr, d.defaultText);
                } else if (AcceptWord("primary")) {
                    ExpectWord("key");
                    if (!AcceptWord("clustered")) AcceptWord("nonclustered");
                    d.primaryKey = true;
                    d.constraintName = name;
                } else if (AcceptWord("unique")) {
                    if (!AcceptWord("clustered")) AcceptWord("nonclustered");
                    d.unique = true;
                    d.constraintName = name;
                } else {
                    Fail();
                }
            } else if (AcceptWord("default")) {
                DefaultClause(d.defaultExpr, d.defaultText);
            } else if (AcceptWord("primary")) {
                ExpectWord("key");
                if (!AcceptWord("clustered")) AcceptWord("nonclustered");
                d.primaryKey = true;
            } else if (AcceptWord("unique")) {
                if (!AcceptWord("clustered")) AcceptWord("nonclustered");
                d.unique = true;
            } else if (AcceptWord("rowguidcol")) {
            } else {
                break;
            }
        }
        return d;
    }

    StatementPtr Create() {
        ++pos_;
        if (AcceptWord("table")) {
            auto s = Make(Statement::Kind::CreateTable);
            s->table = MultiName();
            ExpectOp("(");
            do {
                if (AtOp(")")) break;  // trailing comma
                // The continue jumps to the AcceptOp(",") in the loop's condition, so a constraint
                // must be followed by a comma or the end of the list, just as a column.
                if (TableConstraintInto(s->constraints)) continue;
                s->columnDefs.push_back(ColumnDefinition());
            } while (AcceptOp(","));
            ExpectOp(")");
            SkipIndexOptions();
            return s;
        }
        auto s = Make(Statement::Kind::CreateIndex);
        if (AcceptWord("unique")) s->unique = true;
        // Either word is accepted and dropped; of the kinds of index only UNIQUE is kept.
        if (!AcceptWord("clustered")) AcceptWord("nonclustered");
        if (!AcceptWord("index")) {
            if (AtWord("view") || AtWord("procedure") || AtWord("proc") || AtWord("trigger") || AtWord("function") ||
                AtWord("database")) {
                // The body of such an object can hold many lines and semicolons, so the end of a
                // line or a semicolon cannot bound it: everything up to the end of the text is
                // taken as this one statement.
                auto u = Make(Statement::Kind::Unsupported);
                u->message = "CREATE " + Cur().text + " is not supported by this database engine.";
                while (!At(Tok::End)) ++pos_;
                return u;
            }
            Fail();
        }
        s->indexName = Name();
        ExpectWord("on");
        s->table = MultiName();
        s->columns = ColumnList(true);
        SkipIndexOptions();
        return s;
    }

    StatementPtr Alter() {
        ++pos_;
        ExpectWord("table");
        auto s = Make(Statement::Kind::AlterTable);
        s->table = MultiName();
        if (AcceptWord("with")) {
            // WITH CHECK and WITH NOCHECK are both accepted without effect; any other word after
            // WITH is a syntax error.
            if (!AcceptWord("nocheck")) ExpectWord("check");
        }
        if (AcceptWord("add")) {
            do {
                if (TableConstraintInto(s->constraints)) continue;
                s->columnDefs.push_back(ColumnDefinition());
            } while (AcceptOp(","));
            return s;
        }
        if (AcceptWord("drop")) {
            do {
                if (AcceptWord("column")) {
                    s->dropColumns.push_back(Name());
                } else if (AcceptWord("constraint")) {
                    s->dropConstraints.push_back(Name());
                } else {
                    s->dropConstraints.push_back(Name());
                }
            } while (AcceptOp(","));
            return s;
        }
        if (AtWord("alter") || AtWord("nocheck") || AtWord("check")) {
            auto u = Make(Statement::Kind::Unsupported);
            u->message = "ALTER TABLE ... " + Cur().text + " is not supported by this database engine.";
            SkipRestOfStatement();
            return u;
        }
        Fail();
    }

    StatementPtr Drop() {
        ++pos_;
        if (AcceptWord("table")) {
            auto s = Make(Statement::Kind::DropTable);
            do {
                s->names.push_back(MultiName());
            } while (AcceptOp(","));
            return s;
        }
        if (AcceptWord("index")) {
            auto s = Make(Statement::Kind::DropIndex);
            do {
                auto n = MultiName();
                if (AcceptWord("on")) {
                    auto t = MultiName();
                    // Brings both spellings to one form: DROP INDEX i ON dbo.t gives {"t", "i"},
                    // as DROP INDEX t.i does. The index is the last part and its table the one
                    // before.
                    n = {t.back(), n.back()};
                }
                s->names.push_back(n);
            } while (AcceptOp(","));
            return s;
        }
        auto u = Make(Statement::Kind::Unsupported);
        u->message = "DROP " + Cur().text + " is not supported by this database engine.";
        SkipRestOfStatement();
        return u;
    }

    // ---- expressions ----
    ExprPtr MakeExpr(Expr::Kind k) {
        auto e = std::make_unique<Expr>();
        e->kind = k;
        // The offset is that of the token current at the call. Leaf() therefore makes its node
        // before stepping, and Primary() sets the offset again for functions and columns, whose
        // names are already read by then.
        e->offset = Cur().offset;
        return e;
    }
    // A leaf of the current token, which it consumes; a number or text keeps
    // its place among the batch's literals.
    ExprPtr Leaf(Expr::Kind k, std::string text, int literal = -1) {
        auto e = MakeExpr(k);
        e->text = std::move(text);
        e->literal = literal;
        ++pos_;
        return e;
    }
    ExprPtr Bin(std::string op, ExprPtr a, ExprPtr b) {
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Kind::Binary;
        e->op = std::move(op);
        // A binary node points to the start of its left operand. The offset has to be read before
        // `a` is moved away.
        e->offset = a->offset;
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        return e;
    }

    // The entry for any full expression. From here the methods go from the loosest operators to
    // the tightest, each taking its operands from the next: a OR b AND c reaches And() for "b AND
    // c" first and becomes a OR (b AND c).
    ExprPtr Expression() {
        Nest nest(depth_);
        return Or();
    }

    // A chain of operators builds a tree as deep as it is long; the binder
    // walks chains without recursing, and SQLite takes at most a thousand
    // levels of expression.
    void ChainLink(int& links) const {
        if (++links > kMaxChain) ThrowNestedTooDeeply();
    }

    ExprPtr Or() {
        auto e = And();
        // Local to the call, so it bounds one unbroken chain; a chain inside parentheses has a
        // count of its own, while the parentheses count towards depth_.
        int links = 0;
        while (AcceptWord("or")) {
            ChainLink(links);
            // Chains lean to the left: a OR b OR c becomes (a OR b) OR c. And() does not touch e,
            // so the order in which the two arguments are evaluated does not matter.
            e = Bin("or", std::move(e), And());
        }
        return e;
    }
    ExprPtr And() {
        auto e = Not();
        int links = 0;
        while (AcceptWord("and")) {
            ChainLink(links);
            e = Bin("and", std::move(e), Not());
        }
        return e;
    }
    // Sits above the comparisons, so NOT a = b means NOT (a = b). It calls itself for NOT NOT a,
    // hence the Nest.
    ExprPtr Not() {
        Nest nest(depth_);
        if (AtWord("not")) {
            auto e = MakeExpr(Expr::Kind::Unary);
            ++pos_;
            e->op = "not";
            e->args.push_back(Not());
            return e;
        }
        return Predicate();
    }

    // Reads one operand and then folds comparisons, BETWEEN, LIKE, IN and IS NULL onto it from
    // left to right. The operand so far becomes args[0] of the new node; what follows it in args
    // depends on the kind.
    ExprPtr Predicate() {
        if (AtWord("exists")) {
            auto e = MakeExpr(Expr::Kind::Exists);
            ++pos_;
            ExpectOp("(");
            e->select = SelectStatement();
            ExpectOp(")");
            return e;
        }
        auto left = Additive();
        int links = 0;
        while (true) {
            // Counted on every round, including the last one that finds no operator, so a chain
            // here may have one link fewer than kMaxChain.
            ChainLink(links);
            if (Cur().kind == Tok::Op) {
                const std::string& op = Cur().text;
                if (op == "=" || op == "<>" || op == "!=" || op == "<" || op == ">" || op == "<=" || op == ">=" ||
                    op == "!<" || op == "!>") {
                    // Reduces the spellings to six operators: != becomes <>, !< becomes >= and !>
                    // becomes <=. Users of the tree need not know the others.
                    std::string o = op == "!=" ? "<>" : op == "!<" ? ">=" : op == "!>" ? "<=" : op;
                    ++pos_;
                    left = Bin(o, std::move(left), Additive());
                    continue;
                }
                break;
            }
            bool negated = false;
            // A NOT here may belong to somebody else. In the column option DEFAULT 0 NOT NULL it
            // follows the operand 0, but no BETWEEN, LIKE or IN comes after it, so the position
            // goes back and ColumnDefinition() reads NOT NULL.
            size_t save = pos_;
            if (AtWord("not")) {
                negated = true;
                ++pos_;
            }
            if (AcceptWord("between")) {
                auto e = MakeExpr(Expr::Kind::Between);
                e->negated = negated;
                e->args.push_back(std::move(left));
                // The bounds are read with Additive(), which stops before AND. With Expression()
                // the lower bound of x BETWEEN 1 AND 5 would swallow "1 AND 5". args are the
                // value, the lower and the upper bound.
                e->args.push_back(Additive());
                ExpectWord("and");
                e->args.push_back(Additive());
                left = std::move(e);
                continue;
            }
            if (AcceptWord("like")) {
                auto e = MakeExpr(Expr::Kind::Like);
                e->negated = negated;
                e->args.push_back(std::move(left));
                e->args.push_back(Additive());
                // args has a third element only when ESCAPE was written.
                if (AcceptWord("escape")) e->args.push_back(Additive());
                left = std::move(e);
                continue;
            }
            if (AcceptWord("in")) {
                ExpectOp("(");
                if (AtWord("select")) {
                    auto e = MakeExpr(Expr::Kind::InSelect);
                    e->negated = negated;
                    e->args.push_back(std::move(left));
                    e->select = SelectStatement();
                    ExpectOp(")");
                    left = std::move(e);
                } else {
                    auto e = MakeExpr(Expr::Kind::InList);
                    e->negated = negated;
                    // args[0] is the value tested and the list starts at args[1], so x IN (1, 2)
                    // has three args.
                    e->args.push_back(std::move(left));
                    do {
                        e->args.push_back(Expression());
                    } while (AcceptOp(","));
                    ExpectOp(")");
                    left = std::move(e);
                }
                continue;
            }
            // IS takes its NOT behind it, so a NOT read in front rules this form out.
            if (!negated && AcceptWord("is")) {
                auto e = MakeExpr(Expr::Kind::IsNull);
                e->negated = AcceptWord("not");
                ExpectWord("null");
                e->args.push_back(std::move(left));
                left = std::move(e);
                continue;
            }
            pos_ = save;
            break;
        }
        return left;
    }

    ExprPtr Additive() {
        auto e = Multiplicative();
        int links = 0;
        // The bitwise operators share the level of plus and minus, and all of them group to the
        // left: a - b - c is (a - b) - c.
        while (AtOp("+") || AtOp("-") || AtOp("&") || AtOp("|") || AtOp("^")) {
            ChainLink(links);
            // The operator is copied and stepped over before the call below, so Multiplicative()
            // starts on the right operand.
            std::string op = toks_[pos_++].text;
            e = Bin(op, std::move(e), Multiplicative());
        }
        return e;
    }
    ExprPtr Multiplicative() {
        auto e = Unary();
        int links = 0;
        while (AtOp("*") || AtOp("/") || AtOp("%")) {
            ChainLink(links);
            std::string op = toks_[pos_++].text;
            e = Bin(op, std::move(e), Unary());
        }
        return e;
    }
    // Binds tighter than the binary operators, so -a * b is (-a) * b. Signs may be repeated, and
    // each one recurses under a Nest.
    ExprPtr Unary() {
        Nest nest(depth_);
        if (AtOp("-") || AtOp("+") || AtOp("~")) {
            auto e = MakeExpr(Expr::Kind::Unary);
            e->op = toks_[pos_++].text;
            e->args.push_back(Unary());
            // A negative number literal stays a literal.
            if (e->op == "-" && e->args[0]->kind == Expr::Kind::Number && e->args[0]->text[0] != '-') {
                // The literal keeps its number among the batch's literals and only its text gains
                // the sign: -5 is one Number "-5". In - -5 the inner one is already negative, so
                // the outer sign stays a Unary node and no text "--5" can arise.
                auto lit = std::move(e->args[0]);
                lit->text = "-" + lit->text;
                return lit;
            }
            if (e->op == "+") return std::move(e->args[0]);
            return e;
        }
        auto e = Primary();
        while (AcceptWord("collate")) Name();  // every text compares with the database collation
        return e;
    }

    ExprPtr Primary() {
        // Stays valid while pos_ moves on, because toks_ is not changed after the constructor.
        const Token& t = Cur();
        switch (t.kind) {
            case Tok::Number:
                // literalOrdinal_ is read while pos_ is still on the literal; Leaf() steps over it
                // afterwards.
                return Leaf(Expr::Kind::Number, t.text, literalOrdinal_[pos_]);
            case Tok::String: {
                auto e = Leaf(Expr::Kind::String, t.text, literalOrdinal_[pos_]);
                e->national = t.national;
                return e;
            }
            case Tok::Binary:
                return Leaf(Expr::Kind::BinaryLit, t.text);
            case Tok::Param:
                return Leaf(Expr::Kind::Param, t.text);
            case Tok::Variable:
                // Variable names are folded to lower case, so @Id and @id are the same; parameter
                // names above are kept as written.
                return Leaf(Expr::Kind::Variable, Lower(t.text));
            case Tok::Op:
                if (t.text == "(") {
                    ++pos_;
                    // Parentheses around a select make a Subquery node. Around any other
                    // expression they leave no node, since the shape of the tree already says how
                    // it groups.
                    if (AtWord("select")) {
                        auto e = MakeExpr(Expr::Kind::Subquery);
                        e->select = SelectStatement();
                        ExpectOp(")");
                        return e;
                    }
                    auto e = Expression();
                    ExpectOp(")");
                    return e;
                }
                Fail();
            case Tok::Ident:
                break;
            case Tok::End:
                Fail();
        }
        // Keywords are looked for in unquoted names only, so [case] or [null] is read as a column
        // further down.
        if (!t.quoted) {
            std::string w = Lower(t.text);
            if (w == "null") {
                ++pos_;
                return MakeExpr(Expr::Kind::Null);
            }
            if (w == "case") return Case();
            // The parenthesis is required, so that a column called convert still works; Convert()
            // relies on this test when it steps over two tokens at once.
            if ((w == "cast" || w == "convert" || w == "try_convert" || w == "try_cast") && Peek().kind == Tok::Op &&
                Peek().text == "(")
                return Convert(w == "cast" || w == "try_cast", w.rfind("try_", 0) == 0);
            // LEFT and RIGHT are reserved for joins but are also functions, so they pass when a
            // parenthesis follows. Other reserved words cannot start an operand, which turns a
            // missing operand, as in WHERE a = ORDER BY, into an error at the right word.
            if (Reserved().count(w) &&
                !(Peek().kind == Tok::Op && Peek().text == "(" && (w == "left" || w == "right" || w == "replace")))
                Fail();
        }
        auto startOffset = t.offset;
        auto parts = MultiName();
        if (AtOp("(")) {
            ++pos_;
            auto e = MakeExpr(Expr::Kind::Func);
            e->offset = startOffset;
            // The last part in lower case names the function, so dbo.F(x) and f(x) give the same
            // text. The names of a column are kept as written in its parts.
            e->text = Lower(parts.back());
            if (AtOp("*")) {
                // Only a star directly after the parenthesis sets `star`, as in COUNT(*), and args
                // then stay empty. An empty pair of parentheses also gives no args, but with
                // `star` false.
                ++pos_;
                e->star = true;
            } else if (!AtOp(")")) {
                if (AcceptWord("distinct"))
                    e->distinct = true;
                else
                    AcceptWord("all");
                do {
                    e->args.push_back(Expression());
                } while (AcceptOp(","));
            }
            ExpectOp(")");
            return e;
        }
        auto e = MakeExpr(Expr::Kind::Column);
        e->offset = startOffset;
        e->parts = std::move(parts);
        return e;
    }

    // args holds, in a row, the operand if hasOperand, the pairs of WHEN and THEN, and the ELSE
    // value if hasElse. CASE x WHEN 1 THEN 'a' ELSE 'b' END gives x, 1, 'a', 'b', so the two flags
    // are needed to find where the pairs begin and end.
    ExprPtr Case() {
        auto e = MakeExpr(Expr::Kind::Case);
        ++pos_;
        if (!AtWord("when")) {
            e->hasOperand = true;
            e->args.push_back(Expression());
        }
        while (AcceptWord("when")) {
            e->args.push_back(Expression());
            ExpectWord("then");
            e->args.push_back(Expression());
        }
        if (AcceptWord("else")) {
            e->hasElse = true;
            e->args.push_back(Expression());
        }
        ExpectWord("end");
        return e;
    }

    // Brings both spellings to one node: CAST(x AS int) and CONVERT(int, x) both give args[0] = x
    // and the type. A third argument of CONVERT becomes args[1]. The TRY_ forms differ only by the
    // text "try".
    ExprPtr Convert(bool isCast, bool isTry) {
        auto e = MakeExpr(Expr::Kind::Convert);
        if (isTry) e->text = "try";
        pos_ += 2;
        if (isCast) {
            e->args.push_back(Expression());
            ExpectWord("as");
            e->type = Type();
        } else {
            e->type = Type();
            ExpectOp(",");
            e->args.push_back(Expression());
            if (AcceptOp(",")) e->args.push_back(Expression());
        }
        ExpectOp(")");
        return e;
    }
};

}  // namespace

// Stands outside the unnamed namespace because it is declared in the header; Nest and ChainLink()
// both use it, so too deep and too long give the same error.
void ThrowNestedTooDeeply() {
    throw Error(
        "Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into smaller queries.",
        191);
}

std::vector<StatementPtr> ParseBatch(std::string_view text) {
    Parser p(text, true);
    return p.Batch();
}

ExprPtr ParseExpression(std::string_view text) {
    // Literals are left unnumbered, at -1, as an expression parsed on its own is not part of a
    // batch whose literals are counted.
    Parser p(text, false);
    return p.OnlyExpression();
}

// Two texts get the same key when their tokens agree in everything but the values of literals of
// the same kind: b = 5 and b = 7 share one, b = 5.5 has another. Blanks do not count, but the case
// of names does, as they are added as written. The syntax is not checked, so a key says nothing
// about whether the text parses.
std::optional<Shape> ShapeOf(std::string_view text) {
    Shape shape;
    std::vector<Token> toks;
    try {
        toks = Tokenize(text);
    } catch (const Error&) {
        // A text that cannot be split into tokens has no shape; the error is not passed on from
        // here.
        return std::nullopt;
    }
    for (auto& t : toks) {
        switch (t.kind) {
            case Tok::Number: {
                // The kind of a number decides its type: int, decimal of a
                // scale, or float.
                const std::string& n = t.text;
                // Examples: 1e-5 gives "e", 12 gives "i", 1.50 gives "d2" for its two decimals.
                // Nine digits are at most 999999999 and always fit an int; from ten on the value
                // decides, so 2147483647 and 2147483648 must not share a key and the digits
                // themselves go into it.
                std::string kind;
                if (n.find_first_of("eE") != std::string::npos)
                    kind = "e";
                else if (n.find('.') == std::string::npos && n.size() <= 9)
                    kind = "i";
                else if (n.find('.') == std::string::npos)
                    kind = "x" + n;  // int or decimal by its value
                else
                    kind = "d" + std::to_string(n.size() - n.find('.') - 1);
                // The marker keeps a literal's kind apart from a name spelled the same, such as a
                // column called i. The token is moved away only after its text has been examined.
                shape.key += "\x01" + kind;
                shape.literals.push_back(std::move(t));
                break;
            }
            case Tok::String:
                // N'...' and '...' are kept apart, since the two are texts of different types.
                shape.key += t.national ? "\x01N" : "\x01s";
                shape.literals.push_back(std::move(t));
                break;
            case Tok::Ident:
                // The bracket tells a quoted name from a keyword: [null] is a column and null is
                // not.
                shape.key += (t.quoted ? "[" : "") + t.text;
                break;
            default:
                // Operators, parameters, variables and binary literals go in with their text, so
                // two different binary literals give two keys.
                shape.key += t.text;
        }
        // Closes every token, so that neighbours cannot run together: the names ab and c give
        // another key than a and bc.
        shape.key += '\x02';
    }
    return shape;
}

}  // namespace tsql
