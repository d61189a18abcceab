// The lexer and the parser on their own: tokens of every kind, the tree of
// each statement kind, operator precedence, and the errors of bad text.
#include "platform/tsql/lexer.h"
#include "platform/tsql/parser.h"

#include <gtest/gtest.h>

namespace tsql {
namespace {

using ast::Expr;
using ast::Statement;

// Writes one character per token, so a whole token stream compares as one string. The switch has
// no default: a token of a kind not listed adds nothing, and the string comes out shorter than the
// token list.
std::string Kinds(const std::vector<Token>& toks) {
    std::string s;
    for (const auto& t : toks) {
        switch (t.kind) {
            case Tok::End:
                s += "$";
                break;
            case Tok::Ident:
                // Brackets and double quotes both set the flag, so [a b] and "c" each give Q.
                s += t.quoted ? "Q" : "I";
                break;
            case Tok::String:
                s += t.national ? "N" : "S";
                break;
            case Tok::Number:
                s += "#";
                break;
            case Tok::Binary:
                s += "X";
                break;
            case Tok::Param:
                s += ":";
                break;
            case Tok::Variable:
                s += "@";
                break;
            case Tok::Op:
                s += "o";
                break;
        }
    }
    return s;
}

TEST(Lexer, ReadsEveryKindOfToken) {
    auto toks = Tokenize(
        "select [a b], \"c\", 'it''s', N'文', 1.5e3, .5, 0x0aFF, :p1, @@rowcount, a<>b -- note\n/* x /* y */ */ !<");
    EXPECT_EQ(Kinds(toks), "IQoQoSoNo#o#oXo:o@oIoIo$");
    EXPECT_EQ(toks[1].text, "a b");
    EXPECT_EQ(toks[5].text, "it's");
    EXPECT_EQ(toks[7].text, "文");
    // The text leaves out the 0x but keeps the case of the digits; the parameter below likewise
    // loses its colon.
    EXPECT_EQ(toks[13].text, "0aFF");
    EXPECT_EQ(toks[15].text, "p1");
    EXPECT_EQ(toks[20].text, "<>");
    EXPECT_EQ(toks[22].text, "!<");
    // Lines count from 1, and the newline that ends the -- comment still counts.
    EXPECT_EQ(toks[22].line, 2);
}

TEST(Lexer, RefusesUnclosedTexts) {
    struct Case {
        const char* text;
        // 105 stands for an open string or quoted name, 113 for an open block comment, 102 for a
        // character that starts no token.
        int number;
    } cases[] = {
        {"select 'abc", 105},      {"select [abc", 105}, {"select \"abc", 105},
        {"select 1 /* open", 113}, {"select `x`", 102},
    };
    for (const auto& c : cases) {
        try {
            Tokenize(c.text);
            // Reached only when nothing was thrown. The failure is recorded and the loop goes on
            // to the next text.
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), c.number) << c.text;
        }
    }
}

// The tree of an expression written back with explicit parentheses.
std::string Show(const Expr& e) {
    switch (e.kind) {
        case Expr::Kind::Number:
        case Expr::Kind::Variable:
        case Expr::Kind::Param:
            // A minus folded into a literal is part of this text, so it prints as -5, while an
            // operator prints with a space, as in (- a).
            return e.text;
        case Expr::Kind::String:
            return "'" + e.text + "'";
        case Expr::Kind::Null:
            return "null";
        case Expr::Kind::Column: {
            std::string s;
            for (const auto& p : e.parts) s += (s.empty() ? "" : ".") + p;
            return s;
        }
        case Expr::Kind::Unary:
            return "(" + e.op + " " + Show(*e.args[0]) + ")";
        case Expr::Kind::Binary:
            return "(" + Show(*e.args[0]) + " " + e.op + " " + Show(*e.args[1]) + ")";
        case Expr::Kind::Func: {
            std::string s = e.text + "(";
            // DISTINCT is not printed, so count(distinct t.a) shows as count(t.a).
            for (size_t i = 0; i < e.args.size(); ++i) s += (i ? "," : "") + Show(*e.args[i]);
            return s + (e.star ? "*)" : ")");
        }
        case Expr::Kind::Between:
            return "(" + Show(*e.args[0]) + (e.negated ? " not" : "") + " between " + Show(*e.args[1]) + " and " +
                   Show(*e.args[2]) + ")";
        case Expr::Kind::InList:
            // The first argument is the tested operand and the rest are the list. Only the length
            // of the list is shown: a in (1, 2, 3) gives (a in 3).
            return "(" + Show(*e.args[0]) + (e.negated ? " not" : "") + " in " + std::to_string(e.args.size() - 1) +
                   ")";
        case Expr::Kind::Like:
            return "(" + Show(*e.args[0]) + (e.negated ? " not" : "") + " like " + Show(*e.args[1]) + ")";
        case Expr::Kind::IsNull:
            return "(" + Show(*e.args[0]) + (e.negated ? " is not null)" : " is null)");
        case Expr::Kind::Convert:
            // CAST and CONVERT share this node. Only the type's name is printed, so varchar(10)
            // shows as varchar.
            return "convert(" + e.type.name + "," + Show(*e.args[0]) + ")";
        case Expr::Kind::Case:
            return "case";
        default:
            return "?";
    }
}

