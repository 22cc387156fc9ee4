/*
 * Turns a typed filter expression into a tree of nodes, tests table rows against that tree, and
 * writes the tree back out as text. The expression is first cut into tokens ending with an End
 * marker; a recursive-descent parser then walks them once, resolving field names and converting
 * values as it goes, so that matching a row needs no number parsing. Lexer and parser report a
 * wrong expression by throwing Failure, which parse_screener_filter turns into a message and a
 * byte position. The finished tree is shared through pointers to const nodes, and evaluating or
 * printing it only reads it. A null root stands for the filter that keeps every row.
 */
#include "corvane_pro/engine/screener_filter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "corvane_pro/engine/screener_fields.h"
#include "corvane_pro/engine/screener_table.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

// One node of a parsed filter; immutable once built.
struct ScreenerFilterNode {
    // And and Or have two or more children and Not has exactly one; Compare, AnyOf and Word are
    // leaves. The type decides which of the fields below carry meaning.
    enum class Type { And, Or, Not, Compare, AnyOf, Word };
    enum class Op { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

    // A value of a `field:a,b` list: a text, a number, or an inclusive range lo..hi.
    struct Choice {
        std::string text;  // lower-cased (texts and flags: "yes"/"no")
        // A single number is stored with both ends equal, and a flag as 1 or 0 in both ends, so
        // one range test serves numbers, ranges and flags alike.
        double low = 0.0;
        double high = 0.0;
    };