// The operators &, | and ^ share one level and group from the left, unlike in C++, where ^ binds
// tighter than |. The tree also holds normalized spellings: != becomes <> and !< becomes >=.
// COLLATE leaves no trace, and in "- - 5" only the inner minus joins the literal.
TEST(Parser, OperatorsBindAsSqlServersDo) {
    struct Case {
        const char* text;
        const char* tree;
    } cases[] = {
        {"1 + 2 * 3", "(1 + (2 * 3))"},
        {"1 - 2 - 3", "((1 - 2) - 3)"},
        {"a = 1 or b = 2 and not c = 3", "((a = 1) or ((b = 2) and (not (c = 3))))"},
        {"- 5", "-5"},
        {"- - 5", "(- -5)"},
        {"-a * b", "((- a) * b)"},
        {"~a & b | c ^ d", "((((~ a) & b) | c) ^ d)"},
        {"a not between 1 and 2 + 3", "(a not between 1 and (2 + 3))"},
        {"a in (1, 2, 3) and b not like 'x%'", "((a in 3) and (b not like 'x%'))"},
        {"a is not null or b != 1 or c !< 2", "(((a is not null) or (b <> 1)) or (c >= 2))"},
        {"count(*) + count(distinct t.a)", "(count(*) + count(t.a))"},
        {"cast(a as varchar(10)) + convert(int, '1')", "(convert(varchar,a) + convert(int,'1'))"},
        {"dbo.t.a collate Chinese_PRC_CI_AS = 'x'", "(dbo.t.a = 'x')"},
        {"((((a))))", "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(Show(*ParseExpression(c.text)), c.tree) << c.text;
}

TEST(Parser, ReadsEachStatementKind) {
    // Only the first statement ends in a semicolon, so the parser has to find the other ends from
    // the grammar alone.
    auto batch = ParseBatch(
        "select top 5 a, b as x from t1 inner join t2 on t1.id = t2.id where a > 1 group by a having count(*) > 1 "
        "order by a desc;\n"
        "insert into t (a, b) values (1, 'x'), (2, 'y')\n"
        "update t set a = a + 1 from t inner join u on u.id = t.id where u.b = 1\n"
        "delete from t where a = 1\n"
        "truncate table t\n"
        "create table t (id int identity(1,1) primary key, a varchar(20) not null default 'x', constraint UQ_t unique "
        "(a))\n"
        "alter table t add b decimal(18,4) null\n"
        "create unique index IX_t on t(a, b desc)\n"
        "drop table t\n"
        "drop index t.IX_t\n"
        "if exists (select 1) begin select 1 end else select 2\n"
        "begin tran commit tran rollback\n"
        "set nocount on\n"
        "use iccorva\n"
        "select 1 union all select 2 except select 3 intersect select 4\n"
        "exec sp_who");
    using K = Statement::Kind;
    // One entry per top-level statement, in text order; the selects inside IF belong to its node
    // and get none. SET NOCOUNT parses to Nothing, and EXEC is kept as Unsupported rather than
    // refused with an error.
    const K kinds[] = {K::Select,     K::Insert,       K::Update,    K::Delete,    K::Truncate, K::CreateTable,
                       K::AlterTable, K::CreateIndex,  K::DropTable, K::DropIndex, K::If,       K::BeginTran,
                       K::CommitTran, K::RollbackTran, K::Nothing,   K::Use,       K::Select,   K::Unsupported};
    // Stops the test on a wrong count, because the loop and the fixed indexes below would
    // otherwise read past the end or look at another statement.
    ASSERT_EQ(batch.size(), std::size(kinds));
    for (size_t i = 0; i < batch.size(); ++i) EXPECT_EQ(batch[i]->kind, kinds[i]) << i;

    const auto& sel = *batch[0]->select;
    ASSERT_EQ(sel.cores.size(), 1u);
    EXPECT_EQ(sel.cores[0].items.size(), 2u);
    EXPECT_EQ(sel.cores[0].items[1].alias, "x");
    EXPECT_EQ(sel.cores[0].from[0]->joinType, "inner");
    EXPECT_TRUE(sel.orderBy[0].desc);
    EXPECT_EQ(batch[1]->values.size(), 2u);
    // The join of t and u is a single tree, hence one entry for two tables.
    EXPECT_EQ(batch[2]->from.size(), 1u);
    EXPECT_TRUE(batch[5]->columnDefs[0].identity);
    // The default is kept as source text, quotes included.
    EXPECT_EQ(batch[5]->columnDefs[1].defaultText, "'x'");
    EXPECT_EQ(batch[5]->constraints[0].name, "UQ_t");
    // The DESC of b does not show in the column names.
    EXPECT_EQ(batch[7]->columns, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(batch[10]->elseStmt != nullptr);
    // INTERSECT binds tighter: 1 UNION ALL 2 EXCEPT (3 INTERSECT 4).
    const auto& set = *batch[16]->select;
    EXPECT_EQ(set.setOps, (std::vector<std::string>{"UNION ALL", "EXCEPT"}));
    // The INTERSECT pair sits in the third core as a query of its own, which leaves two operators
    // between three cores. The next line dereferences it, so a missing one must end the test here.
    ASSERT_TRUE(set.cores[2].nested);
    EXPECT_EQ(set.cores[2].nested->setOps, (std::vector<std::string>{"INTERSECT"}));
    EXPECT_EQ(batch[0]->sourceText.substr(0, 12), "select top 5");
}

// Text that breaks the grammar gives 102, such as a join without ON. SELECT INTO and foreign keys
// are recognized but refused, with 50000.
TEST(Parser, RefusesWhatItCannotRead) {
    struct Case {
        const char* text;
        int number;
    } cases[] = {
        {"select * fromm t", 102},
        {"select 1 +", 102},
        {"select (1", 102},
        {"begin select 1", 102},
        {"insert t values", 102},
        {"create table t (a decimal(18,x))", 102},
        {"select a from t where", 102},
        {"select 1 from t1 a join t1 b", 102},
        {"select * into x from t", 50000},
        {"create table t (a int, constraint FK_t foreign key (a) references u(a))", 50000},
        {"set bogus on", 102},
    };
    for (const auto& c : cases) {
        try {
            ParseBatch(c.text);
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), c.number) << c.text << ": " << e.what();
        }
    }
}

TEST(Parser, ShapesDifferOnlyInLiterals) {
    auto a = ShapeOf("select * from t where a = 1 and b = 'x'");
    auto b = ShapeOf("select * from t where a = 22 and b = 'yy'");
    auto c = ShapeOf("select * from t where a = 1.5 and b = 'x'");
    auto d = ShapeOf("select * from t where a = 1 and b = N'x'");
    // The keys are read through these results, so an empty one must stop the test first.
    ASSERT_TRUE(a && b && c && d);
    // Neither the values nor their lengths enter the key: 1 and 22 match, as do 'x' and 'yy'.
    EXPECT_EQ(a->key, b->key);
    EXPECT_NE(a->key, c->key);  // a decimal is typed otherwise than an int
    EXPECT_NE(a->key, d->key);
    ASSERT_EQ(b->literals.size(), 2u);
    // Literals are listed in the order of the text, so the number comes before the string.
    EXPECT_EQ(b->literals[0].text, "22");
    // Text that cannot be split into tokens gives an empty result here, where Tokenize itself
    // throws.
    EXPECT_FALSE(ShapeOf("select 'open"));
}

}  // namespace
}  // namespace tsql