    Type type = Type::Word;
    std::vector<std::shared_ptr<const ScreenerFilterNode>> children;
    // Index into screener_fields(), set for Compare and AnyOf.
    std::size_t field = 0;
    Op op = Op::Equal;
    double number = 0.0;      // Compare on a number or flag field
    std::string text;         // Compare on a text field, or the Word (lower-cased)
    std::string shown;        // the value as typed, for text()
    std::vector<Choice> choices;
};

namespace {

using Node = ScreenerFilterNode;
using NodePtr = std::shared_ptr<const Node>;

// Deepest parenthesis nesting accepted by _primary: the 64th open parenthesis passes, the 65th is
// an error.
constexpr std::size_t MAX_NESTING = 64;

struct Token {
    enum class Kind { Word, Quoted, Op, Colon, Comma, Open, Close, End };
    Kind kind = Kind::End;
    std::string text;
    // Byte offset of the token's first character in the typed text; for End it is the length of
    // the text.
    std::size_t position = 0;
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
// These characters end a word even without a blank, so "rvol>1.5" gives three tokens. Dot, plus,
// minus and percent are left out on purpose of the values that need them: "A+", "gap%", "-3" and
// "10..20" each stay one word.
bool is_special(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '=' || c == '!' || c == ':' || c == ',' || c == '"';
}

// Thrown by the lexer and the parser, caught in parse_screener_filter. The position is a byte
// offset into the typed text.
struct Failure {
    std::string message;
    std::size_t position = 0;
};

// Splits left to right and throws on an unclosed quote or a lone '!'. The list ends with one End
// token, even for blank text, and the parser relies on that to look ahead without bounds checks.
std::vector<Token> tokenize(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (is_space(c)) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (c == '"') {
            const std::size_t end = text.find('"', i + 1);
            if (end == std::string_view::npos) throw Failure{"a quote is not closed", start};
            // The text is kept without its quotes and there is no escape, so a quoted text cannot
            // hold a quote itself.
            tokens.push_back({Token::Kind::Quoted, std::string(text.substr(i + 1, end - i - 1)), start});
            i = end + 1;
        } else if (c == '(' || c == ')' || c == ':' || c == ',') {
            const Token::Kind kind = c == '(' ? Token::Kind::Open
                                   : c == ')' ? Token::Kind::Close
                                   : c == ':' ? Token::Kind::Colon
                                              : Token::Kind::Comma;
            tokens.push_back({kind, std::string(1, c), start});
            ++i;
        } else if (c == '<' || c == '>' || c == '=' || c == '!') {
            std::string op(1, c);
            // Takes the two-character operator when '=' follows directly; "> =" with a blank
            // between gives two operators instead.
            if (i + 1 < text.size() && text[i + 1] == '=') op += '=';
            if (op == "!") throw Failure{"'!' is not an operator \u2014 use != or not", start};
            tokens.push_back({Token::Kind::Op, op, start});
            i += op.size();
        } else {
            while (i < text.size() && !is_space(text[i]) && !is_special(text[i])) ++i;
            // At least one character has been consumed here, because every blank and special
            // character is dealt with by the branches above; the outer loop therefore advances.
            tokens.push_back({Token::Kind::Word, std::string(text.substr(start, i - start)), start});
        }
    }
    tokens.push_back({Token::Kind::End, "", text.size()});
    return tokens;
}

// Quoted tokens don't count, which lets a user search for the word "and" by quoting it. Case is
// ignored, so AND works too.
bool is_keyword(const Token& token, std::string_view keyword) {
    return token.kind == Token::Kind::Word && to_lower_ascii(token.text) == keyword;
}

// "1.5", "2%", "500k", "1.2m", "3b"; nothing for anything else.
std::optional<double> parse_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double scale = 1.0;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes beyond ASCII can be.
    const char last = static_cast<char>(std::tolower(static_cast<unsigned char>(text.back())));
    if (last == '%' || last == 'k' || last == 'm' || last == 'b') {
        // The suffix scales the number: "1.2m" becomes 1.2 × 1e6 = 1200000. A percent sign changes
        // nothing, as percentage fields are already in percent.
        scale = last == 'k' ? 1e3 : last == 'm' ? 1e6 : last == 'b' ? 1e9 : 1.0;
        text.remove_suffix(1);
    }
    // std::from_chars does not accept a leading plus sign, so it is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12abc" is no number. The finiteness test turns away
    // "inf" and "nan", which std::from_chars would accept.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value * scale;
}

std::optional<bool> parse_flag(std::string_view text) {
    const std::string lowered = to_lower_ascii(text);
    if (lowered == "yes" || lowered == "y" || lowered == "true" || lowered == "1") return true;
    if (lowered == "no" || lowered == "n" || lowered == "false" || lowered == "0") return false;
    return std::nullopt;
}

// Covers each operator text the lexer emits; "=" and "==" mean the same.
std::optional<Node::Op> op_of(const std::string& text) {
    if (text == "<") return Node::Op::Less;
    if (text == "<=") return Node::Op::LessEqual;
    if (text == ">") return Node::Op::Greater;
    if (text == ">=") return Node::Op::GreaterEqual;
    if (text == "=" || text == "==") return Node::Op::Equal;
    if (text == "!=") return Node::Op::NotEqual;
    return std::nullopt;
}

const char* op_text(Node::Op op) {
    switch (op) {
        case Node::Op::Less:
            return "<";
        case Node::Op::LessEqual:
            return "<=";
        case Node::Op::Greater:
            return ">";
        case Node::Op::GreaterEqual:
            return ">=";
        case Node::Op::Equal:
            return "=";
        case Node::Op::NotEqual:
            return "!=";
    }
    return "=";
}

// Exact comparison of doubles, with no tolerance: "=" on a computed figure matches only the
// identical value, not one that merely displays the same.
bool compare(double left, Node::Op op, double right) {
    switch (op) {
        case Node::Op::Less:
            return left < right;
        case Node::Op::LessEqual:
            return left <= right;
        case Node::Op::Greater:
            return left > right;
        case Node::Op::GreaterEqual:
            return left >= right;
        case Node::Op::Equal:
            return left == right;
        case Node::Op::NotEqual:
            return left != right;
    }
    return false;
}

bool is_word_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == ' '; }

// `wanted` (lower-cased) is the whole text, or its start where the text goes on with a letter,
// a digit or a blank: "tech" finds Technology, "a" finds A but not A+.
bool text_choice_matches(const std::string& text, const std::string& wanted) {
    const std::string lowered = to_lower_ascii(text);
    if (lowered == wanted) return true;
    // The size test comes first because the character after the prefix is read next. An empty
    // wanted text, typed as "", matches only an empty value.
    return !wanted.empty() && lowered.size() > wanted.size() && lowered.compare(0, wanted.size(), wanted) == 0 &&
           is_word_character(lowered[wanted.size()]);
}

// The text as the language reads it back: quoted when it is empty, a keyword, or holds a
// blank or a sign the lexer splits at.
std::string quoted_if_needed(const std::string& text) {
    const std::string lowered = to_lower_ascii(text);
    bool plain = !text.empty() && lowered != "and" && lowered != "or" && lowered != "not";
    for (const char c : text)
        if (is_space(c) || is_special(c)) plain = false;
    // Wrapping is enough without escaping: a word token stops at a quote and a quoted token ends
    // at one, so no quote reaches this text.
    return plain ? text : "\"" + text + "\"";
}

}  // namespace

// Recursive descent with one method per precedence level: _or binds loosest, then _and, then
// _unary, then _primary. "a or b not c" thus reads as a or (b and (not c)). Each method starts at
// the current token and leaves the first one it cannot use to its caller. An instance serves a
// single parse() call, as m_next is not reset.
class ScreenerFilterParser final {
public:
    // Tokenizing happens here, so the constructor itself can throw Failure. The parser keeps only
    // a view of the text, which must outlive it.
    explicit ScreenerFilterParser(std::string_view text) : m_text(text), m_tokens(tokenize(text)) {}

    ScreenerFilter parse() {
        ScreenerFilter filter;
        // Only the End token: the text was blank, and the default filter keeps every row.
        if (m_tokens.size() == 1) return filter;
        // Words alone become one search for the whole text, so "strong accumulation" needs the two
        // words together. Add a condition, as in "strong accumulation rvol > 1", and each word
        // becomes its own search joined by and.
        if (_plain_words_only()) {
            auto word = std::make_shared<Node>();
            word->type = Node::Type::Word;
            word->shown = trim_whitespace(m_text);
            word->text = to_lower_ascii(word->shown);
            filter.m_root = word;
            return filter;
        }
        filter.m_root = _or(0);
        // _or returns at the first token it cannot use. At the top level a ')' there closes
        // nothing, and anything else but End is left over, such as the '>' in "\"rvol\" > 2",
        // since a quoted text cannot name a field.
        if (_peek().kind == Token::Kind::Close) throw Failure{"')' has no matching '('", _peek().position};
        if (_peek().kind != Token::Kind::End) throw Failure{"unexpected '" + _peek().text + "'", _peek().position};
        filter.m_fields = m_fields;
        return filter;
    }

private:
    bool _plain_words_only() const {
        for (const Token& token : m_tokens) {
            if (token.kind == Token::Kind::End) break;
            if (token.kind != Token::Kind::Word || is_keyword(token, "and") || is_keyword(token, "or") ||
                is_keyword(token, "not"))
                return false;
        }
        return true;
    }

    const Token& _peek(std::size_t ahead = 0) const {
        // Clamped to the last token, so looking past the end yields End.
        return m_tokens[std::min(m_next + ahead, m_tokens.size() - 1)];
    }
    const Token& _take() {
        const Token& token = _peek();
        // End is not stepped over, so _peek() stays valid after the last token. The returned
        // reference points into m_tokens, which is not changed after construction; callers hold on
        // to such references while they parse on.
        if (m_next < m_tokens.size() - 1) ++m_next;
        return token;
    }

    // A condition, a word, `not`, or a parenthesised expression may start here.
    bool _starts_operand() const {
        const Token& token = _peek();
        if (token.kind == Token::Kind::Open || token.kind == Token::Kind::Quoted) return true;
        // "not" counts as a start, which is what lets "a not b" mean a and not b.
        return token.kind == Token::Kind::Word && !is_keyword(token, "and") && !is_keyword(token, "or");
    }

    NodePtr _or(std::size_t depth) {
        std::vector<NodePtr> parts{_and(depth)};
        while (is_keyword(_peek(), "or")) {
            const Token& keyword = _take();
            // Checked here so that the error points at the 'or' itself rather than at whatever
            // follows it.
            if (!_starts_operand()) throw Failure{"'or' needs a condition after it", keyword.position};
            parts.push_back(_and(depth));
        }
        return _joined(Node::Type::Or, std::move(parts));
    }

    NodePtr _and(std::size_t depth) {
        // Reached when an expression or a parenthesis starts with something that is no operand:
        // "and x" reports that 'and' needs a condition before it. End turns up here only after an
        // open parenthesis with nothing behind it.
        if (!_starts_operand()) {
            const Token& token = _peek();
            if (token.kind == Token::Kind::End) throw Failure{"a condition is missing at the end", token.position};
            throw Failure{"'" + token.text + "' needs a condition before it", token.position};
        }
        std::vector<NodePtr> parts{_unary(depth)};
        // An operand that follows directly is joined just as if "and" had been typed. The loop
        // ends at "or", ')', End or a stray sign, leaving it for the caller to judge.
        while (true) {
            if (is_keyword(_peek(), "and")) {
                const Token& keyword = _take();
                if (!_starts_operand()) throw Failure{"'and' needs a condition after it", keyword.position};
            } else if (!_starts_operand()) {
                break;
            }
            parts.push_back(_unary(depth));
        }
        return _joined(Node::Type::And, std::move(parts));
    }

    NodePtr _unary(std::size_t depth) {
        if (is_keyword(_peek(), "not")) {
            const Token& keyword = _take();
            if (!_starts_operand()) throw Failure{"'not' needs a condition after it", keyword.position};
            auto node = std::make_shared<Node>();
            node->type = Node::Type::Not;
            // Recurses into _unary, not _and, so "not" covers only the next operand: "not a b" is
            // (not a) and b. "not not a" nests.
            node->children.push_back(_unary(depth));
            return node;
        }
        return _primary(depth);
    }

    NodePtr _primary(std::size_t depth) {
        const Token& token = _take();
        if (token.kind == Token::Kind::Open) {
            // The depth grows only here; the other methods pass it on unchanged.
            if (depth + 1 > MAX_NESTING) throw Failure{"too many nested parentheses", token.position};
            // Tested before descending, because _and would otherwise blame the ')' for lacking a
            // condition before it.
            if (_peek().kind == Token::Kind::Close) throw Failure{"'()' holds no condition", token.position};
            NodePtr inner = _or(depth + 1);
            if (_peek().kind != Token::Kind::Close) throw Failure{"'(' is not closed", token.position};
            _take();
            return inner;
        }
        const Token& next = _peek();
        // One token of lookahead tells a condition from a search word: "rvol > 2" is a condition,
        // while "rvol" alone searches the cells for that text.
        if (token.kind == Token::Kind::Word && (next.kind == Token::Kind::Op || next.kind == Token::Kind::Colon))
            return _condition(token);
        auto word = std::make_shared<Node>();
        word->type = Node::Type::Word;
        word->shown = token.text;
        word->text = to_lower_ascii(token.text);
        return word;
    }

    std::size_t _field(const Token& name) {
        const std::optional<std::size_t> field = find_screener_field(name.text);
        if (!field) {
            const std::optional<std::string> nearest = nearest_field_name(name.text);
            throw Failure{"unknown field '" + name.text + "'" + (nearest ? " \u2014 did you mean " + *nearest + "?" : ""),
                          name.position};
        }
        // Turned away before the field is recorded, so m_fields lists only fields that conditions
        // can read.
        if (screener_fields()[*field].source == ScreenerFieldSource::Chart)
            throw Failure{"the chart column has no value to filter on", name.position};
        // Kept in order of first use and without duplicates: "rvol > 1 rvol < 3" records one
        // field.
        if (std::find(m_fields.begin(), m_fields.end(), *field) == m_fields.end()) m_fields.push_back(*field);
        return *field;
    }

    const Token& _value(const Token& after, const std::string& what) {
        const Token& value = _peek();
        if (value.kind != Token::Kind::Word && value.kind != Token::Kind::Quoted)
            throw Failure{"a value is missing after '" + what + "'", value.kind == Token::Kind::End ? after.position : value.position};
        return _take();
    }

    NodePtr _condition(const Token& name) {
        const std::size_t field = _field(name);
        const ScreenerField& info = screener_fields()[field];
        const Token& op = _take();
        auto node = std::make_shared<Node>();
        node->field = field;
        if (op.kind == Token::Kind::Colon) {
            node->type = Node::Type::AnyOf;
            _choices(*node, name, op);
            return node;
        }
        node->type = Node::Type::Compare;
        // op_of has a result here because _primary sends only an operator or a colon this way, and
        // the colon has been handled above.
        node->op = *op_of(op.text);
        const Token& value = _value(op, name.text + " " + op.text);
        // The typed form is kept for display: "volume > 500k" compares with 500000 but prints
        // 500k.
        node->shown = quoted_if_needed(value.text);
        const bool equality = node->op == Node::Op::Equal || node->op == Node::Op::NotEqual;
        // The field's kind decides how the value is read and which operators are allowed, so a
        // wrong pairing fails while parsing and not row by row.
        switch (info.kind) {
            case ScreenerFieldKind::Number: {
                const std::optional<double> number = parse_number(value.text);
                if (!number) throw Failure{name.text + " needs a number, not '" + value.text + "'", value.position};
                node->number = *number;
                break;
            }
            case ScreenerFieldKind::Flag: {
                const std::optional<bool> flag = parse_flag(value.text);
                if (!equality || !flag)
                    throw Failure{"'" + name.text + "' is a yes/no field: use " + name.text + ":yes or " + name.text +
                                      ":no",
                                  op.position};
                // Flags become 1 or 0 so that evaluate can compare them like numbers.
                node->number = *flag ? 1.0 : 0.0;
                break;
            }
            case ScreenerFieldKind::Text:
                if (!equality)
                    throw Failure{"'" + name.text + "' is a text field: use " + name.text + ":VALUE, = or !=",
                                  op.position};
                node->text = to_lower_ascii(value.text);
                break;
        }
        return node;
    }

    void _choices(Node& node, const Token& name, const Token& colon) {
        const ScreenerField& info = screener_fields()[node.field];
        // Points at the colon first and at the latest comma later, so a missing value is reported
        // after the right sign: "tier:A," blames the comma at position 6.
        const Token* after = &colon;
        while (true) {
            const Token& value = _value(*after, after == &colon ? name.text + ":" : std::string(","));
            Node::Choice choice;
            if (info.kind == ScreenerFieldKind::Number) {
                // "10..20" splits into 10 and 20; "5" gives 5 for both ends. Each end has its own
                // suffix, so "1..2m" runs from 1 to 2000000. An open end such as "10.." fails,
                // because the empty half is no number.
                const std::size_t dots = value.text.find("..");
                const std::optional<double> low =
                    parse_number(dots == std::string::npos ? value.text : value.text.substr(0, dots));
                const std::optional<double> high =
                    dots == std::string::npos ? low : parse_number(value.text.substr(dots + 2));
                if (!low || !high)
                    throw Failure{name.text + " needs a number or a range like 10..20, not '" + value.text + "'",
                                  value.position};
                choice.low = *low;
                choice.high = *high;
            } else if (info.kind == ScreenerFieldKind::Flag) {
                const std::optional<bool> flag = parse_flag(value.text);
                if (!flag) throw Failure{name.text + " is yes or no, not '" + value.text + "'", value.position};
                choice.low = *flag ? 1.0 : 0.0;
                choice.high = choice.low;
            } else {
                choice.text = to_lower_ascii(value.text);
            }
            // Must run before the push below: the list is still empty for the first choice, which
            // is how that one goes without a leading comma.
            node.shown += (node.choices.empty() ? "" : ",") + quoted_if_needed(value.text);
            node.choices.push_back(std::move(choice));
            if (_peek().kind != Token::Kind::Comma) break;
            after = &_take();
        }
    }

    static NodePtr _joined(Node::Type type, std::vector<NodePtr> parts) {
        // A single part is returned as it is, so redundant parentheses leave no trace in the tree
        // and every And or Or has at least two children.
        if (parts.size() == 1) return parts.front();
        auto node = std::make_shared<Node>();
        node->type = type;
        node->children = std::move(parts);
        return node;
    }

    std::string_view m_text;
    std::vector<Token> m_tokens;
    std::size_t m_next = 0;
    std::vector<std::size_t> m_fields;
};

namespace {

// Walks the tree for one row. And stops at the first child that fails and Or at the first that
// holds. The row index and the fields are handed to the table unchecked here, so the row must
// exist in it.
bool evaluate(const Node& node, const ScreenerTable& table, std::size_t row) {
    switch (node.type) {
        case Node::Type::And:
            for (const NodePtr& child : node.children)
                if (!evaluate(*child, table, row)) return false;
            return true;
        case Node::Type::Or:
            for (const NodePtr& child : node.children)
                if (evaluate(*child, table, row)) return true;
            return false;
        case Node::Type::Not:
            return !evaluate(*node.children.front(), table, row);
        case Node::Type::Word:
            return table.row_contains(row, node.text);
        case Node::Type::Compare: {
            const ScreenerValue& value = table.value(row, node.field);
            if (value.kind == ScreenerValue::Kind::Number || value.kind == ScreenerValue::Kind::Flag) {
                // A text field's condition carries its value in node.text and leaves node.number
                // at 0, so comparing numbers would be meaningless.
                if (screener_fields()[node.field].kind == ScreenerFieldKind::Text) return false;
                return compare(value.number, node.op, node.number);
            }
            if (value.kind == ScreenerValue::Kind::Text &&
                screener_fields()[node.field].kind == ScreenerFieldKind::Text) {
                // Whole-text equality, unlike the prefix match of a list: sector = tech does not
                // find Technology, sector:tech does.
                const bool equal = to_lower_ascii(value.text) == node.text;
                // _condition lets only = and != through for text fields, so whatever is not Equal
                // is NotEqual.
                return node.op == Node::Op::Equal ? equal : !equal;
            }
            // A missing value fails each operator, != included. On a row without rvol, "rvol != 2"
            // is false while "not rvol = 2" is true.
            return false;
        }
        case Node::Type::AnyOf: {
            // The choices are of the field's kind; a value of another kind never matches them.
            const ScreenerValue& value = table.value(row, node.field);
            const bool text_field = screener_fields()[node.field].kind == ScreenerFieldKind::Text;
            const bool numeric = value.kind == ScreenerValue::Kind::Number || value.kind == ScreenerValue::Kind::Flag;
            for (const Node::Choice& choice : node.choices) {
                if (text_field ? value.kind == ScreenerValue::Kind::Text && text_choice_matches(value.text, choice.text)
                               : numeric && value.number >= choice.low && value.number <= choice.high)
                    return true;
            }
            return false;
        }
    }
    return false;
}

// Prints the tree so that parsing the result gives the same conditions again. The nested flag is
// set for children, which puts parentheses around an And or Or inside another node: "a (b or c)"
// prints as "a and (b or c)".
std::string node_text(const Node& node, bool nested) {
    switch (node.type) {
        case Node::Type::And:
        case Node::Type::Or: {
            std::vector<std::string> parts;
            for (const NodePtr& child : node.children) parts.push_back(node_text(*child, true));
            const std::string joined = join(parts, node.type == Node::Type::And ? " and " : " or ");
            return nested ? "(" + joined + ")" : joined;
        }
        case Node::Type::Not:
            return "not " + node_text(*node.children.front(), true);
        case Node::Type::Word:
            // Quoting keeps a search of several words in one piece: a lone "strong accumulation"
            // prints with quotes and reads back as one search.
            return quoted_if_needed(node.shown);
        case Node::Type::Compare:
            // Prints the field's own key, whichever accepted name was typed.
            return std::string(screener_fields()[node.field].key) + " " + op_text(node.op) + " " + node.shown;
        case Node::Type::AnyOf:
            return std::string(screener_fields()[node.field].key) + ":" + node.shown;
    }
    return {};
}

}  // namespace

ScreenerFilter::ScreenerFilter() = default;

bool ScreenerFilter::matches(const ScreenerTable& table, std::size_t row) const {
    // The null test must come first, as the empty filter has no node to evaluate.
    return m_root == nullptr || evaluate(*m_root, table, row);
}

std::string ScreenerFilter::text() const { return m_root == nullptr ? std::string() : node_text(*m_root, false); }

// On failure the returned filter is the empty one, which keeps every row, so callers need to check
// ok() before applying it. The text is needed only during the call, since the nodes hold their own
// strings.
ScreenerFilterParse parse_screener_filter(std::string_view text) {
    try {
        // The parser is built inside the try block because its constructor already runs the lexer,
        // which can throw.
        return {ScreenerFilterParser(text).parse(), {}, 0};
    } catch (const Failure& failure) {
        return {ScreenerFilter(), failure.message, failure.position};
    }
}

}  // namespace corvane
